// Task queues of the RTOS kernel: an ordered list that serves the smallest
// priority value first (arrival order among equals), and a plain FIFO for
// round robin. Both hold copies of entries with the fields `pid` and `prio`.
#ifndef KIV_RTOS_QUEUE_H
#define KIV_RTOS_QUEUE_H

#include <deque>
#include <iostream>
#include <list>

// List kept in ascending order of `prio`; entries of equal `prio` stay in
// the order in which they were pushed.
template <class T>
class prior_queue {
 public:
  T null_item;         // all fields zero; what front() gives on an empty list
  std::list<T> items;

  prior_queue() : null_item() {}

  // Ordered insert: in front of the first entry with a strictly greater
  // priority value, so a new entry goes behind all entries of its priority.
  void push(const T& entry) {
    typename std::list<T>::iterator pos = items.begin();
    while (pos != items.end() && pos->prio <= entry.prio) ++pos;
    items.insert(pos, entry);
  }

  // Append without ordering.
  void push_back(const T& entry) { items.push_back(entry); }

  T& front() { return items.empty() ? null_item : items.front(); }
  T& top() { return front(); }
};

namespace kiv_rtos {

template <class T>
class TaskQueue {
 public:
  virtual ~TaskQueue() {}
  virtual bool is_empty() = 0;
  // Always returns 1.
  virtual int add_tail(const T& entry) = 0;
  // The entry served next; valid until the queue changes.
  virtual T& get_head() = 0;
  // Removes the entry served next; always returns 0.
  virtual int del_head() = 0;
  // Prints every entry in serving order and leaves the queue unchanged.
  virtual void prt_content() = 0;

 protected:
  static void print_entry(const T& entry) {
    std::cout << "pid(" << entry.pid << ")::prior(" << entry.prio << ")\n";
  }
};

// Serves the smallest priority value first, arrival order among equals.
template <class T>
class PriorQueue : public TaskQueue<T> {
 public:
  prior_queue<T> queue;

  bool is_empty() override { return queue.items.empty(); }
  int add_tail(const T& entry) override {
    queue.push(entry);
    return 1;
  }
  T& get_head() override { return queue.top(); }
  int del_head() override {
    if (!queue.items.empty()) queue.items.pop_front();
    return 0;
  }
  void prt_content() override {
    const std::size_t n = queue.items.size();
    if (n == 0) std::cout << "Queue is empty\n";
    for (std::size_t i = 0; i < n; ++i) {
      T entry = queue.items.front();
      queue.items.pop_front();
      TaskQueue<T>::print_entry(entry);
      queue.push_back(entry);
    }
  }
};

// First in, first out, whatever the priorities.
template <class T>
class RRQueue : public TaskQueue<T> {
 public:
  std::deque<T> items;
  T null_item{};  // what get_head gives on an empty queue

  bool is_empty() override { return items.empty(); }
  int add_tail(const T& entry) override {
    items.push_back(entry);
    return 1;
  }
  T& get_head() override { return items.empty() ? null_item : items.front(); }
  int del_head() override {
    if (!items.empty()) items.pop_front();
    return 0;
  }
  void prt_content() override {
    const std::size_t n = items.size();
    if (n == 0) std::cout << "Queue is empty\n";
    for (std::size_t i = 0; i < n; ++i) {
      T entry = items.front();
      items.pop_front();
      TaskQueue<T>::print_entry(entry);
      items.push_back(entry);
    }
  }
};

}  // namespace kiv_rtos

#endif

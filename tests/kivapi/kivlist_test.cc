// The bounded list: its operations on the edge cases, as one table of cases
// over a few named elements, and the number parser beside it.
#include "kivList.h"

#include <gtest/gtest.h>

#include "kiv_api_fwd.h"

#include <functional>
#include <string>
#include <vector>

namespace vyt {
class port;
}

// Every instance the design API uses compiles whole, on declared types only.
template class kivList<pe>;
// An explicit instantiation compiles every member function, not just those the tests call. A new
// member that looked inside an element would break the build for a type that is only declared.
template class kivList<proc>;
template class kivList<bus>;
template class kivList<conn>;
template class kivList<tx>;
template class kivList<chp2p>;
template class kivList<chmem>;
template class kivList<chfifo>;
template class kivList<route>;
template class kivList<char>;
template class kivList<int>;
template class kivList<partn>;
template class kivList<interface>;
template class kivList<port>;
template class kivList<range>;
// A different type from the global port above, so it needs an instance of its own.
template class kivList<vyt::port>;

namespace {

// Elements are compared by address: a, b, c, d are four distinct objects.
int a = 1, b = 2, c = 3, d = 4;

using List = kivList<int>;

// The list's elements from front to back, by index.
std::vector<int*> items(List& list) {
  std::vector<int*> out;
  // Going by index shows repeated and null elements in their places. A walk with next() would jump
  // back to the first occurrence of a repeated element.
  for (int i = 0; i < list.kivListSize(); ++i) out.push_back(list.get(i));
  return out;
}

// Appends without ids and ignores the result, so elems must fit the list's capacity. Null entries
// are added too.
void fill(List& list, const std::vector<int*>& elems) {
  for (int* x : elems) list.append(x);
}

// One row of the table: a new list is filled with start, op runs once, then its result and the
// remaining elements are compared with result and after. Operations that return a pointer go
// through ptr, so a null pointer shows as 0.
struct Case {
  const char* what;
  std::vector<int*> start;
  // Runs on the list and returns the operation's result as a number.
  std::function<long(List&)> op;
  long result;
  std::vector<int*> after;
};

// Needs a long as wide as a pointer, as on 64-bit Linux; where long is narrower the cast does not
// compile.
long ptr(int* x) { return reinterpret_cast<long>(x); }

const std::vector<Case>& cases() {
  // Built on the first call. The operations capture nothing and use only the file's own a to d, so
  // the addresses in the rows stay valid. An insert index may run from 0 to the size: with three
  // elements 3 appends, while 4 and -1 return 2 and change nothing. clear removes from the front
  // and stops at a null, so a, b, null, c becomes null, c. next gives null when the element is
  // also the last one: a in a, b, a has no next, but in a, b, a, c it is followed by b.
  static const std::vector<Case> table = {
      {"insert at size appends", {&a, &b, &c}, [](List& l) { return l.insert(&d, 3); }, 0,
       {&a, &b, &c, &d}},
      {"insert at 0 prepends", {&a, &b, &c}, [](List& l) { return l.insert(&d, 0); }, 0,
       {&d, &a, &b, &c}},
      {"insert in the middle", {&a, &b, &c}, [](List& l) { return l.insert(&d, 2); }, 0,
       {&a, &b, &d, &c}},
      {"insert past the end", {&a, &b, &c}, [](List& l) { return l.insert(&d, 4); }, 2,
       {&a, &b, &c}},
      {"insert before the front", {&a, &b, &c}, [](List& l) { return l.insert(&d, -1); }, 2,
       {&a, &b, &c}},
      {"insert of null changes nothing", {&a}, [](List& l) { return l.insert(nullptr, 0); }, 0,
       {&a}},
      {"insert into an empty list", {}, [](List& l) { return l.insert(&a, 0); }, 0, {&a}},
      {"append of null adds an item", {&a}, [](List& l) { return l.append(nullptr); }, 0,
       {&a, nullptr}},
      {"clear stops at a null element", {nullptr, &a},
       [](List& l) { return l.clear(); }, 0, {nullptr, &a}},
      {"clear removes up to a null element", {&a, &b, nullptr, &c},
       [](List& l) { return l.clear(); }, 0, {nullptr, &c}},
      {"first of a list starting with null", {nullptr, &a},
       [](List& l) { return ptr(l.first()); }, 0, {nullptr, &a}},
      {"destroy of an absent element", {&a, &b}, [](List& l) { return l.destroy(&c); }, 3,
       {&a, &b}},
      {"destroy removes the first occurrence", {&a, &b, &a},
       [](List& l) { return l.destroy(&a); }, 0, {&b, &a}},
      {"destroy of the last item", {&a, &b}, [](List& l) { return l.destroy(&b); }, 0, {&a}},
      {"destroy of the only element empties", {&a},
       [](List& l) { return l.destroy(&a) + ptr(l.first()) + ptr(l.last()); }, 0, {}},
      {"get at size", {&a, &b}, [](List& l) { return ptr(l.get(2)); }, 0, {&a, &b}},
      {"get at -1", {&a, &b}, [](List& l) { return ptr(l.get(-1)); }, 0, {&a, &b}},
      {"position of an absent element", {&a}, [](List& l) { return l.position(&b); }, -1, {&a}},
      {"position of a repeated element", {&b, &a, &a},
       [](List& l) { return l.position(&a); }, 1, {&b, &a, &a}},
      {"next of the last element", {&a, &b}, [](List& l) { return ptr(l.next(&b)); }, 0,
       {&a, &b}},
      {"previous of the first element", {&a, &b},
       [](List& l) { return ptr(l.previous(&a)); }, 0, {&a, &b}},
      {"next continues after the first occurrence", {&a, &b, &a, &c},
       [](List& l) { return ptr(l.next(&a)); }, ptr(&b), {&a, &b, &a, &c}},
      {"next of an element held last and earlier", {&a, &b, &a},
       [](List& l) { return ptr(l.next(&a)); }, 0, {&a, &b, &a}},
      {"previous of an element in the middle", {&a, &b, &c},
       [](List& l) { return ptr(l.previous(&c)); }, ptr(&b), {&a, &b, &c}},
      {"next of null", {&a}, [](List& l) { return ptr(l.next(nullptr)); }, 0, {&a}},
      {"exists of null on a list holding null", {&a, nullptr},
       [](List& l) { return l.exists(nullptr); }, 1, {&a, nullptr}},
      {"exists of null on a list without null", {&a},
       [](List& l) { return l.exists(nullptr); }, 0, {&a}},
      {"identical ignores repetitions", {&a, &a},
       [](List& l) {
         List other;
         fill(other, {&a, &b});
         // Both lists have two items and each item of l, a twice, is found in other. That is
         // enough for 1; that b is missing from l does not count.
         return l.IsIdenticalTo(&other);
       },
       1, {&a, &a}},
      {"identical needs the same count", {&a},
       [](List& l) {
         List other;
         fill(other, {&a, &a});
         // The only element of l is in other, but the counts 1 and 2 differ, which decides the
         // result.
         return l.IsIdenticalTo(&other);
       },
       0, {&a}},
      {"subset of a longer list", {&a},
       [](List& l) {
         List other;
         fill(other, {&b, &a});
         // Neither order nor position matters: a is first here and second in other.
         return l.IsSubsetOf(&other);
       },
       1, {&a}},
      {"no subset of a shorter list", {&a, &b},
       [](List& l) {
         List other;
         fill(other, {&a});
         return l.IsSubsetOf(&other);
       },
       0, {&a, &b}},
      {"a null list counts as empty", {},
       [](List& l) { return l.IsIdenticalTo(nullptr) * 10 + l.IsSubsetOf(nullptr); }, 11, {}},
      {"a non-empty list against a null list", {&a},
       [](List& l) { return l.IsIdenticalTo(nullptr) * 10 + l.IsSubsetOf(nullptr); }, 0, {&a}},
  };
  return table;
}

TEST(KivList, Operations) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    List list;
    fill(list, c.start);
    EXPECT_EQ(c.op(list), c.result);
    EXPECT_EQ(items(list), c.after);
    // first() and last() are checked apart from the items, because an operation could leave the
    // right elements but a wrong end. The empty case comes first, as front() and back() need an
    // element.
    EXPECT_EQ(list.first(), c.after.empty() ? nullptr : c.after.front());
    EXPECT_EQ(list.last(), c.after.empty() ? nullptr : c.after.back());
  }
}

TEST(KivList, HoldsAtMostHundredItems) {
  // One value more than fits: values[100] is the element every later call must refuse. The vector
  // never grows, so the addresses in the list stay valid.
  std::vector<int> values(101);
  List list;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(list.append(&values[i]), KIVLIST_ERROR_BASE);
  EXPECT_EQ(list.append(&values[100]), KIVLIST_ERROR_OVERFLOW_LIST);
  // Index 500 is out of range as well, yet the overflow code comes back: a full list is reported
  // before a bad index.
  EXPECT_EQ(list.insert(&values[100], 500), KIVLIST_ERROR_OVERFLOW_LIST);
  EXPECT_EQ(list.insert(&values[100], 0), KIVLIST_ERROR_OVERFLOW_LIST);
  EXPECT_EQ(list.kivListSize(), 100);
  EXPECT_EQ(list.last(), &values[99]);
  // The union stops growing at 100 too.
  List more;
  more.append(&values[100]);
  // The union would have 101 elements and leaves out the last. It is a new list that the caller
  // deletes.
  List* both = list.lunion(&more);
  EXPECT_EQ(both->kivListSize(), 100);
  delete both;
}

TEST(KivList, CapacityChosenByTheOwner) {
  std::vector<int> values(201);
  List big(200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(big.append(&values[i]), KIVLIST_ERROR_BASE);
  EXPECT_EQ(big.append(&values[200]), KIVLIST_ERROR_OVERFLOW_LIST);
  List* copy = big.getCopy();
  EXPECT_EQ(copy->capacity(), 200);
  EXPECT_EQ(copy->kivListSize(), 200);
  delete copy;
  List small;
  EXPECT_EQ(small.capacity(), MAX_KIVLIST_SIZE);
  // small holds nothing and has the default capacity, but the union gets the 200 of big, so no
  // element is lost.
  List* both = small.lunion(&big);
  EXPECT_EQ(both->capacity(), 200);
  EXPECT_EQ(both->kivListSize(), 200);
  delete both;
}

TEST(KivList, UnionKeepsOrderAndDropsIds) {
  char one[] = "one";
  List left, right;
  left.append(&a, one);
  left.append(&b);
  fill(right, {&b, &c});
  // b is in both lists and must appear once, at its place in left.
  List* both = left.lunion(&right);
  EXPECT_EQ(items(*both), (std::vector<int*>{&a, &b, &c}));
  EXPECT_EQ(both->next(&a, one), nullptr);  // no ids carried over
  EXPECT_EQ(items(left), (std::vector<int*>{&a, &b}));
  EXPECT_EQ(items(right), (std::vector<int*>{&b, &c}));
  delete both;
  // A repeated element is walked by index: nothing is lost or doubled.
  List repeated;
  // A walk with next() would return from the second a to the first b and never reach c.
  fill(repeated, {&a, &b, &a, &c});
  List* same = repeated.lunion(nullptr);
  EXPECT_EQ(items(*same), (std::vector<int*>{&a, &b, &a, &c}));
  delete same;
}

TEST(KivList, CopyHasItsOwnIds) {
  char one[] = "one";
  List list;
  list.append(&a, one);
  list.append(&b);
  List* copy = list.getCopy();
  one[0] = 'X';  // the list keeps its own copy of the id
  EXPECT_EQ(items(*copy), (std::vector<int*>{&a, &b}));
  // c is not in the list: the id alone selects the item, here a, and next gives the one after it.
  // The element argument only has to be non-null.
  EXPECT_EQ(copy->next(&c, "one"), &b);
  EXPECT_EQ(list.next(&c, "one"), &b);
  delete copy;
  // Null elements are skipped; a first null element gives an empty copy.
  List holes;
  fill(holes, {&a, nullptr, &b});
  copy = holes.getCopy();
  EXPECT_EQ(items(*copy), (std::vector<int*>{&a, &b}));
  delete copy;
  List leading_null;
  // Unlike the null in the middle above, a null in front ends the copy at once, so a is lost.
  fill(leading_null, {nullptr, &a});
  copy = leading_null.getCopy();
  EXPECT_EQ(copy->kivListSize(), 0);
  delete copy;
}

TEST(KivList, SearchById) {
  List list;
  list.append(&a, "k");
  list.append(&b, "m");
  list.append(&c, "k");
  list.insert(&d, "", 1);  // an empty id is no id
  EXPECT_EQ(items(list), (std::vector<int*>{&a, &d, &b, &c}));
  // The last item's id is tested before the search from the front, so the result is null although
  // the first "k" is followed by d.
  EXPECT_EQ(list.next(&a, "k"), nullptr);  // "k" is also the last item's id
  // "m" belongs to b, which stands between d and c: next gives c and previous gives d.
  EXPECT_EQ(list.next(&a, "m"), &c);
  EXPECT_EQ(list.previous(&a, "m"), &d);
  EXPECT_EQ(list.previous(&a, "k"), nullptr);  // the first item's id
  EXPECT_EQ(list.next(&a, "absent"), nullptr);
  EXPECT_EQ(list.next(nullptr, "m"), nullptr);
  EXPECT_EQ(list.next(&a, nullptr), nullptr);
  EXPECT_EQ(list.previous(&a, ""), nullptr);
}

TEST(KivList, StringsAreComparedByIdentity) {
  char abc[] = "abc";
  // A second array, because two equal string literals could share one address and would then count
  // as the same element.
  char other_abc[] = "abc";
  kivList<char> list;
  list.append(abc);
  EXPECT_TRUE(list.exists(abc));
  EXPECT_FALSE(list.exists(other_abc));
  EXPECT_EQ(list.position(other_abc), -1);
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "
// 42abc" gives 42. With hex set, the prefix 0x may be present or absent.
TEST(FromString, ReadsDecimalAndHexadecimal) {
  struct Row {
    const char* text;
    bool hex;
    bool ok;
    unsigned value;
  } rows[] = {
      {"0x1f", true, true, 31},
      {"1f", true, true, 31},
      {"  42abc", false, true, 42},
      {"zz", true, false, 7},
      {"", false, false, 7},
      {"abc", false, false, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A failed stream extraction can store 0 in its target. The 7 set before each row shows that
    // from_string leaves value alone when it fails.
    unsigned value = 7;
    EXPECT_EQ(from_string<unsigned>(value, row.text, row.hex ? std::hex : std::dec), row.ok);
    EXPECT_EQ(value, row.value);
  }
}

}  // namespace

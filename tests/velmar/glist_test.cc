// The estimator's list: codes, positions, ids, the capacity, and walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GList.h"

namespace {

// Elements are identified by address; a small pool gives distinct ones.
struct Pool {
  int e[8] = {0, 1, 2, 3, 4, 5, 6, 7};
};

std::vector<int> elements(const GList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.size(); ++i) out.push_back(*list.get(i));
  return out;
}

TEST(GList, AppendAndInsertCodes) {
  Pool p;
  GList<int> list;
  EXPECT_EQ(list.append(nullptr), GLIST_NULL_ELEMENT);
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.insert(&p.e[1], 0), GLIST_DONE);  // empty list: first and last
  EXPECT_EQ(list.first(), &p.e[1]);
  EXPECT_EQ(list.last(), &p.e[1]);
  EXPECT_EQ(list.append(&p.e[3]), GLIST_DONE);
  EXPECT_EQ(list.insert(&p.e[2], 1), GLIST_DONE);
  EXPECT_EQ(list.insert(&p.e[0], 0), GLIST_DONE);
  EXPECT_EQ(list.insert(&p.e[4], list.size()), GLIST_DONE);  // n appends
  EXPECT_EQ(list.insert(&p.e[5], list.size() + 1), GLIST_BAD_POSITION);
  EXPECT_EQ(list.insert(&p.e[5], -1), GLIST_BAD_POSITION);
  EXPECT_EQ(list.insert(nullptr, 0), GLIST_DONE);  // a null element adds nothing
  EXPECT_EQ(elements(list), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(GList, TheCapacityIsOneHundredThousand) {
  std::vector<int> pool(GLIST_CAPACITY + 1);
  GList<int> list;
  for (int i = 0; i < GLIST_CAPACITY; ++i) ASSERT_EQ(list.append(&pool[i]), GLIST_DONE);
  EXPECT_EQ(list.append(&pool[GLIST_CAPACITY]), GLIST_FULL);
  EXPECT_EQ(list.append(&pool[GLIST_CAPACITY], "id"), GLIST_FULL);
  EXPECT_EQ(list.insert(&pool[GLIST_CAPACITY], 0), GLIST_FULL);
  EXPECT_EQ(list.size(), GLIST_CAPACITY);
  EXPECT_EQ(list.last(), &pool[GLIST_CAPACITY - 1]);
}

TEST(GList, NeighboursPositionsAndGet) {
  Pool p;
  GList<int> list;
  for (int i = 0; i < 3; ++i) list.append(&p.e[i]);
  struct Case {
    const char* what;
    int* got;
    int* want;
  } cases[] = {
      {"next of the first", list.next(&p.e[0]), &p.e[1]},
      {"next of the last", list.next(&p.e[2]), nullptr},
      {"next of an absent element", list.next(&p.e[7]), nullptr},
      {"next of null", list.next(nullptr), nullptr},
      {"previous of the last", list.previous(&p.e[2]), &p.e[1]},
      {"previous of the first", list.previous(&p.e[0]), nullptr},
      {"previous of an absent element", list.previous(&p.e[7]), nullptr},
      {"get(-1)", list.get(-1), nullptr},
      {"get(n)", list.get(3), nullptr},
      {"get(1)", list.get(1), &p.e[1]},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(list.position(&p.e[2]), 2);
  EXPECT_EQ(list.position(&p.e[7]), -1);
  EXPECT_TRUE(list.exists(&p.e[1]));
  EXPECT_FALSE(list.exists(&p.e[7]));
  GList<int> empty;
  EXPECT_EQ(empty.first(), nullptr);
  EXPECT_EQ(empty.next(&p.e[0]), nullptr);
  EXPECT_EQ(empty.previous(&p.e[0]), nullptr);
}

TEST(GList, DestroyAndClear) {
  Pool p;
  GList<int> list;
  list.append(&p.e[0]);
  EXPECT_EQ(list.destroy(&p.e[1]), GLIST_ABSENT);
  EXPECT_EQ(list.destroy(&p.e[0]), GLIST_DONE);
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.last(), nullptr);

  for (int i = 0; i < 4; ++i) list.append(&p.e[i]);
  EXPECT_EQ(list.destroy(&p.e[2]), GLIST_DONE);  // from the middle
  EXPECT_EQ(elements(list), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(list.destroy(&p.e[3]), GLIST_DONE);  // the last
  EXPECT_EQ(list.last(), &p.e[1]);
  EXPECT_EQ(list.clear(), GLIST_DONE);
  EXPECT_EQ(list.size(), 0);

  // clear stops at a null element in front.
  list.append(nullptr, "front");
  list.append(&p.e[0]);
  EXPECT_EQ(list.clear(), GLIST_DONE);
  EXPECT_EQ(list.size(), 2);
}

TEST(GList, IdsAndCopies) {
  Pool p;
  GList<int> list;
  list.append(&p.e[0], "a");
  list.append(&p.e[1], "");  // an empty id is no id
  list.append(nullptr, "n");
  list.insert(&p.e[2], "c", 3);
  EXPECT_STREQ(list.first_item()->getID(), "a");
  EXPECT_EQ(list.first_item()->next->getID(), nullptr);

  EXPECT_EQ(list.next(&p.e[0], "a"), &p.e[1]);
  EXPECT_EQ(list.next(&p.e[0], "n"), &p.e[2]);
  EXPECT_EQ(list.next(&p.e[0], "c"), nullptr);  // the last item's id
  EXPECT_EQ(list.next(&p.e[0], "zz"), nullptr);
  EXPECT_EQ(list.next(nullptr, "a"), nullptr);
  EXPECT_EQ(list.next(&p.e[0], nullptr), nullptr);
  EXPECT_EQ(list.previous(&p.e[0], "c"), nullptr);  // the item before holds null
  EXPECT_EQ(list.previous(&p.e[0], "n"), &p.e[1]);
  EXPECT_EQ(list.previous(&p.e[0], "a"), nullptr);  // the first item's id

  // The copy leaves out later null elements and keeps the ids.
  std::unique_ptr<GList<int>> copy = list.getCopy();
  EXPECT_EQ(elements(*copy), (std::vector<int>{0, 1, 2}));
  EXPECT_STREQ(copy->first_item()->getID(), "a");
  EXPECT_STREQ(copy->first_item()->next->next->getID(), "c");

  // A list whose first element is null copies to an empty list.
  GList<int> nullFirst;
  nullFirst.append(nullptr, "x");
  nullFirst.append(&p.e[0]);
  EXPECT_EQ(nullFirst.getCopy()->size(), 0);
}

}  // namespace

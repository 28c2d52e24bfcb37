// The estimator's graph: nodes, edges, finalize with the pseudo nodes, the
// item lists, and the cost of large segments.
#include <gtest/gtest.h>

#include <vector>

#include "Graph.h"
#include "cost_ratio.h"

namespace {

std::vector<int*> items(const GList<int>& list) {
  std::vector<int*> out;
  for (int i = 0; i < list.size(); ++i) out.push_back(list.get(i));
  return out;
}

TEST(Graph, OneNodeAfterFinalize) {
  int a = 0;
  Graph<int> g;
  EXPECT_EQ(g.add_node(&a), 0);
  g.finalize();
  EXPECT_EQ(g.get_edges().size(), 2);
  GNode<int>* node = g.get_node(&a);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->get_edges_in().first()->get_ptr_from(), g.get_src());
  EXPECT_EQ(node->get_edges_out().first()->get_ptr_to(), g.get_sink());
  EXPECT_EQ(g.get_child_items(&a)->size(), 0);
  EXPECT_EQ(g.get_parent_items(&a)->size(), 0);
  EXPECT_EQ(g.get_src()->get_nodes_out()->first(), node);
}

TEST(Graph, EdgesAndItemLists) {
  int a = 0, b = 1, c = 2, d = 3, absent = 9;
  Graph<int> g;
  for (int* x : {&a, &b, &c, &d}) g.add_node(x);
  EXPECT_EQ(g.add_edge(&a, &c), 0);
  EXPECT_EQ(g.add_edge(&b, &c, 5), 0);
  EXPECT_EQ(g.add_edge(&a, &d), 0);
  EXPECT_EQ(g.add_edge(&a, &absent), 1);  // nothing added
  EXPECT_EQ(g.add_edge(&absent, &a), 1);
  EXPECT_EQ(g.get_edges().size(), 3);
  EXPECT_EQ(g.get_node(&c)->get_edges_in().last()->get_weight(), 5);
  g.finalize();
  // a and b are roots; c and d are leaves: 2 + 2 more edges.
  EXPECT_EQ(g.get_edges().size(), 7);
  EXPECT_EQ(items(*g.get_child_items(&a)), (std::vector<int*>{&c, &d}));
  EXPECT_EQ(items(*g.get_parent_items(&c)), (std::vector<int*>{&a, &b}));
  EXPECT_EQ(g.get_child_items(&absent), nullptr);
  EXPECT_EQ(g.get_parent_items(&absent), nullptr);
  std::unique_ptr<GList<GNode<int>>> roots = g.get_src()->get_nodes_out();
  EXPECT_EQ(roots->size(), 2);
  EXPECT_EQ(roots->first()->get_item(), &a);
  EXPECT_EQ(g.get_sink()->get_nodes_in()->size(), 2);
  // The sink can be given an item; it then shows in the child lists.
  g.set_sink(&absent);
  EXPECT_EQ(items(*g.get_child_items(&c)), (std::vector<int*>{&absent}));
}

TEST(Graph, TheFirstNodeHoldingAnItemAnswers) {
  int a = 0, b = 1;
  Graph<int> g;
  g.add_node(&a, 1);
  g.add_node(&a, 2);  // a second node for the same item
  g.add_node(&b);
  EXPECT_EQ(g.get_nodes().size(), 3);
  EXPECT_EQ(g.get_node(&a)->get_weight(), 1);
  g.add_edge(&a, &b);
  EXPECT_EQ(g.get_nodes().get(0)->get_edges_out().size(), 1);
  EXPECT_EQ(g.get_nodes().get(1)->get_edges_out().size(), 0);
}

TEST(Graph, NodeAndEdgeSetters) {
  int a = 0, b = 1;
  GNode<int> n1(&a), n2(&b);
  GEdge<int> e;
  EXPECT_EQ(e.set_ptr(&n1, &n2), 0);
  EXPECT_EQ(e.get_ptr_from(), &n1);
  EXPECT_EQ(e.get_ptr_to(), &n2);
  EXPECT_EQ(e.set_weight(3), 0);
  EXPECT_EQ(e.get_weight(), 3);
  EXPECT_EQ(n1.set_item(&b), 0);
  EXPECT_EQ(n1.get_item(), &b);
  GEdge<int> f;
  n1.add_edge_out(&f);
  n2.add_edge_in(&f);
  EXPECT_EQ(f.get_ptr_from(), &n1);
  EXPECT_EQ(f.get_ptr_to(), &n2);
  EXPECT_EQ(n2.get_nodes_in()->first(), &n1);
}

// A block of n instructions, each using the one before and the first, and
// the child items of every node; the number of children seen.
long chain_with_a_common_root(int n) {
  std::vector<int> pool(n);
  Graph<int> g;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(g.add_node(&pool[i]), 0);
    if (i > 0) g.add_edge(&pool[i - 1], &pool[i]);
    if (i > 1) g.add_edge(&pool[0], &pool[i]);
  }
  g.finalize();
  long children = 0;
  for (int i = 0; i < n; ++i) {
    children += g.get_child_items(&pool[i])->size();
    EXPECT_EQ(g.get_node(&pool[i])->get_item(), &pool[i]);
  }
  return children;
}

// Finding nodes by a walk makes the cost grow with the square of the size.
TEST(Graph, TwentyThousandNodesCostLinearly) {
  const int n = 20000;
  EXPECT_EQ(chain_with_a_common_root(n), (n - 1) + (n - 2));
  EXPECT_LT(velmar_test::cost_against_tenths(n, chain_with_a_common_root), velmar_test::kLinearCostRatio);
}

// A graph may have more edges than a list holds: the nodes keep them all.
TEST(Graph, MoreEdgesThanAListHolds) {
  const int n = 500;
  std::vector<int> pool(n);
  Graph<int> g;
  for (int i = 0; i < n; ++i) g.add_node(&pool[i]);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) g.add_edge(&pool[i], &pool[j]);  // 124,750 edges
  EXPECT_EQ(g.get_edges().size(), GLIST_CAPACITY);
  EXPECT_EQ(g.get_child_items(&pool[0])->size(), n - 1);
  EXPECT_EQ(g.get_parent_items(&pool[n - 1])->size(), n - 1);
}

}  // namespace

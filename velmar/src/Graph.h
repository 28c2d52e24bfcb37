// The estimator's directed graph: nodes that point at items (not owned),
// edges between them, and a source and a sink pseudo node without item.
//
// A graph owns its nodes, its edges, the source and the sink. A node owns its
// lists of in- and out-edges, not the edges. The graph finds "the first node
// holding an item" through an index, so that lookups stay cheap on blocks of
// many thousand instructions.
#ifndef VELMAR_GRAPH_H
#define VELMAR_GRAPH_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "GList.h"

template <class elem_type>
class GNode;

template <class elem_type>
class GEdge {
 public:
  explicit GEdge(int w = 0) : weight(w) {}

  int set_ptr_from(GNode<elem_type>* from) {
    fromPtr = from;
    return 0;
  }
  int set_ptr_to(GNode<elem_type>* to) {
    toPtr = to;
    return 0;
  }
  int set_ptr(GNode<elem_type>* from, GNode<elem_type>* to) {
    fromPtr = from;
    toPtr = to;
    return 0;
  }
  GNode<elem_type>* get_ptr_from() const { return fromPtr; }
  GNode<elem_type>* get_ptr_to() const { return toPtr; }
  int set_weight(int w) {
    weight = w;
    return 0;
  }
  int get_weight() const { return weight; }

 private:
  GNode<elem_type>* fromPtr = nullptr;
  GNode<elem_type>* toPtr = nullptr;
  int weight;
};

template <class elem_type>
class GNode {
 public:
  using Edge = GEdge<elem_type>;

  explicit GNode(elem_type* i = nullptr, int w = 0) : item(i), weight(w) {}
  GNode(const GNode&) = delete;
  GNode& operator=(const GNode&) = delete;

  int set_item(elem_type* i) {
    item = i;
    return 0;
  }
  elem_type* get_item() const { return item; }
  int set_weight(int w) {
    weight = w;
    return 0;
  }
  int get_weight() const { return weight; }

  // Makes the node e's end (or start) and appends e to the in (out) list.
  int add_edge_in(Edge* e) {
    e->set_ptr_to(this);
    return edgesIn.append(e);
  }
  int add_edge_out(Edge* e) {
    e->set_ptr_from(this);
    return edgesOut.append(e);
  }
  GList<Edge>& get_edges_in() { return edgesIn; }
  GList<Edge>& get_edges_out() { return edgesOut; }

  // The nodes at the other ends of the in (out) edges, in edge order.
  std::unique_ptr<GList<GNode>> get_nodes_in() const { return other_ends(edgesIn, true); }
  std::unique_ptr<GList<GNode>> get_nodes_out() const { return other_ends(edgesOut, false); }

 private:
  static std::unique_ptr<GList<GNode>> other_ends(const GList<Edge>& edges, bool from) {
    auto nodes = std::make_unique<GList<GNode>>();
    for (auto* i = edges.first_item(); i != nullptr; i = i->next)
      nodes->append(from ? i->elem->get_ptr_from() : i->elem->get_ptr_to());
    return nodes;
  }

  elem_type* item;
  int weight;
  GList<Edge> edgesIn;
  GList<Edge> edgesOut;
};

template <class elem_type>
class Graph {
 public:
  using Node = GNode<elem_type>;
  using Edge = GEdge<elem_type>;

  Graph() = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;
  ~Graph() = default;  // the owners below free nodes, edges, source and sink

  // Appends a node for the item, also when one holds it already. The list
  // code: GLIST_DONE, or GLIST_FULL (nothing added) when the graph has
  // GLIST_CAPACITY nodes.
  int add_node(elem_type* item, int weight = 0) {
    auto node = std::make_unique<Node>(item, weight);
    int result = nodes.append(node.get());
    if (result != GLIST_DONE) return result;
    firstNode.emplace(item, node.get());  // keeps an earlier node
    ownedNodes.push_back(std::move(node));
    return GLIST_DONE;
  }

  // An edge between the first nodes holding the two items: 0; 1 when either
  // has no node, nothing added then.
  int add_edge(elem_type* from, elem_type* to, int weight = 0) {
    Node* a = get_node(from);
    Node* b = get_node(to);
    if (a == nullptr || b == nullptr) return 1;
    link(a, b, weight);
    return 0;
  }

  // Links every node without in-edges from the source and then, when it has
  // no out-edges, to the sink.
  void finalize() {
    for (auto* i = nodes.first_item(); i != nullptr; i = i->next) {
      Node* node = i->elem;
      if (node->get_edges_in().size() == 0) link(src.get(), node, 0);
      if (node->get_edges_out().size() == 0) link(node, sink.get(), 0);
    }
  }

  Node* get_src() const { return src.get(); }
  Node* get_sink() const { return sink.get(); }
  GList<Node>& get_nodes() { return nodes; }
  // The graph's edges in creation order; a graph of more than
  // GLIST_CAPACITY edges lists the first ones (the nodes' lists hold all).
  GList<Edge>& get_edges() { return edges; }
  int set_sink(elem_type* item) { return sink->set_item(item); }

  // The first node holding the item; null when none does.
  Node* get_node(const elem_type* item) const {
    auto found = firstNode.find(item);
    return found == firstNode.end() ? nullptr : found->second;
  }

  // The items of the successors (predecessors) of the first node holding the
  // item, in edge order, leaving out the sink (source); null when no node
  // holds the item.
  std::unique_ptr<GList<elem_type>> get_child_items(const elem_type* item) const {
    Node* node = get_node(item);
    if (node == nullptr) return nullptr;
    return items_of(*node->get_nodes_out());
  }
  std::unique_ptr<GList<elem_type>> get_parent_items(const elem_type* item) const {
    Node* node = get_node(item);
    if (node == nullptr) return nullptr;
    return items_of(*node->get_nodes_in());
  }

 private:
  void link(Node* from, Node* to, int weight) {
    auto edge = std::make_unique<Edge>(weight);
    edges.append(edge.get());
    from->add_edge_out(edge.get());
    to->add_edge_in(edge.get());
    ownedEdges.push_back(std::move(edge));
  }

  // The pseudo nodes hold no item, so append refuses them.
  static std::unique_ptr<GList<elem_type>> items_of(const GList<Node>& ends) {
    auto items = std::make_unique<GList<elem_type>>();
    for (auto* i = ends.first_item(); i != nullptr; i = i->next) items->append(i->elem->get_item());
    return items;
  }

  GList<Node> nodes;
  GList<Edge> edges;
  std::unique_ptr<Node> src = std::make_unique<Node>();
  std::unique_ptr<Node> sink = std::make_unique<Node>();
  std::vector<std::unique_ptr<Node>> ownedNodes;
  std::vector<std::unique_ptr<Edge>> ownedEdges;
  std::unordered_map<const elem_type*, Node*> firstNode;
};

#endif

// Hands a new child element to its parent in the design tree. A parent
// that already holds 200 children of the kind keeps nothing: the child is
// then destroyed here instead of being lost.
#ifndef KIV_API_TREE_ADOPT_H
#define KIV_API_TREE_ADOPT_H

// True when the parent took the child.
template <class Parent, class Child, class Result>
bool adopt(Parent* parent, Result (Parent::*add)(Child*), Child* child) {
  if (parent != nullptr && (parent->*add)(child)) return true;
  delete child;
  return false;
}

#endif  // KIV_API_TREE_ADOPT_H

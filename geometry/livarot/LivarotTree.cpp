/*
 * Keeps an AVL tree and a left-to-right neighbour list over the same nodes, so a step sideways
 * needs no walk through the tree. Insert hangs a node on as a leaf through Link, then climbs from
 * its parent correcting balances; Remove takes a node out through Detach, then climbs from the
 * place that lost height. Rotations change only parent and child links, because they preserve the
 * order the list records. The caller's root pointer travels by reference through these calls and
 * follows when the top node changes. With rebalance off the climb is skipped and left to the
 * caller.
 */
#include "geometry/livarot/LivarotTree.h"

void LivarotAvlNode::UnlinkNeighbours() {
  if (leftNeighbour) leftNeighbour->rightNeighbour = rightNeighbour;
  if (rightNeighbour) rightNeighbour->leftNeighbour = leftNeighbour;
  leftNeighbour = rightNeighbour = nullptr;
}

void LivarotAvlNode::SetRightNeighbour(LivarotAvlNode* r) {
  rightNeighbour = r;
  if (r) r->leftNeighbour = this;
}

void LivarotAvlNode::SetLeftNeighbour(LivarotAvlNode* l) {
  leftNeighbour = l;
  if (l) l->rightNeighbour = this;
}

// Overwrites both links without unlinking first, so the node must not be in a list already.
void LivarotAvlNode::InsertBetween(LivarotAvlNode* l, LivarotAvlNode* r) {
  leftNeighbour = l;
  rightNeighbour = r;
  if (l) l->rightNeighbour = this;
  if (r) r->leftNeighbour = this;
}

void LivarotAvlNode::RelocateNeighbours(LivarotAvlNode* target) {
  target->leftNeighbour = leftNeighbour;
  target->rightNeighbour = rightNeighbour;
  if (leftNeighbour) leftNeighbour->rightNeighbour = target;
  if (rightNeighbour) rightNeighbour->leftNeighbour = target;
  // The source must let go of its neighbours: its destructor unlinks, and with these links left it
  // would join them to each other past the target.
  leftNeighbour = rightNeighbour = nullptr;
}

LivarotAvlNode* LivarotAvlNode::Leftmost() {
  LivarotAvlNode* n = this;
  while (n->leftChild) n = n->leftChild;
  return n;
}

LivarotAvlNode* LivarotAvlNode::Rightmost() {
  LivarotAvlNode* n = this;
  while (n->rightChild) n = n->rightChild;
  return n;
}

// This node's own parent stays set, since Detach still reads it afterwards. A null replacement
// empties the place.
void LivarotAvlNode::ReplaceInParent(LivarotAvlNode* by, LivarotAvlNode*& root) {
  if (!parent) {
    if (root == this) root = by;
  } else if (parent->leftChild == this) {
    parent->leftChild = by;
  } else {
    parent->rightChild = by;
  }
  if (by) by->parent = parent;
}

// Needs a left child. With 30 on top, 20 on its left and 25 right of 20, 20 rises, 30 becomes its
// right child and 25 moves to the left of 30, so 20, 25, 30 stay in order. Balances are left to
// the caller.
LivarotAvlNode* LivarotAvlNode::RotateRight(LivarotAvlNode*& root) {
  LivarotAvlNode* l = leftChild;
  ReplaceInParent(l, root);
  leftChild = l->rightChild;
  if (leftChild) leftChild->parent = this;
  l->rightChild = this;
  parent = l;
  return l;
}

LivarotAvlNode* LivarotAvlNode::RotateLeft(LivarotAvlNode*& root) {
  LivarotAvlNode* r = rightChild;
  ReplaceInParent(r, root);
  rightChild = r->leftChild;
  if (rightChild) rightChild->parent = this;
  r->leftChild = this;
  parent = r;
  return r;
}

int32_t LivarotAvlNode::Link(LivarotAvlNode*& root, int32_t mode, LivarotAvlNode* left,
                             LivarotAvlNode* right) {
  // In an empty tree the mode and reference nodes are ignored and the neighbour links are not
  // written, so the node must arrive with none.
  if (!root) {
    root = this;
    return kAvlOk;
  }
  switch (mode) {
    case kAfter: {
      if (!left) return kAvlBadPlace;
      if (left->rightChild) {
        // The place directly after left is the far left of its right subtree, whose leftmost node
        // is also left's list neighbour.
        LivarotAvlNode* s = left->rightChild->Leftmost();
        if (s->leftChild) return kAvlBadPlace;
        s->leftChild = this;
        parent = s;
        InsertBetween(s->leftNeighbour, s);
      } else {
        left->rightChild = this;
        parent = left;
        InsertBetween(left, left->rightNeighbour);
      }
      return kAvlOk;
    }
    case kLeftEnd:
      if (!right || right->leftChild) return kAvlBadPlace;
      right->leftChild = this;
      parent = right;
      InsertBetween(right->leftNeighbour, right);
      return kAvlOk;
    case kRightEnd:
      if (!left || left->rightChild) return kAvlBadPlace;
      left->rightChild = this;
      parent = left;
      InsertBetween(left, left->rightNeighbour);
      return kAvlOk;
    case kBetween:
      if (!left || !right) return kAvlBadPlace;
      // Of two adjacent nodes one is an ancestor of the other, so one of the facing child slots is
      // free. If both are taken, other nodes lie between them and the place is refused before
      // anything changes.
      if (!right->leftChild) {
        right->leftChild = this;
        parent = right;
      } else if (!left->rightChild) {
        left->rightChild = this;
        parent = left;
      } else {
        return kAvlBadPlace;
      }
      InsertBetween(left, right);
      return kAvlOk;
    default:
      return kAvlBadPlace;
  }
}

int32_t LivarotAvlNode::Insert(LivarotAvlNode*& root, int32_t mode, LivarotAvlNode* left,
                               LivarotAvlNode* right, bool rebalance) {
  int32_t status = Link(root, mode, left, right);
  if (status != kAvlOk || !rebalance) return status;
  return RebalanceAfterInsert(nullptr, root);
}

int32_t LivarotAvlNode::RebalanceAfterInsert(LivarotAvlNode* child, LivarotAvlNode*& root) {
  LivarotAvlNode* k = child ? child : this;
  LivarotAvlNode* a = child ? this : parent;
  while (a) {
    const bool fromLeft = (k == a->leftChild);
    // An even node now leans to one side and its subtree is one level taller, so the parent must
    // be checked too.
    if (a->balance == 0) {
      a->balance = fromLeft ? 1 : -1;
      k = a;
      a = a->parent;
      continue;
    }
    // The shorter side grew, so the height here is unchanged and no ancestor needs an update.
    if ((a->balance == 1 && !fromLeft) || (a->balance == -1 && fromLeft)) {
      a->balance = 0;
      return kAvlOk;
    }
    if (a->balance == 1) {
      LivarotAvlNode* l = a->leftChild;
      if (!l) return kAvlMissingChild;
      if (l->balance == 1) {
        a->RotateRight(root);
        a->balance = l->balance = 0;
      } else {
        // The growth is on the inner side, where a single rotation would only move the excess
        // across. The grandchild g rises above both nodes instead.
        LivarotAvlNode* g = l->rightChild;
        if (!g) return kAvlMissingChild;
        l->RotateLeft(root);
        a->RotateRight(root);
        // g hands its left subtree to l and its right one to a. If g leaned left (1), a receives
        // the shorter part and ends at -1 while l ends at 0.
        a->balance = g->balance == 1 ? -1 : 0;
        l->balance = g->balance == -1 ? 1 : 0;
        g->balance = 0;
      }
    } else {
      LivarotAvlNode* r = a->rightChild;
      if (!r) return kAvlMissingChild;
      if (r->balance == -1) {
        a->RotateLeft(root);
        a->balance = r->balance = 0;
      } else {
        LivarotAvlNode* g = r->leftChild;
        if (!g) return kAvlMissingChild;
        r->RotateRight(root);
        a->RotateLeft(root);
        a->balance = g->balance == -1 ? 1 : 0;
        r->balance = g->balance == 1 ? -1 : 0;
        g->balance = 0;
      }
    }
    // A rotation brings the subtree back to its height before the insertion, so the climb ends.
    return kAvlOk;
  }
  return kAvlOk;
}

int32_t LivarotAvlNode::Detach(LivarotAvlNode*& root, LivarotAvlNode*& from, int32_t& side) {
  from = nullptr;
  side = 0;
  UnlinkNeighbours();
  if (!leftChild || !rightChild) {
    LivarotAvlNode* child = leftChild ? leftChild : rightChild;
    from = parent;
    // The side must be read before ReplaceInParent, while the parent still points to this node.
    side = parent ? (parent->leftChild == this ? -1 : 1) : 0;
    ReplaceInParent(child, root);
    if (!parent) root = child;
  } else {
    // With two children, the in-order predecessor takes the place. It has no right child, so it
    // can adopt the right subtree.
    LivarotAvlNode* p = leftChild->Rightmost();
    if (!p || p->rightChild) return kAvlNoPredecessor;
    if (p == leftChild) {
      p->rightChild = rightChild;
      rightChild->parent = p;
      // The predecessor keeps its own left subtree and moves up one level, so its left side is the
      // one that became shorter.
      from = p;
      side = -1;
    } else {
      LivarotAvlNode* pp = p->parent;
      pp->rightChild = p->leftChild;
      if (p->leftChild) p->leftChild->parent = pp;
      p->leftChild = leftChild;
      leftChild->parent = p;
      p->rightChild = rightChild;
      rightChild->parent = p;
      from = pp;
      side = 1;
    }
    ReplaceInParent(p, root);
    if (!parent) root = p;
    // The predecessor starts with the balance of the place it fills; the climb from the shortened
    // spot corrects it if the height change reaches it.
    p->balance = balance;
  }
  parent = leftChild = rightChild = nullptr;
  balance = 0;
  return kAvlOk;
}

int32_t LivarotAvlNode::Remove(LivarotAvlNode*& root, bool rebalance) {
  LivarotAvlNode* from = nullptr;
  int32_t side = 0;
  int32_t status = Detach(root, from, side);
  // No starting node means the root went with at most one child, and what remains is already
  // balanced.
  if (status != kAvlOk || !from || !rebalance) return status;
  return from->RebalanceAfterRemove(side, root);
}

int32_t LivarotAvlNode::RebalanceAfterRemove(int32_t side, LivarotAvlNode*& root) {
  LivarotAvlNode* n = this;
  while (n && side != 0) {
    // One side of an even node shrank, but the other still holds the height, so nothing changes
    // above.
    if (n->balance == 0) {
      n->balance = side == -1 ? -1 : 1;
      return kAvlOk;
    }
    LivarotAvlNode* top = n;
    if ((n->balance == 1 && side == -1) || (n->balance == -1 && side == 1)) {
      n->balance = 0;
    } else if (n->balance == -1) {
      LivarotAvlNode* c = n->rightChild;
      if (!c) return kAvlMissingChild;
      // With an even sibling, one rotation keeps the old height. If the sides were 1 and 3 levels,
      // n ends with 1 and 2 (-1), c with 3 and 2 (+1), and the total stays 4.
      if (c->balance == 0) {
        n->RotateLeft(root);
        c->balance = 1;
        n->balance = -1;
        return kAvlOk;
      }
      if (c->balance == -1) {
        n->RotateLeft(root);
        n->balance = c->balance = 0;
        top = c;
      } else {
        LivarotAvlNode* g = c->leftChild;
        if (!g) return kAvlMissingChild;
        c->RotateRight(root);
        n->RotateLeft(root);
        n->balance = g->balance == -1 ? 1 : 0;
        c->balance = g->balance == 1 ? -1 : 0;
        g->balance = 0;
        top = g;
      }
    } else {
      LivarotAvlNode* c = n->leftChild;
      if (!c) return kAvlMissingChild;
      if (c->balance == 0) {
        n->RotateRight(root);
        c->balance = -1;
        n->balance = 1;
        return kAvlOk;
      }
      if (c->balance == 1) {
        n->RotateRight(root);
        n->balance = c->balance = 0;
        top = c;
      } else {
        LivarotAvlNode* g = c->rightChild;
        if (!g) return kAvlMissingChild;
        c->RotateLeft(root);
        n->RotateRight(root);
        n->balance = g->balance == 1 ? -1 : 0;
        c->balance = g->balance == -1 ? 1 : 0;
        g->balance = 0;
        top = g;
      }
    }
    // Here the subtree lost a level, so its parent is next. The side is found from the subtree's
    // new top, as a rotation may have replaced n.
    LivarotAvlNode* p = top->parent;
    side = p ? (p->leftChild == top ? -1 : 1) : 0;
    n = p;
  }
  return kAvlOk;
}

void LivarotAvlNode::Relocate(LivarotAvlNode* target) {
  RelocateNeighbours(target);
  target->parent = parent;
  if (parent) {
    if (parent->leftChild == this) parent->leftChild = target;
    else if (parent->rightChild == this) parent->rightChild = target;
  }
  target->leftChild = leftChild;
  target->rightChild = rightChild;
  if (leftChild) leftChild->parent = target;
  if (rightChild) rightChild->parent = target;
  target->balance = balance;
  // Cleared links leave the old slot outside the tree, so it no longer leads to nodes the target
  // now holds.
  parent = leftChild = rightChild = nullptr;
  balance = 0;
}

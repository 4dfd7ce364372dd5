// AVL tree whose nodes are also a doubly linked list in left-to-right order. The tree keeps no
// keys: callers find the place themselves and name it when inserting. Nodes live in the caller's
// storage; the caller owns the root pointer and passes it to every operation. One thread only.
#pragma once

#include <cstdint>

class LivarotAvlNode {
 public:
  // Status codes of the tree operations.
  enum : int32_t {
    kAvlOk = 0,
    kAvlMissingChild = 1,      // a rotation needed a child that is missing: the tree is damaged
    kAvlNoPredecessor = 2,     // removal found no in-order predecessor
    kAvlBadPlace = 3,          // the insertion place is not valid
  };
  // Insertion modes: after left node, new leftmost before right node, new rightmost after left
  // node, between the adjacent left and right nodes.
  enum : int32_t { kAfter = 1, kLeftEnd = 2, kRightEnd = 3, kBetween = 4 };

  LivarotAvlNode() = default;
  ~LivarotAvlNode() { UnlinkNeighbours(); }
  LivarotAvlNode(const LivarotAvlNode&) = default;
  LivarotAvlNode& operator=(const LivarotAvlNode&) = default;

  int32_t Insert(LivarotAvlNode*& root, int32_t mode, LivarotAvlNode* left, LivarotAvlNode* right,
                 bool rebalance);
  int32_t Remove(LivarotAvlNode*& root, bool rebalance);
  int32_t Link(LivarotAvlNode*& root, int32_t mode, LivarotAvlNode* left, LivarotAvlNode* right);
  // Out: the node where rebalancing starts (may be null) and the side that became shorter.
  int32_t Detach(LivarotAvlNode*& root, LivarotAvlNode*& from, int32_t& side);
  int32_t RebalanceAfterInsert(LivarotAvlNode* child, LivarotAvlNode*& root);
  int32_t RebalanceAfterRemove(int32_t side, LivarotAvlNode*& root);
  // The target takes over this node's place in the tree and the list; the root is the caller's.
  void Relocate(LivarotAvlNode* target);

  LivarotAvlNode* Leftmost();
  LivarotAvlNode* Rightmost();

  void ClearNeighbours() { leftNeighbour = rightNeighbour = nullptr; }
  void UnlinkNeighbours();
  void SetRightNeighbour(LivarotAvlNode* r);
  void SetLeftNeighbour(LivarotAvlNode* l);
  void InsertBetween(LivarotAvlNode* l, LivarotAvlNode* r);
  void RelocateNeighbours(LivarotAvlNode* target);

  LivarotAvlNode* leftNeighbour = nullptr;
  LivarotAvlNode* rightNeighbour = nullptr;
  LivarotAvlNode* parent = nullptr;
  LivarotAvlNode* leftChild = nullptr;
  LivarotAvlNode* rightChild = nullptr;
  int32_t balance = 0;  // +1 left subtree taller, -1 right taller

 private:
  // Rotations below this node; the subtree's new top replaces it in the parent (or the root).
  LivarotAvlNode* RotateRight(LivarotAvlNode*& root);
  LivarotAvlNode* RotateLeft(LivarotAvlNode*& root);
  void ReplaceInParent(LivarotAvlNode* by, LivarotAvlNode*& root);
};

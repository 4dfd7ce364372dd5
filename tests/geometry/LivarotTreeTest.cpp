// The balanced tree with neighbour links against std::set order under random inserts and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "geometry/livarot/LivarotTree.h"

namespace {

// Exercises the tree with nodes that carry an integer and compares it with a std::set of the same
// keys. The tree keeps two orders over the same nodes, child links and a neighbour list, so
// ExpectMatches checks both, along with heights and balances. Insert is never given a key: Place
// walks down to find the spot and hands over a mode with the neighbours. The nodes belong to the
// tests and must keep their addresses while they are linked.
struct KeyNode : LivarotAvlNode {
  int key = 0;
};

// Height of a subtree; fails the test when a balance or parent link is wrong.
int CheckedHeight(const LivarotAvlNode* n, const LivarotAvlNode* parent) {
  if (!n) return 0;
  EXPECT_EQ(n->parent, parent);
  const int l = CheckedHeight(n->leftChild, n);
  const int r = CheckedHeight(n->rightChild, n);
  // The stored balance is left height minus right height, so a positive value means the left side
  // is deeper. A leaf has 0 - 0.
  EXPECT_EQ(n->balance, l - r);
  EXPECT_LE(std::abs(l - r), 1);
  return 1 + std::max(l, r);
}

// Uses child links only, so its result is independent of the neighbour list it is compared with.
void InOrder(const LivarotAvlNode* n, std::vector<int>& out) {
  if (!n) return;
  InOrder(n->leftChild, out);
  out.push_back(static_cast<const KeyNode*>(n)->key);
  InOrder(n->rightChild, out);
}

// Child-link order is compared with the set, then the list with the child-link order. An empty
// tree skips the list walk and compares two empty vectors.
void ExpectMatches(LivarotAvlNode* root, const std::set<int>& ref) {
  CheckedHeight(root, nullptr);
  std::vector<int> tree;
  InOrder(root, tree);
  EXPECT_EQ(tree, std::vector<int>(ref.begin(), ref.end()));
  std::vector<int> list;
  if (root) {
    const LivarotAvlNode* n = root->Leftmost();
    EXPECT_EQ(n->leftNeighbour, nullptr);
    for (; n; n = n->rightNeighbour) {
      list.push_back(static_cast<const KeyNode*>(n)->key);
      // Checks the way back for each forward link. A list that is right from left to right only
      // would otherwise pass.
      if (n->rightNeighbour) {
        EXPECT_EQ(n->rightNeighbour->leftNeighbour, n);
      }
    }
  }
  EXPECT_EQ(list, tree);
}

// Finds the place of a key as the sweep does: walking down, naming the neighbours.
int32_t Place(LivarotAvlNode* root, int key, LivarotAvlNode*& left, LivarotAvlNode*& right) {
  left = right = nullptr;
  LivarotAvlNode* n = root;
  while (n) {
    // An equal key would go to the right; the callers draw keys that are not yet in use, so this
    // does not arise.
    if (key < static_cast<KeyNode*>(n)->key) {
      if (n->leftChild) {
        n = n->leftChild;
        continue;
      }
      // With no left child here, no key lies between n and its left neighbour, so the new key
      // belongs exactly in that gap. Without a left neighbour it becomes the new smallest.
      right = n;
      left = n->leftNeighbour;
      return left ? LivarotAvlNode::kBetween : LivarotAvlNode::kLeftEnd;
    }
    if (n->rightChild) {
      n = n->rightChild;
      continue;
    }
    left = n;
    right = n->rightNeighbour;
    return right ? LivarotAvlNode::kBetween : LivarotAvlNode::kRightEnd;
  }
  // Reached only with an empty tree; both neighbours are null then, and Insert accepts any mode.
  return LivarotAvlNode::kAfter;
}

TEST(LivarotTree, RandomInsertsAndRemovalsKeepSetOrder) {
  std::mt19937 rng(110);
  for (int round = 0; round < 20; ++round) {
    // Sized once and never resized, since a reallocation would break the links between the nodes.
    std::vector<KeyNode> nodes(300);
    std::set<int> ref;
    LivarotAvlNode* root = nullptr;
    std::vector<int> present;
    std::uniform_int_distribution<int> coin(0, 2);
    for (int step = 0; step < 1500; ++step) {
      // Inserts about two times in three. An empty tree forces an insert and a full set of 300
      // nodes forces a removal.
      const bool insert = present.empty() || (coin(rng) != 0 && present.size() < nodes.size());
      if (insert) {
        int slot = 0;
        while (std::find(present.begin(), present.end(), slot) != present.end()) ++slot;
        int key;
        do key = std::uniform_int_distribution<int>(1, 1000000)(rng);
        while (ref.count(key));
        // The slot may have been used before; a fresh node clears the links and balance of its
        // earlier life.
        nodes[slot] = KeyNode();
        nodes[slot].key = key;
        LivarotAvlNode *l, *r;
        // On odd steps a kBetween place is entered as kAfter instead. That works because kBetween
        // always comes with a left neighbour, and both modes must lead to the same order.
        const int32_t mode = Place(root, key, l, r);
        // Mode 1 is tried too: after the left neighbour.
        const int32_t use = (mode == LivarotAvlNode::kBetween && step % 2) ? LivarotAvlNode::kAfter : mode;
        ASSERT_EQ(nodes[slot].Insert(root, use, l, r, true), LivarotAvlNode::kAvlOk);
        ref.insert(key);
        present.push_back(slot);
      } else {
        const size_t pick = std::uniform_int_distribution<size_t>(0, present.size() - 1)(rng);
        const int slot = present[pick];
        ASSERT_EQ(nodes[slot].Remove(root, true), LivarotAvlNode::kAvlOk);
        ref.erase(nodes[slot].key);
        nodes[slot].key = 0;
        present.erase(present.begin() + static_cast<long>(pick));
      }
      // The check walks the whole tree, so it runs on every fiftieth step and once more at the end
      // of the round.
      if (step % 50 == 0) ExpectMatches(root, ref);
    }
    ExpectMatches(root, ref);
    // The nodes are still linked to one another here; the links are cleared while all of them are
    // alive, before the vector destroys them one by one.
    for (KeyNode& n : nodes) n.ClearNeighbours();
  }
}

TEST(LivarotTree, EmptyTreeTakesTheNodeWhateverTheMode) {
  // Even 9 is accepted, as an empty tree leaves no place to choose. On a filled tree an unknown
  // mode is refused, as InvalidPlacesAreRefused shows with 7.
  for (int32_t mode : {1, 2, 3, 4, 9}) {
    KeyNode n;
    LivarotAvlNode* root = nullptr;
    EXPECT_EQ(n.Insert(root, mode, nullptr, nullptr, true), LivarotAvlNode::kAvlOk);
    EXPECT_EQ(root, &n);
    EXPECT_EQ(n.leftNeighbour, nullptr);
    EXPECT_EQ(n.rightNeighbour, nullptr);
    EXPECT_EQ(n.Remove(root, true), LivarotAvlNode::kAvlOk);
    EXPECT_EQ(root, nullptr);
  }
}

TEST(LivarotTree, IncreasingInsertsRotateLeftOnce) {
  KeyNode n[3];
  LivarotAvlNode* root = nullptr;
  for (int i = 0; i < 3; ++i) {
    n[i].key = i + 1;
    ASSERT_EQ(n[i].Insert(root, LivarotAvlNode::kRightEnd, i ? &n[i - 1] : nullptr, nullptr, true),
              LivarotAvlNode::kAvlOk);
  }
  // After the third insert the node with key 1 has nothing on its left and two levels on its
  // right, a balance of -2. One left rotation brings key 2 to the top.
  EXPECT_EQ(root, &n[1]);
  ExpectMatches(root, {1, 2, 3});
}

TEST(LivarotTree, InvalidPlacesAreRefused) {
  KeyNode a, b, c;
  LivarotAvlNode* root = nullptr;
  a.Insert(root, LivarotAvlNode::kAfter, nullptr, nullptr, true);
  // Each refused call lacks something its mode needs: a left neighbour for kAfter, a right one for
  // kLeftEnd, the right one for kBetween. The refusals must leave b unlinked, because it is
  // inserted properly further down.
  EXPECT_EQ(b.Insert(root, LivarotAvlNode::kAfter, nullptr, nullptr, true), LivarotAvlNode::kAvlBadPlace);
  EXPECT_EQ(b.Insert(root, LivarotAvlNode::kLeftEnd, nullptr, nullptr, true), LivarotAvlNode::kAvlBadPlace);
  EXPECT_EQ(b.Insert(root, LivarotAvlNode::kBetween, &a, nullptr, true), LivarotAvlNode::kAvlBadPlace);
  EXPECT_EQ(b.Insert(root, 7, &a, nullptr, true), LivarotAvlNode::kAvlBadPlace);
  ASSERT_EQ(b.Insert(root, LivarotAvlNode::kLeftEnd, nullptr, &a, true), LivarotAvlNode::kAvlOk);
  // The left place below a is already taken by b, so a second node cannot be hung there.
  EXPECT_EQ(c.Insert(root, LivarotAvlNode::kLeftEnd, nullptr, &a, true), LivarotAvlNode::kAvlBadPlace);
}

TEST(LivarotTree, RemovingANodeWhoseLeftChildHasNoRightChild) {
  // 2 with children 1 and 3: 1 takes 2's place and rebalancing starts at 1 with side -1.
  KeyNode n[3];
  LivarotAvlNode* root = nullptr;
  for (int i = 0; i < 3; ++i) {
    n[i].key = i + 1;
    n[i].Insert(root, LivarotAvlNode::kRightEnd, i ? &n[i - 1] : nullptr, nullptr, true);
  }
  LivarotAvlNode* from = nullptr;
  int32_t side = 0;
  // Detach only takes the node out and reports where heights changed; the tree may be off balance
  // until RebalanceAfterRemove has run from that node.
  ASSERT_EQ(n[1].Detach(root, from, side), LivarotAvlNode::kAvlOk);
  EXPECT_EQ(from, &n[0]);
  EXPECT_EQ(side, -1);
  EXPECT_EQ(root, &n[0]);
  ASSERT_EQ(from->RebalanceAfterRemove(side, root), LivarotAvlNode::kAvlOk);
  ExpectMatches(root, {1, 3});
}

TEST(LivarotTree, RelocateKeepsTreeAndListOrder) {
  std::vector<KeyNode> nodes(20);
  LivarotAvlNode* root = nullptr;
  for (int i = 0; i < 20; ++i) {
    nodes[i].key = i + 1;
    nodes[i].Insert(root, LivarotAvlNode::kRightEnd, i ? &nodes[i - 1] : nullptr, nullptr, true);
  }
  // Index 0 is the left end of the list, 19 the right end, and 7 holds key 8, which is the root
  // after twenty increasing inserts.
  for (int moved : {0, 7, 19}) {
    KeyNode target;
    target.key = nodes[moved].key;
    const int32_t balance = nodes[moved].balance;
    const bool wasRoot = root == &nodes[moved];
    nodes[moved].Relocate(&target);
    // Relocate is not given the root pointer, so the caller has to move it when the node was the
    // root.
    if (wasRoot) root = &target;
    EXPECT_EQ(target.balance, balance);
    std::set<int> ref;
    for (int i = 1; i <= 20; ++i) ref.insert(i);
    ExpectMatches(root, ref);
    // Moved back before target goes out of scope; otherwise the tree would keep links to a
    // destroyed node.
    target.Relocate(&nodes[moved]);
    if (wasRoot) root = &nodes[moved];
    ExpectMatches(root, ref);
  }
  for (KeyNode& n : nodes) n.ClearNeighbours();
}

}  // namespace

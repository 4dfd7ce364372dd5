// Working structures of the Livarot sweep line: the status (edges crossing the line, left to
// right) and the queue of crossings found between status neighbours. Both belong to the result
// graph of a sweep and live for one sweep; one thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/livarot/LivarotTree.h"

class LivarotGraph;
class LivarotCrossingQueue;

// A status entry: one input edge while it crosses the sweep line. The tree neighbours are the
// status neighbours. Crossings are named by their record index (-1 none) so the queue can grow.
class LivarotSweepNode : public LivarotAvlNode {
 public:
  LivarotSweepNode() = default;
  LivarotSweepNode(LivarotGraph* graph, int32_t edge) : graph(graph), edge(edge) {}

  LivarotSweepNode* Left() const { return static_cast<LivarotSweepNode*>(leftNeighbour); }
  LivarotSweepNode* Right() const { return static_cast<LivarotSweepNode*>(rightNeighbour); }

  // Another edge for a node that keeps its place; the caller removed its crossings first.
  void Reassign(LivarotGraph* g, int32_t e);
  // Copies the node into another slot and rewrites every reference to it.
  void RelocateTo(LivarotSweepNode* slot, LivarotCrossingQueue& queue);
  // The node and its right neighbour trade their edges; positions and crossings stay.
  void ExchangeWithRight();
  // side 1: the left crossing, side 0: the right crossing.
  void DropCrossing(LivarotCrossingQueue& queue, int32_t side);
  void DropCrossings(LivarotCrossingQueue& queue);
  // Insertion mode (LivarotAvlNode modes) for a point x, y, with the nodes the place lies
  // between (either may be null).
  static int32_t Locate(LivarotAvlNode* root, double x, double y, const LivarotSweepNode* newNode,
                        bool flag, LivarotSweepNode*& left, LivarotSweepNode*& right);

  int32_t leftCrossing = -1;
  int32_t rightCrossing = -1;
  LivarotGraph* graph = nullptr;
  int32_t edge = -1;
};

class LivarotSweepStatus {
 public:
  bool Init(int32_t capacity);
  void Release();
  // Null when the pool is full.
  LivarotSweepNode* NewNode(LivarotGraph* graph, int32_t edge);
  int32_t InsertAtPoint(LivarotSweepNode* node, LivarotCrossingQueue& queue, LivarotGraph& result,
                        int32_t resultPoint, bool rebalance);
  int32_t InsertBeside(LivarotSweepNode* node, LivarotCrossingQueue& queue,
                       LivarotSweepNode* reference, int32_t inputPoint, bool rebalance);
  void RemoveNode(LivarotSweepNode* node, LivarotCrossingQueue& queue, bool rebalance);

  int32_t count = 0;
  int32_t capacity = 0;
  std::vector<LivarotSweepNode> pool;
  LivarotAvlNode* root = nullptr;
};

struct LivarotCrossing {
  LivarotSweepNode* leftNode = nullptr;
  LivarotSweepNode* rightNode = nullptr;
  double x = 0, y = 0;
  double tLeft = 0, tRight = 0;  // -1: order repair at a shared upper point
  int32_t heapPosition = 0;
  // Clears both nodes' references and the pending counts of the edges' lower ends.
  void Unlink(int32_t self);
};

// Min-heap on (y, x) of crossing records; a full queue grows.
class LivarotCrossingQueue {
 public:
  bool Init(int32_t capacity);
  void Release();
  // Index of the queued record, -1 only when storage cannot grow.
  int32_t Add(LivarotSweepNode* left, LivarotSweepNode* right, double x, double y, double tLeft,
              double tRight);
  bool Peek(LivarotCrossing& out) const;
  bool Pop(LivarotCrossing& out);
  void Remove(int32_t crossing);

  int32_t count = 0;
  int32_t capacity = 0;
  std::vector<int32_t> heap;
  std::vector<LivarotCrossing> records;

 private:
  bool Less(int32_t a, int32_t b) const;
  void Place(int32_t position, int32_t record);
  void SiftUp(int32_t position);
  void SiftDown(int32_t position);
};

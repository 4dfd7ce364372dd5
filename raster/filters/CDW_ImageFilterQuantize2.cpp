/*
 * Reduces an image's colours to a small palette and repaints the image with it. Convert copies the
 * area into a grid of packed colours, smooths it, has BuildPalette derive the palette and then
 * gives every pixel its nearest entry. BuildPalette drives a QuantizeTree: Build turns pixels into
 * leaves and merges them pairwise into one tree, Prune cuts the cheapest leaves until few enough
 * are left, and CollectLeaves averages what remains. The costs that guide the pruning exist only
 * after a first pass over the finished tree.
 */
#include "raster/filters/CDW_ImageFilterQuantize2.h"

#include <algorithm>
#include <memory>

#include "base/image/CDW_Image.h"
#include "raster/filters/TDW_PaletteColorList.h"

namespace {

// A node of the colour tree: the cell of colours whose channels, shifted right by the level, give
// the prefix. Inner nodes sum the pixels of their subtree.
struct QuantizeTreeNode {
  QuantizeTreeNode* parent = nullptr;  // also the free-list link
  QuantizeTreeNode* child[8] = {};
  // Zero marks a leaf, so this must match the number of filled child slots.
  int childCount = 0;
  // Number of low bits dropped from each channel: 0 is one exact colour, 8 the cell that holds all
  // colours.
  int level = 0;
  std::uint32_t prefix = 0;
  std::uint64_t pixelCount = 0;
  std::uint64_t sum[3] = {};
  std::int64_t leafCount = 0;
  // On an inner node this is the smallest cost of a leaf below it, which lets Prune skip whole
  // subtrees.
  std::uint64_t cost = 0;  // 0: not yet computed
};

// Channels are shifted one by one so that no bit slides into its neighbour: red 200 shifted by 2
// becomes 50. From 8 on the prefix is 0, so two colours share a cell at level 8 at the latest.
std::uint32_t QuantizeShiftPrefix(std::uint32_t prefix, int shift) {
  if (shift >= 8) return 0;
  const std::uint32_t r = (prefix & 0xFF) >> shift, g = ((prefix >> 8) & 0xFF) >> shift,
                      b = ((prefix >> 16) & 0xFF) >> shift;
  return r | g << 8 | b << 16;
}

// The child slot of node x in a node of level + 1.
int QuantizeChildIndex(const QuantizeTreeNode* x, int level) {
  // The lowest bit each channel keeps at this level picks the half of the parent cell: red gives
  // bit 2, green bit 1, blue bit 0. The level must not be below the node's own.
  const std::uint32_t p = QuantizeShiftPrefix(x->prefix, level - x->level);
  return int((p & 1) << 2 | ((p >> 8) & 1) << 1 | ((p >> 16) & 1));
}

// The tree of one conversion: nodes come from blocks that grow as the tree does and are all freed
// together; released nodes are reused.
class QuantizeTree {
 public:
  explicit QuantizeTree(const std::vector<std::uint32_t>& grid, int width) : grid_(grid), width_(width) {}

  QuantizeTreeNode* root = nullptr;

  // Splits the rectangle along its longer side down to single pixels and merges the halves on the
  // way back, which keeps the recursion shallow. Both sides must be at least 1; an empty rectangle
  // would never reach the single-pixel case.
  void Build(int left, int top, int width, int height, QuantizeTreeNode** slot) {
    if (width == 1 && height == 1) {
      QuantizeTreeNode* leaf = NewNode();
      const std::uint32_t c = grid_[std::size_t(top) * width_ + left];
      leaf->prefix = c & 0xFFFFFF;
      leaf->pixelCount = 1;
      for (int i = 0; i < 3; ++i) leaf->sum[i] = (c >> (8 * i)) & 0xFF;
      leaf->leafCount = 1;
      *slot = leaf;
      return;
    }
    QuantizeTreeNode* a = nullptr;
    QuantizeTreeNode* b = nullptr;
    if (height >= width) {
      Build(left, top, width, height / 2, &a);
      Build(left, top + height / 2, width, height - height / 2, &b);
    } else {
      Build(left, top, width / 2, height, &a);
      Build(left + width / 2, top, width - width / 2, height, &b);
    }
    Merge(a, b, nullptr, slot);
  }

  // Joins two subtrees, puts the result into the slot and returns its leaf count. Both inputs are
  // used up: they end inside the result or on the free list. If one is null the other is placed as
  // it is. The parent's child count grows only when the slot was empty.
  std::int64_t Merge(QuantizeTreeNode* a, QuantizeTreeNode* b, QuantizeTreeNode* parent,
                     QuantizeTreeNode** slot) {
    if (!*slot && parent) ++parent->childCount;
    if (!a || !b) {
      QuantizeTreeNode* one = a ? a : b;
      Place(one, parent, slot);
      return one ? one->leafCount : 0;
    }
    if (a->level < b->level) std::swap(a, b);
    if (a->level > b->level && QuantizeShiftPrefix(b->prefix, a->level - b->level) == a->prefix) {
      // b lies inside a's cell.
      Place(a, parent, slot);
      AddCounts(a, b);
      a->cost = 0;
      const int k = QuantizeChildIndex(b, a->level - 1);
      // The old subtree's leaves are taken off first because Merge returns the full count of what
      // then fills the slot.
      if (a->child[k]) a->leafCount -= a->child[k]->leafCount;
      a->leafCount += Merge(a->child[k], b, a, &a->child[k]);
      return a->leafCount;
    }
    if (a->level == b->level && a->prefix == b->prefix) {
      QuantizeTreeNode* n = NewNode();
      n->level = a->level;
      n->prefix = a->prefix;
      AddCounts(n, a);
      AddCounts(n, b);
      Place(n, parent, slot);
      if (a->childCount || b->childCount) {
        for (int k = 0; k < 8; ++k)
          if (a->child[k] || b->child[k]) n->leafCount += Merge(a->child[k], b->child[k], n, &n->child[k]);
      } else {
        n->leafCount = 1;
      }
      Release(a);
      Release(b);
      return n->leafCount;
    }
    // Neither cell holds the other, so the smallest common cell is sought. Reds 200 and 203 with
    // equal green and blue first agree at level 2, where both are 50; at level 1 they are still
    // 100 and 101.
    int g = a->level;
    while (QuantizeShiftPrefix(a->prefix, g - a->level) != QuantizeShiftPrefix(b->prefix, g - b->level)) ++g;
    QuantizeTreeNode* n = NewNode();
    n->level = g;
    n->prefix = QuantizeShiftPrefix(a->prefix, g - a->level);
    AddCounts(n, a);
    AddCounts(n, b);
    n->childCount = 2;
    n->leafCount = a->leafCount + b->leafCount;
    // One level below the first match the prefixes still differ, so the two slots are never the
    // same.
    const int ka = QuantizeChildIndex(a, g - 1), kb = QuantizeChildIndex(b, g - 1);
    n->child[ka] = a;
    n->child[kb] = b;
    a->parent = n;
    b->parent = n;
    Place(n, parent, slot);
    return n->leafCount;
  }

  // Removes every leaf whose cost is at most c; costs not yet known are computed first.
  void Prune(QuantizeTreeNode** slot, std::uint64_t c, std::int64_t& excess) {
    QuantizeTreeNode* n = *slot;
    if (!n) return;
    if (n->childCount == 0) {
      if (n->cost == 0) n->cost = LeafCost(n);
      if (n->cost > c) return;
      *slot = nullptr;
      Release(n);
      --excess;
      return;
    }
    // The cheapest leaf below is already above the limit, so nothing here can go. A cost of 0 is
    // unknown and has to be descended into.
    if (n->cost != 0 && n->cost > c) return;
    n->childCount = 0;
    n->leafCount = 0;
    n->cost = 0;
    int last = -1;
    for (int k = 0; k < 8; ++k) {
      if (!n->child[k]) continue;
      Prune(&n->child[k], c, excess);
      QuantizeTreeNode* kid = n->child[k];
      if (!kid) continue;
      ++n->childCount;
      n->leafCount += kid->leafCount;
      n->cost = n->childCount == 1 ? kid->cost : std::min(n->cost, kid->cost);
      last = k;
    }
    if (n->childCount == 0) {
      // The removed children were each counted off, but the node itself now stands as a leaf and
      // is counted back: losing two leaves this way lowers the excess by one.
      ++excess;
      MakeLeaf(n);
    } else if (n->childCount == 1) {
      // A node with one child separates nothing. An inner child takes its place; a leaf child is
      // folded into the node, whose sums also hold the pixels of removed siblings. The number of
      // leaves stays the same either way.
      QuantizeTreeNode* kid = n->child[last];
      if (kid->childCount) {
        kid->parent = n->parent;
        *slot = kid;
        n->child[last] = nullptr;
        Release(n);
      } else {
        n->child[last] = nullptr;
        Release(kid);
        MakeLeaf(n);
      }
    }
  }

  void CollectLeaves(const QuantizeTreeNode* n, std::vector<std::uint32_t>& palette) const {
    if (!n) return;
    if (n->childCount == 0) {
      // The division truncates: three pixels of red 200 and one of 203, folded into one leaf, give
      // 803 / 4 = 200.
      const std::uint64_t count = std::max<std::uint64_t>(1, n->pixelCount);
      palette.push_back(std::uint32_t(n->sum[0] / count) | std::uint32_t(n->sum[1] / count) << 8 |
                        std::uint32_t(n->sum[2] / count) << 16);
      return;
    }
    for (const QuantizeTreeNode* kid : n->child) CollectLeaves(kid, palette);
  }

 private:
  static void Place(QuantizeTreeNode* n, QuantizeTreeNode* parent, QuantizeTreeNode** slot) {
    *slot = n;
    if (n) n->parent = parent;
  }
  static void AddCounts(QuantizeTreeNode* into, const QuantizeTreeNode* from) {
    into->pixelCount += from->pixelCount;
    for (int i = 0; i < 3; ++i) into->sum[i] += from->sum[i];
  }
  // Pixel count times 4 to the parent's level; 0 without a parent.
  static std::uint64_t LeafCost(const QuantizeTreeNode* n) {
    // A leaf is dearer the more pixels it has and the larger its parent's cell: 3 pixels under a
    // level 2 parent cost 3 << 4 = 48.
    return n->parent ? n->pixelCount << (2 * n->parent->level) : 0;
  }
  static void MakeLeaf(QuantizeTreeNode* n) {
    std::fill(std::begin(n->child), std::end(n->child), nullptr);
    n->childCount = 0;
    n->leafCount = 1;
    n->cost = LeafCost(n);
  }

  QuantizeTreeNode* NewNode() {
    if (!free_) {
      // Blocks of 64 x 2^(k / 2) nodes: two of 64, two of 128, and so on.
      const std::size_t k = blocks_.size();
      const std::size_t size = std::size_t(64) << (k / 2);
      blocks_.push_back(std::make_unique<QuantizeTreeNode[]>(size));
      QuantizeTreeNode* block = blocks_.back().get();
      for (std::size_t i = 0; i < size; ++i) {
        block[i].parent = free_;
        free_ = &block[i];
      }
    }
    QuantizeTreeNode* n = free_;
    // The link has to be read before the reset below clears it.
    free_ = n->parent;
    *n = QuantizeTreeNode();
    return n;
  }
  void Release(QuantizeTreeNode* n) {
    n->parent = free_;
    free_ = n;
  }

  // Held by reference: the grid must outlive the tree.
  const std::vector<std::uint32_t>& grid_;
  int width_;
  std::vector<std::unique_ptr<QuantizeTreeNode[]>> blocks_;
  QuantizeTreeNode* free_ = nullptr;
};

int QuantizeColourSum(std::uint32_t c) {
  return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
}

}  // namespace

CDW_ImageFilterQuantize2::CDW_ImageFilterQuantize2() { SetName("Quantize"); }

CDW_ImageFilter* CDW_ImageFilterQuantize2::Clone() const { return new CDW_ImageFilterQuantize2; }

// Reads only the unsmoothed grid, so a finished pixel does not feed into its neighbours. A grid
// under 5 pixels in either direction comes back unchanged.
std::vector<std::uint32_t> CDW_ImageFilterQuantize2::SmoothGrid(const std::vector<std::uint32_t>& grid,
                                                                int width, int height) {
  static constexpr int kSmoothKernel[5][5] = {
      {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
  std::vector<std::uint32_t> smooth(grid);
  for (int y = 2; y < height - 2; ++y) {
    for (int x = 2; x < width - 2; ++x) {
      std::uint32_t value = 0;
      for (int channel = 0; channel < 3; ++channel) {
        int sum = 0;
        for (int j = 0; j < 5; ++j)
          for (int i = 0; i < 5; ++i)
            sum += kSmoothKernel[j][i] *
                   int((grid[std::size_t(y + j - 2) * width + (x + i - 2)] >> (8 * channel)) & 0xFF);
        // The weights sum to 159, so a channel stays within 0..255; a lone 255 among zeros becomes
        // 15 * 255 / 159 = 24.
        value |= std::uint32_t(sum / 159) << (8 * channel);
      }
      smooth[std::size_t(y) * width + x] = value;
    }
  }
  return smooth;
}

std::vector<std::uint32_t> CDW_ImageFilterQuantize2::BuildPalette(const std::vector<std::uint32_t>& grid,
                                                                  int width, int height, std::int32_t count) {
  std::vector<std::uint32_t> palette;
  if (count < 1 || width <= 0 || height <= 0 || grid.size() < std::size_t(width) * std::size_t(height))
    return palette;
  QuantizeTree tree(grid, width);
  tree.Build(0, 0, width, height, &tree.root);
  std::int64_t excess = tree.root->leafCount - count;
  // The first pass only computes the costs; every later one removes the cheapest leaves, so a
  // later pass that removes nothing would repeat forever.
  for (int pass = 0; excess > 0 && tree.root; ++pass) {
    const std::int64_t before = excess;
    // The limit is passed by value, as Prune rewrites the root's cost. Leaves of equal cost can
    // all go in one pass, so the palette may end up smaller than the count.
    tree.Prune(&tree.root, tree.root->cost, excess);
    if (pass > 0 && excess == before) break;
  }
  tree.CollectLeaves(tree.root, palette);
  std::stable_sort(palette.begin(), palette.end(), [](std::uint32_t a, std::uint32_t b) {
    return QuantizeColourSum(a) < QuantizeColourSum(b);
  });
  return palette;
}

bool CDW_ImageFilterQuantize2::Convert(const CDW_Image& source, CDW_Image& destination,
                                       const TDW_PixelRect* rect) const {
  const int bits = source.GetBitsPerPixel();
  if (colorCount_ < 1 || (bits != 24 && bits != 32) || !source.GetPixels()) return false;
  TDW_PixelRect area{0, 0, source.GetWidth(), source.GetHeight()};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return false;
    area = *rect;
  }
  const int width = area.Width(), height = area.Height();
  if (width <= 0 || height <= 0) return false;
  const int bytes = bits / 8;
  std::vector<std::uint32_t> grid(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const unsigned char* p = source.GetPixels() + std::size_t(area.top + y) * source.GetRowBytes() +
                             std::size_t(area.left) * bytes;
    for (int x = 0; x < width; ++x, p += bytes)
      grid[std::size_t(y) * width + x] =
          std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  }
  // The area is cut out before smoothing, so pixels outside the rectangle have no influence and
  // its outer two rows and columns stay unsmoothed.
  grid = SmoothGrid(grid, width, height);
  const std::vector<std::uint32_t> palette = BuildPalette(grid, width, height, colorCount_);
  if (palette.empty()) return false;

  CDW_Image result;
  if (!result.Create(width, height, 24, nullptr, false)) return false;
  unsigned char* out = result.GetPixels();
  // Neighbouring pixels often repeat a colour: the last answer is kept.
  std::uint32_t lastColour = grid[0] ^ 1u;
  std::uint32_t lastAnswer = 0;
  for (std::uint32_t c : grid) {
    if (c != lastColour) {
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      long best = -1;
      for (std::uint32_t p : palette) {
        const int dr = r - int(p & 0xFF), dg = g - int((p >> 8) & 0xFF), db = b - int((p >> 16) & 0xFF);
        const long distance = long(dr) * dr + long(dg) * dg + long(db) * db;
        // On a tie the earlier entry stays, whose channel sum is smaller or equal.
        if (best < 0 || distance < best) {
          best = distance;
          lastAnswer = p;
        }
      }
      lastColour = c;
    }
    out[0] = std::uint8_t(lastAnswer);
    out[1] = std::uint8_t(lastAnswer >> 8);
    out[2] = std::uint8_t(lastAnswer >> 16);
    out += 3;
  }
  std::vector<std::uint8_t> table(palette.size() * 4, 0);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    table[4 * i] = std::uint8_t(palette[i]);
    table[4 * i + 1] = std::uint8_t(palette[i] >> 8);
    table[4 * i + 2] = std::uint8_t(palette[i] >> 16);
  }
  auto list = std::make_unique<TDW_PaletteColorList>();
  SetImagePaletteColors(*list, table.data(), std::uint32_t(palette.size()));
  // Built aside so that a refused size leaves the caller's destination untouched.
  if (!destination.Create(width, height, 24, result.DetachPixels(), false)) return false;
  destination.SetPalette(list.release());
  return true;
}

/*
 * Reduces an image to a small palette and traces one SVG path per palette colour. Build turns the
 * pixels into an octree by merging halves, Strip prunes the leaves that matter least until few
 * enough remain, and Leaves averages those into the palette. ReduceTraceColors then gives each
 * pixel its nearest palette entry, and Trace turns these indexes into one mask per colour for
 * TraceLayer. Layers are traced darkest first and written lightest first. Tree nodes belong to the
 * pool, which has to outlive the tree.
 */
#include "raster/trace/CDW_TraceBitmapColor.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>

#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgHeader.h"
#include "base/svgtk/CDW_SvgStyle.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

// A cube of colour space: the colours whose top 8 - width bits equal prefix, so width 0 is one
// exact colour and width 8 the whole space. weight and sum also keep the pixels of children that
// were stripped. minImpact is the smallest Impact among the leaves below and lets Strip skip a
// subtree.
struct TraceOctreeNode {
  TraceOctreeNode* parent = nullptr;
  // The slot that points at this node, a parent's child entry or a root variable; it has to change
  // together with parent when the node moves.
  TraceOctreeNode** link = nullptr;
  TraceOctreeNode* child[8] = {};
  int childCount = 0;
  int width = 0;  // low bits the prefix leaves out
  uint8_t prefix[3] = {0, 0, 0};
  uint64_t weight = 0;
  uint64_t sum[3] = {0, 0, 0};
  int64_t leafCount = 0;
  uint64_t minImpact = 0;  // 0: not yet computed
};

// Nodes come in blocks of 64, 64, 128, 128, 256, ...; recycled nodes are reused first.
class TraceOctreePool {
 public:
  // A recycled node still holds its old values, so it is reset before it is handed out.
  TraceOctreeNode* Take() {
    if (free_.empty()) {
      const size_t size = size_t{64} << (blocks_.size() / 2);
      blocks_.push_back(std::make_unique<TraceOctreeNode[]>(size));
      // Pushed backwards so that the block's first node is taken first.
      for (size_t i = size; i-- > 0;) free_.push_back(&blocks_.back()[i]);
    }
    TraceOctreeNode* n = free_.back();
    free_.pop_back();
    *n = TraceOctreeNode();
    return n;
  }
  void Give(TraceOctreeNode* n) { free_.push_back(n); }

 private:
  std::vector<std::unique_ptr<TraceOctreeNode[]>> blocks_;
  std::vector<TraceOctreeNode*> free_;
};

// Drops further low bits from each prefix to bring nodes of different width to one scale. At a
// common width of 8 no bits are left and the prefixes agree, which bounds the search in Merge.
bool TraceOctreeSamePrefix(const TraceOctreeNode* a, int shiftA, const TraceOctreeNode* b, int shiftB) {
  for (int c = 0; c < 3; ++c)
    if ((shiftA >= 8 ? 0 : a->prefix[c] >> shiftA) != (shiftB >= 8 ? 0 : b->prefix[c] >> shiftB))
      return false;
  return true;
}

// Child slot from one bit of each channel: prefix 5, 2, 7 at bit 0 gives bits 1, 0, 1 and so slot
// 5.
int TraceOctreeIndex(const uint8_t prefix[3], int bit) {
  return ((prefix[0] >> bit) & 1) * 4 + ((prefix[1] >> bit) & 1) * 2 + ((prefix[2] >> bit) & 1);
}

// Looks at the slots and not at childCount, which Strip resets and recounts as it goes.
bool TraceOctreeIsLeaf(const TraceOctreeNode* n) {
  for (const TraceOctreeNode* c : n->child)
    if (c != nullptr) return false;
  return true;
}

class TraceOctree {
 public:
  explicit TraceOctree(TraceOctreePool& pool) : pool_(pool) {}

  void Place(TraceOctreeNode* n, TraceOctreeNode** link, TraceOctreeNode* parent) {
    // Replacing a child leaves the count alone; only filling an empty slot raises it.
    if (*link == nullptr && parent != nullptr) ++parent->childCount;
    *link = n;
    n->link = link;
    n->parent = parent;
  }

  // Joins two trees, either of which may be null, and hangs the result in *link. Both inputs are
  // consumed: their nodes are reused or go back to the pool. The cases are one cube inside the
  // other, the same cube twice, and separate cubes that need a new common parent.
  void Merge(TraceOctreeNode* a, TraceOctreeNode* b, TraceOctreeNode** link, TraceOctreeNode* parent) {
    if (a == nullptr || b == nullptr) {
      TraceOctreeNode* n = a != nullptr ? a : b;
      if (n != nullptr) Place(n, link, parent);
      return;
    }
    if (a->width < b->width) std::swap(a, b);
    const int d = a->width - b->width;
    if (d > 0 && TraceOctreeSamePrefix(b, d, a, 0)) {
      Place(a, link, parent);
      a->weight += b->weight;
      for (int c = 0; c < 3; ++c) a->sum[c] += b->sum[c];
      a->minImpact = 0;
      // The bit just below a's prefix picks the slot: with a of width 6 and b of width 2, d is 4
      // and bit 3 of b's prefix decides.
      const int i = TraceOctreeIndex(b->prefix, d - 1);
      // Read before Merge replaces the child, so that a gains only the difference in leaves.
      const int64_t oldLeaves = a->child[i] != nullptr ? a->child[i]->leafCount : 0;
      Merge(a->child[i], b, &a->child[i], a);
      a->leafCount += a->child[i]->leafCount - oldLeaves;
      return;
    }
    TraceOctreeNode* n = pool_.Take();
    n->weight = a->weight + b->weight;
    for (int c = 0; c < 3; ++c) n->sum[c] = a->sum[c] + b->sum[c];
    Place(n, link, parent);
    if (d == 0 && TraceOctreeSamePrefix(a, 0, b, 0)) {
      n->width = a->width;
      std::copy(a->prefix, a->prefix + 3, n->prefix);
      // Two leaves have no children for the loop to count, so their leafCount is set to 1 after
      // it.
      const bool leaves = TraceOctreeIsLeaf(a) && TraceOctreeIsLeaf(b);
      for (int i = 0; i < 8; ++i) {
        TraceOctreeNode* ca = a->child[i];
        TraceOctreeNode* cb = b->child[i];
        Merge(ca, cb, &n->child[i], n);
        if (n->child[i] != nullptr) n->leafCount += n->child[i]->leafCount;
      }
      if (leaves) n->leafCount = 1;
      // The children now hang under n, so just the two emptied nodes are recycled.
      pool_.Give(a);
      pool_.Give(b);
      return;
    }
    // Widens until both prefixes agree. Reds 0x40 and 0x60 at width 0, with green and blue 0,
    // first agree at w 6; bit 5 then puts them in slots 0 and 4.
    int w = a->width;
    while (!TraceOctreeSamePrefix(a, w - a->width, b, w - b->width)) ++w;
    n->width = w;
    for (int c = 0; c < 3; ++c)
      n->prefix[c] = static_cast<uint8_t>(w >= 8 ? 0 : a->prefix[c] >> (w - a->width));
    n->childCount = 2;
    n->leafCount = a->leafCount + b->leafCount;
    for (TraceOctreeNode* x : {a, b}) {
      const int i = TraceOctreeIndex(x->prefix, w - 1 - x->width);
      n->child[i] = x;
      x->link = &n->child[i];
      x->parent = n;
    }
  }

  // The bounds are inclusive and must hold at least one pixel. Halving the longer side keeps the
  // recursion shallow: 3 columns by 2 rows split into columns 0 to 1 and column 2.
  TraceOctreeNode* Build(const std::vector<uint8_t>& rgb, int32_t width, int32_t top, int32_t bottom,
                         int32_t left, int32_t right) {
    if (top == bottom && left == right) {
      TraceOctreeNode* n = pool_.Take();
      const uint8_t* p = rgb.data() + (static_cast<size_t>(top) * width + left) * 3;
      for (int c = 0; c < 3; ++c) {
        n->prefix[c] = p[c];
        n->sum[c] = p[c];
      }
      n->weight = 1;
      n->leafCount = 1;
      return n;
    }
    TraceOctreeNode* first;
    TraceOctreeNode* second;
    if (bottom - top >= right - left) {
      const int32_t mid = top + (bottom - top) / 2;
      first = Build(rgb, width, top, mid, left, right);
      second = Build(rgb, width, mid + 1, bottom, left, right);
    } else {
      const int32_t mid = left + (right - left) / 2;
      first = Build(rgb, width, top, bottom, left, mid);
      second = Build(rgb, width, top, bottom, mid + 1, right);
    }
    TraceOctreeNode* root = nullptr;
    Merge(first, second, &root, nullptr);
    return root;
  }

  // Cost of dropping a leaf: its pixel count times the squared side of the parent's cube. 3 pixels
  // under a parent of width 2 give 3 << 4 = 48.
  static uint64_t Impact(const TraceOctreeNode* n) {
    return n->parent != nullptr ? n->weight << (2 * n->parent->width) : 0;
  }

  // One pruning pass: removes leaves whose impact is at most level and repairs counts and minimums
  // on the way back up. excess is not tested in here, so leaves of equal impact go together and
  // the palette can end up smaller than asked for.
  void Strip(TraceOctreeNode** link, uint64_t level, int64_t& excess) {
    TraceOctreeNode* n = *link;
    if (TraceOctreeIsLeaf(n)) {
      if (n->minImpact == 0) n->minImpact = Impact(n);
      if (n->minImpact > level) return;
      if (n->parent != nullptr) --n->parent->childCount;
      pool_.Give(n);
      *link = nullptr;
      --excess;
      return;
    }
    // No leaf below is cheap enough, so the subtree stays as it is. A 0 has to be walked, since
    // nothing is known about it yet.
    if (n->minImpact != 0 && n->minImpact > level) return;
    n->childCount = 0;
    n->leafCount = 0;
    n->minImpact = 0;
    for (TraceOctreeNode*& c : n->child)
      if (c != nullptr) Strip(&c, level, excess);
    TraceOctreeNode* only = nullptr;
    // The recursion lowered the count once per removed leaf, so it starts again from 0.
    n->childCount = 0;
    for (TraceOctreeNode* c : n->child) {
      if (c == nullptr) continue;
      ++n->childCount;
      n->leafCount += c->leafCount;
      n->minImpact = n->childCount == 1 ? c->minImpact : std::min(n->minImpact, c->minImpact);
      only = c;
    }
    if (n->childCount == 0) {
      // The node's own sums still cover its pixels, so it becomes the leaf for them. Two leaves
      // removed and one gained lower excess by 1 in total.
      n->leafCount = 1;
      n->minImpact = Impact(n);
      ++excess;
    } else if (n->childCount == 1 && TraceOctreeIsLeaf(only)) {
      // The leaf child folds into its parent: still one leaf.
      *only->link = nullptr;
      pool_.Give(only);
      n->childCount = 0;
      n->leafCount = 1;
      n->minImpact = Impact(n);
    } else if (n->childCount == 1) {
      *link = only;
      // A node with one inner child adds no split, so the child takes over its slot and parent
      // before the node is recycled.
      only->link = link;
      only->parent = n->parent;
      pool_.Give(n);
    }
  }

  // Each node carries the weight of at least one pixel, so the divisions are defined. Fractions
  // are cut off: a sum of 301 over 2 pixels gives 150.
  void Leaves(const TraceOctreeNode* n, std::vector<TDW_TraceRgb>& out) const {
    if (TraceOctreeIsLeaf(n)) {
      TDW_TraceRgb c;
      c.r = static_cast<uint8_t>(n->sum[0] / n->weight);
      c.g = static_cast<uint8_t>(n->sum[1] / n->weight);
      c.b = static_cast<uint8_t>(n->sum[2] / n->weight);
      out.push_back(c);
      return;
    }
    for (const TraceOctreeNode* c : n->child)
      if (c != nullptr) Leaves(c, out);
  }

 private:
  TraceOctreePool& pool_;
};

// Weighted 5 x 5 average whose weights add up to 159, so a flat area keeps its value. Results go
// to a copy, so no pixel reads a neighbour that is already blurred. The outer two rows and columns
// stay unchanged, as does an image less than 5 pixels wide or high.
void TraceColorBlur(std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  static constexpr int kKernel[5][5] = {
      {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};
  std::vector<uint8_t> out(rgb);
  for (int32_t y = 2; y + 2 < height; ++y)
    for (int32_t x = 2; x + 2 < width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = -2; j <= 2; ++j)
          for (int i = -2; i <= 2; ++i)
            sum += kKernel[j + 2][i + 2] * rgb[(static_cast<size_t>(y + j) * width + (x + i)) * 3 + c];
        out[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(sum / 159);
      }
  rgb.swap(out);
}

}  // namespace

bool ReduceTraceColors(const uint8_t* pixels, int32_t width, int32_t height, int32_t bitsPerPixel,
                       int32_t colorCount, bool smooth, std::vector<TDW_TraceRgb>& palette,
                       std::vector<int32_t>& indexes) {
  // An empty area would be halved for ever: refused before anything is built.
  if (pixels == nullptr || width <= 0 || height <= 0 || colorCount < 1) return false;
  const int bytes = bitsPerPixel >= 32 && bitsPerPixel <= 39 ? 4 : 3;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = pixels[i * bytes + c];
  if (smooth) TraceColorBlur(rgb, width, height);

  TraceOctreePool pool;
  TraceOctree tree(pool);
  TraceOctreeNode* root = tree.Build(rgb, width, 0, height - 1, 0, width - 1);
  // Build left link pointing at its own local variable, which is gone by now.
  root->link = &root;
  int64_t excess = root->leafCount - colorCount;
  // A new tree has minImpact 0 while its leaves' impacts are at least 1, so the first pass removes
  // nothing and just works out the minimums. Each later pass removes the cheapest leaves.
  while (excess > 0 && root != nullptr && !TraceOctreeIsLeaf(root))
    tree.Strip(&root, root->minImpact, excess);
  palette.clear();
  if (root != nullptr) tree.Leaves(root, palette);
  std::stable_sort(palette.begin(), palette.end(), [](const TDW_TraceRgb& a, const TDW_TraceRgb& b) {
    return a.r + a.g + a.b < b.r + b.g + b.b;
  });
  if (palette.empty()) return false;

  indexes.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgb.data() + i * 3;
    // -1 means no entry was tried yet. The strict comparison below gives a tie to the earlier
    // entry. Grey 100 is 30000 from black and 72075 from white, so it takes black.
    int64_t best = -1;
    for (size_t k = 0; k < palette.size(); ++k) {
      const int64_t dr = p[0] - palette[k].r, dg = p[1] - palette[k].g, db = p[2] - palette[k].b;
      const int64_t dist = dr * dr + dg * dg + db * db;
      if (best < 0 || dist < best) {
        best = dist;
        indexes[i] = static_cast<int32_t>(k);
      }
    }
  }
  return true;
}

int32_t CDW_TraceBitmapColor::Trace(const CDW_Image& image, const CDW_FilePath& svgPath,
                                    const TDW_TraceParams& settings) {
  layers_.clear();
  nonEmptyCount_ = 0;
  // TraceLayer reads the settings through this pointer, so it is set before the first layer.
  settings_ = &settings;
  scaleSource_ = settings.resolution;
  const int32_t bpp = image.GetBitsPerPixel();
  if (bpp != 24 && bpp != 32) return kTraceNoColors;
  const int32_t width = image.GetWidth(), height = image.GetHeight();
  const int32_t wanted = std::clamp(settings.colorCount, 1, 256);
  layers_.resize(static_cast<size_t>(wanted));
  std::vector<TDW_TraceRgb> palette;
  std::vector<int32_t> indexes;
  if (!ReduceTraceColors(image.GetPixels(), width, height, bpp, wanted, settings.smoothColors != 0, palette,
                         indexes)) {
    layers_.clear();
    return kTraceNoColors;
  }
  // 765 is three times 255, the channel sum of white; TraceLayer takes just the value 0 as
  // covered.
  std::vector<int32_t> grey(indexes.size(), 765);
  for (size_t k = 0; k < palette.size() && k < layers_.size(); ++k) {
    // With stackLayers set, earlier pixels keep their 0, so layer k covers entries 0 to k: a pixel
    // of entry 1 is also set in layer 2.
    for (size_t i = 0; i < grey.size(); ++i) {
      if (indexes[i] == static_cast<int32_t>(k))
        grey[i] = 0;
      else if (settings.stackLayers == 0)
        grey[i] = 765;
    }
    layers_[k].colour = 0xFF000000u | static_cast<uint32_t>(palette[k].b) << 16 |
                        static_cast<uint32_t>(palette[k].g) << 8 | palette[k].r;
    if (TraceLayer(static_cast<int32_t>(k), grey, width, height)) ++nonEmptyCount_;
  }
  // The layers that hold no outline are the ones dropped, wherever they are in the list.
  std::erase_if(layers_,
                [](const TDW_TraceLayer& layer) { return layer.path == nullptr || layer.commands.empty(); });
  // Runs after the empty layers are gone, so it drops the lightest one that has an outline; a lone
  // layer is kept.
  if (layers_.size() >= 2 && settings.removeBackground != 0) layers_.pop_back();

  svgtk::CDW_SvgHeader header;
  header.SetSize(width, height, 0);
  bool written = true;
  // The group gets a raw pointer while the layer keeps the path, so release must wait until the
  // write is done.
  auto group = [](TDW_TraceLayer& layer, int number) {
    auto* g = new svgtk::CDW_SvgGroup();
    g->id = std::to_string(number);
    if (layer.path) g->AddChild(layer.path.get());
    return g;
  };
  // The path was given raw pointers to the commands, so it goes first. File and colour stay for
  // GetLayers.
  auto release = [](TDW_TraceLayer& layer) {
    layer.path.reset();
    layer.commands.clear();
  };
  if (settings.writeSvgFile != 0) {
    CDW_FilePath target(svgPath);
    ClearTraceOutputFile(target);
    svgtk::CDW_SvgFile file;
    written = file.Open(target, header, true);
    int number = 1;
    // Backwards, because SVG paints later groups over earlier ones: a stacked lighter layer would
    // otherwise hide the darker ones it covers. The first failed write ends the loop.
    for (auto it = layers_.rbegin(); written && it != layers_.rend(); ++it, ++number) {
      written = file.WriteObject(group(*it, number), false);
      release(*it);
    }
    if (!file.Close()) written = false;
  } else {
    int number = 1;
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it, ++number) {
      // A layer that got no working file is passed over but still uses up its number.
      if (it->file.GetPathText().empty()) continue;
      svgtk::CDW_SvgFile file;
      bool ok = file.Open(it->file, header, true);
      if (ok) ok = file.WriteObject(group(*it, number), false);
      if (!file.Close()) ok = false;
      release(*it);
      // One failed file does not stop the others from being written.
      if (!ok) written = false;
    }
  }
  // Frees what the loops did not reach; layers already released are unaffected.
  for (TDW_TraceLayer& layer : layers_) release(layer);
  return written ? kTraceOk : kTraceSvgWriteFailed;
}

// Returns false with a null path when the bitmap or its decomposition fails, and with an empty
// command list when no outline comes out; Trace drops the layer in both cases.
bool CDW_TraceBitmapColor::TraceLayer(int32_t k, const std::vector<int32_t>& grey, int32_t width,
                                      int32_t height) {
  TDW_TraceLayer& layer = layers_[static_cast<size_t>(k)];
  const std::string name = "colorsvg_" + std::to_string(k) + ".svg";
  if (!SetToTraceWorkingFile(name.c_str(), layer.file)) layer.file = CDW_FilePath();
  TDW_TraceBitmap bitmap;
  if (!bitmap.Allocate(width, height)) return false;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (grey[static_cast<size_t>(y) * width + x] == 0) bitmap.Set(x, y);
  TDW_TracePathList paths;
  if (!DecomposeTraceBitmap(bitmap, *settings_, paths)) return false;
  ProcessTracePaths(paths, *settings_);

  auto path = std::make_unique<svgtk::CDW_SvgPath>();
  auto* style = new svgtk::CDW_SvgStyle();
  style->SetStroke(0);
  style->SetFillColor(layer.colour);
  style->SetStrokeColor(layer.colour);
  style->SetFlags(3);
  path->SetStyle(style);
  std::vector<std::unique_ptr<svgtk::CDW_SvgPathCommand>> commands;
  auto add = [&](svgtk::CDW_SvgPathCommand* c) {
    commands.emplace_back(c);
    path->AddCommand(c);
  };
  // Start points already used: a curve that starts where an earlier one did is left out, though
  // its children are still walked.
  std::set<std::pair<double, double>> starts;
  bool converted = false;
  // Depth first: an outline, then its holes each followed by what lies inside it.
  auto walk = [&](auto&& self, const TDW_TracePath* list) -> void {
    for (const TDW_TracePath* p = list; p != nullptr; p = p->sibling) {
      const TDW_TraceCurve& cv = p->curve;
      // A closed curve starts where its last segment ends: with n 4 that is c[3][2].
      if (cv.n > 0 && starts.insert({cv.c[cv.n - 1][2].x, cv.c[cv.n - 1][2].y}).second) {
        const auto& s = cv.c[cv.n - 1][2];
        add(new svgtk::CDW_SvgPathCommandMoveTo(s.x, s.y, true));
        for (int i = 0; i < cv.n; ++i) {
          const auto& c = cv.c[i];
          // A curve uses c[0] and c[1] as control points; a corner ignores c[0] and draws straight
          // lines to c[1] and c[2].
          if (cv.tag[i] == kTraceSegmentCurve) {
            add(new svgtk::CDW_SvgPathCommandCubicCurve(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y,
                                                        true));
          } else if (cv.tag[i] == kTraceSegmentCorner) {
            add(new svgtk::CDW_SvgPathCommandLineTo(c[1].x, c[1].y, true));
            add(new svgtk::CDW_SvgPathCommandLineTo(c[2].x, c[2].y, true));
          }
        }
        add(new svgtk::CDW_SvgPathCommandClosePath());
        converted = true;
      }
      self(self, p->children);
    }
  };
  walk(walk, paths.first);
  layer.path = std::move(path);
  layer.commands = std::move(commands);
  return converted;
}

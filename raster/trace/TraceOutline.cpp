/*
 * Turns a bitmap into closed pixel-boundary outlines and nests them. DecomposeTraceBitmap works on
 * a copy: it finds a set pixel from the bottom row up, walks its boundary, then inverts the
 * enclosed pixels, which erases that outline and makes its holes set pixels for later rounds.
 * OutlineBuildTree then reuses the emptied copy as scratch to set the children and sibling links
 * and to relink next in output order.
 */
#include "raster/trace/TraceOutline.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <functional>
#include <utility>

#include "raster/trace/TDW_TraceParams.h"

void TDW_TracePrivateCurve::Resize(int32_t count) {
  n = count;
  tag.assign(count, 0);
  c.assign(count, {});
  vertex.assign(count, {});
  alpha.assign(count, 0.0);
  alpha0.assign(count, 0.0);
  beta.assign(count, 0.0);
  alphaCurve = 0;
}

TDW_TracePath* TDW_TracePathList::Add() {
  // The vector moves its unique_ptrs when it grows, not the paths, so raw next, children and
  // sibling pointers stay valid. The caller links the new path itself.
  owned_.push_back(std::make_unique<TDW_TracePath>());
  return owned_.back().get();
}

void TDW_TracePathList::Clear() {
  owned_.clear();
  first = nullptr;
}

namespace {

enum : int32_t {
  kOutlinePolicyBlack = 0,
  kOutlinePolicyWhite = 1,
  kOutlinePolicyLeft = 2,
  kOutlinePolicyRight = 3,
  kOutlinePolicyMinority = 4,
  kOutlinePolicyMajority = 5,
  kOutlinePolicyRandom = 6,
};

// Lowest bit of each byte's multiplicative inverse in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
// The inverse is k^254 (the group has order 255), found by square-and-multiply: a few thousand
// steps per entry, within every compiler's constant-evaluation limit.
constexpr std::array<uint8_t, 256> OutlineMakeRandomTable() {
  std::array<uint8_t, 256> t{};
  auto mul = [](unsigned a, unsigned b) {
    unsigned r = 0;
    while (b != 0) {
      if ((b & 1u) != 0) r ^= a;
      a <<= 1;
      if ((a & 0x100u) != 0) a ^= 0x11Bu;
      b >>= 1;
    }
    return r;
  };
  for (unsigned k = 1; k < 256; ++k) {
    unsigned result = 1, base = k;
    for (unsigned e = 254; e != 0; e >>= 1) {
      if ((e & 1u) != 0) result = mul(result, base);
      base = mul(base, base);
    }
    t[k] = static_cast<uint8_t>(result & 1u);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kOutlineRandomTable = OutlineMakeRandomTable();

bool OutlineRandomTurn(int x, int y) {
  uint32_t z = ((static_cast<uint32_t>(x) * 78898037u) ^ static_cast<uint32_t>(y)) * 94957459u;
  return ((kOutlineRandomTable[z & 0xFFu] ^ kOutlineRandomTable[(z >> 8) & 0xFFu] ^
           kOutlineRandomTable[(z >> 16) & 0xFFu] ^ kOutlineRandomTable[(z >> 24) & 0xFFu]) & 1u) != 0;
}

bool OutlineMajority(const TDW_TraceBitmap& bm, int x, int y) {
  // Counts set against clear pixels on square rings around the corner, the first being the 12
  // border pixels of a 4 by 4 square. A tie goes on to the next ring; three ties give false.
  for (int i = 2; i < 5; ++i) {
    int ct = 0;
    for (int a = -i + 1; a <= i - 1; ++a) {
      ct += bm.Get(x + a, y + i - 1) ? 1 : -1;
      ct += bm.Get(x + i - 1, y + a - 1) ? 1 : -1;
      ct += bm.Get(x + a - 1, y - i) ? 1 : -1;
      ct += bm.Get(x - i, y + a) ? 1 : -1;
    }
    if (ct > 0) return true;
    if (ct < 0) return false;
  }
  return false;
}

// Decides a corner where two set pixels touch only diagonally. True leads the walk round the
// diagonal pixel too, joining the two; false keeps them apart. kOutlinePolicyLeft and unknown
// values fall to the default.
bool OutlineTurnsRight(const TDW_TraceBitmap& bm, int policy, char sign, int x, int y) {
  switch (policy) {
    case kOutlinePolicyRight: return true;
    case kOutlinePolicyBlack: return sign == '+';
    case kOutlinePolicyWhite: return sign == '-';
    case kOutlinePolicyRandom: return OutlineRandomTurn(x, y);
    case kOutlinePolicyMajority: return OutlineMajority(bm, x, y);
    case kOutlinePolicyMinority: return !OutlineMajority(bm, x, y);
    default: return false;
  }
}

// Walks the pixel boundary from corner (x0, y0) until it returns there; collects the corner points
// and the enclosed area.
void OutlineWalk(const TDW_TraceBitmap& bm, int x0, int y0, char sign, int policy,
                 std::vector<TDW_TracePoint>& pts, int32_t& areaOut) {
  // The walk starts up the left side of the start pixel. For a lone pixel (3, 5) it goes from (3,
  // 6) over (3, 5), (4, 5) and (4, 6), with the area -3 + 4 = 1.
  int x = x0, y = y0, dx = 0, dy = -1;
  int64_t area = 0;
  pts.clear();
  size_t capacity = 0;
  for (;;) {
    if (pts.size() == capacity) {
      capacity = static_cast<size_t>((capacity + 100) * 1.3);
      pts.reserve(capacity);
    }
    pts.push_back({x, y});
    x += dx;
    y += dy;
    area += static_cast<int64_t>(x) * dy;
    if (x == x0 && y == y0) break;
    // c is the pixel ahead on the left of the heading, d the one on the right. Heading up at (x,
    // y) they are (x - 1, y - 1) and (x, y - 1).
    const bool c = bm.Get(x + (dx + dy - 1) / 2, y + (dy - dx - 1) / 2);
    const bool d = bm.Get(x + (dx - dy - 1) / 2, y + (dy + dx - 1) / 2);
    bool right;
    if (c && !d)
      right = OutlineTurnsRight(bm, policy, sign, x, y);
    else
      right = c;
    // With c clear and d set the walk goes straight on. From heading up (0, -1), right gives (-1,
    // 0), otherwise (1, 0).
    if (c || !d) {
      const int t = dx;
      if (right) {
        dx = dy;
        dy = -t;
      } else {
        dx = -dy;
        dy = t;
      }
    }
  }
  areaOut = static_cast<int32_t>(std::min<int64_t>(area < 0 ? -area : area, INT32_MAX));
}

// Inverts the run of row y between x and xa (a multiple of 32).
void OutlineInvertRun(TDW_TraceBitmap& bm, int x, int y, int xa) {
  uint32_t* row = bm.Row(y);
  const int xhi = x & ~31;
  const int rest = x & 31;
  if (x >= xa) {
    for (int i = xa; i < xhi; i += 32) row[i / 32] ^= 0xFFFFFFFFu;
    if (rest != 0) row[xhi / 32] ^= ~(0xFFFFFFFFu >> rest);
  } else {
    // Whole words are flipped from xhi on, then the pixels left of x are flipped back: x = 40, xa
    // = 64 flips 32 to 63, then 32 to 39 again.
    for (int i = xhi; i < xa; i += 32) row[i / 32] ^= 0xFFFFFFFFu;
    if (rest != 0) row[xhi / 32] ^= ~(0xFFFFFFFFu >> rest);
  }
}

bool OutlineFindStart(const TDW_TraceBitmap& bm, int& x, int& y) {
  // Resuming at row y is enough: the rows below are already clear, and an outline found here
  // encloses nothing beneath this row.
  for (int row = y; row >= 0; --row) {
    const uint32_t* words = bm.Row(row);
    for (int w = 0; w < bm.wordsPerRow; ++w)
      if (words[w] != 0) {
        x = w * 32 + std::countl_zero(words[w]);
        y = row;
        return true;
      }
  }
  return false;
}

void OutlineBuildTree(TDW_TracePathList& list, TDW_TraceBitmap& scratch) {
  std::fill(scratch.words.begin(), scratch.words.end(), 0u);
  std::vector<TDW_TracePath*> found;
  for (TDW_TracePath* p = list.first; p != nullptr; p = p->next) {
    found.push_back(p);
    p->sibling = nullptr;
    p->children = nullptr;
  }
  if (found.empty()) return;
  std::vector<std::vector<TDW_TracePath*>> stack;
  stack.push_back(found);
  while (!stack.empty()) {
    // The first path of a group is its head; the others are split into those inside it and those
    // outside, which become further groups in the same order.
    std::vector<TDW_TracePath*> sub = std::move(stack.back());
    stack.pop_back();
    TDW_TracePath* head = sub.front();
    const std::vector<TDW_TracePoint>& pts = head->data->pt;
    InvertTracePathInterior(scratch, pts);
    int minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const TDW_TracePoint& q : pts) {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
    std::vector<TDW_TracePath*> inside, outside;
    for (size_t i = 1; i < sub.size(); ++i) {
      TDW_TracePath* cand = sub[i];
      const TDW_TracePoint p0 = cand->data->pt[0];
      // Start rows only move up through the group, so from the first path that starts above head,
      // none can lie inside it.
      if (p0.y <= minY) {
        outside.insert(outside.end(), sub.begin() + static_cast<ptrdiff_t>(i), sub.end());
        break;
      }
      (scratch.Get(p0.x, p0.y - 1) ? inside : outside).push_back(cand);
    }
    for (int row = minY; row < maxY; ++row) {
      uint32_t* words = scratch.Row(row);
      for (int w = minX / 32; w < (maxX + 31) / 32; ++w) words[w] = 0;
    }
    head->sibling = outside.empty() ? nullptr : outside.front();
    head->children = inside.empty() ? nullptr : inside.front();
    if (!outside.empty()) stack.push_back(std::move(outside));
    if (!inside.empty()) stack.push_back(std::move(inside));
  }
  // Rebuild the linear list: each outline followed by its holes, deeper levels later.
  std::deque<TDW_TracePath*> queue{found.front()};
  // hook points at the link to fill next. The traversal follows sibling and children, because next
  // is being overwritten. Outline A with hole B and island C in B comes out as A, B, C.
  TDW_TracePath** hook = &list.first;
  while (!queue.empty()) {
    TDW_TracePath* chain = queue.front();
    queue.pop_front();
    for (TDW_TracePath* p = chain; p != nullptr; p = p->sibling) {
      *hook = p;
      hook = &p->next;
      for (TDW_TracePath* c = p->children; c != nullptr; c = c->sibling) {
        *hook = c;
        hook = &c->next;
        if (c->children != nullptr) queue.push_back(c->children);
      }
    }
  }
  *hook = nullptr;
}

}  // namespace

void InvertTracePathInterior(TDW_TraceBitmap& bitmap, const std::vector<TDW_TracePoint>& points) {
  if (points.empty()) return;
  // Each vertical step flips its row between column xa and the step, and flips outside the
  // boundary cancel in pairs. Starting y1 at the last point counts the closing step. Points must
  // be one unit apart.
  const int xa = points.front().x & ~31;
  int y1 = points.back().y;
  for (const TDW_TracePoint& p : points) {
    if (p.y != y1) {
      OutlineInvertRun(bitmap, p.x, std::min(p.y, y1), xa);
      y1 = p.y;
    }
  }
}

bool DecomposeTraceBitmap(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings,
                          TDW_TracePathList& out) {
  return DecomposeTraceBitmap(bitmap, settings, out, nullptr);
}

bool DecomposeTraceBitmap(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings, TDW_TracePathList& out,
                          const std::function<void(TDW_TracePath&)>& found) {
  out.Clear();
  TDW_TraceBitmap work;
  try {
    work = bitmap;
  } catch (...) {
    return false;
  }
  // OutlineFindStart tests whole words, so stray bits past the width would count as pixels. Width
  // 40 keeps the top 8 bits of the last word.
  if (work.width % 32 != 0) {
    const uint32_t mask = 0xFFFFFFFFu << (32 - work.width % 32);
    for (int y = 0; y < work.height; ++y) work.Row(y)[work.wordsPerRow - 1] &= mask;
  }
  TDW_TracePath** hook = &out.first;
  int x = 0, y = work.height - 1;
  std::vector<TDW_TracePoint> pts;
  while (y >= 0 && OutlineFindStart(work, x, y)) {
    // The sign comes from the untouched bitmap, since work may be inverted here.
    const char sign = bitmap.Get(x, y) ? '+' : '-';
    int32_t area = 0;
    OutlineWalk(work, x, y + 1, sign, settings.turnPolicy, pts, area);
    // This has to precede the size test: a dropped outline left in work would be found again
    // without end.
    InvertTracePathInterior(work, pts);
    if (area <= settings.speckleSize) continue;
    TDW_TracePath* path = out.Add();
    path->area = area;
    path->sign = sign;
    path->data = std::make_unique<TDW_TracePathData>();
    path->data->n = static_cast<int32_t>(pts.size());
    path->data->pt = std::move(pts);
    pts = {};
    *hook = path;
    hook = &path->next;
    if (found) found(*path);
  }
  OutlineBuildTree(out, work);
  return true;
}

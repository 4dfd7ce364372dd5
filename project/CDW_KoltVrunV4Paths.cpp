// Transform and path list of the current project format.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "base/TDW_Matrix3x3.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

const char* const kMatrixNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
const char kSmoothLetters[4] = {'p', 'c', 's', 'y'};

// The masking values only vary the text; they protect nothing.
std::uint32_t RandomMask(std::uint32_t low) {
  static std::minstd_rand generator(std::random_device{}());
  return low + static_cast<std::uint32_t>(generator() % 4096u);
}

char SmoothLetter(const CDW_KoltPathNode* node) {
  return node->type >= 0 && node->type < 4 ? kSmoothLetters[node->type] : 'p';
}

int SmoothCode(char letter) {
  for (int i = 0; i < 4; ++i) {
    if (kSmoothLetters[i] == letter) return i;
  }
  return -1;
}

// The text of one pts attribute being parsed.
struct PointsCursor {
  const char* text;
  std::size_t pos = 0;

  void SkipSpace() {
    while (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r') ++pos;
  }

  // One number ended by "," or white space (the end character is consumed). Exponents are read.
  bool Number(double& out) {
    SkipSpace();
    const std::size_t start = pos;
    while ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '-' || text[pos] == '+' || text[pos] == '.' ||
           text[pos] == 'e' || text[pos] == 'E')
      ++pos;
    if (pos == start) return false;
    const char end = text[pos];
    if (end != ',' && end != ' ' && end != '\t' && end != '\n' && end != '\r') return false;
    const std::string run(text + start, pos - start);
    char* stop = nullptr;
    errno = 0;
    out = std::strtod(run.c_str(), &stop);
    ++pos;
    return stop == run.c_str() + run.size() && std::isfinite(out);
  }

  bool Pair(double& x, double& y) { return Number(x) && Number(y); }
};

// Unmasking can leave the repeated last anchor of a closed contour a rounding error away from the
// first; it is put back onto it so that closing does not add a segment.
void SnapClosingAnchor(CDW_KoltPath* contour) {
  if (contour == nullptr || contour->NodeCount() < 2) return;
  CDW_KoltPathNode* first = contour->FirstNode();
  CDW_KoltPathNode* last = contour->LastNode();
  auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); };
  if (!last->IsAnchor() || !close(first->localX, last->localX) || !close(first->localY, last->localY)) return;
  last->localX = last->x = first->localX;
  last->localY = last->y = first->localY;
}

}  // namespace

void CDW_KoltVrunV4::ContourOffsets(std::uint32_t emx, std::uint32_t c, std::uint32_t s, double& x0, double& y0) {
  x0 = static_cast<double>(((emx << (c & 31u)) + 2u * s) & kMaskContourX);
  y0 = static_cast<double>(((s << (c & 31u)) + 2u * emx) & kMaskContourY);
}

void CDW_KoltVrunV4::PairOffsets(std::uint32_t emx, std::uint32_t s, std::uint32_t k, double& dx, double& dy) {
  dx = static_cast<double>((k << (emx & 15u)) & kMaskPair);
  dy = static_cast<double>(((s + emx) >> (k & 15u)) & kMaskPair);
}

void CDW_KoltVrunV4::WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_Matrix3x3& m = object->GetObjectMatrix();
  writer.WriteRaw("<transform");
  for (int i = 0; i < 9; ++i) AttrDouble(writer, kMatrixNames[i], m.m[i / 3][i % 3]);
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV4::ReadMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  bool allMinusOne = true;
  for (int i = 0; i < 9; ++i) {
    double& entry = matrix.m[i / 3][i % 3];
    GetDouble(attributes, kMatrixNames[i], entry);
    if (!std::isfinite(entry)) entry = i % 4 == 0 ? 1.0 : 0.0;
    if (entry != -1.0) allMinusOne = false;
  }
  if (allMinusOne) matrix.SetIdentity();
  return true;
}

bool CDW_KoltVrunV4::ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element) {
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  ReadMatrix(matrix, element);
  object->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  return true;
}

void CDW_KoltVrunV4::WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const CDW_KoltPathList* list = object->GetPathList();
  const std::uint32_t emx = RandomMask(32);
  double scale[4] = {1, 1, 1, 1};
  object->GetStreamValues(scale);
  writer.WriteRaw("<path_list");
  AttrDouble(writer, "emw", list->emWidth);
  AttrDouble(writer, "emh", list->emHeight);
  AttrUInt(writer, "emx", emx);
  writer.WriteRaw(" >\n");
  std::uint32_t c = 0;
  for (const CDW_KoltPath* contour : list->paths) {
    ++c;
    const std::uint32_t s = RandomMask(24);
    writer.WriteRaw("<path");
    AttrUInt(writer, "i", c);
    Attr(writer, "t", contour->role == 2 ? "i" : contour->role == 1 ? "e" : contour->role == 0 ? "u" : "");
    AttrUInt(writer, "s", s);
    if (!contour->nodes.empty()) {
      double x0 = 0, y0 = 0;
      ContourOffsets(emx, c, s, x0, y0);
      std::uint32_t k = 1;
      auto pair = [&](const CDW_KoltPathNode* node) {
        double dx = 0, dy = 0;
        PairOffsets(emx, s, k++, dx, dy);
        writer << node->localX + x0 + dx;
        writer.WriteRaw(",");
        writer << node->localY + y0 + dy;
      };
      const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
      const char first[4] = {'M', SmoothLetter(nodes[0]), ':', '\0'};
      writer.WriteRaw(" pts=\"").WriteRaw(first);
      pair(nodes[0]);
      for (std::size_t n = 1; n < nodes.size(); ++n) {
        const CDW_KoltPathNode* node = nodes[n];
        if (node->IsHandle()) {
          if (n + 2 >= nodes.size()) break;
          const char curve[5] = {' ', 'C', SmoothLetter(nodes[n + 2]), ':', '\0'};
          writer.WriteRaw(curve);
          pair(node);
          writer.WriteRaw(",");
          pair(nodes[n + 1]);
          writer.WriteRaw(",");
          pair(nodes[n + 2]);
          n += 2;
        } else {
          const char line[5] = {' ', 'L', SmoothLetter(node), ':', '\0'};
          writer.WriteRaw(line);
          pair(node);
        }
      }
      writer.WriteRaw(contour->closed ? " Z;\"" : " ;\"");
    }
    writer.WriteRaw("/>\n");
  }
  writer.WriteRaw("</path_list>\n");
}

bool CDW_KoltVrunV4::ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  CDW_KoltPathList* list = object->GetPathList();
  GetDouble(attributes, "emw", list->emWidth);
  GetDouble(attributes, "emh", list->emHeight);
  std::uint32_t emx = 0;
  GetUInt(attributes, "emx", emx);
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "path") ReadPath(object, child, emx);
    return true;
  });
  return true;
}

bool CDW_KoltVrunV4::ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  std::uint32_t c = 0, s = 0;
  GetUInt(attributes, "i", c);
  GetUInt(attributes, "s", s);
  std::string text;
  std::int32_t role = 0;
  if (GetText(attributes, "t", text)) role = text == "e" ? 1 : text == "i" ? 2 : 0;
  if (!GetText(attributes, "pts", text)) return false;
  CDW_KoltPathList* list = object->GetPathList();
  const std::size_t before = list->paths.size();
  const bool ok = ParsePathPoints(object, text.c_str(), emx, c, s);
  for (std::size_t i = before; i < list->paths.size(); ++i) list->paths[i]->role = role;
  return ok && list->paths.size() > before;
}

bool CDW_KoltVrunV4::ParsePathPoints(CDW_KoltObject* object, const char* text, std::uint32_t emx, std::uint32_t c,
                                     std::uint32_t s) {
  CDW_KoltPathList* list = object->GetPathList();
  double x0 = 0, y0 = 0;
  ContourOffsets(emx, c, s, x0, y0);
  PointsCursor cursor{text};
  std::uint32_t k = 1;
  int smooth = 0;
  auto fail = [&]() {
    loadContext.MarkDamaged("a contour's point text is malformed");
    list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
    return false;
  };
  auto node = [&](int kind, int type) -> CDW_KoltPathNode* {
    double x = 0, y = 0, dx = 0, dy = 0;
    if (!cursor.Pair(x, y)) return nullptr;
    PairOffsets(emx, s, k++, dx, dy);
    return new CDW_KoltPathNode(x - x0 - dx, y - y0 - dy, kind, type);
  };
  for (;;) {
    cursor.SkipSpace();
    const char command = text[cursor.pos];
    if (command == '\0') return fail();  // no end mark
    ++cursor.pos;
    if (command == 'M' || command == 'L' || command == 'C') {
      if (text[cursor.pos] != '\0') {
        smooth = SmoothCode(text[cursor.pos]);
        if (smooth < 0) return fail();
      }
      while (text[cursor.pos] != '\0' && text[cursor.pos] != ':') ++cursor.pos;
      if (text[cursor.pos] != ':') return fail();
      ++cursor.pos;
    }
    if (command == 'M' || command == 'L') {
      CDW_KoltPathNode* anchor = node(CDW_KoltPathNode::kAnchor, smooth);
      if (anchor == nullptr) return fail();
      if (command == 'M') list->BeginPathAt(anchor, CDW_KoltPathList::kEndCloseIfEndsMeet);
      else list->LineToPoint(anchor);
    } else if (command == 'C') {
      std::unique_ptr<CDW_KoltPathNode> h1(node(CDW_KoltPathNode::kHandle, 0));
      std::unique_ptr<CDW_KoltPathNode> h2(h1 ? node(CDW_KoltPathNode::kHandle, 0) : nullptr);
      std::unique_ptr<CDW_KoltPathNode> end(h2 ? node(CDW_KoltPathNode::kAnchor, smooth) : nullptr);
      if (!end) return fail();
      if (list->currentPath != nullptr) list->CurveToNodes(h1.release(), h2.release(), end.release());
    } else if (command == 'Z') {
      SnapClosingAnchor(list->currentPath);
      list->EndPath(CDW_KoltPathList::kEndClose);
      return true;
    } else if (command == ';') {
      list->EndPath(0);
      return true;
    }
  }
}

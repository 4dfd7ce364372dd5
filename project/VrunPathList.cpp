/*
 * Turns an object's path list into a path_list element and back, one point text per contour. The
 * writer adds offsets to each coordinate, derived from the list's emx, the contour's number and
 * mask and the running number of the pair. The reader passes from the element through each path
 * child to the point text, computes the same offsets from the stored attributes and subtracts
 * them. Both sides therefore have to count contours and pairs in the same order, or the points
 * after the first difference come back displaced.
 */
#include "project/VrunPathList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrun.h"
#include "project/VrunPaths.h"
#include "project/VrunXml.h"

using vrunxml::ForEachChild;
using vrunxml::GetDouble;
using vrunxml::GetText;
using vrunxml::GetUInt;

namespace {

// A type outside 0 to 3 is written as 'p', which also keeps the index inside the letter table.
char PathListSmoothLetter(const CDW_KoltPathNode* node) {
  return node->type >= 0 && node->type < 4 ? kVrunSmoothLetters[node->type] : 'p';
}

// The text of one pts attribute being parsed.
struct PathListCursor {
  // Must end in a zero character: the scans have no length and stop there.
  const char* text;
  int maxChars = 0;
  std::size_t pos = 0;

  void SkipSpace() {
    while (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r') ++pos;
  }

  // One number ended by "," or white space (the end character is consumed). Exponents are read.
  bool Number(double& out) {
    // Takes a single separator after the number. "1, 2" reads as two numbers, but in "1 ,2" the
    // space is consumed and the second call finds the comma where digits should start.
    SkipSpace();
    const std::size_t start = pos;
    while ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '-' || text[pos] == '+' || text[pos] == '.' ||
           text[pos] == 'e' || text[pos] == 'E')
      ++pos;
    if (pos == start) return false;
    if (maxChars > 0 && pos - start > static_cast<std::size_t>(maxChars)) return false;
    // A number directly before ';', 'Z' or the end of the text is refused, which is why the writer
    // puts a space before its end marks.
    const char end = text[pos];
    if (end != ',' && end != ' ' && end != '\t' && end != '\n' && end != '\r') return false;
    const std::string run(text + start, pos - start);
    char* stop = nullptr;
    errno = 0;
    out = std::strtod(run.c_str(), &stop);
    ++pos;
    // The scan accepts runs that are no single number: for "1-2" strtod stops at the minus, so the
    // run is refused. "1e999" overflows to infinity and is refused too.
    return stop == run.c_str() + run.size() && std::isfinite(out);
  }

  bool Pair(double& x, double& y) { return Number(x) && Number(y); }
};

}  // namespace

void WriteVrunPathList(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const CDW_KoltPathList* list = object->GetPathList();
  const std::uint32_t emx = VrunRandomMask(32);
  double scale[4] = {1, 1, 1, 1};
  object->GetStreamValues(scale);
  WriteVrunOutlineStart(writer, "path_list", list, emx);
  std::uint32_t c = 0;
  for (const CDW_KoltPath* contour : list->paths) {
    // Counted before the test for nodes, so an empty contour uses up a number as well.
    ++c;
    const std::uint32_t s = VrunRandomMask(24);
    WriteVrunContourStart(writer, c, contour->role, s);
    if (!contour->nodes.empty()) {
      double x0 = 0, y0 = 0;
      VrunContourOffsets(emx, c, s, x0, y0);
      // Starts again at 1 in each contour and grows by one per pair, handles included: a start
      // point and one curve use 1 to 4.
      std::uint32_t k = 1;
      auto pair = [&](const CDW_KoltPathNode* node) {
        double dx = 0, dy = 0;
        VrunPairOffsets(emx, s, k++, dx, dy);
        writer << node->localX + x0 + dx;
        writer.WriteRaw(",");
        writer << node->localY + y0 + dy;
      };
      const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
      const char first[4] = {'M', PathListSmoothLetter(nodes[0]), ':', '\0'};
      writer.WriteRaw(" pts=\"").WriteRaw(first);
      pair(nodes[0]);
      for (std::size_t n = 1; n < nodes.size(); ++n) {
        const CDW_KoltPathNode* node = nodes[n];
        // A curve is stored as two handles and its end anchor. With nodes anchor, handle, handle,
        // anchor, n is 1 and 1 + 2 < 4, so all three are written; with fewer than three left the
        // text ends here.
        if (node->IsHandle()) {
          if (n + 2 >= nodes.size()) break;
          // The letter belongs to the end anchor; handles carry none and are read back with type
          // 0.
          const char curve[5] = {' ', 'C', PathListSmoothLetter(nodes[n + 2]), ':', '\0'};
          writer.WriteRaw(curve);
          pair(node);
          writer.WriteRaw(",");
          pair(nodes[n + 1]);
          writer.WriteRaw(",");
          pair(nodes[n + 2]);
          n += 2;
        } else {
          const char line[5] = {' ', 'L', PathListSmoothLetter(node), ':', '\0'};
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

bool ReadVrunPathList(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                      const TDW_VrunPathListRules& rules) {
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  CDW_KoltPathList* list = object->GetPathList();
  GetDouble(attributes, "emw", list->emWidth);
  GetDouble(attributes, "emh", list->emHeight);
  std::uint32_t emx = 0;
  GetUInt(attributes, "emx", emx);
  bool anyChild = false;
  // The result of a single path is not used, so a refused contour does not change the answer.
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    anyChild = true;
    if (name == "path") ReadVrunPath(format, object, child, emx, rules);
    return true;
  });
  return anyChild;
}

bool ReadVrunPath(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx,
                  const TDW_VrunPathListRules& rules) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  std::uint32_t c = 0, s = 0;
  GetUInt(attributes, "i", c);
  GetUInt(attributes, "s", s);
  std::string text;
  std::int32_t role = 0;
  if (GetText(attributes, "t", text)) role = VrunContourRole(text);
  if (!GetText(attributes, "pts", text)) return false;
  CDW_KoltPathList* list = object->GetPathList();
  // The list may already hold contours, and one text can add several through repeated 'M'. The
  // role goes only to those added here, also when the text failed partway.
  const std::size_t before = list->paths.size();
  const bool ok = ParseVrunPathPoints(format, object, text.c_str(), emx, c, s, rules);
  for (std::size_t i = before; i < list->paths.size(); ++i) list->paths[i]->role = role;
  return ok && list->paths.size() > before;
}

bool ParseVrunPathPoints(CDW_KoltVrun& format, CDW_KoltObject* object, const char* text, std::uint32_t emx,
                         std::uint32_t c, std::uint32_t s, const TDW_VrunPathListRules& rules) {
  CDW_KoltPathList* list = object->GetPathList();
  double x0 = 0, y0 = 0;
  VrunContourOffsets(emx, c, s, x0, y0);
  PathListCursor cursor{text, rules.maxNumberChars};
  std::uint32_t k = 1;
  int smooth = 0;
  // Ends the contour in progress with the nodes it already has; whether the read counts as damaged
  // depends on the rules.
  auto fail = [&]() {
    if (rules.markMalformed) format.loadContext.MarkDamaged("a contour's point text is malformed");
    list->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
    return false;
  };
  // Reads one pair and takes off its offsets; k advances only for a pair that parsed. The caller
  // owns the node, and null means malformed text.
  auto node = [&](int kind, int type) -> CDW_KoltPathNode* {
    double x = 0, y = 0, dx = 0, dy = 0;
    if (!cursor.Pair(x, y)) return nullptr;
    VrunPairOffsets(emx, s, k++, dx, dy);
    return new CDW_KoltPathNode(x - x0 - dx, y - y0 - dy, kind, type);
  };
  // One command per turn. A character that is no command is passed over, so a surplus pair after
  // an 'L' point has no effect.
  for (;;) {
    cursor.SkipSpace();
    const char command = text[cursor.pos];
    if (command == '\0') return fail();  // no end mark
    ++cursor.pos;
    if (command == 'M' || command == 'L' || command == 'C') {
      // The smoothness letter must follow the command at once; anything between it and the colon
      // is ignored.
      if (text[cursor.pos] != '\0') {
        smooth = VrunSmoothCode(text[cursor.pos]);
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
      // Each node is read only if the one before it succeeded, and the list gets them only when
      // all three exist, so a fault in the last pair frees the earlier ones.
      std::unique_ptr<CDW_KoltPathNode> h1(node(CDW_KoltPathNode::kHandle, 0));
      std::unique_ptr<CDW_KoltPathNode> h2(h1 ? node(CDW_KoltPathNode::kHandle, 0) : nullptr);
      std::unique_ptr<CDW_KoltPathNode> end(h2 ? node(CDW_KoltPathNode::kAnchor, smooth) : nullptr);
      if (!end) return fail();
      // A curve before any 'M' is dropped, yet its three pairs have been counted, so later offsets
      // still match.
      if (list->currentPath != nullptr) list->CurveToNodes(h1.release(), h2.release(), end.release());
    } else if (command == 'Z') {
      // Kept because the contour is still needed after EndPath. The snap has to come before
      // EndPath, while the closing is still to be done.
      CDW_KoltPath* contour = list->currentPath;
      SnapVrunClosingAnchor(contour);
      list->EndPath(rules.closeAlways ? CDW_KoltPathList::kEndClose : CDW_KoltPathList::kEndCloseIfEndsMeet);
      // Closing leaves a contour of a single node open (nothing to join); the file says closed.
      if (rules.closeAlways && contour != nullptr && contour->NodeCount() == 1) contour->closed = 1;
      return true;
    } else if (command == ';') {
      // Reached only for open contours in written text: after "Z" the parse has already returned,
      // leaving the ';' behind it unread.
      list->EndPath(0);
      return true;
    }
  }
}

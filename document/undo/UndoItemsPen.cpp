// The pen items: the contour the pen or the node tool works on, before and after one change,
// written as contour text ("pts").
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/UndoItemXml.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

// The position of a letter is the node type it stands for. PenLetter and PenSmoothness both use
// this table, so its order is part of the written format and must not change.
constexpr char kPenSmoothLetters[4] = {'p', 'c', 's', 'y'};

char PenLetter(const CDW_KoltPathNode* node) {
  // A type outside 0 to 3 would index past the table, so it is written as 'p', the letter of type
  // 0.
  return node->type >= 0 && node->type <= 3 ? kPenSmoothLetters[node->type] : 'p';
}

// The shortest decimal text that reads back as the same number, without an exponent (the contour
// text's numbers are digits, "." and "-" only).
void PenAppendNumber(std::string& out, double value) {
  // The contour text has no form for infinity or NaN, and PenReadNumber refuses them, so such a
  // value becomes 0 and the record stays readable.
  if (!std::isfinite(value)) value = 0;
  // Fixed notation can grow long, with 309 digits before the point or more than 300 zeros after
  // it, which this buffer still holds. A value of 1e21 is written as 1 and 21 zeros.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec == std::errc()) out.append(text, result.ptr);
  else out += '0';
}

void PenAppendPoint(std::string& out, const CDW_KoltPathNode* node) {
  // The local coordinates are the ones recorded; Apply therefore has to run the object's matrix
  // over the contour again.
  PenAppendNumber(out, node->localX);
  out += ',';
  PenAppendNumber(out, node->localY);
}

int PenSmoothness(char letter) {
  for (int i = 0; i < 4; ++i)
    if (kPenSmoothLetters[i] == letter) return i;
  // An unknown letter gives -1, which makes ReadPathText refuse the text.
  return -1;
}

bool PenIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A number of the contour text at p: white space, then digits, ".", "-" (and an exponent), ended
// by "," or white space (or the end). p moves past the number and one ending ",".
bool PenReadNumber(const char*& p, double& out) {
  while (PenIsSpace(*p)) ++p;
  const char* start = p;
  while ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E') ++p;
  // No number at all is a failure, which also catches an empty place between two commas, as in
  // "1,,2".
  if (p == start) return false;
  const std::string text(start, p);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole run of characters must be one number. In "1-2" the conversion stops at the "-", so
  // the text is refused instead of being split in two.
  if (end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
  if (*p != '\0' && *p != ',' && !PenIsSpace(*p) && *p != ';') return false;
  // One comma at most is consumed, so the next call starts right at the following number.
  if (*p == ',') ++p;
  out = value;
  return true;
}

bool PenReadPair(const char*& p, double& x, double& y) { return PenReadNumber(p, x) && PenReadNumber(p, y); }

}  // namespace

// Writes one contour as commands. An open line from 0,0 to 10,5 with nodes of type 0 gives "Mp:0,0
// Lp:10,5 ;", and a closed contour ends in "Z;" instead.
std::string CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(const CDW_KoltPath* contour) {
  std::string out;
  // No contour and an empty one both give an empty text, which ReadPathText turns into a contour
  // without nodes.
  if (contour == nullptr || contour->nodes.empty()) return out;
  const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
  out += 'M';
  out += PenLetter(nodes[0]);
  out += ':';
  PenAppendPoint(out, nodes[0]);
  std::size_t i = 1;
  while (i < nodes.size()) {
    const CDW_KoltPathNode* node = nodes[i];
    if (node->kind == CDW_KoltPathNode::kHandle) {
      // A curve takes two handles and an end node. When fewer than three nodes are left it cannot
      // be written, so the text ends there with its usual mark.
      if (nodes.size() - i < 3) break;
      out += " C";
      // The letter belongs to the curve's end node. The handles' own types are not written, and
      // reading gives them kCusp.
      out += PenLetter(nodes[i + 2]);
      out += ':';
      PenAppendPoint(out, nodes[i]);
      out += ',';
      PenAppendPoint(out, nodes[i + 1]);
      out += ',';
      PenAppendPoint(out, nodes[i + 2]);
      i += 3;
      continue;
    }
    out += " L";
    out += PenLetter(node);
    out += ':';
    PenAppendPoint(out, node);
    ++i;
  }
  out += contour->closed != 0 ? " Z;" : " ;";
  return out;
}

// Turns the text back into a contour that the caller owns. Null means a null or malformed text,
// whereas an empty text gives a contour without nodes, and Apply treats the two differently.
CDW_KoltPath* CDW_UndoActionItem_Kolt_DrawBezierPath::ReadPathText(const char* text) {
  if (text == nullptr) return nullptr;
  auto contour = std::make_unique<CDW_KoltPath>();
  bool started = false;
  const char* p = text;
  for (;;) {
    while (PenIsSpace(*p)) ++p;
    const char command = *p;
    if (command == '\0' || command == ';') return contour.release();
    ++p;
    if (command == 'Z') {
      contour->CloseIfEndsMeet();
      return contour.release();
    }
    if (command != 'M' && command != 'L' && command != 'C') continue;
    // The letter has to follow the command directly; what stands between it and the ":" is
    // skipped.
    const int smooth = PenSmoothness(*p);
    if (smooth < 0) return nullptr;
    while (*p != '\0' && *p != ':') ++p;
    if (*p == ':') ++p;
    // One contour per text: it starts once, and lines and curves need its start.
    if ((command == 'M') == started) return nullptr;
    if (command == 'M' || command == 'L') {
      double x = 0, y = 0;
      if (!PenReadPair(p, x, y)) return nullptr;
      auto* node = new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kAnchor, smooth);
      if (command == 'M') {
        contour->StartAtNode(node);
        started = true;
      } else {
        contour->LineToNode(node);
      }
      continue;
    }
    double values[6];
    // Three pairs are read before any node is made, so a malformed curve leaves no nodes behind.
    for (int k = 0; k < 3; ++k)
      if (!PenReadPair(p, values[2 * k], values[2 * k + 1])) return nullptr;
    contour->CurveToNodes(new CDW_KoltPathNode(values[0], values[1], CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                          new CDW_KoltPathNode(values[2], values[3], CDW_KoltPathNode::kHandle, CDW_KoltPathNode::kCusp),
                          new CDW_KoltPathNode(values[4], values[5], CDW_KoltPathNode::kAnchor, smooth));
  }
}

CDW_UndoActionItem_Kolt_DrawBezierPath::CDW_UndoActionItem_Kolt_DrawBezierPath(TDW_KoltPage* page,
                                                                               CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt_DrawBezierPath(kType, page, object) {}

CDW_UndoActionItem_Kolt_DrawBezierPath::CDW_UndoActionItem_Kolt_DrawBezierPath(std::int32_t typeCode,
                                                                               TDW_KoltPage* page,
                                                                               CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt(typeCode), live(object) {
  if (object == nullptr) return;
  objectId = object->GetId();
  pageId = kolt_undo_items::PageIdOf(object, page);
  const CDW_KoltPathList* list = object->GetPathList();
  // Only the first path is copied, and WriteXml takes the same one for the later state. An object
  // without a path leaves the copy null, which is written as an empty text.
  if (list != nullptr && !list->paths.empty() && list->paths.front() != nullptr)
    contourBefore = CDW_KoltPath::Duplicate(*list->paths.front());
}

CDW_UndoActionItem_Kolt_DrawBezierPath::~CDW_UndoActionItem_Kolt_DrawBezierPath() {
  // A contour that Apply handed to an object has been set to null, so only those still held here
  // are freed.
  delete contourBefore;
  delete contourAfter;
}

void CDW_UndoActionItem_Kolt_DrawBezierPath::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4&) {
  if (live == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "oid", objectId);
  writer.WriteRaw(">\n<path0 pts=\"");
  writer.WriteEscapedText(PathText(contourBefore).c_str(), true);
  writer.WriteRaw("\"/>\n<path1 pts=\"");
  const CDW_KoltPathList* list = live->GetPathList();
  // The later state is read from the live object at this moment, so the item must be written after
  // the change.
  const CDW_KoltPath* now = list != nullptr && !list->paths.empty() ? list->paths.front() : nullptr;
  writer.WriteEscapedText(PathText(now).c_str(), true);
  writer.WriteRaw("\"/>\n</item>\n");
}

bool CDW_UndoActionItem_Kolt_DrawBezierPath::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                                     CDW_KoltVrunV4&) {
  pageId = -1;
  objectId = 0;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "oid", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    const bool first = kolt_undo_items::NameIs(name, "path0", false);
    if (!first && !kolt_undo_items::NameIs(name, "path1", false)) return true;
    CDW_KoltPath*& slot = first ? contourBefore : contourAfter;
    // A repeated element replaces the earlier contour, which is freed first so that it does not
    // leak.
    delete slot;
    slot = nullptr;
    CDW_XmlAttributes pathAttributes;
    std::string text;
    // Without a "pts" text the slot stays null, and Apply then leaves the object alone.
    if (child.GetAttributes(pathAttributes) && kolt_undo_items::ReadText(pathAttributes, "pts", text)) {
      slot = ReadPathText(text.c_str());
      // The pen's contour ends with the rubber-band segment that follows the pointer.
      if (slot != nullptr) slot->RemoveLastSegment();
    }
    return true;
  });
}

// Puts the contour into the object and uses it up: the reference ends as null, so a second call
// with the same contour does nothing until it has been read again.
void CDW_UndoActionItem_Kolt_DrawBezierPath::Apply(TDW_KoltDocument* document, CDW_KoltPath*& contour) {
  CDW_KoltObject* object = kolt_undo_items::FindObject(document, pageId, objectId);
  if (object == nullptr || contour == nullptr) return;
  CDW_KoltPathList* list = object->GetPathList();
  if (list == nullptr) return;
  // All the object's paths go, not just the first. The checks come before this so that a missing
  // object or contour does not empty the list.
  list->Clear();
  // An empty contour text stands for an object that had no contour yet.
  if (contour->NodeCount() > 0) {
    // The list takes the contour over here, while an empty one is deleted below; either way the
    // item must not keep the pointer.
    list->AppendPath(contour);
  } else {
    delete contour;
  }
  contour = nullptr;
  object->ReapplyMatrix(0);
  // The pen is pointed at this object, since an undo or redo may have found a different one under
  // the same id.
  document->toolData.penObject = object;
  document->toolData.penState = 1;
  if (!list->paths.empty() && list->paths.front() != nullptr) {
    // Drawing resumes at the last node of the restored contour; an emptied object has none, and
    // this step is skipped.
    if (CDW_KoltPathNode* last = list->paths.front()->LastNode()) list->ResumeAtNode(last, true);
  }
}

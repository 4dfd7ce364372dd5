// Transform and path list of the current project format, and the transform and masking that
// every layout shares.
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
#include "project/VrunPathList.h"
#include "project/VrunPaths.h"
#include "project/VrunXml.h"

using namespace vrunxml;

namespace {

// The position i in this table is row i / 3 and column i % 3, so "f" (i = 5) is m[1][2].
// WriteVrunTransform and ReadVrunMatrix both index it, so changing the order would make files
// already written load with their entries swapped.
const char* const kMatrixNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
}  // namespace

// The offsets depend only on the three arguments, so equal arguments give equal offsets. The shift
// count is cut to 0..31 because shifting a 32-bit value by 32 or more is undefined, and sums wrap
// modulo 2^32 before masking. With emx = 3, c = 2, s = 5 the values before masking are 12 + 10 =
// 22 and 20 + 6 = 26.
void VrunContourOffsets(std::uint32_t emx, std::uint32_t c, std::uint32_t s, double& x0, double& y0) {
  x0 = static_cast<double>(((emx << (c & 31u)) + 2u * s) & kVrunMaskContourX);
  y0 = static_cast<double>(((s << (c & 31u)) + 2u * emx) & kVrunMaskContourY);
}

// Here the shift counts keep four bits, so they stay within 0..15. With emx = 18, s = 5, k = 3, dx
// starts as 3 << 2 = 12 and dy as 23 >> 3 = 2, each then masked.
void VrunPairOffsets(std::uint32_t emx, std::uint32_t s, std::uint32_t k, double& dx, double& dy) {
  dx = static_cast<double>((k << (emx & 15u)) & kVrunMaskPair);
  dy = static_cast<double>(((s + emx) >> (k & 15u)) & kVrunMaskPair);
}

std::uint32_t VrunRandomMask(std::uint32_t low) {
  // Seeded once, on the first call; later calls continue the same sequence. Each result lies from
  // low to low + 4095.
  static std::minstd_rand generator(std::random_device{}());
  return low + static_cast<std::uint32_t>(generator() % 4096u);
}

int VrunSmoothCode(char letter) {
  for (int i = 0; i < 4; ++i) {
    if (kVrunSmoothLetters[i] == letter) return i;
  }
  // A letter outside the four gives -1, so check the result before using it as an index.
  return -1;
}

// The start tag is completed here, but the end tag is left to the caller. The list must not be
// null.
void WriteVrunOutlineStart(CDW_XmlWriter& writer, const char* name, const CDW_KoltPathList* list, std::uint32_t emx) {
  writer.WriteRaw("<").WriteRaw(name);
  AttrDouble(writer, "emw", list->emWidth);
  AttrDouble(writer, "emh", list->emHeight);
  AttrUInt(writer, "emx", emx);
  writer.WriteRaw(" >\n");
}

// The tag is left without its ">", so the caller can add attributes and has to finish it. A role
// outside 0..2 is written as an empty "t", which VrunContourRole turns into 0.
void WriteVrunContourStart(CDW_XmlWriter& writer, std::uint32_t number, std::int32_t role, std::uint32_t mask) {
  writer.WriteRaw("<path");
  AttrUInt(writer, "i", number);
  Attr(writer, "t", role == 2 ? "i" : role == 1 ? "e" : role == 0 ? "u" : "");
  AttrUInt(writer, "s", mask);
}

std::int32_t VrunContourRole(const std::string& letter) { return letter == "e" ? 1 : letter == "i" ? 2 : 0; }

void SnapVrunClosingAnchor(CDW_KoltPath* contour) {
  if (contour == nullptr || contour->NodeCount() < 2) return;
  CDW_KoltPathNode* first = contour->FirstNode();
  CDW_KoltPathNode* last = contour->LastNode();
  // The tolerance grows with the coordinate: 5000 allows a difference of 5e-6, while values below
  // 1 allow 1e-9.
  auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); };
  if (!last->IsAnchor() || !close(first->localX, last->localX) || !close(first->localY, last->localY)) return;
  // Copying the first node's values makes the two ends exactly equal instead of nearly equal, in
  // both the local and the plain coordinates.
  last->localX = last->x = first->localX;
  last->localY = last->y = first->localY;
}

void WriteVrunTransform(const TDW_Matrix3x3& m, CDW_XmlWriter& writer) {
  writer.WriteRaw("<transform");
  for (int i = 0; i < 9; ++i) AttrDouble(writer, kMatrixNames[i], m.m[i / 3][i % 3]);
  writer.WriteRaw(" />\n");
}

bool ReadVrunMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  bool allMinusOne = true;
  for (int i = 0; i < 9; ++i) {
    double& entry = matrix.m[i / 3][i % 3];
    GetDouble(attributes, kMatrixNames[i], entry);
    // An infinity or NaN becomes the identity's value for that place; i % 4 == 0 picks 0, 4 and 8,
    // the diagonal.
    if (!std::isfinite(entry)) entry = i % 4 == 0 ? 1.0 : 0.0;
    if (entry != -1.0) allMinusOne = false;
  }
  // Nine entries of -1 stand for the identity; a single different entry keeps the matrix as read.
  if (allMinusOne) matrix.SetIdentity();
  return true;
}

void CDW_KoltVrunV4::ContourOffsets(std::uint32_t emx, std::uint32_t c, std::uint32_t s, double& x0, double& y0) {
  VrunContourOffsets(emx, c, s, x0, y0);
}

void CDW_KoltVrunV4::PairOffsets(std::uint32_t emx, std::uint32_t s, std::uint32_t k, double& dx, double& dy) {
  VrunPairOffsets(emx, s, k, dx, dy);
}

void CDW_KoltVrunV4::WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunTransform(object->GetObjectMatrix(), writer);
}

bool CDW_KoltVrunV4::ReadMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return ReadVrunMatrix(matrix, element);
}

bool CDW_KoltVrunV4::ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element) {
  // Reading starts from the object's current matrix, so an element without attributes sets the
  // same values again.
  TDW_Matrix3x3 matrix = object->GetObjectMatrix();
  ReadMatrix(matrix, element);
  object->SetMatrix(matrix, kTransformStore | kTransformKeepPoints);
  return true;
}

void CDW_KoltVrunV4::WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPathList(object, writer);
}

bool CDW_KoltVrunV4::ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) {
  ReadVrunPathList(*this, object, element, TDW_VrunPathListRules::Version4());
  return true;
}

bool CDW_KoltVrunV4::ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) {
  return ReadVrunPath(*this, object, element, emx, TDW_VrunPathListRules::Version4());
}

bool CDW_KoltVrunV4::ParsePathPoints(CDW_KoltObject* object, const char* text, std::uint32_t emx, std::uint32_t c,
                                     std::uint32_t s) {
  return ParseVrunPathPoints(*this, object, text, emx, c, s, TDW_VrunPathListRules::Version4());
}

// The binary object stream of CDW_KoltObject.
//
// The stream comes from outside (digital-file contents), so the reader trusts nothing: every
// count is checked against the bytes still available before anything is allocated or looped,
// nesting is limited, and a short or damaged record ends the read with an error result.
#include <cmath>
#include <cstdlib>
#include <random>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/ObjectServices.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_ObjectRecord.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {
// Written twice in each record, after the fill header and after the stroke and dash part. The
// reader compares both, so a record whose fields have slipped out of step is reported as damaged
// before its matrix and outline are read.
constexpr std::uint32_t kMarkerWord = 0x544C4F4Bu;  // "KOLT" little-endian
constexpr std::uint32_t kTermMask = 0xFFFFFu;       // 20 bits
constexpr std::uint32_t kKindTermMask = 0x3FFu;
// One node in the stream: x and y as doubles and a 16-bit kind, 18 bytes. Together with the
// contour size below it must match what WritePathsToStream writes, because the reader's length
// checks multiply by it.
constexpr std::uint32_t kNodeRecordSize = 8 + 8 + 2;
// The least a contour can take, its 32-bit node count; an empty contour is just that.
constexpr std::uint32_t kContourRecordSize = 4;

// The engine is seeded once and then runs on, so writing the same object twice gives different
// bytes. Streams can't be compared byte by byte to see whether objects are equal.
std::uint32_t RandomWord() {
  static std::mt19937 engine{std::random_device{}()};
  return engine();
}

// Terms added to the outline record; pos counts contours from the last one.
double ValueTerm(std::int32_t key, std::uint32_t word, int which) {
  // Shifting as unsigned keeps a negative key well defined. With key 5, word 3 and which 1 the
  // term is 10 ^ 3 = 9.
  const std::uint32_t k = static_cast<std::uint32_t>(key);
  return static_cast<double>(((k << which) ^ word) & kTermMask);
}
double PointTerm(std::int32_t key, std::uint32_t word1, std::uint32_t pos) {
  // The shift repeats every eight contours: pos 9 shifts by 1, just as pos 1 does. The term is a
  // whole number from 0 to 1048575, so adding it to a coordinate and taking it off again can
  // change the last bits of the double.
  return static_cast<double>(((static_cast<std::uint32_t>(key) << (pos & 7u)) ^ word1) & kTermMask);
}
std::uint16_t KindTerm(std::int32_t key, std::uint32_t word2, std::uint32_t pos) {
  // Here the word is shifted and the key is not, the reverse of PointTerm. The sum with a kind is
  // kept to 16 bits on both sides, so it comes back exactly: kind 2 with term 1023 is written as
  // 1025 and read as 2.
  return static_cast<std::uint16_t>(((word2 << (pos & 7u)) ^ static_cast<std::uint32_t>(key)) & kKindTermMask);
}

// Checked reads over a CDW_BitReader: each read first makes sure the bytes are there (loading
// more of a file when the reader reads one in chunks) and flags a truncation otherwise.
class CheckedReader {
 public:
  // A failed read gives zero and ok() stays false from then on, so callers read a group of fields
  // and test ok() once before using any of them.
  explicit CheckedReader(CDW_BitReader& reader) : reader_(reader) {}

  // The size is 64 bits wide so that a 32-bit count times a record size can't wrap round and pass
  // the check.
  bool Ensure(std::uint64_t bytes) {
    // A loop, because one call may load fewer bytes than were asked for; it ends when enough are
    // there or nothing more comes.
    while (reader_.GetRemaining() < bytes) {
      const std::uint64_t missing = bytes - reader_.GetRemaining();
      if (missing > 0x7FFFFFFF || reader_.ReadMoreBytes(static_cast<int>(missing)) <= 0) {
        ok_ = false;
        return false;
      }
    }
    return true;
  }
  std::uint8_t U8() { return Ensure(1) ? reader_.ReadUInt8() : 0; }
  std::uint16_t U16() { return Ensure(2) ? reader_.ReadUInt16() : 0; }
  std::uint32_t U32() { return Ensure(4) ? reader_.ReadUInt32() : 0; }
  float F32() { return Ensure(4) ? reader_.ReadFloat() : 0.0f; }
  double F64() { return Ensure(8) ? reader_.ReadDouble() : 0.0; }
  void String16(CDW_String& text) {
    if (!Ensure(2)) return;
    // Peek at the length so that the whole text is known to be there before it is read.
    const std::uint32_t position = reader_.GetPosition();
    const std::uint16_t length = reader_.ReadUInt16();
    // Back to the length field, since ReadString16 reads it again itself. When the text is cut
    // short, the string passed in stays as it was.
    reader_.Seek(position);
    if (!Ensure(2u + length)) return;
    reader_.ReadString16(text);
  }
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  CDW_BitReader& raw() { return reader_; }

 private:
  CDW_BitReader& reader_;
  bool ok_ = true;
};

bool IsFiniteAll(const double* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}
}  // namespace

// One counter shared by all objects, returned by reference so that callers raise and lower it in
// place.
int& CDW_KoltObject::StreamDepth() {
  static int depth = 0;
  return depth;
}

std::uint32_t CDW_KoltObject::EncodeChildCount(std::uint32_t count, std::int32_t key, std::uint32_t word1) {
  // With count 3, key 5 and word1 6 the term is 5 ^ 6 = 3 and the word is 6; decoding takes the 3
  // off again.
  return count + ((static_cast<std::uint32_t>(key) ^ word1) & kTermMask);
}

std::uint32_t CDW_KoltObject::DecodeChildCount(std::uint32_t word, std::int32_t key, std::uint32_t word1) {
  // Unsigned subtraction: a damaged word can wrap to a huge count, so the result has to be checked
  // against the remaining data before it is used for a loop or an allocation.
  return word - ((static_cast<std::uint32_t>(key) ^ word1) & kTermMask);
}

// ---- writing ------------------------------------------------------------------------------

void CDW_KoltObject::WriteMatrixToStream(CDW_BitStream& stream) const {
  for (const auto& row : matrix_.m) {
    for (double v : row) stream.WriteDouble(v);
  }
}

// Nodes are written in local coordinates, without the matrix, which has its own place in the
// record. The contours come from the output list, but the reader appends them to the object's own
// paths.
void CDW_KoltObject::WritePathsToStream(CDW_BitStream& stream, std::int32_t key, std::uint32_t word1,
                                        std::uint32_t word2) const {
  const double* values = rare_.Get().streamValues;
  stream.WriteDouble(values[0] + ValueTerm(key, word1, 1));
  stream.WriteDouble(values[1] + ValueTerm(key, word2, 2));
  const CDW_KoltPathList* list = GetOutputPathList();
  const std::size_t count = std::min<std::size_t>(list->paths.size(), 0xFFFF);
  stream.WriteUInt16(static_cast<unsigned short>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const CDW_KoltPath* path = list->paths[i];
    // Counts down to 0 at the last contour: three contours get 2, 1, 0. The reader has to derive
    // the same number from its own count, or every coordinate comes out shifted.
    const std::uint32_t pos = static_cast<std::uint32_t>(count - 1 - i);
    const double term = PointTerm(key, word1, pos);
    const std::uint16_t kindTerm = KindTerm(key, word2, pos);
    // A null path still writes a node count of 0, so the number of contour records agrees with the
    // count above.
    const std::uint32_t nodes = path != nullptr ? static_cast<std::uint32_t>(path->nodes.size()) : 0;
    stream.WriteUInt32(nodes);
    for (std::uint32_t n = 0; n < nodes; ++n) {
      const CDW_KoltPathNode* node = path->nodes[n];
      stream.WriteDouble(node->localX + term);
      stream.WriteDouble(node->localY + term);
      stream.WriteUInt16(static_cast<unsigned short>((static_cast<std::uint32_t>(node->kind) + kindTerm) & 0xFFFFu));
    }
  }
}

bool CDW_KoltObject::WriteToStream(CDW_BitStream& stream, std::int32_t key) const {
  // The rhinestone object, or failing that the lattice object, writes its record in place of this
  // one; nothing of this object's own fields or children is written then.
  if (rare_.Get().rhinestoneObject != nullptr) return rare_.Get().rhinestoneObject->WriteToStream(stream, key);
  if (rare_.Get().latticeObject != nullptr) return rare_.Get().latticeObject->WriteToStream(stream, key);
  // The record holds at most 65535 contours; more would be cut off without notice.
  if (GetOutputPathList()->paths.size() > 0xFFFF) return false;
  // Each object, children included, draws its own two words, while the key is the same for the
  // whole tree. Both words go out before any value that depends on them.
  const std::uint32_t word1 = RandomWord();
  const std::uint32_t word2 = RandomWord();
  stream.WriteUInt32(word1);
  stream.WriteString16(name_);
  stream.WriteUInt32(word2);
  stream.WriteUInt8(static_cast<unsigned char>(kind_));
  stream.WriteUInt8(static_cast<unsigned char>(cutDrawType_));
  stream.WriteUInt8(static_cast<unsigned char>(fillType_));
  stream.WriteUInt32(fillColor_);
  stream.WriteFloat(static_cast<float>(fillAlpha_));
  stream.WriteUInt32(kMarkerWord);
  bool ok = true;
  if (fillType_ == kFillPattern && rare_.Get().patternFillObject != nullptr) {
    const TDW_ObjectRecord* record = nullptr;
    GetPatternFillPtr(record);
    auto write = ObjectServices().writePatternFill;
    // Without the pattern library the record cannot be written and the stream would be unreadable.
    if (record == nullptr || write == nullptr || !write(stream, *record)) return false;
  }
  stream.WriteUInt8(static_cast<unsigned char>(strokeType_));
  stream.WriteUInt32(strokeColor_);
  stream.WriteFloat(static_cast<float>(strokeAlpha_));
  stream.WriteFloat(static_cast<float>(strokeWidth_));
  stream.WriteUInt8(static_cast<unsigned char>(strokeCap_));
  stream.WriteUInt8(static_cast<unsigned char>(strokeJoin_));
  if (GetCustomStroke() != nullptr) {
    // The count also tells the reader how many pairs follow: 3 means four pairs, the last unused,
    // and 0 in the other branch means no dash and no further dash fields.
    stream.WriteUInt16(static_cast<unsigned short>(GetCustomStroke()->segmentCount));
    stream.WriteUInt8(GetCustomStroke()->custom ? 1 : 0);
    // Four pairs always; a fifth only when it is used, so older streams read as before.
    const int pairs = GetCustomStroke()->segmentCount > 4 ? TDW_DashStyle::kPairs : 4;
    for (int i = 0; i < pairs; ++i) {
      stream.WriteDouble(GetCustomStroke()->dash[i]);
      stream.WriteDouble(GetCustomStroke()->gap[i]);
    }
  } else {
    stream.WriteUInt16(0);
  }
  stream.WriteUInt32(kMarkerWord);
  WriteMatrixToStream(stream);
  // The child count stands before the outline, although the children follow after it.
  stream.WriteUInt32(EncodeChildCount(static_cast<std::uint32_t>(children_.size()), key, word1));
  WritePathsToStream(stream, key, word1, word2);
  for (const CDW_KoltObject* child : children_) {
    // The kind goes ahead of the child's record so that a reader can create the right class first.
    // The record repeats it, and ReadOwnRecord skips that second copy.
    stream.WriteUInt8(static_cast<unsigned char>(child->GetKind()));
    // The write stands left of the && so that the remaining children are still written after one
    // has failed.
    ok = child->WriteToStream(stream, key) && ok;
  }
  return ok;
}

// ---- reading ------------------------------------------------------------------------------

StreamResult CDW_KoltObject::ReadMatrixFromStream(CDW_BitReader& reader) {
  CheckedReader in(reader);
  double v[9];
  // Read into a local array first, so that matrix_ keeps its old value when the data is short or
  // holds a value that isn't finite.
  for (double& d : v) d = in.F64();
  if (!in.ok()) return StreamResult::kTruncated;
  if (!IsFiniteAll(v, 9)) return StreamResult::kDamaged;
  matrix_.Set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return StreamResult::kOk;
}

StreamResult CDW_KoltObject::ReadAttributesFromStream(CDW_BitReader& reader) {
  CheckedReader in(reader);
  const std::uint8_t fillType = in.U8();
  const std::uint32_t fillColor = in.U32();
  const float fillAlpha = in.F32();
  const std::uint32_t marker1 = in.U32();
  if (!in.ok()) return StreamResult::kTruncated;
  // Checked before the first assignment: a bad marker or fill type leaves the object's attributes
  // untouched. Errors further down leave those already assigned in place.
  if (marker1 != kMarkerWord || fillType > kFillGradient) return StreamResult::kDamaged;
  fillType_ = fillType;
  fillColor_ = fillColor;
  // A negative, infinite or NaN alpha becomes 0; a value above 1 is kept.
  fillAlpha_ = std::isfinite(fillAlpha) && fillAlpha > 0 ? fillAlpha : 0.0;
  if (fillType == kFillPattern) {
    auto read = ObjectServices().readPatternFill;
    // The pattern record can't be stepped over without its reader, as no length is read here that
    // would tell where it ends.
    if (read == nullptr) return StreamResult::kUnsupported;
    TDW_ObjectRecord* record = read(reader);
    if (record == nullptr) return StreamResult::kDamaged;
    const bool set = SetPatternFill(record);
    // The record belongs to this function and goes whether or not SetPatternFill accepted it.
    delete record;
    if (!set) return StreamResult::kUnsupported;
  }
  const std::uint8_t strokeType = in.U8();
  const std::uint32_t strokeColor = in.U32();
  const float strokeAlpha = in.F32();
  const float strokeWidth = in.F32();
  const std::uint8_t cap = in.U8();
  const std::uint8_t join = in.U8();
  const std::uint16_t dashCount = in.U16();
  if (!in.ok()) return StreamResult::kTruncated;
  if (strokeType > kStrokePen) return StreamResult::kDamaged;
  strokeType_ = strokeType;
  strokeColor_ = strokeColor;
  strokeAlpha_ = std::isfinite(strokeAlpha) && strokeAlpha > 0 ? strokeAlpha : 0.0;
  // Unlike alpha, an unusable or zero width isn't replaced by 0; the object keeps the width it
  // had.
  if (std::isfinite(strokeWidth) && strokeWidth > 0) strokeWidth_ = strokeWidth;
  strokeCap_ = cap;
  strokeJoin_ = join;
  // Clears a dash left from before, which a record with dash count 0 would otherwise keep.
  rare_.Set(&TDW_ObjectRareState::customStroke, nullptr);
  if (dashCount != 0) {
    TDW_DashStyle style;
    // Must follow the same rule as the writer, or all later fields are read from the wrong place.
    const int pairs = dashCount > 4 ? TDW_DashStyle::kPairs : 4;
    // Limited to the array size here; a larger count in the stream is rejected below, once the
    // pairs have been read.
    style.segmentCount = dashCount > TDW_DashStyle::kPairs ? TDW_DashStyle::kPairs : dashCount;
    style.custom = in.U8() != 0;
    for (int i = 0; i < pairs; ++i) {
      style.dash[i] = in.F64();
      style.gap[i] = in.F64();
    }
    if (!in.ok()) return StreamResult::kTruncated;
    if (dashCount > TDW_DashStyle::kPairs || !IsFiniteAll(style.dash, pairs) || !IsFiniteAll(style.gap, pairs)) {
      return StreamResult::kDamaged;
    }
    TDW_DashStyleList& list = TDW_DashStyleList::Instance();
    // The object keeps a pointer to the shared list's entry, not to the local style, which ends
    // with this block. Only custom styles may add an entry; others are just looked up.
    rare_.Set(&TDW_ObjectRareState::customStroke, style.custom ? list.FindOrAdd(style) : list.FindEqual(style));
  }
  const std::uint32_t marker2 = in.U32();
  if (!in.ok()) return StreamResult::kTruncated;
  return marker2 == kMarkerWord ? StreamResult::kOk : StreamResult::kDamaged;
}

// Appends to whatever paths_ already holds and doesn't clear it first. When a later contour turns
// out short or damaged, the ones before it stay in the object.
StreamResult CDW_KoltObject::ReadPathsFromStream(CDW_BitReader& reader, std::int32_t key, std::uint32_t word1,
                                                 std::uint32_t word2) {
  CheckedReader in(reader);
  const double v1 = in.F64() - ValueTerm(key, word1, 1);
  const double v2 = in.F64() - ValueTerm(key, word2, 2);
  const std::uint16_t count = in.U16();
  if (!in.ok()) return StreamResult::kTruncated;
  if (!std::isfinite(v1) || !std::isfinite(v2)) return StreamResult::kDamaged;
  rare_.SetElement(&TDW_ObjectRareState::streamValues, 0, v1);
  rare_.SetElement(&TDW_ObjectRareState::streamValues, 2, v1);
  rare_.SetElement(&TDW_ObjectRareState::streamValues, 1, v2);
  rare_.SetElement(&TDW_ObjectRareState::streamValues, 3, v2);
  unitFactor_ = 1.0;
  // Rejects an impossible contour count early: 65535 contours need at least 262140 more bytes.
  if (!in.Ensure(static_cast<std::uint64_t>(count) * kContourRecordSize)) return StreamResult::kTruncated;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t pos = count - 1u - i;
    const double term = PointTerm(key, word1, pos);
    const std::uint16_t kindTerm = KindTerm(key, word2, pos);
    const std::uint32_t nodes = in.U32();
    if (!in.ok()) return StreamResult::kTruncated;
    // Every node is a fixed-size record: the count must fit in the data before anything is built.
    if (!in.Ensure(static_cast<std::uint64_t>(nodes) * kNodeRecordSize)) return StreamResult::kTruncated;
    // Empty contours add nothing to paths_, but they still count for pos, so the terms of the
    // others stay right.
    if (nodes == 0) continue;
    auto* path = new CDW_KoltPath(0);
    std::vector<CDW_PointD> points;
    std::vector<std::uint16_t> kinds;
    points.reserve(nodes);
    kinds.reserve(nodes);
    for (std::uint32_t n = 0; n < nodes; ++n) {
      const double x = in.F64() - term;
      const double y = in.F64() - term;
      const std::uint16_t kind = static_cast<std::uint16_t>(in.U16() - kindTerm);
      if (!std::isfinite(x) || !std::isfinite(y)) {
        // The path is still owned here; it passes to paths_ only with AppendPath at the end.
        delete path;
        return StreamResult::kDamaged;
      }
      points.emplace_back(x, y);
      kinds.push_back(kind);
    }
    path->MoveTo(points[0].x, points[0].y);
    for (std::uint32_t n = 1; n < nodes;) {
      // Bit 2 in a node's kind starts a curve that takes this node and the next two as control,
      // control and end point; the kinds of those two aren't looked at. Four nodes of kinds 0, 2,
      // 2, 0 give one curve from point 0 to point 3. With only three nodes, n = 1 fails the n + 2
      // < nodes test and becomes a line, which keeps the index inside the array.
      if ((kinds[n] & 2u) == 0 || n + 2 >= nodes) {
        path->LineTo(points[n].x, points[n].y);
        ++n;
      } else {
        path->CurveTo(points[n].x, points[n].y, points[n + 1].x, points[n + 1].y, points[n + 2].x,
                      points[n + 2].y);
        n += 3;
      }
    }
    // Nothing read here says whether a contour is closed, so that is settled from its end points,
    // once all segments are in.
    path->CloseIfEndsMeet();
    paths_->AppendPath(path);
  }
  return StreamResult::kOk;
}

// Reads one object without its children. childWord is handed back still encoded, with word1, the
// word DecodeChildCount needs; the reader then stands at the first child's kind byte, if there is
// one.
StreamResult CDW_KoltObject::ReadOwnRecord(CDW_BitReader& reader, std::int32_t key, std::uint32_t& childWord,
                                           std::uint32_t& word1) {
  CheckedReader in(reader);
  word1 = in.U32();
  in.String16(name_);
  const std::uint32_t word2 = in.U32();
  in.U8();  // kind: the caller chose the class already
  const std::uint8_t cutDraw = in.U8();
  if (!in.ok()) return StreamResult::kTruncated;
  if (cutDraw > kCutDrawColorLayerKeyCut) return StreamResult::kDamaged;
  // Names travel on into project files and the interface, which expect UTF-8 texts.
  const std::string validName = MakeValidUtf8(name_.GetText(), static_cast<std::size_t>(name_.GetLength()));
  name_.SetText(validName.c_str());
  cutDrawType_ = cutDraw;
  StreamResult r = ReadAttributesFromStream(reader);
  if (r != StreamResult::kOk) return r;
  r = ReadMatrixFromStream(reader);
  if (r != StreamResult::kOk) return r;
  childWord = in.U32();
  if (!in.ok()) return StreamResult::kTruncated;
  r = ReadPathsFromStream(reader, key, word1, word2);
  if (r != StreamResult::kOk) return r;
  // Needs both the matrix and the outline, since the nodes were read in local coordinates; the
  // bounds follow from the result and so come last.
  ReapplyMatrix(kTransformSkipAncestors);
  UpdateBounds();
  // A score type is turned into a cut with a dash. This has to come after the attributes, whose
  // reading sets the custom stroke anew and would undo it; a dash from the stream is replaced.
  if (cutDrawType_ == kCutDrawScore) {
    cutDrawType_ = kCutDrawCut;
    rare_.Set(&TDW_ObjectRareState::customStroke, TDW_DashStyleList::Instance().GetAt(1));  // the built-in 6/6 dash
  }
  return StreamResult::kOk;
}

// The child word is dropped, so a kind that doesn't override this reads no children, and any child
// records remain unread in the stream.
StreamResult CDW_KoltObject::ReadFromStream(CDW_BitReader& reader, std::int32_t key) {
  std::uint32_t childWord = 0, word1 = 0;
  return ReadOwnRecord(reader, key, childWord, word1);
}

// The base answers unsupported without reading anything, so the reader's position doesn't move.
StreamResult CDW_KoltObject::ReadFromLegacyStream(CDW_BitReader& /*reader*/, std::int32_t /*key*/) {
  return StreamResult::kUnsupported;
}

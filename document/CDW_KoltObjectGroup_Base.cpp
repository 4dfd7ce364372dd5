// CDW_KoltObjectGroup_Base: attribute operations forwarded to the children, mixed-value getters.
#include <vector>

#include "base/CDW_BitReader.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltPageGrouping.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_Pen.h"

namespace {
// The container getter: 1 without children, 2 as soon as a child answers 2 or differs from the
// first child, otherwise 0 with the first child's value.
template <typename T, typename Get, typename Differs>
int MixedValue(const std::vector<CDW_KoltObject*>& children, T& out, Get get, Differs differs) {
  // The first child writes straight into out, so out holds its value even when the answer is 2,
  // and stays untouched when there are no children. Widths 1, 1, 2 give answer 2 with out at 1,
  // found at the third child.
  if (children.empty()) return 1;
  if (get(*children.front(), out) == 2) return 2;
  for (std::size_t i = 1; i < children.size(); ++i) {
    T value{};
    if (get(*children[i], value) == 2 || differs(out, value)) return 2;
  }
  return 0;
}

// Doubles are compared exactly, with no tolerance: 0.1 + 0.2 against 0.3 counts as different.
// Written as the negation of ==, it also makes a NaN differ from everything, itself included.
template <typename T>
bool NotEqual(const T& a, const T& b) {
  return !(a == b);
}

// Pointer results: two missing values count as equal (unless missingDiffers), a later present
// one while the first is missing makes the answer 2 and is reported.
template <typename T, typename Get, typename Differs>
int MixedPointer(const std::vector<CDW_KoltObject*>& children, const T*& out, Get get, Differs differs,
                 bool missingDiffers) {
  // Cleared first, so a container without children reports null and the tests below can rely on
  // null meaning that the first child has no value.
  out = nullptr;
  if (children.empty()) return 1;
  if (get(*children.front(), out) == 2) return 2;
  for (std::size_t i = 1; i < children.size(); ++i) {
    const T* value = nullptr;
    if (get(*children[i], value) == 2) return 2;
    if (value == nullptr) {
      // For the children (none, none) this goes on and ends in 0 when missingDiffers is false, but
      // gives 2 when it is true. For (present, none) it is 2 either way.
      if (missingDiffers || out != nullptr) return 2;
      continue;
    }
    if (out == nullptr) {
      out = value;
      return 2;
    }
    if (differs(*out, *value)) return 2;
  }
  return 0;
}

template <typename F>
bool AllTrue(const std::vector<CDW_KoltObject*>& children, F f) {
  bool all = true;
  // The call stands left of && so that it runs for every child. Swapped round, the first refusal
  // would keep the remaining children from getting the value. Results true, false, true give false
  // after three calls; no children give true.
  for (CDW_KoltObject* c : children) all = f(*c) && all;
  return all;
}
}  // namespace

// Base constructors run first, so a derived class such as the folder replaces this kind in its own
// constructor.
CDW_KoltObjectGroup_Base::CDW_KoltObjectGroup_Base() { kind_ = kKindGroup; }

CDW_KoltObjectGroup_Base::~CDW_KoltObjectGroup_Base() {
  std::vector<CDW_KoltObject*> children;
  // The list is emptied and each child's parent cleared before the child is deleted. A child that
  // detaches itself on the way out then finds no parent to call, and the list being walked cannot
  // change under the loop.
  children.swap(children_);
  for (CDW_KoltObject* child : children) {
    child->SetParent(nullptr);
    child->DeleteSelf();
  }
}

void CDW_KoltObjectGroup_Base::AddTag(std::int32_t tag, bool keep) {
  for (CDW_KoltObject* c : children_) c->AddTag(tag, keep);
}

void CDW_KoltObjectGroup_Base::ReversePaths() {
  for (CDW_KoltObject* c : children_) c->ReversePaths();
}
void CDW_KoltObjectGroup_Base::CloseOpenPaths() {
  for (CDW_KoltObject* c : children_) c->CloseOpenPaths();
}
void CDW_KoltObjectGroup_Base::RemoveInnerPaths() {
  for (CDW_KoltObject* c : children_) c->RemoveInnerPaths();
}

// ---- getters ------------------------------------------------------------------------------

#define KOLT_MIXED_GETTER(Name, Type)                                                                 \
  int CDW_KoltObjectGroup_Base::Name(Type& out) const {                                               \
    return MixedValue(children_, out, [](const CDW_KoltObject& c, Type& v) { return c.Name(v); },   \
                      NotEqual<Type>);                                                                \
  }

// Each line below defines one getter that asks every child through the getter of the same name.
// The call is virtual, so a nested container first works out the answer for its own children, and
// a 2 from it makes this container mixed as well.
KOLT_MIXED_GETTER(GetFillColor, std::uint32_t)
KOLT_MIXED_GETTER(GetFillType, std::int32_t)
KOLT_MIXED_GETTER(GetStrokeColor, std::uint32_t)
KOLT_MIXED_GETTER(GetStrokeType, std::int32_t)
KOLT_MIXED_GETTER(GetStrokeWidth, double)
KOLT_MIXED_GETTER(GetFillAlpha, double)
KOLT_MIXED_GETTER(GetStrokeAlpha, double)
KOLT_MIXED_GETTER(GetStrokeCap, std::int32_t)
KOLT_MIXED_GETTER(GetStrokeJoin, std::int32_t)
KOLT_MIXED_GETTER(GetStrokeMiter, double)
KOLT_MIXED_GETTER(GetCutDrawType, std::int32_t)
KOLT_MIXED_GETTER(GetStyle, std::int32_t)
KOLT_MIXED_GETTER(GetShadowSize, double)
KOLT_MIXED_GETTER(GetShadowDetail, double)
KOLT_MIXED_GETTER(GetShadowType, std::int32_t)
KOLT_MIXED_GETTER(GetWeld, bool)
KOLT_MIXED_GETTER(GetTool, std::int32_t)
#undef KOLT_MIXED_GETTER

int CDW_KoltObjectGroup_Base::GetGradient(const CDW_KoltGradient*& out) const {
  // The last argument makes a missing gradient count as a difference. Two children that both have
  // none therefore answer 2, while a single child without one can still answer 0 with a null
  // pointer.
  return MixedPointer(
      children_, out, [](const CDW_KoltObject& c, const CDW_KoltGradient*& v) { return c.GetGradient(v); },
      [](const CDW_KoltGradient& a, const CDW_KoltGradient& b) { return CDW_KoltGradient::IsDifferent(&a, &b); },
      true);
}

int CDW_KoltObjectGroup_Base::GetPen(const TDW_Pen*& out) const {
  // Pens are equal when their ids match; other fields are not looked at. Children that all lack a
  // pen count as equal.
  return MixedPointer(
      children_, out, [](const CDW_KoltObject& c, const TDW_Pen*& v) { return c.GetPen(v); },
      [](const TDW_Pen& a, const TDW_Pen& b) { return a.id != b.id; }, false);
}

int CDW_KoltObjectGroup_Base::GetPatternFillPtr(const TDW_ObjectRecord*& out) const {
  return MixedPointer(
      children_, out, [](const CDW_KoltObject& c, const TDW_ObjectRecord*& v) { return c.GetPatternFillPtr(v); },
      [](const TDW_ObjectRecord& a, const TDW_ObjectRecord& b) { return a.IsDifferent(b); }, false);
}

// ---- setters ------------------------------------------------------------------------------

void CDW_KoltObjectGroup_Base::SetFillColor(std::uint32_t color) {
  for (CDW_KoltObject* c : children_) c->SetFillColor(color);
}
void CDW_KoltObjectGroup_Base::SetFillType(std::int32_t type) {
  for (CDW_KoltObject* c : children_) c->SetFillType(type);
}
void CDW_KoltObjectGroup_Base::SetStrokeColor(std::uint32_t color) {
  for (CDW_KoltObject* c : children_) c->SetStrokeColor(color);
}
void CDW_KoltObjectGroup_Base::SetStrokeType(std::int32_t type) {
  for (CDW_KoltObject* c : children_) c->SetStrokeType(type);
}
bool CDW_KoltObjectGroup_Base::SetGradient(const CDW_KoltGradient* g, const double* bounds) {
  // What the children return is dropped and the answer is true, as in the pattern and settings
  // setters below. SetStrokeWidth, the alpha setters and SetStrokeMiter do report a child's
  // refusal.
  for (CDW_KoltObject* c : children_) c->SetGradient(g, bounds);
  return true;
}
void CDW_KoltObjectGroup_Base::SetGradientGeometry(double x1, double y1, double x2, double y2) {
  for (CDW_KoltObject* c : children_) c->SetGradientGeometry(x1, y1, x2, y2);
}
void CDW_KoltObjectGroup_Base::SetPen(const TDW_Pen* pen) {
  for (CDW_KoltObject* c : children_) c->SetPen(pen);
}
void CDW_KoltObjectGroup_Base::SetStrokeCap(std::int32_t cap) {
  for (CDW_KoltObject* c : children_) c->SetStrokeCap(cap);
}
void CDW_KoltObjectGroup_Base::SetStrokeJoin(std::int32_t join) {
  for (CDW_KoltObject* c : children_) c->SetStrokeJoin(join);
}
void CDW_KoltObjectGroup_Base::SetCutDrawType(std::int32_t type) {
  for (CDW_KoltObject* c : children_) c->SetCutDrawType(type);
}
bool CDW_KoltObjectGroup_Base::SetPatternFill(const TDW_ObjectRecord* record) {
  for (CDW_KoltObject* c : children_) c->SetPatternFill(record);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetRhinestoneSettings(const TDW_ObjectRecord* s, bool rebuild) {
  for (CDW_KoltObject* c : children_) c->SetRhinestoneSettings(s, rebuild);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetLatticeSettings(const TDW_ObjectRecord* s, bool rebuild) {
  for (CDW_KoltObject* c : children_) c->SetLatticeSettings(s, rebuild);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetLineFillSettings(const TDW_ObjectRecord* s, bool rebuild) {
  for (CDW_KoltObject* c : children_) c->SetLineFillSettings(s, rebuild);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetPierceSettings(const TDW_ObjectRecord* s, bool rebuild) {
  for (CDW_KoltObject* c : children_) c->SetPierceSettings(s, rebuild);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetStrokeWidth(double width) {
  return AllTrue(children_, [&](CDW_KoltObject& c) { return c.SetStrokeWidth(width); });
}
bool CDW_KoltObjectGroup_Base::SetFillAlpha(double alpha) {
  return AllTrue(children_, [&](CDW_KoltObject& c) { return c.SetFillAlpha(alpha); });
}
bool CDW_KoltObjectGroup_Base::SetStrokeAlpha(double alpha) {
  return AllTrue(children_, [&](CDW_KoltObject& c) { return c.SetStrokeAlpha(alpha); });
}
bool CDW_KoltObjectGroup_Base::SetStrokeMiter(double miter) {
  return AllTrue(children_, [&](CDW_KoltObject& c) { return c.SetStrokeMiter(miter); });
}
bool CDW_KoltObjectGroup_Base::SetShadowSize(double size) {
  for (CDW_KoltObject* c : children_) c->SetShadowSize(size);
  // The container's matrix is set again, unchanged, once every child has the new size. The call is
  // virtual: in a folder it reaches the children's ApplyMatrixToPaths. SetShadowDetail, SetStyle,
  // SetShadowType and SetCustomStroke end the same way.
  SetMatrix(matrix_, 0);
  return true;
}
bool CDW_KoltObjectGroup_Base::SetShadowDetail(double value) {
  for (CDW_KoltObject* c : children_) c->SetShadowDetail(value);
  SetMatrix(matrix_, 0);
  return true;
}

bool CDW_KoltObjectGroup_Base::SetStyle(std::int32_t style, bool rebuild) {
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  bool ok = true;
  // In a text-and-path pair only the text takes the style; the path it follows keeps its own.
  // SetShadowType makes the same split.
  if (GetTextPathPair(this, text, path)) {
    ok = text->SetStyle(style, rebuild);
  } else {
    // As in AllTrue, the call comes before ok so that a refusal does not stop the remaining
    // children.
    for (CDW_KoltObject* c : children_) ok = c->SetStyle(style, rebuild) && ok;
  }
  SetMatrix(matrix_, 0);
  return ok;
}

bool CDW_KoltObjectGroup_Base::SetShadowType(std::int32_t type, bool rebuild) {
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  bool ok = true;
  if (GetTextPathPair(this, text, path)) {
    ok = text->SetShadowType(type, rebuild);
  } else {
    for (CDW_KoltObject* c : children_) ok = c->SetShadowType(type, rebuild) && ok;
  }
  SetMatrix(matrix_, 0);
  return ok;
}

void CDW_KoltObjectGroup_Base::SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash) {
  for (CDW_KoltObject* c : children_) c->SetCustomStroke(style, rebuildDash);
  SetMatrix(matrix_, 0);
}

void CDW_KoltObjectGroup_Base::SetWeld(bool weld) {
  // The container keeps a copy for itself, although GetWeld answers from the children alone. The
  // text-and-path group reads this field when it clones itself.
  weld_ = weld;
  for (CDW_KoltObject* c : children_) c->SetWeld(weld);
}

void CDW_KoltObjectGroup_Base::SetTool(std::int32_t tool) {
  rare_.SetValue(&TDW_ObjectRareState::tool, tool);
  for (CDW_KoltObject* c : children_) c->SetTool(tool);
}

bool CDW_KoltObjectGroup_Base::HasRhinestones() const {
  for (const CDW_KoltObject* c : children_) {
    if (c->HasRhinestones()) return true;
  }
  return false;
}

// ---- stream -------------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltObjectGroup_Base::NewStreamChild(std::uint8_t kind) {
  switch (kind) {
    case kKindFolder:
      return new CDW_KoltObjectGroupFolder;
    case kKindImage: {
      // Images are made through a registered function. Without one the result is null, which
      // ReadContainerFromStream turns into kUnsupported.
      auto create = ObjectServices().createImageObject;
      return create != nullptr ? create() : nullptr;
    }
    case kKindGroup:
      return new CDW_KoltObjectGroup;
    default:
      // Any kind byte not listed above is read as a shape, so the byte alone never causes a
      // refusal here.
      return new CDW_KoltObjectShape;
  }
}

CDW_KoltObject* CDW_KoltObjectGroup_Base::CloneChildrenInto(CDW_KoltObject* copy, int flags, int attrFlags) const {
  if ((flags & kCloneKeepId) != 0) copy->SetId(id_);
  // A duplicated clip group stays a clip group: the key goes with every copy.
  copy->SetGroupKey(rare_.Get().groupKey);
  if ((attrFlags & kAttrNames) != 0) {
    copy->SetName(name_);
    copy->SetLibraryName(libraryName_);
  }
  if ((attrFlags & kAttrLayerFlags) != 0) {
    copy->SetVisible(visible_);
    copy->SetLocked(locked_);
    copy->SetExpanded(expanded_);
    copy->SetLayerColorRecursive(layerColor_);
  }
  for (const CDW_KoltObject* c : children_) copy->AddChild(c->Clone(flags, attrFlags));
  return copy;
}

void CDW_KoltObjectGroup_Base::MoveChildrenTo(CDW_KoltObjectGroup_Base& other) {
  kolt_grouping::MoveChildren(*this, other);
}

StreamResult CDW_KoltObjectGroup_Base::ReadContainerFromStream(CDW_BitReader& reader, std::int32_t key) {
  // The counter is held by reference and shared by all nested calls, since a child container comes
  // back into this method through its own ReadFromStream. The limit keeps deeply nested data from
  // exhausting the call stack.
  int& depth = StreamDepth();
  if (depth >= kMaxStreamDepth) return StreamResult::kDamaged;
  // The destructor lowers the counter on every way out, including the early returns below.
  // Otherwise one failed read would leave less depth for the next.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& v) : d(v) { ++d; }
    ~DepthGuard() { --d; }
  } guard(depth);

  std::uint32_t childWord = 0, word1 = 0;
  StreamResult r = ReadOwnRecord(reader, key, childWord, word1);
  if (r != StreamResult::kOk) return r;
  // The count is not stored plainly: it is decoded from childWord with the key and word1, so the
  // container's own record has to be read first.
  const std::uint32_t count = DecodeChildCount(childWord, key, word1);
  // The smallest child record is well above 64 bytes (header, attributes, matrix, outline);
  // a count the remaining data cannot hold is damage, not a reason to loop.
  constexpr std::uint32_t kMinChildRecord = 1 + 4 + 2 + 4 + 3 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 2 + 2 + 4 + 72 + 4 + 18;
  // The sum above is 141 bytes, so 1000 children need at least 141000. The product is formed in 64
  // bits because a count of 40000000 gives 5640000000, which would wrap in 32 bits and could pass
  // the test.
  if (static_cast<std::uint64_t>(count) * kMinChildRecord > reader.GetRemaining()) {
    // A file-backed reader may hold only part of its data: load what the count claims first.
    const std::uint64_t need = static_cast<std::uint64_t>(count) * kMinChildRecord;
    while (reader.GetRemaining() < need) {
      // Worked out anew each round, as one call may deliver less than was asked for. The upper
      // limit keeps the cast to int from overflowing, and a result of 0 or less means no more data
      // is coming.
      const std::uint64_t missing = need - reader.GetRemaining();
      if (missing > 0x7FFFFFFF || reader.ReadMoreBytes(static_cast<int>(missing)) <= 0) {
        return StreamResult::kDamaged;
      }
    }
  }
  // Children are appended together with one bounds update; on an early return the ones read so
  // far still join the container, which owns and frees them.
  std::vector<CDW_KoltObject*> children;
  // Reserving is left until the count has been checked against the data, so a damaged count cannot
  // ask for a huge block of memory.
  children.reserve(count);
  r = StreamResult::kOk;
  for (std::uint32_t i = 0; i < count && r == StreamResult::kOk; ++i) {
    // The kind byte needs at least one byte in the buffer, so more is requested when it has run
    // dry.
    if (reader.GetRemaining() < 1 && reader.ReadMoreBytes(1) <= 0) {
      r = StreamResult::kTruncated;
      break;
    }
    const std::uint8_t kind = reader.ReadUInt8();
    CDW_KoltObject* child = NewStreamChild(kind);
    // Reading stops here instead of going on to the next child, because no record length is known
    // by which this one could be skipped.
    if (child == nullptr) {
      r = StreamResult::kUnsupported;
      break;
    }
    r = child->ReadFromStream(reader, key);
    if (r != StreamResult::kOk) {
      // The failed child is not in the list yet, so nobody else would free it. Children read
      // before it stay in the list and are still appended below.
      child->DeleteSelf();
      break;
    }
    children.push_back(child);
  }
  AppendChildrenDeferred(children);
  return r;
}

// The container never adds itself; each child decides for itself, so nested containers are walked
// depth first in list order. Results are appended and out is not cleared, which lets one list
// gather from several calls. The collectors below work alike.
void CDW_KoltObjectGroup_Base::CollectIfCuttable(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfCuttable(out);
}
void CDW_KoltObjectGroup_Base::CollectIfPrintable(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfPrintable(out);
}
void CDW_KoltObjectGroup_Base::CollectIfStroked(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfStroked(out);
}
void CDW_KoltObjectGroup_Base::CollectIfFilled(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfFilled(out);
}
void CDW_KoltObjectGroup_Base::CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisibleImage(out);
}
void CDW_KoltObjectGroup_Base::CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisibleSkipImages(out, flags);
}
void CDW_KoltObjectGroup_Base::CollectIfVisible(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisible(out);
}

// CDW_KoltObject: the polymorphic base of every element of a design (groups, folders, shapes,
// glyphs, text, paths, images and the objects effects generate).
//
// Units: coordinates inside objects are internal units of 1/96 inch (y grows downwards);
// operations that take or return positions or sizes "in user units" work in inches.
// Matrices are row-vector 3x3 (a point is (x, y, 1) x M, translation in the third row).
// Ownership: an object owns its outline, children, pen record, gradient, settings records,
// pattern fill object, shadow outline, path guide, dash object and effect objects. Parent, page,
// source, followed guide, linked object, custom stroke and output links are plain pointers.
// Getter status: attribute getters write through an out-parameter and return 0 for one value,
// 1 for nothing to report (a container without children), 2 for mixed values.
// Threading: main thread only; nothing is locked. Every change bumps GlobalChangeCounter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/CDW_String.h"
#include "base/TDW_Matrix3x3.h"
#include "document/ChangeCounter.h"
#include "geometry/CDW_KoltPathList.h"

class CDW_BitReader;
class CDW_BitStream;
class CDW_DrawContext;
class CDW_KoltGradient;
class CDW_KoltObject;
class CDW_KoltObjectPath;
class CDW_KoltObjectShape;
class CDW_KoltPath;
class CDW_KoltPathList;
class CDW_KoltPathNode;
class TDW_CutColorJob;
class TDW_KoltPage;
class TDW_ObjectRecord;
class TDW_ObjectSelection;
struct TDW_DashStyle;
struct TDW_DrawStyle;
struct TDW_PathHit;
struct TDW_Pen;
struct TDW_SvgPathsOptions;

namespace svgtk {
class CDW_SvgFile;
class CDW_SvgObj;
}  // namespace svgtk

// Internal units per inch.
inline constexpr double UnitsPerInch = 96.0;

// Object kinds (the kind, not the class, is what most code tests).
enum ObjectKind : std::int32_t {
  kKindBase = 0,
  kKindGroup = 1,
  kKindShape = 2,
  kKindGlyph = 5,
  kKindHiliteBox = 6,
  kKindText = 8,
  kKindPath = 10,
  kKindRhinestone = 11,
  kKindImage = 13,
  kKindFolder = 16,
  kKindGroupPath = 17,
  kKindRoot = 18,
  kKindLinked = 19,
  kKindPierce = 20,
  kKindDash = 21,
  kKindCanvas = 22,
};

enum FillType : std::int32_t { kFillNone = 0, kFillColor = 1, kFillPattern = 2, kFillGradient = 3, kFillMixed = 4 };
enum StrokeType : std::int32_t { kStrokeNone = 0, kStrokeColor = 1, kStrokePen = 2, kStrokeMixed = 3 };
enum CutDrawType : std::int32_t {
  kCutDrawCut = 0,
  kCutDrawDraw = 1,
  kCutDrawScore = 2,
  kCutDrawPrintCutCut = 3,
  kCutDrawPrintCutPrint = 4,
  kCutDrawColorLayerKeyCut = 5,
  kCutDrawMixed = 6,
};
enum ObjectStyle : std::int32_t {
  kStyleNormal = 0,
  kStyleShadow = 1,
  kStyleBlackout = 2,
  kStyleShadowBlackout = 3,
  kStyleMixed = 4,
};
inline bool IsShadowStyle(std::int32_t style) { return style == kStyleShadow || style == kStyleShadowBlackout; }
enum ShadowType : std::int32_t { kShadowStraight = 0, kShadowRounded = 1, kShadowPointed = 2, kShadowMixed = 3 };
enum RotateType : std::int32_t { kRotateAngle = 0, kRotateSkew = 1, kRotateMixed = 2 };

// Transform flags.
enum TransformFlags : int {
  kTransformKeepPoints = 1,      // do not touch the points
  kTransformCommit = 2,          // commit
  kTransformStore = 4,           // store the result in the object matrix
  kTransformCommitOutline = 0x10,
  kTransformSkipAncestors = 0x20,  // skip the ancestor bounds update
};

// Attribute-transfer flags of CopyAttributesTo and of Clone's second argument.
enum AttributeFlags : int {
  kAttrStroke = 1,
  kAttrFill = 2,
  kAttrRhinestone = 4,
  kAttrLattice = 8,
  kAttrNames = 0x10,
  kAttrShadow = 0x20,
  kAttrStyle = 0x40,
  kAttrLayerFlags = 0x100,
  kAttrLineFill = 0x400,
  kAttrPierce = 0x800,
};

// Clone flags (first argument of Clone).
enum CloneFlags : int { kCloneGeometry = 1, kCloneKeepId = 2 };

// Effect flags of RemoveEffects and of the settings setters' shared rules.
enum EffectFlags : int {
  kEffectRhinestones = 1,
  kEffectLattice = 2,
  kEffectLineFill = 4,
  kEffectPierce = 8,
  kEffectAll = 0xF,
};

inline constexpr std::uint32_t kDefaultObjectColor = 0xFF888888u;

// A rectangle in internal units.
struct TDW_ObjectRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  void Widen(const TDW_ObjectRect& other);  // min of left/top, max of right/bottom
};

// Result of a binary object stream read.
enum class StreamResult { kOk, kTruncated, kDamaged, kUnsupported };

// While one lives (main thread), UpdateParentBounds and UpdateAncestorBounds only note the parent;
// each noted parent and its ancestors are brought up to date once, when the outermost batch ends.
// An edit of thousands of siblings would otherwise recompute their shared parent once per object.
class TDW_ParentBoundsBatch {
 public:
  TDW_ParentBoundsBatch();
  ~TDW_ParentBoundsBatch();
  TDW_ParentBoundsBatch(const TDW_ParentBoundsBatch&) = delete;
  TDW_ParentBoundsBatch& operator=(const TDW_ParentBoundsBatch&) = delete;
  // An object freed while a batch is open (a container its edit left empty) is not united at
  // the end.
  static void Forget(const CDW_KoltObject* object);
};

// An object's four layout matrices (text layout: width offset, rotation, path, sixth), identity
// until a layout sets one. Only laid-out objects (glyphs, their boxes) hold room for them: a
// traced page's shapes come by the ten thousand and never use them. Reading through a const
// object allocates nothing; the non-const index makes the room.
class TDW_LayoutMatrices {
 public:
  const TDW_Matrix3x3& operator[](int i) const { return (own_ != nullptr ? *own_ : Identities())[i & 3]; }
  TDW_Matrix3x3& operator[](int i) { return Own()[i & 3]; }
  TDW_Matrix3x3* begin() { return Own().data(); }
  TDW_Matrix3x3* end() { return Own().data() + 4; }
  // Identity again, without making room where there is none.
  void SetIdentity(int i) {
    if (own_ != nullptr) (*own_)[i & 3].SetIdentity();
  }
  void Reset() { own_.reset(); }

 private:
  using Four = std::array<TDW_Matrix3x3, 4>;
  static const Four& Identities() {
    static const Four identities{};
    return identities;
  }
  Four& Own() {
    if (own_ == nullptr) own_ = std::make_unique<Four>();
    return *own_;
  }
  std::unique_ptr<Four> own_;
};

// What only some objects use: the matrix a transform started from, the placement a shadow outline
// was made for, a group's extent, the effects' settings and outlines, and the links to guides,
// linked children and weld and crop partners. A traced page's shapes come by the ten thousand and
// never set them, so the room is made on the first write; until then reads give the defaults.
struct TDW_ObjectRareState {
  TDW_Matrix3x3 savedMatrix;
  TDW_Matrix3x3 shadowPlacement;
  double groupExtent[4] = {0, 0, 0, 0};  // min x, max x, min y, max y
  // Owned by the object.
  TDW_ObjectRecord* rhinestoneSettings = nullptr;
  TDW_ObjectRecord* latticeSettings = nullptr;
  TDW_ObjectRecord* lineFillSettings = nullptr;
  TDW_ObjectRecord* pierceSettings = nullptr;
  CDW_KoltObject* patternFillObject = nullptr;
  CDW_KoltObject* pathGuide = nullptr;
  CDW_KoltObject* dashObject = nullptr;
  CDW_KoltObject* rhinestoneObject = nullptr;
  CDW_KoltObjectShape* latticeObject = nullptr;
  CDW_KoltObjectShape* lineFillObject = nullptr;
  CDW_KoltObject* pierceObject = nullptr;
  // Not owned.
  CDW_KoltObject* followedGuide = nullptr;
  CDW_KoltObject* linkedObject = nullptr;
  CDW_KoltObject* weldPartner = nullptr;
  CDW_KoltObject* weldResult = nullptr;
  CDW_KoltObject* outputReplacement = nullptr;
  // Values few objects set; an imported page makes its shapes by the ten thousand without them.
  CDW_DrawContext* thumbnail = nullptr;  // owned, released through the drawing library
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  double shadowPointParam = 1.0;
  std::int32_t shadowType = kShadowRounded;
  std::int32_t latticeUpdateMode = 0;
  std::int32_t marker = 0;
  CDW_KoltObject* source = nullptr;  // not owned
  CDW_String sourcePath;             // a plain shape's file (CDW_KoltObjectShape)
  // Owned.
  CDW_KoltObjectShape* shadowObject = nullptr;
  TDW_Pen* pen = nullptr;
  // Not owned; the dash-style list owns it.
  const TDW_DashStyle* customStroke = nullptr;
  std::vector<std::int32_t> tags;
  double outsideExtent[4] = {0, 0, 0, 0};   // min x, max x, min y, max y
  double streamValues[4] = {1.0, 1.0, 1.0, 1.0};  // raw pair, scaled pair
  double refX = 0, refY = 0;  // user units
  std::int32_t groupKey = 0;
  std::int32_t tool = 0;
};

class TDW_ObjectRareStateBox {
 public:
  const TDW_ObjectRareState& Get() const { return own_ != nullptr ? *own_ : Defaults(); }
  TDW_ObjectRareState& Own() {
    if (own_ == nullptr) own_ = std::make_unique<TDW_ObjectRareState>();
    return *own_;
  }
  // A pointer field's write; clearing one that was never set makes no room.
  template <class T>
  void Set(T* TDW_ObjectRareState::*field, std::type_identity_t<T*> value) {
    if (value == nullptr && own_ == nullptr) return;
    Own().*field = value;
  }
  // A value field's write; writing the value it holds when there is no record makes no room.
  template <class T>
  void SetValue(T TDW_ObjectRareState::*field, const std::type_identity_t<T>& value) {
    if (own_ == nullptr && Defaults().*field == value) return;
    Own().*field = value;
  }
  // An element of an array field, by the same rule.
  template <class T, std::size_t N>
  void SetElement(T (TDW_ObjectRareState::*field)[N], std::size_t i, const std::type_identity_t<T>& value) {
    if (own_ == nullptr && (Defaults().*field)[i] == value) return;
    (Own().*field)[i] = value;
  }

 private:
  static const TDW_ObjectRareState& Defaults() {
    static const TDW_ObjectRareState defaults{};
    return defaults;
  }
  std::unique_ptr<TDW_ObjectRareState> own_;
};

class CDW_KoltObject : public CDW_KoltPathListOwner {
 public:
  CDW_KoltObject();
  CDW_KoltObject(const CDW_KoltObject&) = delete;
  CDW_KoltObject& operator=(const CDW_KoltObject&) = delete;
  // Runs Reset and frees the object's own records. Children are not deleted here: containers
  // delete theirs in their own destructor; others call RemoveAllChildren(true) first.
  virtual ~CDW_KoltObject();
  virtual void DeleteSelf() { delete this; }

  // ---- Process-wide state -----------------------------------------------------------------
  static std::int32_t PeekNextObjectId();
  // Moves the id counter up to next (never down), so that ids read from a file stay unique.
  static void RaiseNextObjectId(std::int32_t next);
  static void SetDefaultShadowSize(double size);
  static double GetDefaultShadowSize();
  static void SetDefaultKeepAspectRatio(bool keep);
  static bool GetDefaultKeepAspectRatio();
  static void SetDefaultFillAlpha(double alpha);  // clamped to 0..1
  static double GetDefaultFillAlpha();
  static void SetCanvasZoom(double zoom);
  static double GetCanvasZoom();
  static void SetOutputResolution(double x, double y);
  static void GetOutputResolution(double& x, double& y);
  static void SetMatPixelOrigin(int x, int y);
  static void GetMatPixelOrigin(double& x, double& y);
  static double GetLineHitExtra() { return 1.0; }
  static bool IsContainerKind(std::int32_t kind);
  static bool KindHasVectorOutline(std::int32_t kind);

  // ---- Identity and plain fields ----------------------------------------------------------
  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  const CDW_String& GetName() const { return name_; }
  void SetName(const CDW_String& text) { name_ = text; }
  const CDW_String& GetLibraryName() const { return libraryName_; }
  void SetLibraryName(const CDW_String& text) { libraryName_ = text; }
  CDW_KoltPathList* GetPathList() const { return paths_; }
  const std::vector<std::int32_t>& GetTags() const { return rare_.Get().tags; }
  std::int32_t GetOrderNumber() const { return orderNumber_; }
  void SetOrderNumber(std::int32_t n) { orderNumber_ = n; }
  TDW_KoltPage* GetPage() const { return page_; }
  void SetPageRecursive(TDW_KoltPage* page);
  std::uint32_t GetLayerColor() const { return layerColor_; }
  void SetLayerColorRecursive(std::uint32_t color);
  bool GetPermGroup() const { return permGroup_; }
  void SetPermGroup(bool b) { permGroup_ = b; }
  bool IsExpanded() const { return expanded_; }
  void SetExpanded(bool b);
  bool IsThumbnailDirty() const { return thumbnailDirty_; }
  void SetThumbnailDirty(bool b) { thumbnailDirty_ = b; }
  bool IsOutsideArea() const { return outsideArea_; }
  void GetOutsideAreaExtent(double& minX, double& maxX, double& minY, double& maxY) const;
  void SetOutsideArea(bool outside) { outsideArea_ = outside; }
  // Output links the output set leaves on its sources (not owned; valid while the set keeps its
  // results). The weld link is the united shape standing for this object's weld cluster, else the
  // self link of a weld-marked object that overlapped no other; setting one clears the other.
  CDW_KoltObject* GetWeldLink() const {
    return rare_.Get().weldPartner != nullptr ? rare_.Get().weldPartner : rare_.Get().weldResult;
  }
  void SetWeldLink(CDW_KoltObject* link, bool self) {
    rare_.Set(&TDW_ObjectRareState::weldPartner, self ? nullptr : link);
    rare_.Set(&TDW_ObjectRareState::weldResult, self ? link : nullptr);
  }
  // The part of this object inside the output area.
  CDW_KoltObject* GetCropResult() const { return rare_.Get().outputReplacement; }
  void SetCropResult(CDW_KoltObject* result) { rare_.Set(&TDW_ObjectRareState::outputReplacement, result); }
  // Layer thumbnail: 0 for a size means 26 pixels. The cached context is redrawn when the object
  // changed; null when the drawing library is not registered. The object owns the context.
  CDW_DrawContext* GetThumbnail(int width, int height);
  void DrawThumbnail(CDW_DrawContext& target, int x, int y);
  void DropThumbnail();
  std::int32_t GetLatticeUpdateMode() const { return rare_.Get().latticeUpdateMode; }
  void SetLatticeUpdateMode(std::int32_t m) { rare_.SetValue(&TDW_ObjectRareState::latticeUpdateMode, m); }
  bool IsBlackoutDone() const { return blackoutDone_; }
  void SetBlackoutDone(bool b) { blackoutDone_ = b; }
  double GetUnitFactor() const { return unitFactor_; }
  std::int32_t GetMarker() const { return rare_.Get().marker; }
  void GetStreamValues(double out[4]) const;
  CDW_KoltObject* GetSource() const { return rare_.Get().source; }
  void SetSource(CDW_KoltObject* source) { rare_.Set(&TDW_ObjectRareState::source, source); }
  // The path guide a text object laid along a path follows (a CDW_KoltObjectPath; not owned).
  CDW_KoltObject* GetFollowedGuide() const { return rare_.Get().followedGuide; }
  void SetFollowedGuide(CDW_KoltObject* guide) { rare_.Set(&TDW_ObjectRareState::followedGuide, guide); }
  CDW_KoltObject* GetLinkedObject() const { return rare_.Get().linkedObject; }
  const TDW_Matrix3x3& GetObjectMatrix() const { return matrix_; }
  const TDW_Matrix3x3& GetLayoutMatrix(int index) const { return std::as_const(layoutMatrices_)[index]; }
  void SetLayoutMatrix(int index, const TDW_Matrix3x3& m) { layoutMatrices_[index & 3] = m; }
  double GetLayoutValue() const { return layoutValue_; }
  void SetLayoutValue(double v) { layoutValue_ = v; }
  const TDW_Matrix3x3& GetSavedMatrix() const { return rare_.Get().savedMatrix; }
  const TDW_ObjectRect& GetBounds() const { return bounds_; }
  const TDW_ObjectRect& GetControlBounds() const { return controlBounds_; }
  void SetBoundsRects(const TDW_ObjectRect& bounds, const TDW_ObjectRect& control);
  bool IsLocked() const { return locked_; }
  bool IsTextGroup() const { return kind_ == kKindText; }

  // Owned records and generated objects (Part of the effects code; read here for transfers).
  CDW_KoltObjectShape* GetShadowObject() const { return rare_.Get().shadowObject; }
  void SetShadowObject(CDW_KoltObjectShape* shadow);  // takes ownership, deletes the previous
  // The guide path (a CDW_KoltObjectPath) while this object guides a group path; owned.
  CDW_KoltObject* GetPathGuide() const { return rare_.Get().pathGuide; }
  void SetPathGuide(CDW_KoltObject* guide);  // takes ownership, deletes the previous
  CDW_KoltObject* GetRhinestoneObject() const { return rare_.Get().rhinestoneObject; }
  CDW_KoltObjectShape* GetLatticeObject() const { return rare_.Get().latticeObject; }
  CDW_KoltObjectShape* GetLineFillObject() const { return rare_.Get().lineFillObject; }
  CDW_KoltObject* GetPierceObject() const { return rare_.Get().pierceObject; }
  CDW_KoltObject* GetDashObject() const { return rare_.Get().dashObject; }
  CDW_KoltObject* GetPatternFillObject() const { return rare_.Get().patternFillObject; }
  const TDW_ObjectRecord* GetRhinestoneSettingsPtr() const { return rare_.Get().rhinestoneSettings; }
  const TDW_ObjectRecord* GetLatticeSettingsPtr() const { return rare_.Get().latticeSettings; }
  const TDW_ObjectRecord* GetLineFillSettingsPtr() const { return rare_.Get().lineFillSettings; }
  const TDW_ObjectRecord* GetPierceSettingsPtr() const { return rare_.Get().pierceSettings; }
  const TDW_Pen* GetPenPtr() const { return rare_.Get().pen; }
  const CDW_KoltGradient* GetGradientPtr() const { return gradient_; }

  // ---- Lifetime and reset -----------------------------------------------------------------
  // Clears tags, outline, generated objects, settings, pen, gradient, blackout-done and selected
  // flags, the matrix and the linked object. Children, name, attributes, bounds and id remain.
  virtual void Reset();
  virtual void MarkModified();
  virtual void ResetIfRequested(int unused, bool doIt);

  // ---- Attributes (Part of this file: CDW_KoltObjectAttributes.cpp) -----------------------
  virtual int GetFillColor(std::uint32_t& out) const;
  virtual void SetFillColor(std::uint32_t color);
  virtual int GetFillType(std::int32_t& out) const;
  virtual void SetFillType(std::int32_t type);
  int GetStrokeColor(std::uint32_t& out) const override;
  virtual void SetStrokeColor(std::uint32_t color);
  virtual int GetStrokeType(std::int32_t& out) const;
  virtual void SetStrokeType(std::int32_t type);
  // out receives the object's gradient (not a copy), or null.
  virtual int GetGradient(const CDW_KoltGradient*& out) const;
  // Null deletes the gradient and answers false; otherwise copies g, fits it to bounds when given
  // (left, top, right, bottom, internal units). False when no gradient can be created.
  virtual bool SetGradient(const CDW_KoltGradient* g, const double* bounds);
  virtual void SetGradientGeometry(double x1, double y1, double x2, double y2);
  // out receives the object's pen record (not a copy), or null.
  virtual int GetPen(const TDW_Pen*& out) const;
  virtual void SetPen(const TDW_Pen* pen);
  virtual int GetStrokeWidth(double& out) const;
  virtual bool SetStrokeWidth(double width);
  virtual int GetFillAlpha(double& out) const;
  virtual bool SetFillAlpha(double alpha);
  virtual int GetStrokeAlpha(double& out) const;
  virtual bool SetStrokeAlpha(double alpha);
  virtual int GetStrokeCap(std::int32_t& out) const;
  virtual void SetStrokeCap(std::int32_t cap);
  virtual int GetStrokeJoin(std::int32_t& out) const;
  virtual void SetStrokeJoin(std::int32_t join);
  virtual int GetStrokeMiter(double& out) const;
  virtual bool SetStrokeMiter(double miter);
  virtual int GetCutDrawType(std::int32_t& out) const;
  virtual void SetCutDrawType(std::int32_t type);

  // Style and shadow. rebuild asks for the outlines of the new style: a shadow outline made by
  // the registered shadow builder (an existing one is kept), inner contours marked for blackout;
  // then the own matrix is applied again. A style without shadow drops the shadow outline. False
  // when a shadow outline was wanted but the builder is missing or failed.
  virtual int GetStyle(std::int32_t& out) const;
  virtual bool SetStyle(std::int32_t style, bool rebuild);
  virtual int GetShadowType(std::int32_t& out) const;
  virtual bool SetShadowType(std::int32_t type, bool rebuild);
  virtual int GetShadowSize(double& out) const;  // user units
  virtual bool SetShadowSize(double size);
  virtual int GetShadowDetail(double& out) const;
  virtual bool SetShadowDetail(double value);
  double GetShadowSizeInternal() const { return shadowSize_ * UnitsPerInch; }
  // Makes the shadow outline through the registered builder, placed by the product of the
  // ancestors' matrices. Nothing (true) when one exists or the own outline has no nodes; false
  // without a builder or when it gave nothing.
  virtual bool BuildShadow();
  // Marks the inner contours of the shadow outline (onShadow, built when missing) or of the own
  // outline. Nothing while blackout-done is set.
  virtual void BuildBlackout(bool onShadow);
  // The shadow outline again when the placement (GetPlacementMatrix) now scales, turns or skews
  // the object otherwise than when the outline was made, so that it keeps the page distance of
  // its size after a resize, a turn or a group matrix applied later; a move keeps the outline. A
  // container refreshes its members'. True when an outline was made again.
  bool RefreshShadowPlacement();
  // The shadow outline, when there is one, becomes the own outline (outer contours only for the
  // blackout styles) and the style becomes normal. Returns the former style (0: nothing done).
  virtual int RemoveStyle();

  // Custom stroke (not owned; the dash-style list owns it).
  const TDW_DashStyle* GetCustomStroke() const { return rare_.Get().customStroke; }
  bool HasCustomStroke() const { return rare_.Get().customStroke != nullptr; }
  // rebuildDash: a new dash object is cut from the outline for a style that is not solid (also
  // when the style is the one held, whose lengths may have changed).
  virtual void SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash);
  // For output (CDW_KoltObjectDash.cpp): unless welded or outside the area, an object with a style
  // that is not solid gets a new dash object, and out (when given) one more the caller owns;
  // true then. Otherwise the dash object is dropped and the answer is false.
  bool CollectDashObjects(std::vector<CDW_KoltObject*>* out);
  // The dash object or null; with detach the object forgets it and the caller owns it.
  CDW_KoltObject* TakeDashObject(bool detach);

  // Effect settings: copies of the records are stored (null removes them) after the effects that
  // cannot stand beside this one are removed; rebuild builds the effect object through the
  // registered builder (without one the settings are kept and nothing is built). False only when a
  // rhinestone build failed.
  virtual bool SetRhinestoneSettings(const TDW_ObjectRecord* settings, bool rebuild);
  virtual const TDW_ObjectRecord* GetRhinestoneSettings() const { return rare_.Get().rhinestoneSettings; }
  virtual bool SetLatticeSettings(const TDW_ObjectRecord* settings, bool rebuild);
  virtual const TDW_ObjectRecord* GetLatticeSettings() const { return rare_.Get().latticeSettings; }
  virtual bool SetLineFillSettings(const TDW_ObjectRecord* settings, bool rebuild);
  virtual const TDW_ObjectRecord* GetLineFillSettings() const { return rare_.Get().lineFillSettings; }
  virtual bool SetPierceSettings(const TDW_ObjectRecord* settings, bool rebuild);
  virtual const TDW_ObjectRecord* GetPierceSettings() const { return rare_.Get().pierceSettings; }
  virtual bool HasRhinestones() const { return rare_.Get().rhinestoneObject != nullptr; }
  // A copy of the record becomes the object's pattern fill; false without the pattern service.
  virtual bool SetPatternFill(const TDW_ObjectRecord* record);
  virtual int GetPatternFillPtr(const TDW_ObjectRecord*& out) const;

  // ---- Effects (CDW_KoltObjectEffects.cpp) ------------------------------------------------
  // Each effect object made again from its settings through the registered builders (with
  // children: in every child). A missing builder leaves the settings without an object.
  virtual void RebuildEffects();
  // With settings: laid out into the existing object or a new one; without settings an existing
  // object is laid out again from what it carries.
  void RebuildRhinestones();
  // By the lattice update mode when a lattice object exists: 0 keeps it, 1 moves it to this
  // object's position and sets the mode back to 0, others build it anew.
  void RebuildLattice();
  void RebuildLineFill();
  void RebuildPierce();
  // flags: EffectFlags. Settings and objects go, in every child first.
  virtual void RemoveEffects(int flags);
  // Any effect object here or in a child.
  virtual bool HasEffects() const;
  void SetLatticeUpdateModeRecursive(std::int32_t mode);
  // The contours this object cuts, in list (emptied first; they stay owned by their objects):
  // an effect object's, else the shadow or own outline as the style asks.
  virtual void CollectCutPaths(CDW_KoltPathListReference& list);

  // Flags.
  virtual bool IsSelected() const;
  virtual void SetSelected(bool selected, bool recursive);
  virtual bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  virtual void ToggleVisible();
  virtual void SetLocked(bool locked);
  virtual void ToggleLocked();
  virtual int GetGroupKey(std::int32_t& out) const;
  virtual void SetGroupKey(std::int32_t key);
  virtual int GetWeld(bool& out) const;
  virtual void SetWeld(bool weld);
  virtual int GetTool(std::int32_t& out) const;
  virtual void SetTool(std::int32_t tool);
  virtual int GetRotateType(std::int32_t& out) const;
  virtual void SetRotateType(std::int32_t type) { rotateType_ = type; }
  virtual bool GetKeepAspectRatio() const { return keepAspectRatio_; }
  virtual void SetKeepAspectRatio(bool keep) { keepAspectRatio_ = keep; }
  virtual void SetMarker(std::int32_t marker) { rare_.SetValue(&TDW_ObjectRareState::marker, marker); }

  // ---- Tree (CDW_KoltObjectTree.cpp) ------------------------------------------------------
  CDW_KoltObject* GetParent() const { return parent_; }
  virtual void SetParent(CDW_KoltObject* parent) { parent_ = parent; }
  const std::vector<CDW_KoltObject*>& GetChildren() const { return children_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  // The child is owned by this object afterwards. True also when it already was a child.
  virtual bool InsertChild(CDW_KoltObject* child, int index);
  virtual bool AddChild(CDW_KoltObject* child);
  // For readers that build a container from many children: appends them in order, owned by this
  // object afterwards, with one bounds update at the end instead of one per child (AddChild
  // recomputes the whole container each time). The resulting tree, bounds and ancestor bounds
  // are those that AddChild for each child in turn gives. Null entries and objects that already
  // are children are skipped. Returns the number of children appended.
  int AppendChildrenDeferred(const std::vector<CDW_KoltObject*>& children);
  // Inserts the run at index (clamped to the list) in list order, shifting the later children once:
  // the tree, bounds and ancestor bounds are those that InsertChild(child, index) for each child
  // of the run from the last to the first gives. Null entries and objects that already are
  // children are skipped. Returns the number of children inserted.
  int InsertChildrenDeferred(const std::vector<CDW_KoltObject*>& children, int index);
  // Detaches (baking in the ancestors' matrices) or deletes the child. outIndex may be null.
  virtual bool RemoveChild(CDW_KoltObject* child, bool deleteIt, int* outIndex);
  // RemoveChild for each listed child, with one bounds update at the end instead of one per child.
  // Entries that are not children are skipped. Returns the number removed. bakeIn false keeps the
  // detached children's matrices and points as they are: only for children whose ancestors all have
  // the identity matrix and whose points are placed as their matrices say (baking in the identity
  // would write the same bits).
  int RemoveChildrenDeferred(const std::vector<CDW_KoltObject*>& children, bool deleteThem, bool bakeIn = true);
  virtual bool RemoveFromParent();
  // new takes old's place; old is detached and owned by the caller.
  virtual bool ReplaceChild(CDW_KoltObject* oldChild, CDW_KoltObject* newChild);
  virtual void RemoveAllChildren(bool deleteThem);
  virtual void RemoveEmptyContainers(bool deleteThem);
  virtual int IndexOfChild(const CDW_KoltObject* obj) const;
  virtual CDW_KoltObject* ChildAt(int index) const;
  virtual CDW_KoltObject* FindChildById(std::int32_t id, int* outIndex) const;
  virtual void ChildIndexAndCount(const CDW_KoltObject* obj, int& index, int& count) const;
  CDW_KoltObject* PreviousSibling(int* outIndex) const;

  CDW_KoltObject* GetTopLevelAncestor() const;
  CDW_KoltObject* GetTopmostGroup() const;
  CDW_KoltObject* GetFolder() const;
  int Depth() const;

  // Z-order within the parent; each successful move bumps the change counter once.
  virtual void BringToFront();
  virtual void BringForward();
  virtual void SendBackward();
  virtual void SendToBack();

  // Tags (0 is never stored).
  virtual bool HasTags() const;
  virtual void AddTag(std::int32_t tag, bool keep);
  virtual void RemoveTag(std::int32_t tag);
  virtual void CollectTags(std::vector<std::int32_t>& out, bool recursive) const;
  void MergeTagsFrom(const CDW_KoltObject& other);
  void SetTags(const std::vector<std::int32_t>& tags) {
    if (!tags.empty() || !rare_.Get().tags.empty()) rare_.Own().tags = tags;
  }

  // Counts over the output outline; recursive adds the children's counts.
  virtual int CountPaths(bool recursive) const;
  virtual int CountNodes(bool recursive) const;
  virtual int CountAnchors(bool recursive) const;

  // Collectors append this object (or, for containers, their descendants) to out.
  virtual void CollectIfCuttable(std::vector<CDW_KoltObject*>& out);
  virtual void CollectIfPrintable(std::vector<CDW_KoltObject*>& out);
  virtual void CollectIfStroked(std::vector<CDW_KoltObject*>& out);
  virtual void CollectIfFilled(std::vector<CDW_KoltObject*>& out);
  virtual void CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out);
  virtual void CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags);
  virtual void CollectIfVisible(std::vector<CDW_KoltObject*>& out);
  // flags: 1 skip invisible leaves, 2 skip locked leaves.
  void CollectLeaves(std::vector<CDW_KoltObject*>& out, int flags);

  // Kind tests.
  virtual bool IsGroup() const { return false; }
  virtual bool HasVectorOutline() const { return KindHasVectorOutline(kind_); }
  virtual bool CanBeCut() const;
  virtual bool IsPrintable() const;
  virtual bool HasStroke() const;
  virtual bool HasFill() const;
  virtual bool IsEditable() const { return true; }

  virtual void HidePieceChildren();
  virtual CDW_KoltObject* DispatchToChildren(int a, int b);
  virtual void DispatchToChildrenRecursive(int a, bool recursive);

  // Stable; a list already in order, or strictly in the reverse order, costs one walk.
  static void SortByOrderNumber(std::vector<CDW_KoltObject*>& list);
  static void RemoveNullEntries(std::vector<CDW_KoltObject*>& list);
  // Union of the bounds in user units (left, top, right, bottom); false for an empty list.
  static bool UnionBoundsOf(const std::vector<CDW_KoltObject*>& list, double outRect[4]);
  static bool GetTextPathPair(const CDW_KoltObject* group, CDW_KoltObject*& outText, CDW_KoltObject*& outPath);

  // Layer walks over the children, front to back, descending into folders (user units).
  int SelectChildrenCrossingLine(double x1, double y1, double x2, double y2, TDW_ObjectSelection* selection, int flags);
  int SelectChildrenTouchingPath(const CDW_KoltPath& contour, TDW_ObjectSelection* selection, int flags);
  int SelectChildrenTouchingRect(double x, double y, double w, double h, TDW_ObjectSelection* selection, int flags);
  int SelectEditableChildrenInRect(double x, double y, double w, double h, TDW_ObjectSelection* selection, int flags);
  CDW_KoltObject* SelectChildAt(double x, double y, TDW_ObjectSelection* selection, double tolX, double tolY, int flags);
  CDW_KoltObject* FindChildAt(double x, double y, TDW_ObjectSelection* selection, double tolX, double tolY, int flags);

  // ---- Geometry (CDW_KoltObjectGeometry.cpp) ----------------------------------------------
  // flags: TransformFlags.
  virtual void Transform(const TDW_Matrix3x3& t, int flags);
  virtual void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags);
  // What ApplyMatrixToPaths (t, kTransformStore) stores, without touching the points, bounds or
  // descendants: the object's matrix and its gradient's take t. For readers that build a tree
  // bottom-up and place every point in one pass over the finished tree; the stored state is then
  // the same as if each step had been applied at once.
  void ComposeStoredMatrix(const TDW_Matrix3x3& t);
  virtual void SetMatrix(const TDW_Matrix3x3& m, int flags);
  virtual void TransformLayered(const TDW_Matrix3x3& t, int flags);
  virtual void TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags);
  virtual void Translate(double dx, double dy, int flags);  // user units
  virtual void Scale(double sx, double sy, int flags);      // about the internal origin
  // Degrees, about the reference point; cx, cy are not used.
  virtual void Rotate(double ax, double ay, double cx, double cy, int flags);
  virtual void TranslateLayered(double dx, double dy, int flags);
  virtual void ResizeLayered(double sx, double sy, int flags);
  virtual void RefreshTransform(int flags);
  virtual void RefreshTopLevelTransform(int flags);
  virtual void ReapplyMatrix(int flags);
  void ApplyTopGroupMatrix();
  virtual void ApplyAncestorMatrices(const CDW_KoltObject* obj, bool recursive);
  virtual void ApplyMatrixToChildren();
  virtual void PushMatrixToChildren();
  virtual void ApplyInheritedMatrix(const TDW_Matrix3x3& p);
  virtual void CommitTransform(const TDW_Matrix3x3& t, int flags);
  virtual void CommitPoints();
  virtual void SaveTransformState();
  virtual void RestoreTransformState();
  virtual void AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const;
  virtual void ChildrenMatrixHook() {}
  virtual void LeafMatrixHook() {}
  void GetMatrix(TDW_Matrix3x3& out) const { out = matrix_; }
  void GetWorldMatrix(TDW_Matrix3x3& out) const;
  // What lays the local points onto the page: the layout matrices around the own matrix, as the
  // points are placed, then the matrices of the containers.
  void GetPlacementMatrix(TDW_Matrix3x3& out) const;
  static void AccumulateAncestorMatrices(const CDW_KoltObject* obj, TDW_Matrix3x3& inout);
  static void MultiplyMatrices(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b, TDW_Matrix3x3& out);
  static bool IsIdentityMatrix(const TDW_Matrix3x3& m);
  static void SetIdentityMatrix(TDW_Matrix3x3& m);
  static void CopyMatrix(const TDW_Matrix3x3& src, TDW_Matrix3x3& dst) { dst = src; }
  virtual void FlipHorizontal(bool aboutX, double x);
  virtual void FlipVertical(bool aboutY, double y);
  virtual void ResetUnitFactor() { unitFactor_ = 1.0; }

  // Placement in user units.
  virtual void GetPositionInParent(double& x, double& y) const;
  virtual void GetPosition(double& x, double& y) const;
  virtual bool SetPosition(double x, double y);
  virtual double GetX() const;
  virtual bool SetX(double x);
  virtual void GetCenter(double& x, double& y) const;
  virtual double GetY() const;
  virtual bool SetY(double y);
  virtual double GetWidth() const;
  virtual bool SetWidth(double w);
  virtual double GetHeight() const;
  virtual bool SetHeight(double h);
  virtual void GetSize(double& w, double& h) const;
  virtual bool SetSize(double w, double h);
  virtual bool RotateAboutCenter(double angle);
  virtual bool RotateSkewAboutCenter(double ax, double ay);
  virtual void SetAuxValue1(double x);
  virtual void SetAuxValue2(double y);
  virtual void SetReferencePoint(double x, double y);
  virtual void GetReferencePoint(double& x, double& y) const;

  // Bounds maintenance.
  void UpdateBoundsFromPaths() override;
  virtual void SetBoundsFromPathList(const CDW_KoltPathList& list);
  virtual void UpdateBounds();
  virtual void UpdateOwnBounds();
  virtual void UpdateParentBounds();
  // The union of first's children, then of each of its ancestors' (nothing for null). A parent noted
  // by a TDW_ParentBoundsBatch must outlive the batch.
  static void UpdateBoundsFrom(CDW_KoltObject* first);
  // Takes a child whose rectangles changed from (oldBounds, oldControl) (counted: its old control
  // rectangle was not zero) into parent's union without going over the siblings. False when the
  // result could depend on the order of the union (ties, NaN, zero rectangles): nothing changed.
  static bool FoldChangedChild(CDW_KoltObject* parent, const CDW_KoltObject* child, const TDW_ObjectRect& oldBounds,
                               const TDW_ObjectRect& oldControl, bool counted, bool last);
  // After this object's rectangles changed from (oldBounds, oldControl): each ancestor's union, as
  // UpdateParentBounds gives it, going over siblings only where FoldChangedChild cannot.
  void UpdateParentBoundsAfterChange(const TDW_ObjectRect& oldBounds, const TDW_ObjectRect& oldControl);
  // Whether the rectangles are the union of the children before one was inserted. Texts reorder
  // and replace their glyphs in place, so theirs are always gone over again.
  bool IsUnionOf(std::size_t children) const {
    return kind_ != kKindText && unionOfChildren_ >= 0 && static_cast<std::size_t>(unionOfChildren_) == children;
  }
  void NoteUnionOfChildren() { unionOfChildren_ = static_cast<std::int32_t>(children_.size()); }
  // This object's rectangles or its children changed outside the union upkeep: its own union, its
  // parent's, and the subtrees of all ancestors can no longer be trusted.
  void NoteBoundsChangedOutsideUnion();
  void NoteStaleBelow();
  static bool ParentBoundsBatchOpen();
  virtual void UpdateAncestorBounds();
  virtual void UpdateBoundsDeep();
  virtual int RecomputeBounds(bool deep);
  virtual void ClearGeometry();
  void GetBoundsEdges(double& l, double& r, double& t, double& b) const;
  virtual bool GetContentBounds(double rect[4]);
  // rect: minX, minY, maxX, maxY in internal units, widened; false in the base.
  virtual bool ComputeContentBounds(double rect[4]);
  virtual void GetExtraRect(double& minX, double& maxX, double& minY, double& maxY) const;
  virtual void ComputeGroupExtent(double /*sx*/, double /*sy*/) {}
  virtual void OffsetGroupMatrix(double /*dx*/, double /*dy*/) {}
  virtual void ApplyGroupMatrix(const TDW_Matrix3x3& /*matrix*/) {}
  void InitGroupExtent();
  void UpdateParentGroupPath() override;

  // Outlines chosen by operations: own, shadow (shadow styles) and output outline.
  CDW_KoltPathList* GetShadowOrOwnPathList() const;
  CDW_KoltPathList* GetOutputPathList() const;
  // flags: 1 rhinestone, 2 lattice, 8 line fill, 0x10 pierce, 4 shadow outline.
  CDW_KoltPathList* GetEffectivePathList(int flags) const;

  // Hit and rectangle tests (user units unless stated).
  virtual bool HitTestBounds(double x, double y, double tolX, double tolY) const;
  virtual CDW_KoltObject* HitTest(double x, double y, double tolX, double tolY);
  virtual bool HitTestOutline(double x, double y, int mode) const;
  virtual bool HitTestRect(double x, double y, double w, double h, bool enclosed) const;
  virtual bool IntersectsPath(const CDW_KoltPath& contour, bool enclosed) const;
  virtual bool IntersectsRect(double x, double y, double w, double h) const;
  virtual bool OverlapsBounds(const CDW_KoltObject* other) const;
  virtual bool EnclosesBounds(const CDW_KoltObject* other) const;
  // points: internal units.
  virtual bool IsInsidePolygon(double x, double y, const std::vector<std::pair<double, double>>& points) const;

  // Outline edits.
  virtual void CloseOpenPaths();
  virtual void ReversePaths();
  virtual void RemoveInnerPaths();
  virtual void RebasePoints(double left, double right, double top, double bottom, bool flip);
  int PathCount() const;
  int CountOutlinePaths() const;
  virtual int CountOutlineNodes() const;
  virtual int CountOutlineAnchors() const;
  bool RemoveContour(CDW_KoltPath* contour);
  int CloseMeetingContours();
  // Node editing on the shadow outline (shadow styles) or the own outline; x, y in user units
  // unless noted. The blackout styles skip inner contours.
  bool HitTestOutlineDetail(double x, double y, TDW_PathHit* hit, double tolerance, double* distance) const;
  bool HitTestAnyContour(double x, double y, TDW_PathHit* hit, double tolerance, int flags) const;
  int CollectNodesInRect(double x, double y, double w, double h, std::vector<CDW_KoltPathNode*>& out) const;
  CDW_KoltPathNode* NodeAtPoint(double x, double y, int flags) const;
  CDW_KoltPathNode* FindNearestNode(double x, double y, int flags, double* distance) const;
  void DeselectAllNodes();
  void SelectNode(CDW_KoltPathNode* node);
  // a and b adjacent nodes of one contour, b after a; x, y in user units.
  bool InsertNodeBetween(double x, double y, CDW_KoltPathNode* a, CDW_KoltPathNode* b);
  // Area in user units; welded objects are skipped.
  virtual void CollectIfOutsideArea(double left, double right, double top, double bottom,
                                    std::vector<CDW_KoltObject*>& out);

  // ---- Copies and stream (CDW_KoltObjectCopy.cpp, CDW_KoltObjectStream.cpp) ----------------
  // A new empty object of the same class; owned by the caller.
  virtual CDW_KoltObject* NewSameKind() const;
  // flags: CloneFlags; attrFlags: AttributeFlags. Owned by the caller.
  virtual CDW_KoltObject* Clone(int flags, int attrFlags) const;
  virtual CDW_KoltObject* CloneWithAttributes(bool withMatrix) const;
  virtual void CopyExtraFrom(const CDW_KoltObject& /*source*/) {}
  virtual void UpdateTextName() {}
  // A new shape (or canvas group) holding copies of the output outline; owned by the caller.
  virtual CDW_KoltObject* ConvertToShape(bool asCanvas) const;
  // A copy of the container structure; none for leaves.
  virtual CDW_KoltObject* CopyStructure(bool flag) const;
  void ReplacePaths(const CDW_KoltPathList* list, int flags);
  virtual void CopyAttributesTo(CDW_KoltObject& target, int flags) const;
  virtual void CopyAppearanceTo(CDW_KoltObject& target) const;
  virtual void CopyEffectsTo(CDW_KoltObject& target) const;
  // flags: 1 fill (type, colour, then gradient or pattern by the resulting type), 2 stroke.
  virtual void ApplyAttributes(const TDW_DrawStyle& style, int flags);

  // Binary object stream. The reader checks every count against the data left; a damaged or
  // truncated stream gives an error result and leaves a partly read object to the caller.
  virtual bool WriteToStream(CDW_BitStream& stream, std::int32_t key) const;
  virtual StreamResult ReadFromStream(CDW_BitReader& reader, std::int32_t key);
  // The older layout is not read by this system.
  virtual StreamResult ReadFromLegacyStream(CDW_BitReader& reader, std::int32_t key);
  void WritePathsToStream(CDW_BitStream& stream, std::int32_t key, std::uint32_t word1, std::uint32_t word2) const;
  StreamResult ReadPathsFromStream(CDW_BitReader& reader, std::int32_t key, std::uint32_t word1, std::uint32_t word2);
  void WriteMatrixToStream(CDW_BitStream& stream) const;
  StreamResult ReadMatrixFromStream(CDW_BitReader& reader);
  StreamResult ReadAttributesFromStream(CDW_BitReader& reader);
  // The child count as written: the number of children plus the key term.
  static std::uint32_t EncodeChildCount(std::uint32_t count, std::int32_t key, std::uint32_t word1);
  static std::uint32_t DecodeChildCount(std::uint32_t word, std::int32_t key, std::uint32_t word1);

  // ---- SVG export of one object (CDW_KoltObjectEffects.cpp) -------------------------------
  // Appends the elements of the object's own outline that the options' maker makes (they stay the
  // maker's); none without a maker.
  virtual void CollectSvgElements(std::vector<svgtk::CDW_SvgObj*>& out, const TDW_SvgPathsOptions& options);
  // Nothing (true) for a weld-marked object when the options skip welded ones; a lattice object
  // exports in the object's place. Otherwise the collected elements are appended to list when
  // one is given, else written into the file. True.
  virtual bool ExportPaths(svgtk::CDW_SvgFile& file, std::vector<svgtk::CDW_SvgObj*>* list,
                           const TDW_SvgPathsOptions& options);

  // ---- Drawing (ObjectDrawing.cpp) --------------------------------------------------------
  // DrawOutline asks this once the object passed its selection, score and visibility tests: a
  // class that draws itself otherwise than the shared drawing does it here and answers true.
  virtual bool DrawOwnOutline(CDW_DrawContext& /*context*/, std::uint32_t /*flags*/, std::uint32_t /*colour1*/,
                              std::uint32_t /*colour2*/) {
    return false;
  }

 protected:
  // What TransformLayered settles before the points: marks the change, stores the product if
  // asked and gives the whole chain the points are computed with; false when points are kept.
  bool LayeredChain(const TDW_Matrix3x3& t, int flags, TDW_Matrix3x3& chain);
  // Reads the record fields up to and including the child count word (the object's own part);
  // containers then read their children.
  StreamResult ReadOwnRecord(CDW_BitReader& reader, std::int32_t key, std::uint32_t& childWord,
                             std::uint32_t& word1);
  // Deepest nesting a stream reader accepts.
  static constexpr int kMaxStreamDepth = 64;
  static int& StreamDepth();

  void BumpChange() { ++GlobalChangeCounter; }
  void ResetMatrices();  // object matrix and the four layout matrices := identity
  void AdoptChild(CDW_KoltObject* child);  // link, layer colour, parent and page of a new child
  void CopyRectsFrom(const CDW_KoltPathList& list);
  void DeleteEffectObjects();
  // The rules the four effect settings setters share (effect: one EffectFlags bit). An object
  // with a path guide takes no effects. Settings are copied before anything is removed, so a
  // record of this object's own may be passed. False for a value naming no single effect and
  // when a registered rhinestone builder failed.
  bool ApplyEffectSettings(int effect, const TDW_ObjectRecord* settings, bool build);

  std::int32_t kind_ = kKindBase;
  std::int32_t style_ = kStyleNormal;
  std::int32_t fillType_ = kFillColor;
  std::int32_t strokeType_ = kStrokeColor;
  std::int32_t cutDrawType_ = kCutDrawCut;
  std::uint32_t fillColor_ = kDefaultObjectColor;
  std::uint32_t strokeColor_ = kDefaultObjectColor;
  std::int32_t id_ = 0;
  double fillAlpha_ = 1.0;
  double strokeAlpha_ = 1.0;
  double strokeWidth_ = 1.0;
  std::int32_t strokeCap_ = 0;
  std::int32_t strokeJoin_ = 0;
  double strokeMiter_ = 10.0;
  CDW_String name_;
  CDW_String libraryName_;
  CDW_KoltPathList* paths_ = nullptr;  // owned, never null: lives in pathsStorage_
  // The outline list is made and ended with the object, inside it: one heap block less for every
  // object (a text has thousands of glyphs and boxes), next to the fields read with it.
  alignas(CDW_KoltPathList) unsigned char pathsStorage_[sizeof(CDW_KoltPathList)];
  TDW_ObjectRect bounds_;
  TDW_ObjectRect controlBounds_;
  // How many children the rectangles are the union of (that many first ones, in order), or -1 when
  // they may be something else (reordered children, rectangles set from outside). Lets an
  // insertion widen the union instead of going over every child again.
  std::int32_t unionOfChildren_ = -1;
  std::int32_t orderNumber_ = 0;
  TDW_Matrix3x3 matrix_;
  TDW_LayoutMatrices layoutMatrices_;
  double layoutValue_ = 0.0;
  double unitFactor_ = 1.0;
  std::int32_t rotateType_ = kRotateAngle;
  std::uint32_t layerColor_ = 0;
  bool keepAspectRatio_ = false;
  bool blackoutDone_ = false;
  bool selected_ = false;
  bool visible_ = true;
  bool locked_ = false;
  bool weld_ = false;
  bool outsideArea_ = false;
  bool expanded_ = false;
  // Set while some container at or below this object may hold rectangles other than its children's
  // union; a recompute of the whole subtree clears it.
  bool staleBelow_ = true;
  bool permGroup_ = false;
  bool thumbnailDirty_ = true;
  TDW_KoltPage* page_ = nullptr;
  CDW_KoltGradient* gradient_ = nullptr;
  CDW_KoltObject* parent_ = nullptr;
  double shadowSize_ = 0.05;  // user units
  std::vector<CDW_KoltObject*> children_;
  TDW_ObjectRareStateBox rare_;
};

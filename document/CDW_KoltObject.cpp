/*
 * Implements the lifetime of a design object: construction, reset, release of what it owns, the
 * cached layer thumbnail and the process-wide defaults and counters. Seldom-used state sits in a
 * rare record allocated on first write, so the code here reads through Get and calls Own only when
 * something must really be stored. Reset is the shared teardown step, and the destructor runs it
 * before ending the thumbnail, the outline list and the dash object. Drawing goes through the
 * function pointers of ObjectServices, so without them an object simply has no thumbnail.
 */
#include "document/CDW_KoltObject.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_Pen.h"

namespace {
// Read while a send worker renders bands and the main thread draws: atomic, so neither sees a
// torn value.
std::atomic<std::int32_t> gNextObjectId{1};
std::atomic<double> gDefaultShadowSize{0.05};
std::atomic<bool> gDefaultKeepAspectRatio{false};
std::atomic<double> gDefaultFillAlpha{0.8};
std::atomic<double> gCanvasZoom{1.0};
std::atomic<double> gOutputResolutionX{96.0};
std::atomic<double> gOutputResolutionY{96.0};
std::atomic<double> gMatOriginX{0.0};
std::atomic<double> gMatOriginY{0.0};

template <typename T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

// The same for a field of the rare record.
template <class T>
void DeleteAndClear(TDW_ObjectRareStateBox& box, T* TDW_ObjectRareState::*field) {
  delete (box.Get().*field);
  // Set with null returns early when no rare record exists, so clearing an unused field allocates
  // nothing.
  box.Set(field, nullptr);
}

// An owned object of the rare record: freed while still set, then cleared.
void DeleteObject(TDW_ObjectRareStateBox& box, CDW_KoltObject* TDW_ObjectRareState::*field) {
  if (CDW_KoltObject* p = (box.Get().*field); p != nullptr) p->DeleteSelf();
  box.Set(field, nullptr);
}
}  // namespace

// A zero rectangle is not treated as empty: widening (0, 0, 0, 0) by (10, 10, 20, 20) gives (0, 0,
// 20, 20). Callers that want only the other rectangle must test IsZero first.
void TDW_ObjectRect::Widen(const TDW_ObjectRect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

// The defaults are copied here, so changing them later affects only objects made afterwards. The
// default fill alpha is not among them: fillAlpha_ starts at 1.0.
CDW_KoltObject::CDW_KoltObject()
    : id_(gNextObjectId++),
      keepAspectRatio_(gDefaultKeepAspectRatio),
      shadowSize_(gDefaultShadowSize) {
  // The list is built in the object's own storage, so it must be ended by an explicit destructor
  // call and never by delete.
  paths_ = new (pathsStorage_) CDW_KoltPathList(this);
}

CDW_KoltObject::~CDW_KoltObject() {
  TDW_ParentBoundsBatch::Forget(this);
  // Must precede the end of the outline list, because Reset clears that list. Inside a destructor
  // the virtual call reaches this class's Reset, not an override.
  Reset();
  DropThumbnail();
  paths_->~CDW_KoltPathList();
  paths_ = nullptr;
  DeleteAndClear(rare_, &TDW_ObjectRareState::rhinestoneSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::latticeSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::lineFillSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::pierceSettings);
  // Reset leaves the dash object alone, so it is released here. The field is emptied first, so
  // nothing run by DeleteSelf can find the dying object through it.
  CDW_KoltObject* dash = rare_.Get().dashObject;
  rare_.Set(&TDW_ObjectRareState::dashObject, nullptr);
  if (dash != nullptr) dash->DeleteSelf();
}

std::int32_t CDW_KoltObject::PeekNextObjectId() { return gNextObjectId; }

void CDW_KoltObject::RaiseNextObjectId(std::int32_t next) {
  std::int32_t current = gNextObjectId.load();
  // A failed exchange reloads current, so the test is repeated against the newest value. With the
  // counter at 10, next = 50 makes 50 the next id handed out, while next = 5 ends the loop at
  // once.
  while (next > current && !gNextObjectId.compare_exchange_weak(current, next)) {
  }
}
void CDW_KoltObject::SetDefaultShadowSize(double size) { gDefaultShadowSize = size; }
double CDW_KoltObject::GetDefaultShadowSize() { return gDefaultShadowSize; }
void CDW_KoltObject::SetDefaultKeepAspectRatio(bool keep) { gDefaultKeepAspectRatio = keep; }
bool CDW_KoltObject::GetDefaultKeepAspectRatio() { return gDefaultKeepAspectRatio; }
void CDW_KoltObject::SetDefaultFillAlpha(double alpha) { gDefaultFillAlpha = std::clamp(alpha, 0.0, 1.0); }
double CDW_KoltObject::GetDefaultFillAlpha() { return gDefaultFillAlpha; }
void CDW_KoltObject::SetCanvasZoom(double zoom) { gCanvasZoom = zoom; }
double CDW_KoltObject::GetCanvasZoom() { return gCanvasZoom; }
void CDW_KoltObject::SetOutputResolution(double x, double y) {
  gOutputResolutionX = x;
  gOutputResolutionY = y;
}
void CDW_KoltObject::GetOutputResolution(double& x, double& y) {
  x = gOutputResolutionX;
  y = gOutputResolutionY;
}
void CDW_KoltObject::SetMatPixelOrigin(int x, int y) {
  gMatOriginX = x;
  gMatOriginY = y;
}
void CDW_KoltObject::GetMatPixelOrigin(double& x, double& y) {
  x = gMatOriginX;
  y = gMatOriginY;
}

// Among the named kinds only group, folder and linked (1, 16, 19) count; text, group path and root
// answer false although they may hold children.
bool CDW_KoltObject::IsContainerKind(std::int32_t kind) {
  return kind == 1 || kind == 16 || kind == 19 || kind == 23 || kind == 24;
}

bool CDW_KoltObject::KindHasVectorOutline(std::int32_t kind) {
  return kind != kKindRhinestone && kind != kKindImage && kind != kKindPierce;
}

void CDW_KoltObject::GetOutsideAreaExtent(double& minX, double& maxX, double& minY, double& maxY) const {
  const double* extent = rare_.Get().outsideExtent;
  minX = extent[0];
  maxX = extent[1];
  minY = extent[2];
  maxY = extent[3];
}

void CDW_KoltObject::GetStreamValues(double out[4]) const {
  const double* values = rare_.Get().streamValues;
  std::copy(values, values + 4, out);
}

void CDW_KoltObject::SetBoundsRects(const TDW_ObjectRect& bounds, const TDW_ObjectRect& control) {
  bounds_ = bounds;
  controlBounds_ = control;
  // The rectangles no longer come from the children's union, so the cached union state must be
  // dropped or a later insertion would widen a wrong base.
  NoteBoundsChangedOutsideUnion();
}

void CDW_KoltObject::SetShadowObject(CDW_KoltObjectShape* shadow) {
  // Passing the object already held must do nothing; otherwise it would be deleted below while the
  // field still pointed at it.
  if (shadow == rare_.Get().shadowObject) return;
  CDW_KoltObject* old = rare_.Get().shadowObject;
  rare_.Set(&TDW_ObjectRareState::shadowObject, shadow);
  if (old != nullptr) old->DeleteSelf();
}

void CDW_KoltObject::SetPathGuide(CDW_KoltObject* guide) {
  if (guide == rare_.Get().pathGuide) return;
  CDW_KoltObject* old = rare_.Get().pathGuide;
  rare_.Set(&TDW_ObjectRareState::pathGuide, guide);
  if (old != nullptr) old->DeleteSelf();
}

// Covers the shadow, path guide and four effect objects, not their settings. The pattern fill
// object is freed by Reset and the dash object by the destructor.
void CDW_KoltObject::DeleteEffectObjects() {
  CDW_KoltObject* shadow = rare_.Get().shadowObject;
  rare_.Set(&TDW_ObjectRareState::shadowObject, nullptr);
  if (shadow != nullptr) shadow->DeleteSelf();
  SetPathGuide(nullptr);
  DeleteObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
  CDW_KoltObject* lattice = rare_.Get().latticeObject;
  rare_.Set(&TDW_ObjectRareState::latticeObject, nullptr);
  if (lattice != nullptr) lattice->DeleteSelf();
  CDW_KoltObject* lineFill = rare_.Get().lineFillObject;
  rare_.Set(&TDW_ObjectRareState::lineFillObject, nullptr);
  if (lineFill != nullptr) lineFill->DeleteSelf();
  DeleteObject(rare_, &TDW_ObjectRareState::pierceObject);
}

void CDW_KoltObject::Reset() {
  // Testing first avoids Own, which would allocate a rare record just to empty a list.
  if (!rare_.Get().tags.empty()) rare_.Own().tags.clear();
  if (paths_ != nullptr) paths_->Clear();
  DeleteEffectObjects();
  DeleteAndClear(rare_, &TDW_ObjectRareState::rhinestoneSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::latticeSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::lineFillSettings);
  DeleteAndClear(rare_, &TDW_ObjectRareState::pierceSettings);
  DeleteObject(rare_, &TDW_ObjectRareState::patternFillObject);
  DeleteAndClear(rare_, &TDW_ObjectRareState::pen);
  DeleteAndClear(gradient_);
  blackoutDone_ = false;
  selected_ = false;
  matrix_.SetIdentity();
  // The linked object is not owned, so the link is only cut. The layout matrices also survive a
  // Reset; ResetMatrices clears those.
  rare_.Set(&TDW_ObjectRareState::linkedObject, nullptr);
}

void CDW_KoltObject::ResetIfRequested(int /*unused*/, bool doIt) {
  if (doIt) Reset();
}

void CDW_KoltObject::MarkModified() {
  // Each level counts once: a change in an object with two ancestors using this version raises the
  // counter by 3.
  ++GlobalChangeCounter;
  thumbnailDirty_ = true;
  if (parent_ != nullptr) parent_->MarkModified();
}

void CDW_KoltObject::ResetMatrices() {
  matrix_.SetIdentity();
  layoutMatrices_.Reset();
}

CDW_DrawContext* CDW_KoltObject::GetThumbnail(int width, int height) {
  const TDW_ObjectServices& services = ObjectServices();
  if (services.createContext == nullptr || services.releaseContext == nullptr || services.drawThumbnail == nullptr) {
    return nullptr;
  }
  if (width == 0) width = 26;
  if (height == 0) height = 26;
  const TDW_ObjectRareState& rare = rare_.Get();
  // One size is cached at a time, so callers alternating between sizes recreate the context on
  // every call.
  if (rare.thumbnail == nullptr || width != rare.thumbnailWidth || height != rare.thumbnailHeight) {
    DropThumbnail();
    CDW_DrawContext* made = services.createContext(width, height);
    if (made == nullptr) return nullptr;
    TDW_ObjectRareState& own = rare_.Own();
    own.thumbnail = made;
    own.thumbnailWidth = width;
    own.thumbnailHeight = height;
    thumbnailDirty_ = true;
  }
  // Read again because Own may just have created the record, leaving the earlier reference on the
  // shared defaults.
  CDW_DrawContext* thumbnail = rare_.Get().thumbnail;
  if (!thumbnailDirty_) return thumbnail;
  // On failure the dirty flag stays set, so the next call draws again into the same context.
  if (!services.drawThumbnail(*thumbnail, *this)) return nullptr;
  thumbnailDirty_ = false;
  return thumbnail;
}

void CDW_KoltObject::DrawThumbnail(CDW_DrawContext& target, int x, int y) {
  CDW_DrawContext* thumb = GetThumbnail(0, 0);
  auto paint = ObjectServices().paintContext;
  if (thumb != nullptr && paint != nullptr) paint(*thumb, target, x, y);
}

void CDW_KoltObject::DropThumbnail() {
  CDW_DrawContext* thumbnail = rare_.Get().thumbnail;
  if (thumbnail == nullptr) return;
  auto release = ObjectServices().releaseContext;
  // A context exists only when the library that made it is registered.
  if (release != nullptr) release(thumbnail);
  TDW_ObjectRareState& own = rare_.Own();
  own.thumbnail = nullptr;
  own.thumbnailWidth = own.thumbnailHeight = 0;
}

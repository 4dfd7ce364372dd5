/*
 * Loads the pieces of a machine picture, fits them around a mat and draws them in two passes, the
 * bed and the frame. Build stores the mat size first, because the layout reads it, then loads the
 * parts, places them as for a vertical document and, for a lying one, turns the whole group.
 * Widths and heights needed after the turn are read before it. The mat offsets that Build leaves
 * behind tell the caller where the mat belongs in the picture. A failed load drops the parts,
 * after which the draw calls do nothing and the total width is 0.
 */
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"

#include <algorithm>
#include <cmath>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "draw/CDW_DrawContext.h"

namespace {
// One importer serves all pictures of the process. Until it is set, LoadArtworkFile returns null.
TDW_MachineArtworkImporter gMachineArtworkImporter = nullptr;

// The order must match the part list handed to LoadParts, which pairs names and parts by index.
constexpr const char* kQelArtwork[] = {"qel_left.svg", "qel_right.svg", "qel_top.svg", "qel_bottom.svg",
                                       "qel_buttons.svg"};
constexpr const char* kQelEngraverArtwork[] = {"qelengraver_left.svg", "qelengraver_right.svg",
                                               "qelengraver_top.svg", "qelengraver_bottom.svg",
                                               "qelengraver_buttons.svg"};
constexpr const char* kVantorArtwork[] = {"vantor_left.svg", "vantor_right.svg", "vantor_top.svg",
                                          "vantor_bottom.svg"};

double MachinePartRight(const CDW_KoltObject* part) { return part->GetX() + part->GetWidth(); }
}  // namespace

void SetMachineArtworkImporter(TDW_MachineArtworkImporter importer) { gMachineArtworkImporter = importer; }
TDW_MachineArtworkImporter GetMachineArtworkImporter() { return gMachineArtworkImporter; }

// ---- base ----------------------------------------------------------------------------------

CDW_KoltControlCutPreview_Cutter::~CDW_KoltControlCutPreview_Cutter() = default;

// The base class works as a machine without a picture: Build succeeds, drawing does nothing, and
// the mat offsets and stored mat size stay 0.
bool CDW_KoltControlCutPreview_Cutter::Build(TDW_KoltDocument*, double, double) { return true; }
bool CDW_KoltControlCutPreview_Cutter::Rebuild(TDW_KoltDocument*) { return true; }
void CDW_KoltControlCutPreview_Cutter::DrawFrame(CDW_DrawContext&) {}
void CDW_KoltControlCutPreview_Cutter::DrawBed(CDW_DrawContext&) {}
double CDW_KoltControlCutPreview_Cutter::GetTotalWidth() const { return 0; }
double CDW_KoltControlCutPreview_Cutter::GetSideHeight() const { return 0; }
bool CDW_KoltControlCutPreview_Cutter::LoadArtwork(TDW_KoltDocument*) { return true; }

// Each failure on the way gives null, and an empty file counts as a failure. The returned pointer
// takes ownership of the object the importer made.
std::unique_ptr<CDW_KoltObject> CDW_KoltControlCutPreview_Cutter::LoadArtworkFile(const char* fileName) {
  if (gMachineArtworkImporter == nullptr || fileName == nullptr) return nullptr;
  CDW_FilePath folder;
  // No resources folder found: never fall back to a name relative to the working folder.
  if (!folder.SetToResourcesFolder() || folder.GetPosixText().empty()) return nullptr;
  CDW_FilePath path;
  if (!path.SetToFolderItem(fileName, folder)) return nullptr;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
  if (!bytes || length == 0) return nullptr;
  return std::unique_ptr<CDW_KoltObject>(gMachineArtworkImporter(bytes.get(), length, kArtworkImportFlags));
}

std::unique_ptr<CDW_KoltObject> CDW_KoltControlCutPreview_Cutter::LoadPart(const char* fileName) {
  return LoadArtworkFile(fileName);
}

bool CDW_KoltControlCutPreview_Cutter::LoadParts(const char* const* fileNames, std::size_t count,
                                                 std::vector<std::unique_ptr<CDW_KoltObject>*> parts) {
  // Old parts go first, so a rebuild never mixes new artwork with pieces of the previous layout.
  for (auto* part : parts) part->reset();
  // Lists of different length fail before anything is loaded, which keeps parts[i] in range. The
  // loop also stops at the first part that fails.
  bool all = parts.size() == count;
  for (std::size_t i = 0; all && i < count; ++i) {
    *parts[i] = LoadPart(fileNames[i]);
    all = *parts[i] != nullptr;
  }
  // The layout needs every part: a picture with a piece missing is no picture.
  if (!all)
    for (auto* part : parts) part->reset();
  return all;
}

// No document counts as vertical, so code in a lying branch can rely on a non-null document.
bool CDW_KoltControlCutPreview_Cutter::IsVertical(const TDW_KoltDocument* document) {
  return document == nullptr || document->orientation != 0;
}

// Build gets a and b in the order the document gives them. With (12, 24) a vertical document
// stores width 12 and height 24, and a lying one stores width 24 and height 12.
void CDW_KoltControlCutPreview_Cutter::StoreMatSize(TDW_KoltDocument* document, double a, double b) {
  if (IsVertical(document)) {
    matWidth_ = a;
    matHeight_ = b;
  } else {
    matWidth_ = b;
    matHeight_ = a;
  }
}

void CDW_KoltControlCutPreview_Cutter::TurnQuarter(const std::vector<CDW_KoltObject*>& parts) {
  if (parts.empty()) return;
  double bounds[4] = {0, 0, 0, 0};
  // The centre is taken once, before any part moves. Taking it anew for each part would turn the
  // pieces about different points and pull the picture apart.
  CDW_KoltObject::UnionBoundsOf(parts, bounds);
  const double cx = (bounds[0] + bounds[2]) / 2, cy = (bounds[1] + bounds[3]) / 2;
  for (CDW_KoltObject* part : parts) {
    part->SetReferencePoint(cx, cy);
    part->Rotate(90, 90, cx, cy, kTransformStore | kTransformSkipAncestors);
    part->UpdateBounds();
  }
}

void CDW_KoltControlCutPreview_Cutter::MoveTopLeftTo(const std::vector<CDW_KoltObject*>& parts, double x, double y) {
  if (parts.empty()) return;
  double bounds[4] = {0, 0, 0, 0};
  CDW_KoltObject::UnionBoundsOf(parts, bounds);
  // Each part gets the same shift, so their relative layout is kept. With a common left edge at 3
  // and x = 0, each part moves by -3.
  for (CDW_KoltObject* part : parts) part->SetPosition(part->GetX() + x - bounds[0], part->GetY() + y - bounds[1]);
}

void CDW_KoltControlCutPreview_Cutter::DrawPart(CDW_KoltObject* part, CDW_DrawContext& context, std::uint32_t flags) {
  if (part != nullptr) DrawOutline(*part, context, flags, 0, 0);
}

void CDW_KoltControlCutPreview_Cutter::Stretch(CDW_KoltObject* part, double width, double height) {
  // The aspect lock comes off before the resize so that width and height can be set independently.
  part->SetKeepAspectRatio(false);
  part->SetSize(width, height);
}

// ---- the five-part cutter body ---------------------------------------------------------------

CDW_KoltControlCutPreview_Hpgl::~CDW_KoltControlCutPreview_Hpgl() = default;

std::vector<CDW_KoltObject*> CDW_KoltControlCutPreview_Hpgl::Parts() const {
  return {left_.get(), right_.get(), top_.get(), bottom_.get(), buttons_.get()};
}

bool CDW_KoltControlCutPreview_Hpgl::LoadArtwork(TDW_KoltDocument*) { return true; }

// LoadArtwork is the hook a subclass fills, and it must follow StoreMatSize because it may size
// parts by the mat. This class's own LoadArtwork loads nothing, so HasParts decides whether there
// is a picture to lay out.
bool CDW_KoltControlCutPreview_Hpgl::Build(TDW_KoltDocument* document, double a, double b) {
  document_ = document;
  StoreMatSize(document, a, b);
  if (!LoadArtwork(document) || !HasParts()) return false;
  if (IsVertical(document)) {
    // Puts the body across the lower end of the mat: with a mat height of 12 and a top part 3
    // high, the group starts at y = 9.
    MoveTopLeftTo(Parts(), 0, matHeight_ - top_->GetHeight());
    // Lines the mat's right edge up with the right end of the top part. With topRight_ at 18 and a
    // mat 12 wide, the mat starts at x = 6.
    matOffsetX_ = topRight_ - matWidth_;
    matOffsetY_ = 0;
    rightPartWidth_ = right_->GetWidth();
  } else {
    // Read before the turn, because this width runs along Y afterwards and becomes the mat's Y
    // offset.
    const double leftWidth = left_->GetWidth();
    TurnQuarter(Parts());
    MoveTopLeftTo(Parts(), matWidth_ - top_->GetWidth(), 0);
    matOffsetY_ = leftWidth;
    matOffsetX_ = 0;
  }
  return true;
}

// Goes through the whole of Build, so the artwork is loaded again and not just moved.
bool CDW_KoltControlCutPreview_Hpgl::Rebuild(TDW_KoltDocument* document) {
  if (document == nullptr) return false;
  double width = 0, height = 0;
  document->GetMatSize(width, height);
  return Build(document, width, height);
}

void CDW_KoltControlCutPreview_Hpgl::DrawBed(CDW_DrawContext& context) { DrawPart(bottom_.get(), context, kPartDrawFlags); }

void CDW_KoltControlCutPreview_Hpgl::DrawFrame(CDW_DrawContext& context) {
  context.Save();
  // The buttons come last so that they lie over the top part they sit on.
  for (CDW_KoltObject* part : {left_.get(), right_.get(), top_.get(), buttons_.get()}) DrawPart(part, context, kFrameDrawFlags);
  context.Restore();
}

double CDW_KoltControlCutPreview_Hpgl::GetTotalWidth() const {
  return HasParts() ? left_->GetWidth() + top_->GetWidth() + right_->GetWidth() : 0;
}

double CDW_KoltControlCutPreview_Hpgl::GetSideHeight() const { return left_ ? left_->GetHeight() : 0; }

// ---- Qel cutter ---------------------------------------------------------------------------------

double CDW_KoltControlCutPreview_Qel::MachineWidthFor(double matWidth) {
  // A mat 12 across gives trunc(23 / 12) = 1 foot, and one 13 across gives 2. Multiples of 12 are
  // even, so setting the lowest bit adds exactly one inch: 13 and 25. A mat of 12.5 stays at 1
  // foot, and its body of 13 still spans it.
  const double feet = std::max(1.0, std::trunc((matWidth + 11) / 12));
  return double(std::int64_t(feet * 12) | 1);
}

bool CDW_KoltControlCutPreview_Qel::LoadArtwork(TDW_KoltDocument* document) {
  // The parts are laid out unturned even for a lying document, so the side that runs across the
  // body is then the mat's height. Build turns the group afterwards.
  const double across = IsVertical(document) ? matWidth_ : matHeight_;
  const double machineWidth = MachineWidthFor(across);
  if (!LoadParts(kQelArtwork, std::size(kQelArtwork), {&left_, &right_, &top_, &bottom_, &buttons_})) return false;
  leftRight_ = MachinePartRight(left_.get());
  const double leftY = left_->GetY();
  // The top is stretched before topRight_ is worked out, since the right part and the buttons are
  // placed from that edge. With a left part ending at 5 and a body 13 wide, the right part starts
  // at 18.
  Stretch(top_.get(), machineWidth, top_->GetHeight());
  top_->SetPosition(leftRight_, leftY);
  // Build replaces both offsets once this returns, while rightPartWidth_ remains in force for a
  // lying document.
  matOffsetX_ = left_->GetWidth();
  matOffsetY_ = top_->GetHeight();
  rightPartWidth_ = right_->GetWidth();
  topRight_ = leftRight_ + top_->GetWidth();
  right_->SetPosition(topRight_, leftY);
  // The buttons end 1.5 inches short of the top part's right end and are centred on its height.
  // With that end at 18 and buttons 2 wide, they start at 14.5.
  buttons_->SetPosition(topRight_ - buttons_->GetWidth() - 1.5,
                        top_->GetY() + top_->GetHeight() * 0.5 - buttons_->GetHeight() * 0.5);
  Stretch(bottom_.get(), machineWidth, bottom_->GetHeight());
  bottom_->SetPosition(leftRight_, leftY);
  return true;
}

// ---- Qel laser engraver --------------------------------------------------------------------------

CDW_KoltControlCutPreview_QelEngraver::~CDW_KoltControlCutPreview_QelEngraver() = default;

void CDW_KoltControlCutPreview_QelEngraver::Fit(double& width, double& height) {
  // Without a current cutter the work area counts as 1 by 1, which gives a bed of 2 by 3 after the
  // margins.
  width = height = 1;
  if (CDW_KoltCutter* cutter = GetCurrentCutter()) cutter->GetWorkArea(&width, &height);
  width += 1;
  height += 2;
  // The top spans both sides and the bed: a work area 20 wide makes a bed of 21, and sides of 2
  // and 3 make a top of 26.
  Stretch(top_.get(), width + left_->GetWidth() + right_->GetWidth(), top_->GetHeight());
  const double belowTop = top_->GetY() + top_->GetHeight();
  Stretch(left_.get(), left_->GetWidth(), height);
  Stretch(right_.get(), right_->GetWidth(), height);
  // From here each position builds on the one before: the left part hangs below the top, the bed
  // starts at its right edge, and the right part starts where the bed ends. Moving a step up would
  // place a part by an outdated edge.
  left_->SetY(belowTop);
  Stretch(bottom_.get(), width, height);
  bottom_->SetPosition(MachinePartRight(left_.get()), belowTop);
  right_->SetPosition(MachinePartRight(bottom_.get()), left_->GetY());
  buttons_->SetPosition(right_->GetX() + (right_->GetWidth() - buttons_->GetWidth()) * 0.5,
                        right_->GetY() + right_->GetHeight() - buttons_->GetHeight() - 4);
}

bool CDW_KoltControlCutPreview_QelEngraver::Build(TDW_KoltDocument* document, double a, double b) {
  document_ = document;
  StoreMatSize(document, a, b);
  if (!LoadParts(kQelEngraverArtwork, std::size(kQelEngraverArtwork), {&left_, &right_, &top_, &bottom_, &buttons_}))
    return false;
  double width = 0, height = 0;
  Fit(width, height);
  // Unturned measures. The lying branch still needs the top's height from matOffsetY_ after the
  // parts have been turned.
  matOffsetX_ = left_->GetWidth();
  matOffsetY_ = top_->GetHeight();
  rightPartWidth_ = right_->GetWidth();
  const std::vector<CDW_KoltObject*> parts{left_.get(), right_.get(), top_.get(), bottom_.get(), buttons_.get()};
  if (!IsVertical(document)) {
    const double rightWidth = right_->GetWidth();
    TurnQuarter(parts);
    MoveTopLeftTo(parts, 0, 0);
    double docWidth = 0, docHeight = 0;
    if (document) document->GetMatSize(docWidth, docHeight);
    // Must come before the next line, which overwrites the top's height held in matOffsetY_.
    matOffsetX_ = matOffsetY_ + 0.5;
    // Puts the mat's lower edge half an inch before the end of the right part plus the bed. With a
    // right part of 3, a bed of 21 and a document height of 12, the offset is 11.5 and the edge
    // lies at 23.5 of 24.
    matOffsetY_ = rightWidth + width - 0.5 - docHeight;
  } else {
    MoveTopLeftTo(parts, 0, 0);
    // The half inch is one side's share of the inch that Fit added to the work area's width.
    matOffsetX_ = left_->GetWidth() + 0.5;
    matOffsetY_ = top_->GetHeight() + 0.5;
    rightPartWidth_ = right_->GetWidth();
  }
  return true;
}

// Reads the current cutter's work area anew and keeps the loaded parts. It does nothing before a
// Build that was given a document and loaded all five parts.
void CDW_KoltControlCutPreview_QelEngraver::Relayout() {
  if (document_ == nullptr || !HasParts()) return;
  double width = 0, height = 0;
  Fit(width, height);
}

void CDW_KoltControlCutPreview_QelEngraver::DrawBed(CDW_DrawContext& context) {
  DrawPart(bottom_.get(), context, kPartDrawFlags);
}

void CDW_KoltControlCutPreview_QelEngraver::DrawFrame(CDW_DrawContext& context) {
  context.Save();
  for (CDW_KoltObject* part : {left_.get(), right_.get(), buttons_.get(), top_.get()}) DrawPart(part, context, kFrameDrawFlags);
  context.Restore();
}

double CDW_KoltControlCutPreview_QelEngraver::GetTotalWidth() const {
  return HasParts() ? left_->GetWidth() + top_->GetWidth() + right_->GetWidth() : 0;
}

double CDW_KoltControlCutPreview_QelEngraver::GetSideHeight() const { return left_ ? left_->GetHeight() : 0; }

// ---- Vantor cutter ---------------------------------------------------------------------------------

CDW_KoltControlCutPreview_Vantor::~CDW_KoltControlCutPreview_Vantor() = default;

bool CDW_KoltControlCutPreview_Vantor::Build(TDW_KoltDocument* document, double a, double b) {
  document_ = document;
  StoreMatSize(document, a, b);
  if (!LoadParts(kVantorArtwork, std::size(kVantorArtwork), {&left_, &right_, &top_, &bottom_})) return false;
  const double leftWidth = left_->GetWidth();
  const double topHeight = top_->GetHeight();
  matOffsetX_ = leftWidth;
  matOffsetY_ = topHeight;
  rightPartWidth_ = right_->GetWidth();
  const double u = left_->GetX() + leftWidth;
  // The top, right and bottom parts move sideways only; their Y stays as the artwork has it.
  top_->SetX(u);
  right_->SetX(u + top_->GetWidth());
  bottom_->SetX(u);
  if (!IsVertical(document)) {
    const std::vector<CDW_KoltObject*> parts{left_.get(), right_.get(), top_.get(), bottom_.get()};
    TurnQuarter(parts);
    MoveTopLeftTo(parts, 0, 0);
    matOffsetX_ = topHeight;
    // Keeps the mat's lower edge at 14 plus the left part's width, whatever the mat's height. With
    // a left part of 4, a mat 12 high starts at 6 and ends at 18.
    matOffsetY_ = 14 - matHeight_ + leftWidth;
  } else {
    matOffsetX_ = u + 1;
    matOffsetY_ = topHeight;
    rightPartWidth_ = right_->GetWidth();
  }
  return true;
}

void CDW_KoltControlCutPreview_Vantor::DrawBed(CDW_DrawContext& context) { DrawPart(bottom_.get(), context, kPartDrawFlags); }

// Draws the frame in the artwork's own colours, without the dimming flags the other two frames
// use.
void CDW_KoltControlCutPreview_Vantor::DrawFrame(CDW_DrawContext& context) {
  for (CDW_KoltObject* part : {left_.get(), top_.get(), right_.get()}) DrawPart(part, context, kPartDrawFlags);
}

double CDW_KoltControlCutPreview_Vantor::GetTotalWidth() const {
  return HasParts() ? left_->GetWidth() + top_->GetWidth() + right_->GetWidth() : 0;
}

double CDW_KoltControlCutPreview_Vantor::GetSideHeight() const { return left_ ? left_->GetHeight() : 0; }

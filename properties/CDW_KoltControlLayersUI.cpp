/*
 * Keeps the layers list of the side bar: it flattens the page's object tree into rows, paints
 * them, and turns clicks and drags into selection, flag, colour and order changes. The base class
 * holds the row list, the cached pictures and the drop logic; the derived view adds the control's
 * events, scrolling and mouse state. A draw rebuilds the rows from the current page, paints them
 * into an offscreen image and copies that to the view, or copies the overlay image while a drag
 * shows its drop line. Rows are borrowed object pointers, so they must be rebuilt after the tree
 * changes and before they are used again. Scroll positions count in rows, while mouse positions
 * are in pixels.
 */
#include "properties/CDW_KoltControlLayersUI.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "draw/TDW_Font.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "windowing/ColorChooser.h"
#include "windowing/ScrollViews.h"

// The position in this table is the slot number that PaintIcon takes, so the order must agree with
// the icon constants. The null entry makes MakePictures load that slot from the resource file
// instead.
const char* const CDW_KoltControlLayersUI::kIconFiles[kIconCount] = {"layer_single.icns",
                                                                     "layer_single.icns",
                                                                     "layer_folder.icns",
                                                                     "layer_folder_open.icns",
                                                                     "layer_folderG.icns",
                                                                     "layer_folderG_open.icns",
                                                                     "layer_text.icns",
                                                                     "layer_textpath.icns",
                                                                     "layer_arrow.icns",
                                                                     "layer_arrow2.icns",
                                                                     "layer_eye3.icns",
                                                                     "layer_lock2.icns",
                                                                     nullptr};

namespace {

// The resource-file icon the list loads with the others.
constexpr int kLayersListResourceIcon = 3511;

}  // namespace

// ---- model and painter ---------------------------------------------------------------------

CDW_KoltControlLayersUI::CDW_KoltControlLayersUI(CDW_KoltPropertiesOwner* owner) : owner_(owner) {}

// The scaled icon surfaces are plain cairo references held by this object, so they have to be
// released by hand.
CDW_KoltControlLayersUI::~CDW_KoltControlLayersUI() {
  for (cairo_surface_t*& image : iconImages_) {
    if (image != nullptr) cairo_surface_destroy(image);
    image = nullptr;
  }
}

// Makes the pictures on first use. A slot out of range or without a surface paints nothing. The
// surface is 16 by 16 and cairo treats the source as transparent outside it, so the unbounded
// paint touches just that square.
void CDW_KoltControlLayersUI::PaintIcon(int slot, int x, int y) {
  MakePictures();
  cairo_t* context = rowImage_.GetContext();
  if (context == nullptr || slot < 0 || slot >= kIconCount || iconImages_[slot] == nullptr) return;
  cairo_set_source_surface(context, iconImages_[slot], x, y);
  cairo_paint(context);
}

bool CDW_KoltControlLayersUI::ForwardKeyChar(int code) {
  return owner_ != nullptr && owner_->ForwardCanvasKeyChar(code);
}

bool CDW_KoltControlLayersUI::ForwardKeyEvent(EventRef event) {
  return owner_ != nullptr && event != nullptr && owner_->ForwardCanvasKeyEvent(event);
}

bool CDW_KoltControlLayersUI::ListsChildren(const CDW_KoltObject* object) {
  return object != nullptr && CDW_KoltObject::IsContainerKind(object->GetKind());
}

TDW_KoltPage* CDW_KoltControlLayersUI::GetCurrentPage() const {
  return owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
}

// Sets sizes only and leaves the images to MakePictures. Clearing picturesMade_ makes the next
// painting call build them again for the new sizes, and BuildRowTemplates, called here with the
// flag clear, works out the hit boxes and stops. The row image height never shrinks here.
bool CDW_KoltControlLayersUI::Init(int clientWidth, int clientHeight) {
  dropRefusal_ = kDropAccepted;
  indent_ = kIndent;
  rowHeight_ = kRowHeight;
  headerHeight_ = footerHeight_ = 0;
  clientRect_ = TDW_Rect{0, 0, std::max(0, clientWidth), std::max(0, clientHeight)};
  rowImageWidth_ = kImageWidth;
  rowImageHeight_ = std::max(rowImageHeight_, kImageHeight);
  picturesMade_ = false;
  BuildRowTemplates();
  return true;
}

// Builds the images once, at the first call that needs them. The flag is set before the work
// because BuildRowTemplates, called at the end, paints the template image only when it finds the
// flag set.
void CDW_KoltControlLayersUI::MakePictures() {
  if (picturesMade_) return;
  picturesMade_ = true;
  blankImage_.Create(kBlankWidth, kBlankHeight, CDW_DrawContext::kKindWindow);
  blankImage_.FillAll(0xFFFFFF);
  for (int i = 0; i < kIconCount; ++i) {
    if (kIconFiles[i] != nullptr)
      icons_[i].LoadPng(kIconFiles[i], 0);
    else
      icons_[i].LoadFromResourceFile(kLayersListResourceIcon, 0);
    // Init can clear the flag while the slots still hold surfaces from an earlier round, which
    // would leak if they were just overwritten.
    if (iconImages_[i] != nullptr) cairo_surface_destroy(iconImages_[i]);
    iconImages_[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* scaled = cairo_create(iconImages_[i]);
    DrawIconInRect(scaled, icons_[i], 0, 0, 16, 16);
    cairo_destroy(scaled);
    // Completes cairo's pending drawing, so that the surface can serve as a source later.
    cairo_surface_flush(iconImages_[i]);
  }
  overlayImage_.Create(rowImageWidth_, rowImageHeight_, CDW_DrawContext::kKindWindow);
  rowImage_.Create(rowImageWidth_, rowImageHeight_, CDW_DrawContext::kKindWindow);
  TDW_Font font;
  font.SetSize(kFontSize);
  rowImage_.SetFont(font);
  BuildRowTemplates();
}

// Grows the row image when the rows to draw need more height, and never makes it smaller, so a
// view that is resized back and forth does not recreate it each time. The overlay is remade at the
// same size because DrawDropIndicator copies the whole row image onto it. The contents are lost,
// so this must run before the rows are painted.
void CDW_KoltControlLayersUI::EnsureRowImageHeight(int height) {
  MakePictures();
  if (height <= rowImageHeight_ && rowImage_.IsValid()) return;
  rowImageHeight_ = std::max(height, rowImageHeight_);
  rowImage_.Release();
  rowImage_.Create(rowImageWidth_, rowImageHeight_, CDW_DrawContext::kKindWindow);
  TDW_Font font;
  font.SetSize(kFontSize);
  rowImage_.SetFont(font);
  overlayImage_.Release();
  overlayImage_.Create(rowImageWidth_, rowImageHeight_, CDW_DrawContext::kKindWindow);
}

// Both boxes are centred on the middle of a row and count from that row's top. With a row height
// of 24 the middle is 12, and the boxes reach half of kBoxHeight above and below it.
void CDW_KoltControlLayersUI::BuildRowTemplates() {
  leftCellWidth_ = kLeftCellWidth;
  const int middle = rowHeight_ / 2;
  eyeBox_ = TDW_Rect{kEyeLeft, middle - kBoxHeight / 2, kEyeRight, middle + kBoxHeight / 2};
  lockBox_ = TDW_Rect{kLockLeft, middle - kBoxHeight / 2, kLockRight, middle + kBoxHeight / 2};
  if (!picturesMade_) return;  // painted with the other pictures
  if (!templateImage_.Create(kTemplateWidth, kTemplateHeight, CDW_DrawContext::kKindWindow)) return;
  // The two halves of the template: a plain row beside a selected one.
  DrawRowBackgroundInto(templateImage_, TDW_Rect{0, 0, kTemplateWidth / 2, kTemplateHeight}, false);
  DrawRowBackgroundInto(templateImage_, TDW_Rect{kTemplateWidth / 2, 0, kTemplateWidth, kTemplateHeight},
                        true);
}

void CDW_KoltControlLayersUI::DrawRowBackground(const TDW_Rect& rect, bool selected) {
  DrawRowBackgroundInto(rowImage_, rect, selected);
}

// Paints in layers, later lines covering earlier ones: the fill, the separator across the whole
// row, the bevel of the left cell, the black divider beside it, and two small crosses. All
// positions count from the rectangle's corner, which lets the template hold two rows side by side.
void CDW_KoltControlLayersUI::DrawRowBackgroundInto(CDW_DrawContext& image, const TDW_Rect& rect,
                                                    bool selected) {
  if (!image.IsValid()) return;
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  image.FillRect(rect, selected ? kSelectedRowColor : kRowColor);
  image.SetLineWidth(1);
  // Pixel centres, so that each line covers one pixel row or column.
  auto line = [&image](std::uint32_t colour, std::initializer_list<std::pair<double, double>> points) {
    // The path is stroked at once, so each call keeps its own colour and does not join the next
    // line.
    image.SetColor(colour);
    bool first = true;
    for (const auto& p : points) {
      if (first)
        image.MoveTo(p.first + 0.5, p.second + 0.5);
      else
        image.LineTo(p.first + 0.5, p.second + 0.5);
      first = false;
    }
    image.Stroke();
  };
  // The separator closes the whole row, from its left edge to its right edge.
  line(kSeparatorColor, {{double(l), double(b - 1)}, {double(r - 1), double(b - 1)}});
  // The cell looks raised: light along its left and top edges, then dark along the right and
  // bottom. The dark line stops one pixel short of the left edge, so the light column keeps its
  // lower corner.
  const int cellRight = l + leftCellWidth_ - 1;
  line(0xFFFFFF, {{double(l), double(b - 1)}, {double(l), double(t)}, {double(cellRight), double(t)}});
  line(kBevelDarkColor,
       {{double(cellRight), double(t)}, {double(cellRight), double(b - 1)}, {double(l + 1), double(b - 1)}});
  line(0x000000, {{double(l + leftCellWidth_), double(t)}, {double(l + leftCellWidth_), double(b - 1)}});
  const int y = t + rowHeight_ / 2;
  // DrawRow paints the eye and lock icons after this background, so an icon that is shown goes
  // over whatever lies beneath it.
  for (int x : {l + 12, l + 28}) {
    line(0x000000, {{double(x), double(y - 1)}, {double(x), double(y + 1)}});
    line(0x000000, {{double(x - 1), double(y)}, {double(x + 1), double(y)}});
  }
}

// Children are walked from last to first, which puts the last child at the top of the list. The
// root itself gets no row. Without a page or a root the list is left empty.
void CDW_KoltControlLayersUI::BuildRows(TDW_KoltPage* page) {
  rows_.clear();
  rowCounter_ = 0;
  if (page == nullptr || page->GetRoot() == nullptr) return;
  const auto& children = static_cast<const CDW_KoltObject*>(page->GetRoot())->GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) AppendRow(*it);
}

// Adds an object and then, if it is an expanded container, its children, again from the last to
// the first. If the root holds A and then an expanded G, and G holds C and then D, the rows are G,
// D, C, A. With G collapsed they are G, A. Null objects are skipped, so rows_ holds no null
// pointers.
void CDW_KoltControlLayersUI::AppendRow(CDW_KoltObject* object) {
  if (object == nullptr) return;
  ++rowCounter_;
  rows_.push_back(object);
  if (!ListsChildren(object) || !object->IsExpanded()) return;
  const auto& children = object->GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) AppendRow(*it);
}

// Puts off the walk over the tree until a row is asked for, so several changes in a row cost one
// rebuild.
void CDW_KoltControlLayersUI::RebuildIfStale() {
  if (rowsStale_ <= 0) return;
  rowsStale_ = 0;
  BuildRows(GetCurrentPage());
}

int CDW_KoltControlLayersUI::RowCount() {
  RebuildIfStale();
  return int(rows_.size());
}

// Gives null for a row outside the list. ResolveDropTarget depends on this when it asks for the
// row before the first or the one past the last.
CDW_KoltObject* CDW_KoltControlLayersUI::RowObject(int row) {
  RebuildIfStale();
  if (row < 0 || row >= int(rows_.size())) return nullptr;
  return rows_[std::size_t(row)];
}

// Tells how many rows the list can scroll, rounded up so that the last row can come fully into
// view. Ten rows of 24 make 240; in a view of 100 the excess is 140, which is 5 rows and 20
// pixels, so the result is 6. Without rebuild it uses the rows as they stand, stale or not.
int CDW_KoltControlLayersUI::ScrollRangeRows(int viewHeight, bool rebuild) {
  if (rebuild) {
    rowsStale_ = 0;
    BuildRows(GetCurrentPage());
    contentHeight_ = int(rows_.size()) * rowHeight_;
  }
  const int total = int(rows_.size()) * rowHeight_;
  if (viewHeight >= total) return 0;
  const int over = total - viewHeight;
  return over / rowHeight_ + (over % rowHeight_ != 0 ? 1 : 0);
}

// Keeps a multiple selection when the row already belongs to it; otherwise the selection is
// cleared first and the row's object becomes its only member.
bool CDW_KoltControlLayersUI::SelectRow(int row) {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltObject* object = page != nullptr ? RowObject(row) : nullptr;
  if (object == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (!selection.Contains(object)) selection.Clear();
  selection.Add(object, false, false);
  if (owner_ != nullptr) owner_->SelectionChanged(&selection, false);
  return true;
}

// A hidden object is not selected, but the old selection is still cleared and the object still
// returned. owner_ needs no test here, because GetCurrentPage gives a page only when there is an
// owner.
CDW_KoltObject* CDW_KoltControlLayersUI::SelectObject(CDW_KoltObject* object) {
  TDW_KoltPage* page = GetCurrentPage();
  if (object == nullptr || page == nullptr) return nullptr;
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  if (object->IsVisible()) selection.Add(object, false, false);
  owner_->SelectionChanged(&selection, true);
  owner_->RefreshCanvas(0);
  return object;
}

// Turns an insertion place, a row index with a nesting level, into a parent and the sibling to
// follow. Rows run against child order, so following a sibling in the tree means standing directly
// above it on screen. On refusal it returns false and leaves the reason in dropRefusal_.
bool CDW_KoltControlLayersUI::ResolveDropTarget(int row, int level, DropTarget& target) {
  target = DropTarget{};
  dropRefusal_ = kDropAccepted;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) {
    dropRefusal_ = kDropNoTarget;
    return false;
  }
  TDW_ObjectSelection& selection = page->GetSelection();
  CDW_KoltObject* below = RowObject(row);
  CDW_KoltObject* above = RowObject(row - 1);
  auto refuse = [this](std::int32_t code) {
    dropRefusal_ = code;
    return false;
  };
  // True when a drop just under the object cannot mean a drop into it: it is a leaf, or its
  // children are already listed below it.
  auto containerOpenOrLeaf = [](const CDW_KoltObject* o) {
    return !ListsChildren(o) || (o->IsExpanded() && o->GetChildCount() > 0);
  };
  auto lastChild = [](const CDW_KoltObject* o) -> CDW_KoltObject* {
    return o->GetChildCount() > 0 ? o->GetChildren().back() : nullptr;
  };
  if (below != nullptr) {
    const int b = below->Depth();
    // One level deeper than the row below means the place belongs to the row above. If G at level
    // 0 is open, its lowest row is C, and A follows at level 0, then a drop before A at level 1
    // gets G as parent and no sibling to follow. If the row above is a closed or empty container,
    // the drop goes into it, after its last child.
    if (level == b + 1) {
      if (above == nullptr) return refuse(kDropNoTarget);
      if (containerOpenOrLeaf(above)) {
        target.parent = above->GetParent();
        target.after = nullptr;
      } else {
        target.parent = above;
        target.after = lastChild(above);
      }
    } else if (level < b) {
      return refuse(kDropNoTarget);
    } else if (level == b || level > b + 2) {
      target.parent = below->GetParent();
      target.after = below;
    } else {
      // Two levels deeper than the object below: into that object, after its last child.
      target.parent = below;
      target.after = lastChild(below);
    }
  } else {
    // Past the last row only the row above can decide. An empty list has neither row, so there is
    // nothing to drop into.
    if (above == nullptr) return refuse(kDropNoTarget);
    const int b = above->Depth();
    if (level == b) {
      target.parent = above->GetParent();
    } else if (level < b) {
      if (above->GetParent() == nullptr) return refuse(kDropNoTarget);
      target.parent = above->GetParent()->GetParent();
    } else {
      target.parent = above;
      target.after = lastChild(above);
    }
  }
  // Must come before the selection is asked about the parent, since an object without a parent
  // yields null above.
  if (target.parent == nullptr) return refuse(kDropNoTarget);
  // A dragged object cannot take the dragged objects as its own children. The target is cleared so
  // that a caller cannot use half a result.
  if (selection.Contains(target.parent)) {
    target = DropTarget{};
    return refuse(kDropOntoDragged);
  }
  // The place directly above a dragged object: the nearest earlier sibling that stays.
  while (target.after != nullptr && selection.Contains(target.after)) {
    // The index is an output that PreviousSibling asks for and is not read here. The walk may end
    // at null, which leaves no sibling to follow.
    int index = 0;
    target.after = target.after->PreviousSibling(&index);
  }
  return true;
}

// Moves the selected objects as one undo step. The snapshot must begin before the move to hold the
// old order. The canvas and the panel are refreshed even when the drop is refused, and the result
// is true in either case.
bool CDW_KoltControlLayersUI::DropAt(int row, int level) {
  DropTarget target;
  TDW_KoltPage* page = GetCurrentPage();
  if (page != nullptr && ResolveDropTarget(row, level, target)) {
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = owner_->CreateUndoAction(kMoveLayersText, 0);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    const bool moved = page->MoveSelectionInto(target.parent, target.after);
    // The move changes the order of the objects, so the row list no longer matches the tree.
    InvalidateRows();
    // The step is handed to the owner only after a move that took place; otherwise it is deleted
    // here, and deleting a null step does nothing.
    if (moved && step != nullptr) {
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      owner_->CommitUndoAction(step);
    } else {
      delete step;
    }
  }
  if (owner_ != nullptr) owner_->RefreshCanvas(0);
  if (panel_ != nullptr) panel_->UpdateFromSelection();
  return true;
}

// Starts a pass by marking all thumbnails undrawn. DrawRow marks the ones it paints, and
// EndThumbnailPass trims the rest.
void CDW_KoltControlLayersUI::BeginThumbnailPass() {
  for (auto& entry : thumbnails_) entry.second = false;
}

void CDW_KoltControlLayersUI::MarkThumbnailDrawn(CDW_KoltObject* object) {
  if (object != nullptr) thumbnails_[object] = true;
}

// Limits the thumbnails kept for rows outside the view. It reads rows_, so the list must not
// change between the start and the end of a pass.
void CDW_KoltControlLayersUI::EndThumbnailPass() {
  // An undrawn entry whose object is no longer a row is forgotten without touching the object:
  // it may be gone (a deleted object frees its own thumbnail). Drawn entries are rows. One walk
  // over the rows against the few undrawn entries, sorted.
  std::vector<CDW_KoltObject*> undrawn;
  for (const auto& entry : thumbnails_)
    if (!entry.second) undrawn.push_back(entry.first);
  if (undrawn.empty()) return;
  std::vector<bool> live(undrawn.size(), false);
  for (CDW_KoltObject* row : rows_) {
    // The binary search needs undrawn in ascending pointer order, which it takes over from the
    // order of the map.
    const auto it = std::lower_bound(undrawn.begin(), undrawn.end(), row);
    if (it != undrawn.end() && *it == row) live[std::size_t(it - undrawn.begin())] = true;
  }
  std::vector<CDW_KoltObject*> kept;
  for (std::size_t i = 0; i < undrawn.size(); ++i) {
    if (live[i])
      kept.push_back(undrawn[i]);
    else
      thumbnails_.erase(undrawn[i]);
  }
  if (int(kept.size()) <= kThumbnailKeep) return;
  // Drops just the surplus: with 103 kept and a limit of 100, entries 0, 1 and 2 go. They are the
  // first in pointer order, not the ones drawn longest ago.
  for (std::size_t i = 0; i + kThumbnailKeep < kept.size(); ++i) {
    kept[i]->DropThumbnail();
    thumbnails_.erase(kept[i]);
  }
}

// ---- the list view -------------------------------------------------------------------------

CDW_KoltControlLayers::CDW_KoltControlLayers(CDW_KoltPropertiesOwner* owner)
    : CDW_KoltControlLayersUI(owner) {}

// The handler was installed with this object's address as its data, so it must not outlive the
// object.
CDW_KoltControlLayers::~CDW_KoltControlLayers() { RemoveHandler(); }

void CDW_KoltControlLayers::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

// The handler and the tracking area are attached to the control, so they go before the base class
// destroys it.
bool CDW_KoltControlLayers::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlLayers::OnAttached() {
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  return Initialize();
}

// Init comes first because the line size uses the row height it sets. Any earlier handler is
// removed before the new one is installed, so running this twice does not handle events twice.
bool CDW_KoltControlLayers::Initialize() {
  Init(ViewWidth(), ViewHeight());
  if (CDW_ControlScrollView* scroll = GetScrollView()) scroll->SetLineSize(1, rowHeight_);
  RemoveHandler();
  static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlDraw},
                                          {kEventClassControl, kEventControlClick},
                                          {kEventClassControl, kEventControlHitTest},
                                          {kEventClassScrollable, kEventScrollableGetInfo},
                                          {kEventClassScrollable, kEventScrollableScrollTo}};
  if (control_ == nullptr ||
      InstallControlEventHandler(control_, HandleEvent, 5, kEvents, this, &handler_) != noErr)
    return false;
  // Presses reach a plain view through its tracking area.
  HIViewNewTrackingArea(control_, nullptr, 0, &trackingArea_);
  // Sent after the handler is in place, so that a scroll view asking for the sizes in reply gets
  // its answer from HandleEvent.
  PostScrollInfoChanged();
  return true;
}

int CDW_KoltControlLayers::ViewHeight() {
  TDW_Rect rect;
  return control_ != nullptr && GetClientRect(rect) ? rect.Height() : 0;
}

int CDW_KoltControlLayers::ViewWidth() {
  TDW_Rect rect;
  return control_ != nullptr && GetClientRect(rect) ? rect.Width() : 0;
}

// The origin's y is already a row index, so it is not divided by the row height.
int CDW_KoltControlLayers::GetFirstVisibleRow() {
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  return std::max(0, y);
}

void CDW_KoltControlLayers::GetScrollOffset(int& width, int& height) {
  width = 1;
  height = RowCount();
}

void CDW_KoltControlLayers::ScrollTo(int x, int y) {
  if (CDW_ControlScrollView* scroll = GetScrollView()) scroll->ScrollToPosition(x, y);
  Invalidate(false);
}

// Announces that the content size or origin may have changed. The event is sent directly and not
// queued, so the reference from CreateEvent can be released right afterwards.
void CDW_KoltControlLayers::PostScrollInfoChanged() {
  if (control_ == nullptr) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, GetCurrentEventTime(), 0,
                  &event) != noErr)
    return;
  ControlRef view = control_;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
  SendEventToEventTarget(event, GetControlEventTarget(view));
  ReleaseEvent(event);
}

// Hides the overlay as well, so the next draw shows plain rows. MouseDragged calls the base class
// version instead, to keep the drop line on screen.
void CDW_KoltControlLayers::Invalidate(bool postScrollInfo) {
  overlayShown_ = false;
  if (control_ != nullptr) CDW_Control::Invalidate();
  if (postScrollInfo) PostScrollInfoChanged();
}

OSStatus CDW_KoltControlLayers::HandleEvent(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_KoltControlLayers*>(data);
  const UInt32 eventClass = GetEventClass(event);
  const UInt32 kind = GetEventKind(event);
  if (eventClass == kEventClassScrollable) {
    CDW_ControlScrollView* scroll = self->GetScrollView();
    // The origin arrives in rows, and its fraction is cut off. If the parameter cannot be read,
    // the list goes to the top.
    if (kind == kEventScrollableScrollTo) {
      HIPoint origin{0, 0};
      GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr, &origin);
      if (scroll != nullptr) scroll->SetScrollOrigin(int(origin.x), int(origin.y));
      self->CDW_Control::Invalidate();
      return noErr;
    }
    // Vertical values count in rows.
    const int rows = self->RowCount();
    int x = 0, y = 0;
    self->GetScrollOrigin(x, y);
    // The list may have become shorter since the last scroll; an origin past its end goes back to
    // the top.
    if (y > rows && scroll != nullptr) {
      scroll->SetScrollOrigin(0, 0);
      y = 0;
    }
    const int height = self->ViewHeight();
    // A partly shown row takes one off the count: a height of 100 with rows of 24 gives 4 - 1 = 3.
    // For a height of 20 this would be -1, which the max below turns into 0.
    const int viewRows = height / kRowHeight - (height % kRowHeight != 0 ? 1 : 0);
    const HISize viewSize{double(self->ViewWidth()), double(std::max(0, viewRows))};
    const HISize imageSize{1, double(rows)};
    const HISize lineSize{1, 1};
    const HIPoint origin{double(x), double(y)};
    SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof viewSize, &viewSize);
    SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof imageSize, &imageSize);
    SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof lineSize, &lineSize);
    SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
    return noErr;
  }
  if (eventClass != kEventClassControl) return CallNextEventHandler(next, event);
  switch (kind) {
    case kEventControlDraw:
      if (cairo_t* context = DrawEventContext(event)) {
        self->Draw(context);
        return noErr;
      }
      break;
    case kEventControlHitTest: {
      // The same part is reported for the whole view, since the click code works out the row and
      // column from the mouse position.
      ControlPartCode part = -2;
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    case kEventControlClick: {
      // The starting values stand when the event lacks a parameter, so such a click counts as a
      // single press of the first button. Missing modifiers are read from the keyboard instead.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      UInt32 clicks = 1, modifiers = 0;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
      if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                            &modifiers) != noErr)
        modifiers = GetCurrentKeyModifiers();
      int x = 0, y = 0;
      self->GetMousePosition(x, y);
      if (button == 2) {
        self->RightClick(x, y);
      } else if (button == 1) {
        // The list has the keyboard once clicked: its arrow keys then do not nudge the selection.
        if (self->control_ != nullptr) SetKeyboardFocus(GetControlOwner(self->control_), self->control_, 0);
        if (clicks == 2) {
          self->DoubleClick(x, y);
        } else {
          // From the third click on, any press still open is finished before a new one begins.
          if (clicks != 1) self->MouseUp(modifiers);
          self->MouseDown(x, y, modifiers);
        }
      }
      return noErr;
    }
    default:
      break;
  }
  return CallNextEventHandler(next, event);
}

// The rows are drawn first because that may recreate the images; which image to copy is decided
// afterwards. While the overlay is shown, the view gets the picture last made by
// DrawDropIndicator.
void CDW_KoltControlLayers::Draw(cairo_t* context) {
  if (context == nullptr) return;
  MakePictures();
  DrawRows();
  const CDW_DrawContext& image = overlayShown_ ? overlayImage_ : rowImage_;
  if (!image.IsValid()) return;
  const int width = ViewWidth(), height = ViewHeight();
  cairo_save(context);
  cairo_rectangle(context, 0, 0, width, height);
  cairo_clip(context);
  // The dark grey shows wherever the image does not cover the view.
  cairo_set_source_rgb(context, 50 / 255.0, 50 / 255.0, 50 / 255.0);
  cairo_paint(context);
  cairo_set_source_surface(context, image.GetSurface(), 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

// Builds the row list afresh and paints the rows the view can show, including a partly visible
// last one: a height of 100 with rows of 24 gives 5.
void CDW_KoltControlLayers::DrawRows() {
  const int height = ViewHeight();
  int first = GetFirstVisibleRow();
  rowsStale_ = 0;
  BuildRows(GetCurrentPage());
  const int count = int(rows_.size());
  const int visible = height / rowHeight_ + (height % rowHeight_ != 0 ? 1 : 0);
  // Pulls the origin back when the list has shrunk above it: with first at 9, 8 rows and 5
  // visible, first becomes 4 and rows 4 to 7 are drawn. If first still lies past the end, drawn
  // becomes 0.
  if (first > 0 && first >= count) {
    first = std::max(0, first - visible);
    if (CDW_ControlScrollView* scroll = GetScrollView()) scroll->SetScrollOrigin(0, first);
  }
  const int drawn = std::max(0, std::min(visible, count - first));
  // Has to come before any painting, since growing the image discards its contents.
  EnsureRowImageHeight(drawn * rowHeight_);
  if (!rowImage_.IsValid()) return;
  // Only what the view shows is painted.
  rowImage_.FillRect(
      TDW_Rect{0, 0, rowImageWidth_, std::min(rowImageHeight_, std::max(height, drawn * rowHeight_))},
      kBelowRowsColor);
  BeginThumbnailPass();
  for (int i = 0; i < drawn; ++i) DrawRow(first + i, i * rowHeight_, rows_[std::size_t(first + i)]);
  EndThumbnailPass();
  firstVisibleRow_ = first;
  // A different number of rows sends the scroll position back to the top. The rows just painted
  // keep the old position, and the next draw reads the new one.
  if (count != lastRowCount_) {
    lastRowCount_ = count;
    if (CDW_ControlScrollView* scroll = GetScrollView()) scroll->SetScrollOrigin(0, 0);
  }
}

// Paints one row from the background up. The eye, lock and swatch columns stay in place, while
// everything from the thumbnail rightwards moves with the depth. The object must not be null,
// which AppendRow ensures for rows_.
void CDW_KoltControlLayers::DrawRow(int index, int top, CDW_KoltObject* object) {
  (void)index;
  const TDW_Rect rect{0, top, rowImageWidth_, top + rowHeight_};
  DrawRowBackground(rect, object->IsSelected());
  const int middle = top + rowHeight_ / 2;
  if (object->IsVisible()) PaintIcon(kIconVisible, kEyeLeft, middle - 8);
  if (object->IsLocked()) PaintIcon(kIconLocked, kLockLeft, middle - 8);
  const std::int32_t kind = object->GetKind();
  if (kind != kKindFolder) {
    const TDW_Rect swatch{kSwatchLeft, top + 4, kSwatchRight, top + rowHeight_ - 4};
    // The stored colour may carry a top byte, as MouseDown sets it to 0xFF; the mask drops it, so
    // 0xFF3366CC is painted as 0x3366CC.
    rowImage_.FillRect(swatch, object->GetLayerColor() & 0xFFFFFF);
    rowImage_.FrameRect(swatch, 0x000000);
  }
  const int d = indent_ * object->Depth();
  object->DrawThumbnail(rowImage_, kThumbLeft + d, top + 3);
  MarkThumbnailDrawn(object);
  const bool open = object->IsExpanded();
  if (ListsChildren(object)) PaintIcon(open ? kIconExpanded : kIconCollapsed, kArrowLeft + d, middle - 8);
  int icon = kIconSingle;
  // The group test comes first because a group that lists children would otherwise get the folder
  // icon.
  if (kind == kKindGroup)
    icon = open ? kIconGroupOpen : kIconGroup;
  else if (ListsChildren(object))
    icon = open ? kIconFolderOpen : kIconFolder;
  else if (kind == kKindText)
    icon = kIconText;
  PaintIcon(icon, kKindIconLeft + d, middle - 8);
  rowImage_.SetColor(0x000000);
  rowImage_.DrawText(object->GetName(), kNameLeft + d, top + rowHeight_ - 12);
}

// Common end of the eye, lock and colour clicks. The callers ask for the selection to be cleared
// when an object has just been hidden or locked.
void CDW_KoltControlLayers::AfterFlagToggle(bool clearSelection) {
  TDW_KoltPage* page = GetCurrentPage();
  if (clearSelection && page != nullptr) page->GetSelection().Clear();
  // No undo step, but the document has unsaved changes now.
  if (TDW_KoltDocument* document = owner_->GetDocument())
    if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) manager->MarkModifiedWithoutStep();
  Invalidate(false);
  owner_->RefreshCanvas(0);
}

// Finds the row and then tests the columns from left to right; a column that handles the press
// returns. A press that reaches the end stays in TrackDrag until the button is released and calls
// MouseUp itself, so the whole gesture is over when this returns.
void CDW_KoltControlLayers::MouseDown(int x, int y, std::uint32_t modifiers) {
  drag_.selectedOnPress = false;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The rows are taken from the page as it is now, whatever changed since the last draw.
  InvalidateRows();
  TDW_ObjectSelection& selection = page->GetSelection();
  const int row = GetFirstVisibleRow() + y / rowHeight_;
  // The sign test is needed because division cuts towards zero: y = -5 would give row offset 0 and
  // hit the first visible row.
  CDW_KoltObject* object = y >= 0 ? RowObject(row) : nullptr;
  if (object == nullptr) {
    selection.Clear();
    Invalidate(false);
    owner_->RefreshCanvas(0);
    return;
  }
  if (x >= kEyeLeft && x <= kEyeRight) {
    object->SetVisible(!object->IsVisible());
    // The flag has been turned by now, so this passes true when the object has just become hidden.
    AfterFlagToggle(!object->IsVisible());
    return;
  }
  if (x > kEyeRight && x <= kLockRight) {
    object->SetLocked(!object->IsLocked());
    AfterFlagToggle(object->IsLocked());
    return;
  }
  if (x >= kSwatchHitLeft && x <= kSwatchHitRight) {
    // DrawRow paints no swatch for a folder, so there is nothing to click.
    if (object->GetKind() == kKindFolder) return;
    std::uint32_t colour = 0;
    if (ChooseColor(object->GetLayerColor(), &colour)) {
      // The colour is set from the top-level ancestor downwards, so a click on a nested row
      // recolours the whole branch it belongs to.
      CDW_KoltObject* top = object->GetTopLevelAncestor();
      (top != nullptr ? top : object)->SetLayerColorRecursive(colour | 0xFF000000u);
      AfterFlagToggle(false);
    }
    return;
  }
  if (x < kLeftCellWidth) {
    Invalidate(false);
    return;
  }
  const bool shift = (modifiers & shiftKey) != 0;
  // An object already selected is left alone here, so that a drag can take the whole selection
  // along; MouseUp narrows it if no drag follows. A locked object is not added, yet a press
  // without shift still clears the selection.
  if (!object->IsSelected()) {
    if (!shift) selection.Clear();
    if (!object->IsLocked()) selection.Add(object, shift, true);
    owner_->SelectionChanged(&selection, true);
    owner_->RefreshCanvas(0);
    drag_.selectedOnPress = true;
  }
  const int d = indent_ * object->Depth();
  // The arrow lies between these two limits, shifted by the row's depth. Toggling changes the
  // number of rows, so the list is rebuilt and the new size announced. Returning here keeps the
  // press from starting a drag.
  if (ListsChildren(object) && x > kArrowLeft + d && x < kKindIconLeft + d) {
    object->SetExpanded(!object->IsExpanded());
    InvalidateRows();
    ScrollRangeRows(ViewHeight(), true);
    Invalidate(true);
    return;
  }
  // The press state must be complete before TrackDrag, because MouseDragged measures from the
  // press point and ignores moves in other modes.
  drag_.mode = kDragPressed;
  drag_.pressX = x;
  drag_.pressY = y;
  drag_.object = object;
  Invalidate(false);
  TrackDrag();
  MouseUp(modifiers);
}

// Runs its own loop until the button is released, the tracking is cancelled or an error comes
// back. The tracked point is not used; the position is read again through GetMousePosition, as it
// is for clicks.
void CDW_KoltControlLayers::TrackDrag() {
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    int mx = 0, my = 0;
    GetMousePosition(mx, my);
    MouseDragged(mx, my);
  }
}

void CDW_KoltControlLayers::MouseDragged(int x, int y) {
  if (drag_.mode == kDragPressed) {
    // Small movements still count as a click: with a slop of 3, a move of 3 pixels is ignored and
    // one of 4 starts the drag. Once started, coming back to the press point does not end it.
    if (std::abs(x - drag_.pressX) <= kDragSlop && std::abs(y - drag_.pressY) <= kDragSlop) return;
    drag_.mode = kDragging;
  }
  if (drag_.mode != kDragging) return;
  int depth = 0;
  drag_.dropRow = DropTargetAt(x, y, depth);
  drag_.dropDepth = depth;
  DrawDropIndicator();
  SetOverlayShown(true);
  if (control_ != nullptr) CDW_Control::Invalidate();
}

// Copies the plain rows onto the overlay each time, which wipes the previous drop line.
void CDW_KoltControlLayers::DrawDropIndicator() {
  MakePictures();
  if (!overlayImage_.IsValid() || !rowImage_.IsValid()) return;
  rowImage_.PaintOnto(0, 0, overlayImage_);
  const int y = rowHeight_ * (drag_.dropRow - GetFirstVisibleRow());
  // With an indent of 16 and depth 2, the line starts at 88 + 64 = 152.
  const int left = 88 + 2 * indent_ * drag_.dropDepth;
  overlayImage_.SetLineWidth(1);
  overlayImage_.SetColor(0x000000);
  overlayImage_.MoveTo(left, y + 0.5);
  overlayImage_.LineTo(kImageWidth, y + 0.5);
  overlayImage_.Stroke();
  const TDW_Rect mark{left, y - 2, left + 4, y + 2};
  overlayImage_.FillRect(mark, drag_.dropDepth > 0 ? 0xFFFFFF : 0x000000);
  overlayImage_.FrameRect(mark, 0x000000);
}

// Gives the index of the row the drop would go before, from 0 to the row count, and the depth
// chosen by the pointer's x within what the neighbouring rows allow.
int CDW_KoltControlLayers::DropTargetAt(int x, int y, int& depth) {
  const int first = GetFirstVisibleRow();
  const int count = RowCount();
  int r = (y >= 0 ? y / rowHeight_ : -1) + first;
  // Past the middle of a row the place after it is meant: with rows of 24, y = 40 is row 1 with 16
  // left over, more than 12, so the result is 2.
  if (y >= 0 && y % rowHeight_ > rowHeight_ / 2) ++r;
  r = std::clamp(r, 0, count);
  int minimum = 0, maximum = 0;
  if (r > 0 && r == count) {
    CDW_KoltObject* a = RowObject(r - 1);
    maximum = a->Depth() + (ListsChildren(a) ? 1 : 0);
  } else if (r > 0) {
    CDW_KoltObject* a = RowObject(r - 1);
    CDW_KoltObject* b = RowObject(r);
    // The drop cannot be shallower than the row below it. With the row above at depth 2 and the
    // one below at 0, depths 0 to 2 are allowed. A closed or empty container above allows one
    // level more, for a drop into it.
    minimum = b->Depth();
    if (b->Depth() < a->Depth())
      maximum = minimum + a->Depth() - b->Depth();
    else if (ListsChildren(a) && (a->GetChildCount() == 0 || !a->IsExpanded()))
      maximum = minimum + 1;
    else
      maximum = minimum;
  }
  // Each indent to the right goes one level deeper. With an indent of 16, a pointer 70 pixels
  // right of the left cell gives 38 / 16 = 2 before the limits apply.
  depth = std::clamp((x - kLeftCellWidth - 32) / indent_, minimum, maximum);
  return r;
}

// Finishes a press as a click or a drag as a drop. A plain click reduces the selection to the
// pressed object. With shift, an object that the press itself selected is not passed to Add a
// second time.
void CDW_KoltControlLayers::MouseUp(std::uint32_t modifiers) {
  TDW_KoltPage* page = GetCurrentPage();
  if (drag_.mode == kDragPressed && page != nullptr && drag_.object != nullptr &&
      drag_.object->IsSelected()) {
    TDW_ObjectSelection& selection = page->GetSelection();
    if ((modifiers & shiftKey) != 0) {
      if (!drag_.selectedOnPress) selection.Add(drag_.object, true, true);
    } else {
      selection.Clear();
      selection.Add(drag_.object, false, true);
    }
    owner_->SelectionChanged(&selection, true);
    owner_->RefreshCanvas(0);
  } else if (drag_.mode == kDragging) {
    DropAt(drag_.dropRow, drag_.dropDepth);
    Invalidate(true);
  }
  // Back to idle in every case, so another call without a new press does nothing, and no pointer
  // to the object is kept.
  drag_.mode = kDragIdle;
  drag_.object = nullptr;
}

// Opens the properties dialog for a double click right of the row's indented start. The result is
// false on all paths, and HandleEvent does not read it.
bool CDW_KoltControlLayers::DoubleClick(int x, int y) {
  if (x < kLeftCellWidth || x >= ViewWidth() || y < 0) return false;
  InvalidateRows();
  CDW_KoltObject* object = RowObject(GetFirstVisibleRow() + y / rowHeight_);
  if (object == nullptr) return false;
  if (x > kDoubleClickLeft + indent_ * object->Depth()) owner_->RunLayerPropertiesDialog(object);
  return false;
}

/*
 * Runs the properties side bar: a strip of icons whose entries sit in groups, with the selected
 * entry's section shown in its group's content pane. Clicks on the strip select, split, merge or
 * resize through the group list, and Refresh then repaints an offscreen picture that draw events
 * copy out. An entry borrows its section's pane and moves it in and out of the window, inside a
 * scroll view for sections that keep their own size. Groups may exist before the properties view;
 * attaching that view creates their missing views. The split bars resize through the same owner
 * and group list.
 */
#include "properties/CDW_KoltPropSideBarUI.h"

#include <cairo.h>

#include <algorithm>

#include "base/CDW_String.h"
#include "base/image/CDW_ImagePng.h"
#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/ScrollViews.h"

namespace {

// Packs red into the lowest byte and blue into the third, so (191, 186, 165) becomes 0xA5BABF.
constexpr std::uint32_t SideBarRgb(int r, int g, int b) {
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

struct SideBarTab {
  std::int32_t id;
  int titleId;
  const char* icon;
};
// OnAttached uses GetEntry(tab.id) without a null check, so an id in this table must belong to an
// entry the strip creates. The icon goes into that entry's image slot 0.
constexpr SideBarTab kSideBarTabs[] = {
    {CDW_KoltPropSideBarUI_Entry::kDocument, 1236, "prop_doc.png"},
    {CDW_KoltPropSideBarUI_Entry::kPosSize, 1234, "prop_move.png"},
    {CDW_KoltPropSideBarUI_Entry::kAppearance, 1254, "prop_appearance.png"},
    {CDW_KoltPropSideBarUI_Entry::kStyle, 1257, "prop_style.png"},
    {CDW_KoltPropSideBarUI_Entry::kText, 1238, "prop_text.png"},
    {CDW_KoltPropSideBarUI_Entry::kLayers, 1255, "prop_layers.png"},
    {CDW_KoltPropSideBarUI_Entry::kHints, 1256, "prop_help.png"},
};

// Runs a mouse-tracking loop until the button is released; each step gets the pointer converted
// into view's coordinates.
template <typename Step>
void SideBarTrackMouse(HIViewRef view, Step step) {
  // Starting as a drag makes the loop run at least once. The result is tested after the step, so
  // the position at which the button is released is delivered too; a tracking error ends the loop
  // without a step.
  MouseTrackingResult result = kMouseTrackingMouseDragged;
  while (result != kMouseTrackingMouseReleased) {
    HIPoint p;
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &p, nullptr, &result) != noErr)
      break;
    HIViewConvertGlobalPoint(&p, view, false);
    step(int(p.x), int(p.y));
  }
}

// Keeps the view's origin and raises a negative size to zero.
void SideBarSetFrameSize(HIViewRef view, int width, int height) {
  HIRect frame;
  if (HIViewGetFrame(view, &frame) != noErr) return;
  frame.size.width = std::max(0, width);
  frame.size.height = std::max(0, height);
  HIViewSetFrame(view, &frame);
}

}  // namespace

// ---- CDW_KoltPropSideBarUI_Entry ----

CDW_KoltPropSideBarUI_Entry::CDW_KoltPropSideBarUI_Entry(std::int32_t id) : id_(id) {
  // Slot 0 exists from the start because Draw falls back to it when the image index is out of
  // range.
  images_.push_back(std::make_unique<CDW_ImagePng>());
}

CDW_KoltPropSideBarUI_Entry::~CDW_KoltPropSideBarUI_Entry() { DisposeScrollViews(); }

// Gives 0 for an id that has no row in the table.
int CDW_KoltPropSideBarUI_Entry::GetTitleId() const {
  for (const SideBarTab& tab : kSideBarTabs)
    if (tab.id == id_) return tab.titleId;
  return 0;
}

// Reports the height measured when the section was attached, not the current frame, so stretching
// a pane to its group does not change the answer. Without a pane it is 0.
int CDW_KoltPropSideBarUI_Entry::GetSectionHeight() const {
  return section_ && section_->GetRootView() ? contentRect_.Height() : 0;
}

// An index without a slot is ignored, so the slot must first be created through GetImage.
void CDW_KoltPropSideBarUI_Entry::SetImageIndex(int index) {
  if (index >= 0 && index < int(images_.size())) imageIndex_ = index;
}

// Creates the missing slots up to the index. The images are held by pointer, so references handed
// out earlier stay valid when the vector grows.
CDW_ImagePng& CDW_KoltPropSideBarUI_Entry::GetImage(int index) {
  index = std::max(0, index);
  while (int(images_.size()) <= index) images_.push_back(std::make_unique<CDW_ImagePng>());
  return *images_[index];
}

void CDW_KoltPropSideBarUI_Entry::Draw(CDW_OffscreenContext& context, int x, int y,
                                       const CDW_ImagePng* selectedBackground) const {
  cairo_t* target = context.GetContext();
  if (!target) return;
  // The selection background goes below the icon. An image with no width, such as one not loaded
  // yet, is skipped.
  if (selected_ && selectedBackground && selectedBackground->GetWidth() > 0)
    selectedBackground->DrawInContext(target, x, y, false);
  const CDW_ImagePng& icon =
      *images_[imageIndex_ >= 0 && imageIndex_ < int(images_.size()) ? std::size_t(imageIndex_) : 0];
  if (icon.GetWidth() > 0) icon.DrawInContext(target, x, y, false);
}

// Takes a borrowed section and prepares its pane for showing, wrapped in a scroll view unless it
// is Layers or Hints. On false the section is still remembered, but Show has no view to put up for
// it.
bool CDW_KoltPropSideBarUI_Entry::AttachSection(CDW_KoltPropertiesSectionUI4* section, WindowRef window) {
  DetachSection();
  section_ = section;
  HIViewRef root = section ? section->GetRootView() : nullptr;
  contentRect_ = TDW_Rect{};
  if (!root) return false;
  HIRect frame;
  HIViewGetFrame(root, &frame);
  // Measured before the pane is moved or resized; this is the section's own size, used later as
  // the scrollable extent.
  contentRect_ = TDW_Rect{0, 0, int(frame.size.width), int(frame.size.height)};
  // These two are stretched to the group's size by Resize instead of being scrolled, so they go
  // into the content pane directly.
  if (id_ == kLayers || id_ == kHints) return true;

  if (!window) window = GetControlOwner(root);
  // A pane without extent still gets a control rectangle of at least one by one.
  const Rect bounds =
      ToQDRect(TDW_Rect{0, 0, std::max(1, contentRect_.right), std::max(1, contentRect_.bottom)});
  ControlRef scroll = nullptr, content = nullptr;
  if (!window || CreateControl(window, kControlKindScrollView, &bounds, nullptr, 0, 0, 0, &scroll) != noErr ||
      !scroll)
    return false;
  if (CreateUserPaneControl(window, &bounds, kControlSupportsEmbedding, &content) != noErr || !content) {
    // Nothing refers to the new scroll view yet, so it has to be disposed of on this way out.
    DisposeControl(scroll);
    return false;
  }
  HIViewAddSubview(scroll, content);
  // The content view has to answer these two requests itself: what there is to scroll, and move to
  // a position.
  static const EventTypeSpec kScrollable[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                              {kEventClassScrollable, kEventScrollableScrollTo}};
  InstallControlEventHandler(content, HandleScrollable, 2, kScrollable, this, &scrollHandler_);
  HIScrollViewSetScrollable(scroll, content);
  HIViewAddSubview(content, root);
  // The pane starts at the content's top left, which matches the scroll origin of 0 set below;
  // HandleScrollable later scrolls by moving this frame.
  const HIRect rootFrame{{0, 0}, {frame.size.width, frame.size.height}};
  HIViewSetFrame(root, &rootFrame);
  HIViewSetVisible(root, true);
  // Shown only when its group selects it.
  HIViewRemoveFromSuperview(scroll);
  scrollView_ = scroll;
  scrollContent_ = content;
  scrollOrigin_ = 0;
  return true;
}

void CDW_KoltPropSideBarUI_Entry::DetachSection() {
  // Both calls still need section_: Hide to tell the section it is going away, DisposeScrollViews
  // to find the pane it must take out. Clearing the pointer first would skip both.
  Hide();
  DisposeScrollViews();
  section_ = nullptr;
  contentRect_ = TDW_Rect{};
}

void CDW_KoltPropSideBarUI_Entry::DisposeScrollViews() {
  if (scrollHandler_) RemoveEventHandler(scrollHandler_);
  scrollHandler_ = nullptr;
  // The pane belongs to its section: take it out before the scroll view goes.
  HIViewRef root = section_ ? section_->GetRootView() : nullptr;
  if (root && scrollContent_ && HIViewGetSuperview(root) == scrollContent_) HIViewRemoveFromSuperview(root);
  // The content view is a subview of the scroll view and goes with it, so both pointers are
  // cleared after one disposal.
  if (scrollView_) DisposeControl(scrollView_);
  scrollView_ = scrollContent_ = nullptr;
}

OSStatus CDW_KoltPropSideBarUI_Entry::HandleScrollable(EventHandlerCallRef, EventRef event, void* self) {
  auto* entry = static_cast<CDW_KoltPropSideBarUI_Entry*>(self);
  HIViewRef root = entry->section_ ? entry->section_->GetRootView() : nullptr;
  switch (GetEventKind(event)) {
    case kEventScrollableGetInfo: {
      // The image is the whole section and the view is the visible part: a section 400 high in a
      // scroll view 150 high leaves 250 to scroll.
      const HISize image{double(entry->contentRect_.Width()), double(entry->contentRect_.Height())};
      HIRect frame{{0, 0}, {0, 0}};
      if (entry->scrollView_) HIViewGetFrame(entry->scrollView_, &frame);
      const HISize line{1, 1};
      const HIPoint origin{0, entry->scrollOrigin_};
      SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof image, &image);
      SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof frame.size, &frame.size);
      SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof line, &line);
      SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
      return noErr;
    }
    case kEventScrollableScrollTo: {
      HIPoint origin{0, 0};
      if (GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr,
                            &origin) != noErr)
        return eventNotHandledErr;
      if (root) {
        // Scrolling shifts the pane upwards inside the content, so an origin of 40 puts its top at
        // -40. The horizontal origin is not used.
        const HIRect frame{{0, -origin.y},
                           {double(entry->contentRect_.Width()), double(entry->contentRect_.Height())}};
        HIViewSetFrame(root, &frame);
      }
      // Kept for the next info request, which must report the position the pane really has.
      entry->scrollOrigin_ = float(origin.y);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_KoltPropSideBarUI_Entry::Show(TDW_PropSideBarGroup* group) {
  // A section in a scroll view is filled once it is in the window (below): its boxes' little arrows
  // are views of that window.
  if (section_ && !scrollView_) section_->UpdateFromSelection();
  HIViewRef pane = group ? group->GetContentPane() : nullptr;
  HIViewRef root = section_ ? section_->GetRootView() : nullptr;
  // Without a content pane there is nowhere to show the section. A group made before the
  // properties view gets here; OnAttached of that view calls Show again once the pane exists.
  if (!pane) return;
  int width = 0, height = 0;
  group->GetContentSize(width, height);
  if (scrollView_) {
    HIViewAddSubview(pane, scrollView_);
    if (section_) section_->UpdateFromSelection();
    const HIRect frame{{0, 0}, {double(width), double(height)}};
    HIViewSetFrame(scrollView_, &frame);
    HIViewSetVisible(scrollView_, true);
    EventRef changed = nullptr;
    // The group may have another height than at the last showing, so this announces that the
    // scroll values may have changed. The event created here is released after sending.
    if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, GetCurrentEventTime(), 0,
                    &changed) == noErr) {
      SetEventParameter(changed, kEventParamDirectObject, typeControlRef, sizeof scrollContent_,
                        &scrollContent_);
      SendEventToEventTarget(changed, GetControlEventTarget(scrollContent_));
      ReleaseEvent(changed);
    }
  } else if (root && (id_ == kLayers || id_ == kHints)) {
    // Resize ignores a pane without a superview, so the pane has to be added first. It gets its
    // measured size to begin with, and Resize then stretches it to the group and informs the
    // section.
    HIViewAddSubview(pane, root);
    section_->OnShow();
    const HIRect frame{{0, 0}, {double(contentRect_.Width()), double(contentRect_.Height())}};
    HIViewSetFrame(root, &frame);
    HIViewSetVisible(root, true);
    Resize(width, height);
  }
}

// A scrolled section keeps its size and only the scroll view around it changes. An unscrolled one
// is resized itself and told so; while it is not shown nothing happens, since Show applies the
// size later.
void CDW_KoltPropSideBarUI_Entry::Resize(int width, int height) {
  if (scrollView_) {
    SideBarSetFrameSize(scrollView_, width, height);
    return;
  }
  HIViewRef root = section_ ? section_->GetRootView() : nullptr;
  if (!root || HIViewGetSuperview(root) == nullptr) return;
  SideBarSetFrameSize(root, width, height);
  section_->OnSize(width, height);
}

// A scrolled section leaves with its scroll view and gets no OnHide. An unscrolled one gets it
// while its pane is still in the window, and only if the pane is there, so hiding twice notifies
// once.
void CDW_KoltPropSideBarUI_Entry::Hide() {
  if (scrollView_) {
    if (HIViewGetSuperview(scrollView_)) HIViewRemoveFromSuperview(scrollView_);
    return;
  }
  HIViewRef root = section_ ? section_->GetRootView() : nullptr;
  if (!root || HIViewGetSuperview(root) == nullptr) return;
  section_->OnHide();
  HIViewRemoveFromSuperview(root);
}

// ---- CDW_KoltPropSideBarUI ----

CDW_KoltPropSideBarUI::CDW_KoltPropSideBarUI(CDW_KoltPropertiesOwner* mainWindow)
    : groups_(this), mainWindow_(mainWindow) {
  // The ids run on without gaps from kDocument, which lets GetEntry turn an id into an index by
  // subtraction.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i] =
        std::make_unique<CDW_KoltPropSideBarUI_Entry>(CDW_KoltPropSideBarUI_Entry::kDocument + int(i));
}

CDW_KoltPropSideBarUI::~CDW_KoltPropSideBarUI() { RemoveHandlers(); }

CDW_KoltPropSideBarUI_Entry* CDW_KoltPropSideBarUI::GetEntry(std::int32_t id) const {
  const int index = id - CDW_KoltPropSideBarUI_Entry::kDocument;
  return index >= 0 && index < kEntryCount ? entries_[index].get() : nullptr;
}

// The sections are borrowed and the entries call into them when they let go, so this has to run
// while the sections are still alive.
void CDW_KoltPropSideBarUI::DetachSections() {
  for (auto& entry : entries_) entry->DetachSection();
}

bool CDW_KoltPropSideBarUI::OnAttached() {
  RemoveHandlers();
  background_ = std::make_unique<CDW_ImagePng>();
  background_->LoadResourcePng("prop_selected.png");
  for (const SideBarTab& tab : kSideBarTabs) GetEntry(tab.id)->GetImage(0).LoadResourcePng(tab.icon);
  // Slot 1 holds the variant that UpdateDocumentIcon chooses when the project has notes.
  GetEntry(CDW_KoltPropSideBarUI_Entry::kDocument)->GetImage(1).LoadResourcePng("prop_docnotes.png");

  // Attaching again keeps the groups that exist; only the first time are all entries put into a
  // single group.
  if (groups_.GetCount() == 0) {
    TDW_PropSideBarGroup* group = groups_.AddGroup(0);
    for (auto& entry : entries_) group->AddEntry(entry.get(), true);
  }
  EnsurePicture();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  static const EventTypeSpec kBounds[] = {{kEventClassControl, kEventControlBoundsChanged},
                                          {kEventClassControl, kEventControlHitTest}};
  InstallControlEventHandler(control_, HandleEvent, 2, kBounds, this, &boundsHandler_);
  for (int i = 0; i < groups_.GetCount(); ++i) {
    TDW_PropSideBarGroup* group = groups_.GetGroup(i);
    // Each group that has entries starts by showing its first one.
    if (!group->GetEntries().empty()) group->Select(group->GetEntries().front());
  }
  OnStripResized();
  return true;
}

bool CDW_KoltPropSideBarUI::DestroyControl() {
  // The handlers hold a pointer to the strip and are attached to the control, so they are removed
  // before the control goes.
  RemoveHandlers();
  return CDW_Control::DestroyControl();
}

void CDW_KoltPropSideBarUI::RemoveHandlers() {
  RemoveViewHandlers(handler_, trackingArea_);
  if (boundsHandler_) RemoveEventHandler(boundsHandler_);
  boundsHandler_ = nullptr;
}

OSStatus CDW_KoltPropSideBarUI::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* strip = static_cast<CDW_KoltPropSideBarUI*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlClick: {
      int x = 0, y = 0;
      strip->GetMousePosition(x, y);
      // Stays 1 when the event carries no click count, which makes it a single click.
      UInt32 clicks = 1;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
      strip->ClickAt(x, y, int(clicks));
      return noErr;
    }
    case kEventControlDraw: {
      CGContextRef context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      int width = 0, height = 0;
      strip->offscreen_.GetSize(width, height);
      // A picture of another size than the strip is out of date and is painted anew. The size is
      // read again because Redraw may have replaced the picture.
      if (width != strip->GetWidth() || height != strip->GetHeight()) strip->Redraw();
      strip->offscreen_.GetSize(width, height);
      const TDW_Rect all{0, 0, width, height};
      strip->offscreen_.CopyRectTo(all, context, all);
      return noErr;
    }
    case kEventControlBoundsChanged:
      strip->OnStripResized();
      // Reported as not handled so that other handlers also see the change of bounds.
      return eventNotHandledErr;
    case kEventControlHitTest: {
      // Every point of the strip is its own; clicks are sorted out by HitTest.
      const ControlPartCode part = -2;
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

// Makes a new picture only when there is none or the size differs, with at least one pixel each
// way. A new picture holds nothing of the old one, so a caller has to paint it before it is shown.
void CDW_KoltPropSideBarUI::EnsurePicture() {
  if (!control_) return;
  const int width = std::max(1, GetWidth()), height = std::max(1, GetHeight());
  int w = 0, h = 0;
  offscreen_.GetSize(w, h);
  if (!offscreen_.GetContext() || w != width || h != height) {
    // Top-down rows, as the strip's coordinates run.
    if (offscreen_.Create(width, height, 32)) offscreen_.FlipVertically();
  }
}

// Paints into the offscreen picture only; the screen changes when a draw event copies it. False
// while there is no picture, as before the control exists.
bool CDW_KoltPropSideBarUI::Redraw() {
  EnsurePicture();
  if (!offscreen_.GetContext()) return false;
  int width = 0, height = 0;
  offscreen_.GetSize(width, height);
  offscreen_.FillAll(SideBarRgb(191, 186, 165));
  offscreen_.FrameRect(TDW_Rect{0, 0, width, height}, 0);
  groups_.DrawAll(offscreen_);
  return true;
}

void CDW_KoltPropSideBarUI::Refresh() {
  // The properties view draws its headers at the groups' tops, so it has to be repainted together
  // with the strip or the two would show different layouts.
  if (CDW_KoltPropertiesParentView* view = groups_.GetView(); view && view->GetControl()) view->Invalidate();
  Redraw();
  if (control_) Invalidate();
}

// The last group takes up what the others leave: with a client height of 600 and its top at 400 it
// is asked to be 200 high. The groups above keep their heights.
void CDW_KoltPropSideBarUI::OnStripResized() {
  if (TDW_PropSideBarGroup* last = groups_.GetLast())
    groups_.ResizeGroup(last, groups_.GetClientHeight() - last->GetTop());
  Refresh();
}

void CDW_KoltPropSideBarUI::ClickAt(int x, int y, int clickCount) {
  if (clickCount >= 2) {
    DoubleClickAt(x, y);
    return;
  }
  CDW_KoltPropSideBarUI_Entry* hit = groups_.HitTest(x, y);
  if (!hit || !hit->group) return;
  // An icon selects its section within its group; a grip starts a resize instead.
  if (!hit->IsGrip()) {
    hit->group->Select(hit);
    Refresh();
    return;
  }
  BeginGripDrag(hit, y);
  // Does not return until the button is released, so EndGripDrag closes the drag within the same
  // click.
  if (control_) SideBarTrackMouse(control_, [this](int, int py) { ContinueGripDrag(py); });
  EndGripDrag();
}

// Remembers the height and pointer position at the start, from which later steps are measured.
void CDW_KoltPropSideBarUI::BeginGripDrag(CDW_KoltPropSideBarUI_Entry* grip, int y) {
  if (!grip || !grip->group) return;
  dragGrip_ = grip;
  dragStartHeight = grip->group->GetHeight();
  dragStartY = y;
  dragging_ = true;
}

void CDW_KoltPropSideBarUI::ContinueGripDrag(int y) {
  if (!dragging_ || !dragGrip_ || !dragGrip_->group) return;
  // Measured from the start of the drag, not from the last step, so clamped steps do not add up to
  // an offset. From height 200 at y 300, a pointer at 340 asks for 240, and back at 300 for 200
  // again.
  groups_.ResizeGroup(dragGrip_->group, dragStartHeight + (y - dragStartY));
  Refresh();
}

void CDW_KoltPropSideBarUI::EndGripDrag() {
  if (!dragging_) return;
  Refresh();
  dragging_ = false;
  dragGrip_ = nullptr;
}

void CDW_KoltPropSideBarUI::DoubleClickAt(int x, int y) {
  CDW_KoltPropSideBarUI_Entry* hit = groups_.HitTest(x, y);
  if (!hit) return;
  // On a grip a double click merges with the next group; on an icon it splits that entry off.
  // Either changes the number of groups, so they are fitted to the strip afterwards.
  if (hit->IsGrip())
    groups_.MergeNext(hit);
  else
    groups_.SplitOff(hit);
  groups_.FitGroups();
  Refresh();
}

void CDW_KoltPropSideBarUI::SelectEntryById(std::int32_t id) {
  // An id outside the range selects the document entry, so the lookup below does not yield null.
  if (id < CDW_KoltPropSideBarUI_Entry::kDocument || id > CDW_KoltPropSideBarUI_Entry::kHints)
    id = CDW_KoltPropSideBarUI_Entry::kDocument;
  CDW_KoltPropSideBarUI_Entry* entry = GetEntry(id);
  if (entry->group) entry->group->Select(entry);
}

void CDW_KoltPropSideBarUI::ShowTextSection(bool flag) {
  CDW_KoltPropSideBarUI_Entry* text = GetEntry(CDW_KoltPropSideBarUI_Entry::kText);
  // A group shows one section at a time, so if Text shares its group with Layers, choosing it
  // would cover the layers list; the selection is then left alone.
  if (!flag || text->group == GetEntry(CDW_KoltPropSideBarUI_Entry::kLayers)->group) return;
  SelectEntryById(CDW_KoltPropSideBarUI_Entry::kText);
  Refresh();
}

void CDW_KoltPropSideBarUI::ShowDocumentOrPosition(bool nothingSelected) {
  CDW_KoltPropSideBarUI_Entry* document = GetEntry(CDW_KoltPropSideBarUI_Entry::kDocument);
  CDW_KoltPropSideBarUI_Entry* position = GetEntry(CDW_KoltPropSideBarUI_Entry::kPosSize);
  if (nothingSelected) {
    // Position has nothing to describe without a selection and gives way to Document, even in a
    // group that also holds Layers.
    if (document->group && document->group->GetSelected() == position) {
      document->group->Select(document);
      Refresh();
    }
    // Other sections give way to Document only where Layers is not in the same group. After the
    // case above Document is already selected, so this one does not run as well.
    if (document->group && document->group != GetEntry(CDW_KoltPropSideBarUI_Entry::kLayers)->group &&
        document->group->GetSelected() != document) {
      document->group->Select(document);
      Refresh();
    }
  } else if (position->group && position->group->GetSelected() == document) {
    position->group->Select(position);
    Refresh();
  }
}

// Does nothing unless the setting for switching tabs automatically is on. An empty selection is
// tested first, so it leads to Document even if allText is set.
void CDW_KoltPropSideBarUI::FollowSelection(bool empty, bool allText) {
  if (!GetAppSettings().autoPropTabs) return;
  if (empty)
    ShowDocumentOrPosition(true);
  else if (allText)
    ShowTextSection(true);
  else
    ShowDocumentOrPosition(false);
}

// One filled notes field is enough for the notes icon; without a document the plain icon is used.
void CDW_KoltPropSideBarUI::UpdateDocumentIcon() {
  TDW_KoltDocument* document = mainWindow_ ? mainWindow_->GetDocument() : nullptr;
  bool hasNotes = false;
  if (document) {
    const CDW_KoltProjectNotes& notes = document->projectNotes;
    hasNotes = !notes.title.IsEmpty() || !notes.author.IsEmpty() || !notes.email.IsEmpty() ||
               !notes.website.IsEmpty() || !notes.notes.IsEmpty();
  }
  CDW_KoltPropSideBarUI_Entry* entry = GetEntry(CDW_KoltPropSideBarUI_Entry::kDocument);
  entry->GetImage(1);  // the notes icon's place exists even before the icons are loaded
  entry->SetImageIndex(hasNotes ? 1 : 0);
  Refresh();
}

// Stores one id and one height per group, the id being that of its first entry. The two lists are
// filled together and so have equal length, which RestoreLayout insists on.
void CDW_KoltPropSideBarUI::SaveLayout(TDW_WorkspaceLayout* record) const {
  if (!record) return;
  record->sectionIds.clear();
  record->sectionHeights.clear();
  for (int i = 0; i < groups_.GetCount(); ++i) {
    const TDW_PropSideBarGroup* group = groups_.GetGroup(i);
    if (group->GetEntries().empty()) continue;
    record->sectionIds.push_back(group->GetEntries().front()->GetId());
    record->sectionHeights.push_back(group->GetHeight());
  }
}

void CDW_KoltPropSideBarUI::RestoreLayout(const TDW_WorkspaceLayout* record) {
  if (!record || record->sectionIds.size() != record->sectionHeights.size()) return;
  // Merging first gives the splits a common starting point, whatever the layout was. The saved ids
  // then mark where groups begin, and the heights are matched to the groups by position, so they
  // can only be set after the splitting. Ids without an entry are skipped.
  groups_.MergeAll();
  for (std::int32_t id : record->sectionIds)
    if (CDW_KoltPropSideBarUI_Entry* entry = groups_.FindEntry(id)) groups_.SplitOff(entry);
  for (std::size_t i = 0; i < record->sectionHeights.size(); ++i)
    if (TDW_PropSideBarGroup* group = groups_.GetGroup(int(i)))
      groups_.SetGroupHeightForRestore(group, record->sectionHeights[i]);
  // Runs last so that the bottom group fits the strip's present height, which may differ from the
  // one at saving.
  OnStripResized();
}

void CDW_KoltPropSideBarUI::ResetLayout() {
  groups_.MergeAll();
  // Asks for the height the first group's content wants, but no less than its minimum.
  // OnStripResized then fits the last group to the strip.
  if (TDW_PropSideBarGroup* first = groups_.GetGroup(0))
    groups_.ResizeGroup(first, std::max(first->GetMinHeight(), first->GetNaturalHeight()));
  OnStripResized();
}

void CDW_KoltPropSideBarUI::ResetLayoutLayersApart() {
  groups_.MergeAll();
  // Split off before any height is set, so that the first group's size is taken without Layers in
  // it.
  groups_.SplitOff(GetEntry(CDW_KoltPropSideBarUI_Entry::kLayers));
  if (TDW_PropSideBarGroup* first = groups_.GetGroup(0))
    groups_.ResizeGroup(first, std::max(first->GetMinHeight(), first->GetNaturalHeight()));
  OnStripResized();
}

// The view determines only the width of the groups; their heights follow the strip.
void CDW_KoltPropSideBarUI::OnPropertiesViewResized(const TDW_Rect& rect) {
  for (int i = 0; i < groups_.GetCount(); ++i) groups_.GetGroup(i)->SetWidth(rect.Width());
}

// ---- CDW_KoltPropertiesParentView ----

CDW_KoltPropertiesParentView::CDW_KoltPropertiesParentView(CDW_KoltPropertiesOwner* mainWindow,
                                                           TDW_PropSideBarGroupList* groups)
    : mainWindow_(mainWindow), groups_(groups) {
  if (groups_) groups_->SetView(this);
}

CDW_KoltPropertiesParentView::~CDW_KoltPropertiesParentView() {
  if (handler_) RemoveEventHandler(handler_);
  // Another view may have registered with the list in the meantime, and its registration must
  // stay.
  if (groups_ && groups_->GetView() == this) groups_->SetView(nullptr);
}

bool CDW_KoltPropertiesParentView::OnAttached() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  static const EventTypeSpec kDraw[] = {{kEventClassControl, kEventControlDraw}};
  if (InstallControlEventHandler(control_, HandleEvent, 1, kDraw, this, &handler_) != noErr) return false;
  // Draw fills the whole view before the headers: it is painted straight into the window.
  HIViewChangeFeatures(control_, kHIViewFeatureAllowsSubviews | kHIViewFeatureIsOpaque, 0);
  // Groups made before this view was bound get their views now.
  if (groups_) {
    TDW_Rect rect;
    GetClientRect(rect);
    for (int i = 0; i < groups_->GetCount(); ++i) {
      TDW_PropSideBarGroup* group = groups_->GetGroup(i);
      // A group that already has its views is skipped, so attaching again does not create a second
      // set.
      if (group->GetContentPane()) continue;
      group->CreateViews(rect);
      group->LayoutViews();
      // Show needs the content pane and its size, so it comes after the views are created and laid
      // out.
      if (CDW_KoltPropSideBarUI_Entry* selected = group->GetSelected()) selected->Show(group);
    }
  }
  return true;
}

bool CDW_KoltPropertiesParentView::DestroyControl() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  return CDW_Control::DestroyControl();
}

void CDW_KoltPropertiesParentView::SetBounds(const TDW_Rect& rect) {
  // The view takes its new bounds before the groups are told to follow its width.
  CDW_Control::SetBounds(rect);
  if (CDW_KoltPropSideBarUI* strip = groups_ ? groups_->GetStrip() : nullptr)
    strip->OnPropertiesViewResized(rect);
}

OSStatus CDW_KoltPropertiesParentView::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  CGContextRef context = DrawEventContext(event);
  if (!context) return eventNotHandledErr;
  static_cast<CDW_KoltPropertiesParentView*>(self)->Draw(context);
  return noErr;
}

void CDW_KoltPropertiesParentView::Draw(CGContextRef context) {
  TDW_Rect client;
  GetClientRect(client);
  // Saved and restored because the context belongs to the draw event and the colours and font set
  // below should not remain in it.
  cairo_save(context);
  // The utility window background.
  cairo_set_source_rgb(context, 0.93, 0.93, 0.93);
  cairo_rectangle(context, 0, 0, client.Width(), client.Height());
  cairo_fill(context);
  for (int i = 0; groups_ && i < groups_->GetCount(); ++i) {
    const TDW_PropSideBarGroup* group = groups_->GetGroup(i);
    // A header is two bands of 11, 22 in all. For a group at 100 they start at 100 and 111, with
    // the title's baseline at 115.
    const int top = group->GetTop();
    cairo_set_source_rgb(context, 210 / 255.0, 233 / 255.0, 251 / 255.0);
    cairo_rectangle(context, 0, top, client.Width(), 11);
    cairo_fill(context);
    cairo_set_source_rgb(context, 178 / 255.0, 202 / 255.0, 251 / 255.0);
    cairo_rectangle(context, 0, top + 11, client.Width(), 11);
    cairo_fill(context);
    if (const CDW_KoltPropSideBarUI_Entry* selected = group->GetSelected()) {
      const CDW_String title(selected->GetTitleId());
      cairo_set_source_rgb(context, 0, 0, 0);
      cairo_select_font_face(context, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(context, 11);
      cairo_move_to(context, 8, top + 15);
      cairo_show_text(context, title.GetText());
    }
  }
  cairo_restore(context);
}

// ---- split bars ----

CDW_KoltControlPropertiesSplitBar::CDW_KoltControlPropertiesSplitBar(CDW_KoltPropertiesOwner* mainWindow)
    : CDW_ControlSplitBar(1), mainWindow_(mainWindow) {}

// Keeps the bar between 7 and 300 to the left of the strip: at 800 the limits are 500 and 793.
// Below 350 the minimum is fixed at 50, the value the other branch reaches at exactly 350. Under
// 57 the maximum falls below the minimum, which DragTo resolves in favour of the minimum.
void CDW_KoltControlPropertiesSplitBar::LimitsForStrip(int stripLeft, int& minimum, int& maximum) {
  maximum = stripLeft - 7;
  minimum = stripLeft >= 350 ? stripLeft - 300 : 50;
}

void CDW_KoltControlPropertiesSplitBar::SetLimitsForStrip(int stripLeft) {
  int minimum = 0, maximum = 0;
  LimitsForStrip(stripLeft, minimum, maximum);
  SetLimits(minimum, maximum);
}

bool CDW_KoltControlPropertiesSplitBar::OnMouseDown(int x, int, std::uint32_t) {
  // Where the bar was gripped; DragTo subtracts it so that the bar does not jump to the pointer.
  grab_ = x;
  dragging_ = true;
  // Tracked in the window's root view because the bar moves during the drag, and coordinates
  // relative to it would move along.
  if (window_) SideBarTrackMouse(HIViewGetRoot(window_), [this](int px, int) { DragTo(px); });
  OnMouseUp();
  return true;
}

int CDW_KoltControlPropertiesSplitBar::DragTo(int windowX) {
  // A window narrower than the limits keeps the bar at the minimum.
  const int newX = std::max(GetMinimum(), std::min(windowX - grab_, GetMaximum()));
  const int oldX = GetX();
  // A pointer held beyond a limit yields the same position again, and the main window is not asked
  // to lay out for nothing.
  if (newX == oldX) return newX;
  SetX(newX);
  // Positive when the bar moves left: from 600 to 580 passes 20.
  if (mainWindow_) mainWindow_->MovePropertiesBoundary(oldX - newX);
  return newX;
}

CDW_KoltControlPropertiesGroupSplitBar::CDW_KoltControlPropertiesGroupSplitBar(TDW_PropSideBarGroup* group)
    : CDW_ControlSplitBar(0), group_(group) {}

// With a strip the start values go into the strip's own fields, which its grip drag uses too;
// otherwise into positions_. DragTo makes the same choice, and the two must agree. viewY is in the
// parent view's coordinates.
void CDW_KoltControlPropertiesGroupSplitBar::BeginDrag(int viewY) {
  dragging_ = true;
  CDW_KoltPropSideBarUI* strip = group_->GetList() ? group_->GetList()->GetStrip() : nullptr;
  if (strip) {
    strip->dragStartHeight = group_->GetHeight();
    strip->dragStartY = viewY;
  } else {
    positions_[0] = group_->GetHeight();
    positions_[1] = viewY;
  }
}

void CDW_KoltControlPropertiesGroupSplitBar::DragTo(int viewY) {
  TDW_PropSideBarGroupList* list = group_->GetList();
  if (!list) return;
  CDW_KoltPropSideBarUI* strip = list->GetStrip();
  const int startHeight = strip ? strip->dragStartHeight : positions_[0];
  const int startY = strip ? strip->dragStartY : positions_[1];
  // The same reckoning as the strip's grip drag: the height at the start plus the distance the
  // pointer has moved since.
  list->ResizeGroup(group_, startHeight + (viewY - startY));
  if (strip) strip->Refresh();
}

bool CDW_KoltControlPropertiesGroupSplitBar::OnMouseDown(int, int y, std::uint32_t) {
  HIRect frame{{0, 0}, {0, 0}};
  HIViewGetFrame(control_, &frame);
  // y is relative to the bar, while tracking delivers points in the parent. Adding the bar's top
  // brings both to the same base: a press at 3 on a bar at 200 starts from 203.
  BeginDrag(int(frame.origin.y) + y);
  if (HIViewRef parent = GetParentView()) SideBarTrackMouse(parent, [this](int, int py) { DragTo(py); });
  OnMouseUp();
  return true;
}

// ---- CDW_KoltControlPlaceholder ----

CDW_KoltControlPlaceholder::~CDW_KoltControlPlaceholder() {
  if (handler_) RemoveEventHandler(handler_);
}

bool CDW_KoltControlPlaceholder::OnAttached() {
  // Removed first so that a second attach does not leave the earlier handler behind.
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  static const EventTypeSpec kDraw[] = {{kEventClassControl, kEventControlDraw}};
  return InstallControlEventHandler(control_, HandleDraw, 1, kDraw, this, &handler_) == noErr;
}

bool CDW_KoltControlPlaceholder::DestroyControl() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  return CDW_Control::DestroyControl();
}

OSStatus CDW_KoltControlPlaceholder::HandleDraw(EventHandlerCallRef, EventRef event, void* self) {
  CGContextRef context = DrawEventContext(event);
  if (!context) return eventNotHandledErr;
  TDW_Rect client;
  static_cast<CDW_KoltControlPlaceholder*>(self)->GetClientRect(client);
  cairo_save(context);
  // Fills the whole client area with solid red.
  cairo_set_source_rgb(context, 1, 0, 0);
  cairo_rectangle(context, 0, 0, client.Width(), client.Height());
  cairo_fill(context);
  cairo_restore(context);
  return noErr;
}

/*
 * Turns group heights into the placement of tabs, content panes and split bars. The list changes
 * heights first, often with relayout off, then Restack derives the tops from them and LayoutViews
 * moves the views, so tops are stale between a height change and the next Restack. A group's
 * minimum is 29 pixels plus 42 for each tab, and most height changes trade pixels between groups
 * to keep the total inside the strip. Entries are borrowed pointers whose group field must match
 * the group holding them, since splitting and merging start from that field.
 */
#include "properties/TDW_PropSideBarGroup.h"

#include <cairo.h>

#include <algorithm>

#include "draw/CDW_OffscreenContext.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropSideBarUI.h"

namespace {

// Colours as 0x00BBGGRR words.
constexpr std::uint32_t SideBarGroupRgb(int r, int g, int b) {
  // Red ends up in the low byte: (191, 186, 165) gives 0x00A5BABF. Arguments must be 0 to 255, or
  // they spill into the next colour.
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// The content pane's background: the utility window's.
OSStatus SideBarGroupDrawContent(EventHandlerCallRef, EventRef event, void* pane) {
  CGContextRef context = DrawEventContext(event);
  // Without a context nothing was drawn, so the event is left for other handlers.
  if (!context) return eventNotHandledErr;
  HIRect bounds;
  HIViewGetBounds(static_cast<HIViewRef>(pane), &bounds);
  cairo_save(context);
  cairo_set_source_rgb(context, 0.93, 0.93, 0.93);
  cairo_rectangle(context, 0, 0, bounds.size.width, bounds.size.height);
  cairo_fill(context);
  cairo_restore(context);
  return noErr;
}

}  // namespace

// ---- TDW_PropSideBarGroup ----

TDW_PropSideBarGroup::TDW_PropSideBarGroup(TDW_PropSideBarGroupList* list)
    : height_(kGripHeight + kTabMargin),
      gripEntry_(std::make_unique<CDW_KoltPropSideBarUI_Entry>(CDW_KoltPropSideBarUI_Entry::kGrip)),
      list_(list),
      splitBar_(std::make_unique<CDW_KoltControlPropertiesGroupSplitBar>(this)) {
  gripEntry_->group = this;
}

// Hides the selected section while the content pane still exists, then drops the entries' back
// pointers. An entry that already points to another group keeps that pointer.
TDW_PropSideBarGroup::~TDW_PropSideBarGroup() {
  Select(nullptr);
  for (CDW_KoltPropSideBarUI_Entry* entry : entries_)
    if (entry->group == this) entry->group = nullptr;
  DestroyViews();
}

// The entry must have left its former group first, because only the group pointer is overwritten
// here and the old list would still hold it. A first tab raises the minimum from 29 to 71, a
// second to 113.
void TDW_PropSideBarGroup::AddEntry(CDW_KoltPropSideBarUI_Entry* entry, bool relayout) {
  if (!entry) return;
  entries_.push_back(entry);
  entry->group = this;
  minHeight_ += kTabStep;
  if (height_ < minHeight_) height_ = minHeight_;
  if (list_) list_->Restack(relayout);
  if (relayout) LayoutViews();
}

void TDW_PropSideBarGroup::RemoveEntry(CDW_KoltPropSideBarUI_Entry* entry, bool relayout) {
  const auto it = std::find(entries_.begin(), entries_.end(), entry);
  if (it == entries_.end()) return;
  // A selected entry is hidden before it leaves, and no other tab is chosen in its place; the
  // caller selects one if it wants one.
  if (selected_ == entry) {
    entry->SetSelected(false);
    entry->Hide();
    selected_ = nullptr;
  }
  entries_.erase(it);
  entry->group = nullptr;
  // Only the minimum drops. The height stays, so the group keeps its space until someone calls
  // SetHeight.
  minHeight_ -= kTabStep;
  if (list_) list_->Restack(relayout);
  if (relayout) LayoutViews();
}

void TDW_PropSideBarGroup::Select(CDW_KoltPropSideBarUI_Entry* entry) {
  if (selected_) {
    selected_->SetSelected(false);
    selected_->Hide();
  }
  selected_ = entry;
  if (!entry) return;
  entry->SetSelected(true);
  // Runs between setting selected_ and Show, so the section is resized to the current content pane
  // before it appears.
  LayoutViews();
  entry->Show(this);
}

// With top 0 the first tab covers y 22 to 53 and the second 64 to 95, so y 60 finds nothing.
// DrawAll uses the same formula, and the two must change together or clicks miss the drawn tabs.
CDW_KoltPropSideBarUI_Entry* TDW_PropSideBarGroup::EntryAt(int y) const {
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const int tabTop = top_ + kTabMargin + kTabStep * int(k);
    if (y >= tabTop && y < tabTop + kTabHeight) return entries_[k];
  }
  return nullptr;
}

void TDW_PropSideBarGroup::SetHeight(std::int32_t height, bool relayout) {
  height_ = height;
  if (relayout) LayoutViews();
}

void TDW_PropSideBarGroup::SetTop(std::int32_t top, bool relayout) {
  top_ = top;
  if (relayout) LayoutViews();
}

std::int32_t TDW_PropSideBarGroup::GetNaturalHeight() const {
  int tallest = 0;
  for (const CDW_KoltPropSideBarUI_Entry* entry : entries_)
    tallest = std::max(tallest, entry->GetSectionHeight());
  return tallest + kTabMargin + kGripHeight;
}

void TDW_PropSideBarGroup::GetContentSize(int& width, int& height) const {
  width = height = 0;
  if (!contentPane_) return;
  HIRect frame;
  if (HIViewGetFrame(contentPane_, &frame) != noErr) return;
  width = int(frame.size.width);
  height = int(frame.size.height);
}

// Changes only vertical positions and heights; widths come from CreateViews and SetWidth. With top
// 0 and height 113 the content pane starts at 22 and is 84 high, and the bar sits at 106, level
// with the strip's 7-pixel grip.
void TDW_PropSideBarGroup::LayoutViews() {
  if (!contentPane_) return;
  HIRect frame;
  HIViewGetFrame(contentPane_, &frame);
  frame.origin.y = top_ + kTabMargin;
  // Heights can be below 29 for a while during layout, so the pane's height is held at 0 rather
  // than going negative.
  frame.size.height = std::max(0, height_ - kGripHeight - kTabMargin);
  HIViewSetFrame(contentPane_, &frame);
  // The bar's frame is in the properties view's coordinates, as the content pane's.
  HIRect bar;
  if (splitBar_->GetControl() && HIViewGetFrame(splitBar_->GetControl(), &bar) == noErr) {
    bar.origin.y = frame.origin.y + frame.size.height;
    HIViewSetFrame(splitBar_->GetControl(), &bar);
  }
  if (selected_) selected_->Resize(int(frame.size.width), int(frame.size.height));
}

void TDW_PropSideBarGroup::SetWidth(int width) {
  if (!contentPane_) return;
  HIRect frame;
  HIViewGetFrame(contentPane_, &frame);
  frame.size.width = width;
  HIViewSetFrame(contentPane_, &frame);
  HIRect bar;
  if (splitBar_->GetControl() && HIViewGetFrame(splitBar_->GetControl(), &bar) == noErr) {
    bar.size.width = width;
    HIViewSetFrame(splitBar_->GetControl(), &bar);
  }
  if (selected_) selected_->Resize(width, int(frame.size.height));
}

// Does nothing without a parent view or when the views already exist, so the group can also live
// without views. The pane first gets the height of the whole view; the next LayoutViews cuts it to
// the group's share.
void TDW_PropSideBarGroup::CreateViews(const TDW_Rect& rect) {
  CDW_KoltPropertiesParentView* view = list_ ? list_->GetView() : nullptr;
  HIViewRef parent = view ? view->GetControl() : nullptr;
  if (!parent || contentPane_) return;
  const int width = rect.Width(), viewHeight = rect.Height();
  const Rect bounds = ToQDRect(TDW_Rect{0, 0, std::max(1, width), std::max(1, viewHeight)});
  ControlRef pane = nullptr;
  if (CreateUserPaneControl(GetControlOwner(parent), &bounds, kControlSupportsEmbedding, &pane) != noErr ||
      !pane)
    return;
  HIViewAddSubview(parent, pane);
  const HIRect frame{{0, double(top_ + kTabMargin)}, {double(width), double(viewHeight)}};
  HIViewSetFrame(pane, &frame);
  HIViewSetVisible(pane, true);
  static const EventTypeSpec kDraw[] = {{kEventClassControl, kEventControlDraw}};
  // The pane itself is the handler's user data, so the handler must be removed before the pane is
  // disposed of, as DestroyViews does.
  InstallControlEventHandler(pane, SideBarGroupDrawContent, 1, kDraw, pane, &contentHandler_);
  // The pane's background fills it whole.
  HIViewChangeFeatures(pane, kHIViewFeatureIsOpaque, 0);
  contentPane_ = pane;
  const int y = top_ + kTabMargin + viewHeight;
  splitBar_->Create(TDW_Rect{0, y, width, y + kGripHeight}, parent);
}

// The selected entry is hidden first, because DisposeControl also takes down controls embedded in
// the pane. Clearing the pointers makes a second call harmless and lets CreateViews run again.
void TDW_PropSideBarGroup::DestroyViews() {
  if (selected_) selected_->Hide();
  if (splitBar_->GetControl()) splitBar_->DestroyControl();
  if (contentHandler_) RemoveEventHandler(contentHandler_);
  contentHandler_ = nullptr;
  if (contentPane_) DisposeControl(contentPane_);
  contentPane_ = nullptr;
}

// ---- TDW_PropSideBarGroupList ----

TDW_PropSideBarGroupList::TDW_PropSideBarGroupList(CDW_KoltPropSideBarUI* strip) : strip_(strip) {}

// Hides the sections of all groups before the first group is destroyed.
TDW_PropSideBarGroupList::~TDW_PropSideBarGroupList() {
  for (auto& group : groups_) group->Select(nullptr);
  groups_.clear();
}

TDW_PropSideBarGroup* TDW_PropSideBarGroupList::GetGroup(int index) const {
  return index >= 0 && index < GetCount() ? groups_[index].get() : nullptr;
}

// Compares addresses only, so null gives -1. The other methods use this as their membership test
// before they touch a group.
int TDW_PropSideBarGroupList::IndexOf(const TDW_PropSideBarGroup* group) const {
  for (int i = 0; i < GetCount(); ++i)
    if (groups_[i].get() == group) return i;
  return -1;
}

std::int32_t TDW_PropSideBarGroupList::GetClientHeight() const {
  if (strip_ && strip_->GetControl()) return strip_->GetHeight();
  return clientHeight_;
}

// Heights of 71 and 113 give tops 0 and 71. Heights are taken as they are, so the last group may
// end above or below the strip's bottom.
void TDW_PropSideBarGroupList::Restack(bool relayout) {
  std::int32_t top = 0;
  for (auto& group : groups_) {
    group->SetTop(top, relayout);
    top += group->GetHeight();
  }
}

TDW_PropSideBarGroup* TDW_PropSideBarGroupList::AddGroup(int index) {
  auto group = std::make_unique<TDW_PropSideBarGroup>(this);
  TDW_PropSideBarGroup* added = group.get();
  TDW_Rect rect;
  if (view_ && view_->GetControl()) view_->GetClientRect(rect);
  added->CreateViews(rect);
  const int at = std::clamp(index, 0, GetCount());
  groups_.insert(groups_.begin() + at, std::move(group));
  // The views were made before the group had its place, so this gives them their real top and
  // height.
  Restack(true);
  return added;
}

void TDW_PropSideBarGroupList::RemoveGroup(TDW_PropSideBarGroup* group) {
  const int index = IndexOf(group);
  if (index < 0) return;
  // Destroys the group, so the caller's pointer is dead afterwards. Groups below move up and the
  // freed height becomes empty space at the end.
  groups_.erase(groups_.begin() + index);
  Restack(true);
}

// Growing from 100 to 200 above a neighbour of 150 with minimum 71 yields only 79, so the group
// ends at 179 and the neighbour at 71.
void TDW_PropSideBarGroupList::ResizeGroup(TDW_PropSideBarGroup* group, std::int32_t height) {
  const int index = IndexOf(group);
  if (index < 0) return;
  TDW_PropSideBarGroup* next = GetGroup(index + 1);
  const std::int32_t growth = height - group->GetHeight();
  std::int32_t newHeight = height;
  if (growth > 0) {
    if (next) {
      // The group below gives what it can above its minimum; the rest of the growth is refused.
      const std::int32_t give = std::clamp(growth, 0, std::max(0, next->GetHeight() - next->GetMinHeight()));
      next->SetHeight(next->GetHeight() - give, false);
      newHeight = group->GetHeight() + give;
    } else {
      // The last group is cut back by what would stick out: top 100 and height 350 in a strip of
      // 400 gives 300. The minimum wins over the strip's edge.
      newHeight = height - std::max(0, group->GetTop() + height - GetClientHeight());
      newHeight = std::max(newHeight, group->GetMinHeight());
    }
  } else if (growth < 0) {
    newHeight = std::max(height, group->GetMinHeight());
    if (next) next->SetHeight(next->GetHeight() + (group->GetHeight() - newHeight), false);
  }
  group->SetHeight(newHeight, true);
  // Groups above the resized one are unaffected, so tops are recomputed only from here down.
  std::int32_t top = group->GetBottom();
  for (int i = index + 1; i < GetCount(); ++i) {
    groups_[i]->SetTop(top, true);
    top += groups_[i]->GetHeight();
  }
}

// Groups above the given one are never changed, so heights restored from the first group down stay
// as set. The last group ignores the height and only stretches to the strip's bottom.
void TDW_PropSideBarGroupList::SetGroupHeightForRestore(TDW_PropSideBarGroup* group, std::int32_t height) {
  const int index = IndexOf(group);
  if (index < 0) return;
  const std::int32_t client = GetClientHeight();
  if (index == GetCount() - 1) {
    if (group->GetBottom() < client)
      group->SetHeight(std::max(group->GetMinHeight(), client - group->GetTop()), false);
  } else if (height > group->GetHeight()) {
    std::int32_t wanted = height - group->GetHeight(), gathered = 0;
    // Spare height is gathered from the last group upward. To gain 80 with 50 spare in the last
    // group and 40 in the one before, it takes 50 and then 30; if less is found, the group grows
    // by less.
    for (int j = GetCount() - 1; j > index && gathered < wanted; --j) {
      TDW_PropSideBarGroup* giver = groups_[j].get();
      const std::int32_t give =
          std::min(wanted - gathered, std::max(0, giver->GetHeight() - giver->GetMinHeight()));
      giver->SetHeight(giver->GetHeight() - give, false);
      gathered += give;
    }
    group->SetHeight(group->GetHeight() + gathered, false);
  } else if (height < group->GetHeight()) {
    const std::int32_t newHeight = std::max(height, group->GetMinHeight());
    TDW_PropSideBarGroup* next = GetGroup(index + 1);
    if (next) next->SetHeight(next->GetHeight() + group->GetHeight() - newHeight, false);
    group->SetHeight(newHeight, false);
  }
  Restack(true);
}

void TDW_PropSideBarGroupList::MakeRoom(TDW_PropSideBarGroup* group, std::int32_t amount) {
  if (groups_.empty() || amount <= 0) return;
  // The overflow below is read from the last group's bottom, which is right only once the tops
  // match the new heights.
  Restack(false);
  // What sticks out below the strip after the free space under the last group was used.
  std::int32_t overflow = std::min(amount, GetLast()->GetBottom() - GetClientHeight());
  for (int j = GetCount() - 1; j >= 0 && overflow > 0; --j) {
    TDW_PropSideBarGroup* giver = groups_[j].get();
    if (giver == group) continue;
    const std::int32_t give = std::min(overflow, std::max(0, giver->GetHeight() - giver->GetMinHeight()));
    giver->SetHeight(giver->GetHeight() - give, false);
    overflow -= give;
  }
  Restack(true);
}

// Works from the bottom up, since a group that gives way may itself fall below its minimum and is
// then raised on the next pass. The walk ends once the group above can afford its loss; the first
// group has none above, so its growth adds to the total.
void TDW_PropSideBarGroupList::FitGroups() {
  std::vector<TDW_PropSideBarGroup*> changed;
  for (int i = GetCount() - 1; i >= 0; --i) {
    TDW_PropSideBarGroup* group = groups_[i].get();
    if (group->GetHeight() >= group->GetMinHeight()) continue;
    const std::int32_t shortfall = group->GetMinHeight() - group->GetHeight();
    group->SetHeight(group->GetMinHeight(), false);
    changed.push_back(group);
    if (i == 0) break;
    TDW_PropSideBarGroup* above = groups_[i - 1].get();
    above->SetHeight(above->GetHeight() - shortfall, false);
    changed.push_back(above);
    if (above->GetHeight() >= above->GetMinHeight()) break;
  }
  // Tops follow the heights from 0 down, which keeps the first group inside the strip.
  Restack(true);
  for (TDW_PropSideBarGroup* group : changed)
    if (CDW_KoltPropSideBarUI_Entry* selected = group->GetSelected()) selected->Show(group);
}

void TDW_PropSideBarGroupList::SplitOff(CDW_KoltPropSideBarUI_Entry* entry) {
  TDW_PropSideBarGroup* group = entry ? entry->group : nullptr;
  const int index = IndexOf(group);
  if (index < 0) return;
  const auto& entries = group->GetEntries();
  const auto at = std::find(entries.begin(), entries.end(), entry);
  // Splitting at the first tab would leave an empty group. The second test rejects a grip entry,
  // which has a group but is not among its tabs.
  if (at == entries.begin() || at == entries.end()) return;
  const std::int32_t oldHeight = group->GetHeight();
  // A copy is needed because RemoveEntry erases from the vector these iterators point into.
  const std::vector<CDW_KoltPropSideBarUI_Entry*> tail(at, entries.end());
  // Moves the selection to a tab that stays, so none of the removals below hits the selected
  // entry.
  group->Select(entries.front());
  for (CDW_KoltPropSideBarUI_Entry* moving : tail) group->RemoveEntry(moving, false);
  group->SetHeight(group->GetMinHeight(), true);
  Restack(true);
  const std::int32_t freed = oldHeight - group->GetHeight();

  TDW_PropSideBarGroup* added = AddGroup(index + 1);
  for (CDW_KoltPropSideBarUI_Entry* moving : tail) added->AddEntry(moving, false);
  const std::int32_t minimum = added->GetMinHeight();
  added->SetHeight(std::max(minimum, freed), false);
  // Three tabs at their minimum of 155, split at the second, leave 71 and free 84. The new group
  // needs 113, so 29 more must be found, the margin and grip of the extra group.
  if (minimum > freed) MakeRoom(added, minimum - freed);
  Restack(true);
  added->Select(entry);
}

// The upper group keeps its selection and the moved tabs arrive unselected. Tabs and heights are
// copied first because RemoveGroup destroys the lower group.
void TDW_PropSideBarGroupList::MergeNext(CDW_KoltPropSideBarUI_Entry* gripEntry) {
  TDW_PropSideBarGroup* group = gripEntry ? gripEntry->group : nullptr;
  const int index = IndexOf(group);
  TDW_PropSideBarGroup* next = GetGroup(index + 1);
  if (index < 0 || !next) return;
  const std::vector<CDW_KoltPropSideBarUI_Entry*> moving = next->GetEntries();
  const std::int32_t ownHeight = group->GetHeight(), nextHeight = next->GetHeight();
  next->Select(nullptr);
  for (CDW_KoltPropSideBarUI_Entry* entry : moving) next->RemoveEntry(entry, false);
  RemoveGroup(next);
  for (CDW_KoltPropSideBarUI_Entry* entry : moving) group->AddEntry(entry, false);
  // Set after the tabs are added, because AddEntry may already have raised the height. Two groups
  // at their minimums, 71 and 113, give 184, above the merged minimum of 155.
  group->SetHeight(ownHeight + nextHeight, true);
  Restack(true);
}

// Goes upward so that each merge takes in everything gathered below and all tabs end in the first
// group, in their order.
void TDW_PropSideBarGroupList::MergeAll() {
  for (int i = GetCount() - 2; i >= 0; --i) MergeNext(groups_[i]->GetGripEntry());
}

CDW_KoltPropSideBarUI_Entry* TDW_PropSideBarGroupList::FindEntry(std::int32_t id) const {
  for (const auto& group : groups_)
    for (CDW_KoltPropSideBarUI_Entry* entry : group->GetEntries())
      if (entry->GetId() == id) return entry;
  return nullptr;
}

// Only y counts. Tabs are tested before the grip, so a tab wins where a group is too short and
// they overlap.
CDW_KoltPropSideBarUI_Entry* TDW_PropSideBarGroupList::HitTest(int, int y) const {
  for (const auto& group : groups_) {
    if (y < group->GetTop() || y >= group->GetBottom()) continue;
    if (CDW_KoltPropSideBarUI_Entry* tab = group->EntryAt(y)) return tab;
    if (y >= group->GetBottom() - TDW_PropSideBarGroup::kGripHeight) return group->GetGripEntry();
    return nullptr;
  }
  return nullptr;
}

void TDW_PropSideBarGroupList::DrawAll(CDW_OffscreenContext& context) const {
  int width = 0, height = 0;
  context.GetSize(width, height);
  const CDW_ImagePng* background = strip_ ? strip_->GetSelectedBackground() : nullptr;
  for (const auto& group : groups_) {
    const auto& entries = group->GetEntries();
    for (std::size_t k = 0; k < entries.size(); ++k)
      entries[k]->Draw(
          context, 0,
          group->GetTop() + TDW_PropSideBarGroup::kTabMargin + TDW_PropSideBarGroup::kTabStep * int(k),
          background);
    const int gripTop = group->GetBottom() - TDW_PropSideBarGroup::kGripHeight;
    context.FillRect(TDW_Rect{0, gripTop, width, group->GetBottom()}, SideBarGroupRgb(191, 186, 165));
    const struct {
      int row;
      std::uint32_t colour;
    } lines[] = {{gripTop, SideBarGroupRgb(227, 227, 227)},
                 {gripTop + 1, SideBarGroupRgb(255, 255, 255)},
                 {group->GetBottom() - 2, SideBarGroupRgb(160, 160, 160)},
                 {group->GetBottom() - 1, SideBarGroupRgb(105, 105, 105)}};
    // Two light rows on top and two dark ones at the bottom give the grip a raised look; the three
    // rows between keep the fill.
    for (const auto& line : lines) context.FillRect(TDW_Rect{0, line.row, width, line.row + 1}, line.colour);
  }
}

/*
 * Carries out the layer commands and runs the pane that shows the layer list. Button commands
 * enter through the pane's OnCommand and are handled by its CDW_KoltLayersUI base, while menu
 * choices pass through ForwardCommand to the main window. Adding a folder and deleting empty ones
 * work on the current page inside an undo step, which is committed only if the global change
 * counter moved; the visibility and lock switches make no step. OnInitDialog must bind the
 * controls before it records their frames, since OnSize computes later positions from those
 * frames.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"

#include <algorithm>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "windowing/Menus.h"

namespace {

// The commands of the layers menu that need a selection, and those that need only a page.
constexpr const char* kLayersSelectionCommands[] = {"mLyd", "mLyc", "mLy0", "mLy1", "mLy2", "mLy3", "mLyp"};
constexpr const char* kLayersPageCommands[] = {"mLyf", "mLsw", "mLhd", "mLvt", "mLlk", "mLun", "mLlt"};

}  // namespace

// ---- layer commands ---------------------------------------------------------------------------

CDW_KoltLayersUI::CDW_KoltLayersUI(CDW_KoltPropertiesSectionUI4* section, CDW_KoltPropertiesOwner* owner)
    : deleteButton_(section, CDW_KoltLayersButton::kDelete),
      newLayerButton_(section, CDW_KoltLayersButton::kNewLayer),
      newFolderButton_(section, CDW_KoltLayersButton::kNewFolder),
      owner_(owner) {}

CDW_KoltLayersUI::~CDW_KoltLayersUI() = default;

// Returns false for an id that is not one of the three buttons, so the caller can tell it was not
// handled. Without an owner the delete button does nothing but still counts as handled.
bool CDW_KoltLayersUI::OnCommand(std::uint32_t id) {
  if (id == CDW_KoltPropertiesSectionUI4::CodeOf("bLfl")) {
    NewFolder();
  } else if (id == CDW_KoltPropertiesSectionUI4::CodeOf("bLnw")) {
    NewLayer();
  } else if (id == CDW_KoltPropertiesSectionUI4::CodeOf("bLtr")) {
    if (owner_ != nullptr) owner_->DeleteSelectedLayers();
  } else {
    return false;
  }
  return true;
}

void CDW_KoltLayersUI::ForwardCommand(std::uint32_t command) {
  if (owner_ != nullptr) owner_->RunLayersMenuCommand(command);
}

void CDW_KoltLayersUI::ShowLayerProperties(CDW_KoltObject* object) {
  if (owner_ != nullptr) owner_->RunLayerPropertiesDialog(object);
}

void CDW_KoltLayersUI::DeleteByKey() {
  if (owner_ != nullptr) owner_->SendCanvasKey();
}

void CDW_KoltLayersUI::NewFolder() {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  // The counter is global, so it is reset first; the test further down then sees only the changes
  // made by this command.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = owner_->CreateUndoAction(kNewFolderText, 0);
  // The snapshot has to begin before the page is touched, and it is closed only on the path that
  // commits the step.
  if (step != nullptr) step->BeginPageSnapshot(0);
  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->SetName(CDW_String(kFolderName));
  // The page records the add-layer item into the step.
  page->AddObject(folder, 0, step);
  // The new folder becomes the whole selection, replacing whatever was selected before.
  page->GetSelection().Clear();
  page->GetSelection().Add(folder, false, false);
  // With no counted change the step is deleted, so the history gets no entry that undoes nothing.
  // A null step also takes the else branch, where delete does nothing; the folder is then added
  // without undo.
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    owner_->CommitUndoAction(step);
  } else {
    delete step;
  }
  // The list can be absent, so it is asked for and tested before each use.
  if (CDW_KoltControlLayersUI* list = GetLayersList()) list->InvalidateRows();
  owner_->SelectionChanged(&page->GetSelection(), false);
  Refresh();
  UpdateScroll();
}

void CDW_KoltLayersUI::DuplicateSelection() {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  // Nothing selected would leave an empty step in the history.
  if (page == nullptr || page->GetSelection().Count() == 0) return;
  // This command does not consult the change counter; the selection test above is what keeps an
  // empty step out. If no step could be created, the objects are still duplicated, only without
  // undo.
  CDW_UndoAction_Kolt* step = owner_->CreateUndoAction(kDuplicateText, 0);
  if (step != nullptr) step->BeginPageSnapshot(0);
  // Each clone is appended to its original's parent (the frontmost child there), with its
  // add-layer item.
  page->DuplicateObject(nullptr, step);
  if (CDW_KoltControlLayersUI* list = GetLayersList()) list->InvalidateRows();
  Refresh();
  owner_->RefreshCanvas(0);
  if (step != nullptr) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    owner_->CommitUndoAction(step);
  }
}

// Common ending of the four visibility and lock commands. Callers must have checked the owner and
// the page already, because both are used here without a test.
void CDW_KoltLayersUI::AfterSwitch(TDW_KoltPage* page, bool clearSelection) {
  if (clearSelection) page->GetSelection().Clear();
  // The switches put nothing in the history, so the undo manager has to be told separately that
  // the document changed.
  if (TDW_KoltDocument* document = owner_->GetDocument())
    if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) manager->MarkModifiedWithoutStep();
  if (CDW_KoltControlLayersUI* list = GetLayersList()) list->InvalidateRows();
  owner_->RefreshCanvas(0);
  Refresh();
}

void CDW_KoltLayersUI::ShowAll(bool visible) {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  page->SetAllVisible(visible);
  // Hiding everything also clears the selection, so no hidden object stays selected; showing
  // everything leaves the selection as it is.
  AfterSwitch(page, !visible);
}

void CDW_KoltLayersUI::ToggleAllVisible() {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  page->ToggleAllVisible();
  // A toggle can hide objects as well as show them, so the selection is cleared in either case.
  AfterSwitch(page, true);
}

void CDW_KoltLayersUI::LockAll(bool locked) {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  page->SetAllLocked(locked);
  // Locking clears the selection and unlocking keeps it, the same pattern as in ShowAll.
  AfterSwitch(page, locked);
}

void CDW_KoltLayersUI::ToggleAllLocked() {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  page->ToggleAllLocked();
  AfterSwitch(page, true);
}

// Works depth first below the given parent, which itself is never removed. If folder A holds only
// the empty folder B, the inner call removes B, A's child count drops to 0, and A is then removed
// by the outer loop.
void CDW_KoltLayersUI::RemoveEmptyFolders(TDW_KoltPage* page, CDW_KoltObject* parent,
                                          CDW_UndoAction_Kolt* step) {
  // The loop runs over a copy, because RemoveChild changes the parent's own children while it is
  // under way.
  const std::vector<CDW_KoltObject*> children = parent->GetChildren();
  for (CDW_KoltObject* child : children) {
    // Children first, so that a folder holding only empty folders is empty when it is looked at.
    if (child->GetChildCount() > 0) RemoveEmptyFolders(page, child, step);
    // The count is read again after the recursion, which may just have emptied the folder. Objects
    // of another kind stay even when they have no children.
    if (child->GetKind() != kKindFolder || child->GetChildCount() != 0) continue;
    // The selection must let go of the folder first, as the folder may be deleted a few lines
    // below.
    page->GetSelection().Forget(child);
    const TDW_UndoItemFactory& undo = GetUndoItemFactory();
    // The undo item is made while the folder is still attached to its parent, before RemoveChild
    // takes it out. It stays null when the step cannot record or no factory function is set.
    CDW_UndoActionItem_Kolt* item = kolt_undo::CanRecord(step) && undo.newDeleteLayer != nullptr
                                        ? undo.newDeleteLayer(page, child)
                                        : nullptr;
    parent->RemoveChild(child, false, nullptr);
    // Counted by hand, because DeleteEmptyFolders decides from this counter whether to commit the
    // step.
    ++GlobalChangeCounter;
    // A removed folder whose item went into the step must stay alive for undo. Otherwise nothing
    // will bring it back, and it is deleted here.
    if (!kolt_undo::Append(step, item)) child->DeleteSelf();
  }
}

void CDW_KoltLayersUI::DeleteEmptyFolders() {
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page == nullptr || page->GetRoot() == nullptr) return;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = owner_->CreateUndoAction(kDeleteEmptyFoldersText, 0);
  if (step != nullptr) step->BeginPageSnapshot(0);
  // Passing the root as the parent means the root itself survives even on a page left with no
  // objects.
  RemoveEmptyFolders(page, page->GetRoot(), step);
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    owner_->CommitUndoAction(step);
  } else {
    delete step;
  }
  if (CDW_KoltControlLayersUI* list = GetLayersList()) list->InvalidateRows();
  // Removing folders may have taken some of them out of the selection, so the owner is told about
  // it even though no new object was selected.
  owner_->SelectionChanged(&page->GetSelection(), false);
  owner_->RefreshCanvas(0);
  Refresh();
}

void CDW_KoltLayersUI::UpdateMenu() {
  // Without a loaded menu there is nothing to enable, for instance when LoadFromNib failed in
  // PrepareControls.
  if (layersMenu_.GetMenuRef() == nullptr) return;
  TDW_KoltDocument* document = owner_ != nullptr ? owner_->GetDocument() : nullptr;
  TDW_KoltPage* page = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  // Without a page this is false, so the selection commands are disabled together with the page
  // commands.
  const bool selected = page != nullptr && page->GetSelection().CountObjects(nullptr) > 0;
  for (const char* code : kLayersSelectionCommands)
    layersMenu_.EnableItem(CDW_KoltPropertiesSectionUI4::CodeOf(code), false, selected);
  for (const char* code : kLayersPageCommands)
    layersMenu_.EnableItem(CDW_KoltPropertiesSectionUI4::CodeOf(code), false, page != nullptr);
  // This command needs a selection and also a second page: it stays disabled in a document with
  // one page, whatever is selected.
  layersMenu_.EnableItem(CDW_KoltPropertiesSectionUI4::CodeOf("mLyv"), false,
                         selected && document != nullptr && document->PageCount() > 1);
}

void CDW_KoltLayersUI::OnClearAnswer(std::uint32_t answer) {
  if (answer != CDW_KoltPropertiesSectionUI4::CodeOf("ok  ") || owner_ == nullptr) return;
  TDW_KoltPage* page = owner_->GetCurrentPage();
  if (page != nullptr) {
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = owner_->CreateUndoAction(kConfirmedChangeText, 0);
    if (step != nullptr) step->BeginPageSnapshot(0);
    // The page's confirmed layer change has nothing to do; the step stays only if it changed.
    if (step != nullptr && GetChangeCounter(false) != 0) {
      step->StoreItems();
      step->EndPageSnapshot(0);
      owner_->CommitUndoAction(step);
    } else {
      delete step;
    }
  }
  if (CDW_KoltControlLayersUI* list = GetLayersList()) list->InvalidateRows();
  Refresh();
  owner_->RefreshCanvas(0);
}

// ---- the pane ---------------------------------------------------------------------------------

CDW_KoltPropertiesSectionUI4Layers::CDW_KoltPropertiesSectionUI4Layers(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner),
      CDW_KoltLayersUI(this, owner != nullptr ? owner->GetMainWindow() : nullptr),
      header_(owner != nullptr ? owner->GetMainWindow() : nullptr),
      list_(owner != nullptr ? owner->GetMainWindow() : nullptr) {
  // Holds until AttachControls replaces it with the height of the root view's frame.
  paneHeight_ = kInitialPaneHeight;
  list_.SetPropertiesPanel(owner);
}

CDW_KoltPropertiesSectionUI4Layers::~CDW_KoltPropertiesSectionUI4Layers() {
  // The layout's entries point at the controls.
  layout_.Clear();
  // AttachControls gave the list a pointer to scrollView_; it is taken back before the members are
  // destroyed.
  list_.SetScrollView(nullptr);
}

bool CDW_KoltPropertiesSectionUI4Layers::AttachControls() {
  if (HIViewRef root = GetRootView()) {
    HIRect frame{};
    HIViewGetFrame(root, &frame);
    paneHeight_ = int(frame.size.height);
  }
  BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("uLhr"), header_);
  BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("uLys"), scrollView_);
  BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("uLyv"), list_);
  // The list is tied to the scroll view only when both were bound, so a pane lacking either one
  // leaves the list without a scroll view.
  if (scrollView_.GetControl() != nullptr && list_.GetControl() != nullptr) {
    list_.SetScrollView(&scrollView_);
    scrollView_.SetLineSize(1, CDW_KoltControlLayersUI::kRowHeight);
  }
  if (BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("bLtr"), deleteButton_))
    SetControlHelpTag(this, deleteButton_.GetControl(), kDeleteHelpText);
  BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("bLnw"), newLayerButton_);
  if (BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("bLfl"), newFolderButton_))
    SetControlHelpTag(this, newFolderButton_.GetControl(), kNewFolderHelpText);
  BindControl(CDW_KoltPropertiesSectionUI4::CodeOf("bMnu"), menuButton_);
  menuButton_.Pressed.Add(this, &CDW_KoltPropertiesSectionUI4Layers::OnMenuPressed);
  menuButton_.CommandChosen.Add(this, &CDW_KoltPropertiesSectionUI4Layers::OnMenuChosen);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Layers::PrepareControls() {
  if (layersMenu_.LoadFromNib(GetMainNibRef(), kMenuName) && menuButton_.GetControl() != nullptr) {
    // SetMenu hands back the menu the button had before, which is then disposed of here. The new
    // one still belongs to layersMenu_, which UpdateMenu goes on using.
    if (MenuRef previous = menuButton_.SetMenu(layersMenu_.GetMenuRef(), 0)) DisposeMenu(previous);
  }
  // Sets the items' first enabled state from the current page and selection.
  UpdateMenu();
  return true;
}

bool CDW_KoltPropertiesSectionUI4Layers::OnInitDialog() {
  AttachControls();
  PrepareControls();
  // Stays empty without a root view; OnSize would then treat the full width and height as growth.
  nibBounds_ = TDW_Rect{};
  if (HIViewRef root = GetRootView()) {
    HIRect frame{};
    HIViewGetFrame(root, &frame);
    nibBounds_ = TDW_Rect{0, 0, int(frame.size.width), int(frame.size.height)};
  }
  layout_.Clear();
  layout_.SetSize(nibBounds_.Width(), nibBounds_.Height());
  anchors_.clear();
  // Records a control's frame as loaded, with flags for which edges follow the pane. Unbound
  // controls are left out, which is why OnSize can use each recorded control without testing it.
  auto anchor = [this](CDW_Control& control, bool moveH, bool moveV, bool growH, bool growV) {
    if (control.GetControl() == nullptr) return;
    HIRect frame{};
    HIViewGetFrame(control.GetControl(), &frame);
    anchors_.push_back(Anchor{&control, frame, moveH, moveV, growH, growV});
  };
  // The header only widens and the scroll view grows both ways. The three buttons keep to the
  // bottom edge and the menu button to the right edge.
  anchor(header_, false, false, true, false);
  anchor(scrollView_, false, false, true, true);
  anchor(deleteButton_, false, true, false, false);
  anchor(newLayerButton_, false, true, false, false);
  anchor(newFolderButton_, false, true, false, false);
  anchor(menuButton_, true, false, false, false);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Layers::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  return CDW_KoltLayersUI::OnCommand(id);
}

bool CDW_KoltPropertiesSectionUI4Layers::OnSize(int width, int height) {
  // Growth is measured from the loaded size and never drops below zero. With a loaded size of 200
  // x 300, a resize to 260 x 280 gives dx = 60 and dy = 0: the scroll view widens by 60, the menu
  // button moves 60 to the right and the bottom buttons stay.
  const int dx = std::max(0, width - nibBounds_.Width());
  const int dy = std::max(0, height - nibBounds_.Height());
  for (const Anchor& a : anchors_) {
    // Each call starts from a copy of the recorded frame, so repeated resizes do not add up.
    HIRect frame = a.frame;
    if (a.moveH) frame.origin.x += dx;
    if (a.moveV) frame.origin.y += dy;
    if (a.growH) frame.size.width += dx;
    if (a.growV) frame.size.height += dy;
    HIViewSetFrame(a.control->GetControl(), &frame);
  }
  // The frames are already set at this point, so the scroll range is worked out for the new
  // visible height.
  list_.ScrollRangeRows(list_.GetHeight(), true);
  list_.Redraw(false);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Layers::OnDoubleClick(int x, int y, std::uint32_t modifiers) {
  (void)modifiers;
  return OnDoubleClick(x, y);
}

bool CDW_KoltPropertiesSectionUI4Layers::OnDoubleClick(int x, int y) { return list_.DoubleClick(x, y); }

// The range is brought up to date before the redraw, so the rows are drawn for a valid scroll
// position.
void CDW_KoltPropertiesSectionUI4Layers::Refresh() {
  UpdateScroll();
  list_.Redraw(false);
}

void CDW_KoltPropertiesSectionUI4Layers::UpdateScroll() {
  // An unbound list gets a range of 0 and is not asked for its height.
  list_.ScrollRangeRows(list_.GetControl() != nullptr ? list_.GetHeight() : 0, true);
  list_.PostScrollInfoChanged();
}

void CDW_KoltPropertiesSectionUI4Layers::OnMenuChosen(unsigned long command) {
  // Zero stands for no command and is not passed on.
  if (command != 0) ForwardCommand(std::uint32_t(command));
}

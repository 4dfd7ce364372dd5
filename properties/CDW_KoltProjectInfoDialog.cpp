/*
 * Edits a document's project notes in a tabbed dialog and turns an accepted change into one undo
 * step. Initialising binds the tab control, creates and embeds the panes, then fills them from the
 * document. OK checks the panes, copies the notes, lets the panes write, and compares the copy
 * with the result to decide whether a step is needed. The dialog owns its panes but borrows the
 * document and the owner, which takes over a recorded step.
 */
#include "properties/CDW_KoltProjectInfoDialog.h"

#include <algorithm>
#include <string>

#include "document/TDW_KoltDocument.h"
#include "document/undo/CDW_UndoAction.h"

namespace {

// The view of every pane's window that is taken out and embedded.
constexpr std::uint32_t kProjectInfoPaneView = FourCC("vInf");

// The five notes fields the dialog edits.
struct TDW_ProjectInfoNoteFields {
  CDW_String title, author, email, website, notes;

  // The braces fill the members in declaration order. All five have the same type, so reordering
  // the declaration alone would swap values without a compile error.
  static TDW_ProjectInfoNoteFields From(const CDW_KoltProjectNotes& source) {
    return {source.title, source.author, source.email, source.website, source.notes};
  }
  // Writes these five fields and leaves anything else in the target as it is.
  void To(CDW_KoltProjectNotes& target) const {
    target.title = title;
    target.author = author;
    target.email = email;
    target.website = website;
    target.notes = notes;
  }
  // A field missing from this comparison could be edited alone and still count as unchanged, so
  // RecordNotesChange would record no step for it.
  bool operator==(const TDW_ProjectInfoNoteFields& other) const {
    return title == other.title && author == other.author && email == other.email && website == other.website &&
           notes == other.notes;
  }
};

// A history step that puts the notes fields back as they were before an OK, and again as it
// left them.
class TDW_ProjectInfoNotesStep : public CDW_UndoAction {
 public:
  // The step keeps its own copies of both states, so later edits to the document do not alter what
  // it restores.
  TDW_ProjectInfoNotesStep(TDW_KoltDocument* document, TDW_ProjectInfoNoteFields before,
                           TDW_ProjectInfoNoteFields after)
      : document_(document), before_(std::move(before)), after_(std::move(after)) {}

  bool Undo() override {
    if (document_ == nullptr) return false;
    before_.To(document_->projectNotes);
    return true;
  }
  bool Redo() override {
    if (document_ == nullptr) return false;
    after_.To(document_->projectNotes);
    return true;
  }

 private:
  TDW_KoltDocument* document_;  // owns the history that holds the step
  TDW_ProjectInfoNoteFields before_;
  TDW_ProjectInfoNoteFields after_;
};

// The longest prefix of text within limit bytes that does not end inside a UTF-8 character.
std::size_t ProjectInfoFitUtf8(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the cut
  // lies inside a character and moves back. With limit 512 and a two-byte character at 511 and
  // 512, end becomes 511 and the character is left out whole.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

// ---- panes ----

TDW_KoltDocument* CDW_KoltProjectInfoPane::GetDocument() const {
  // Null without a dialog; the notes pane's load and save both answer that with false.
  return dialog_ != nullptr ? dialog_->GetDocument() : nullptr;
}

bool CDW_KoltProjectInfoPane_Notes::OnInitDialog() {
  BindControl(FourCC("eTit"), title_);
  BindControl(FourCC("eAut"), author_);
  BindControl(FourCC("eEml"), email_);
  BindControl(FourCC("eWeb"), website_);
  BindControl(FourCC("eNot"), notes_);
  return true;
}

bool CDW_KoltProjectInfoPane_Notes::OnCommand(std::uint32_t, EventRef*) { return false; }

bool CDW_KoltProjectInfoPane_Notes::LoadFromProject() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return false;
  const CDW_KoltProjectNotes& notes = document->projectNotes;
  title_.SetTextString(notes.title, false);
  author_.SetTextString(notes.author, false);
  email_.SetTextString(notes.email, false);
  website_.SetTextString(notes.website, false);
  notes_.SetText(notes.notes.GetText());
  return true;
}

CDW_String CDW_KoltProjectInfoPane_Notes::ReadField(CDW_ControlEditBox& box) {
  // The limit applies to bytes, not characters, so text with many multi-byte characters is cut
  // after fewer of them.
  const std::string text = box.GetWholeText();
  return CDW_String(text.substr(0, ProjectInfoFitUtf8(text, kFieldBytes)).c_str());
}

// Only the four single fields pass through ReadField and its limit; the notes view's text is taken
// at the length it delivers.
bool CDW_KoltProjectInfoPane_Notes::SaveToProject() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return false;
  CDW_KoltProjectNotes& notes = document->projectNotes;
  notes.title = ReadField(title_);
  notes.author = ReadField(author_);
  notes.email = ReadField(email_);
  notes.website = ReadField(website_);
  CDW_String text;
  // A view that cannot be read leaves the notes as they were rather than emptying them.
  if (notes_.GetText(text)) notes.notes = text;
  return true;
}

// ---- dialog ----

CDW_KoltProjectInfoDialog::CDW_KoltProjectInfoDialog(CDW_KoltProjectInfoOwner* owner, TDW_KoltDocument* document)
    : document_(document), owner_(owner) {}

CDW_KoltProjectInfoDialog::~CDW_KoltProjectInfoDialog() {
  // A pane whose embedding failed is already null, which delete accepts.
  delete notes_;
  delete fonts_;
  delete rhinestones_;
  delete colors_;
}

bool CDW_KoltProjectInfoDialog::BindControls() {
  BindControl(FourCC("tbPr"), tabs_);
  return true;
}

bool CDW_KoltProjectInfoDialog::InitControls() {
  CreatePanes();
  return true;
}

// The order matters: the tab control must be bound before the panes are added to it, and the panes
// must exist before they are filled. The bounds recorded first are the base from which OnSize
// measures growth.
bool CDW_KoltProjectInfoDialog::OnInitDialog() {
  TDW_Rect bounds;
  if (GetContentBounds(bounds)) {
    nibLeft_ = bounds.left;
    nibTop_ = bounds.top;
    nibRight_ = bounds.right;
    nibBottom_ = bounds.bottom;
  }
  BindControls();
  InitControls();
  LoadPanes();
  return true;
}

bool CDW_KoltProjectInfoDialog::OnCommand(std::uint32_t id, EventRef* event) {
  if (id == std::uint32_t(kDialogResultOk)) {
    // A refused save leaves the dialog open with the user's input, yet the command still counts as
    // handled.
    if (SavePanes()) CloseWithResult(kDialogResultOk);
    return true;
  }
  // This framework closes nothing by itself: Cancel ends the dialog with nothing written.
  if (id == std::uint32_t(kDialogResultCancel)) {
    CloseWithResult(kDialogResultCancel);
    return true;
  }
  return CDW_Dialog::OnCommand(id, event);
}

bool CDW_KoltProjectInfoDialog::OnSize(int width, int height) {
  // No control is registered: a resize moves nothing.
  layout_.ResizeFromOrigin(std::max(0, width - (nibRight_ - nibLeft_)), std::max(0, height - (nibBottom_ - nibTop_)));
  return false;
}

// The owner hears of the close after EndDialog has run, with the same result code.
void CDW_KoltProjectInfoDialog::CloseWithResult(std::int32_t code) {
  EndDialog(code);
  if (owner_ != nullptr) owner_->OnDialogClosed(std::uint32_t(code));
}

void CDW_KoltProjectInfoDialog::LoadPanes() {
  // The cast gives the braced list one element type; without it the derived type of notes_ would
  // keep the list from being deduced.
  for (CDW_KoltProjectInfoPane* pane : {static_cast<CDW_KoltProjectInfoPane*>(notes_), colors_, fonts_, rhinestones_})
    if (pane != nullptr) pane->LoadFromProject();
}

bool CDW_KoltProjectInfoDialog::SavePanes() {
  CDW_KoltProjectInfoPane* const panes[] = {notes_, colors_, fonts_, rhinestones_};
  // A pane that refuses its values keeps every pane's values unwritten.
  for (CDW_KoltProjectInfoPane* pane : panes)
    if (pane != nullptr && !pane->CheckValues()) return false;
  // The copy must be taken before the first pane writes, since it becomes the undo state. Without
  // a document it is empty, and RecordNotesChange returns before using it.
  const CDW_KoltProjectNotes before = document_ != nullptr ? document_->projectNotes : CDW_KoltProjectNotes();
  bool accepted = true;
  for (CDW_KoltProjectInfoPane* pane : panes) {
    if (pane != nullptr && !pane->SaveToProject()) {
      // Later panes are not asked to write, and what earlier panes wrote stays in the document.
      accepted = false;
      break;
    }
  }
  // What was written is on the history even when a later pane turned its values down.
  RecordNotesChange(before);
  return accepted;
}

void CDW_KoltProjectInfoDialog::RecordNotesChange(const CDW_KoltProjectNotes& before) {
  if (document_ == nullptr) return;
  TDW_ProjectInfoNoteFields old = TDW_ProjectInfoNoteFields::From(before);
  TDW_ProjectInfoNoteFields now = TDW_ProjectInfoNoteFields::From(document_->projectNotes);
  // Pressing OK without an edit adds nothing to the history. Without an owner the change stays in
  // the document but cannot be undone through a step.
  if (old == now || owner_ == nullptr) return;
  auto* step = new TDW_ProjectInfoNotesStep(document_, std::move(old), std::move(now));
  step->label = CDW_String(kNotesStepLabel);
  // The owner takes the step over here, so it must not be used or deleted afterwards.
  owner_->CommitProjectInfoStep(step);
}

// The pane is passed as a reference to the pointer so that a failed embedding also clears the
// dialog's member, which the load and save loops test for null.
void CDW_KoltProjectInfoDialog::EmbedPane(CDW_KoltProjectInfoPane*& pane, const char* nibName, std::int32_t paneId,
                                          int titleId) {
  if (pane == nullptr) return;
  if (!pane->CreateEmbeddedIn(nullptr, nibName, kProjectInfoPaneView, nullptr, this, paneId, true)) {
    // A pane without its window shows nothing and is not asked to load or save.
    delete pane;
    pane = nullptr;
    return;
  }
  tabs_.AddPane(pane, paneId, titleId);
}

void CDW_KoltProjectInfoDialog::CreatePanes() {
  if (notes_ != nullptr) return;
  notes_ = new CDW_KoltProjectInfoPane_Notes(this);
  if (owner_ != nullptr) {
    fonts_ = owner_->CreateProjectInfoPane(CDW_KoltProjectInfoOwner::kPaneFonts, this);
    rhinestones_ = owner_->CreateProjectInfoPane(CDW_KoltProjectInfoOwner::kPaneRhinestones, this);
    colors_ = owner_->CreateProjectInfoPane(CDW_KoltProjectInfoOwner::kPaneColors, this);
  }
  // A pointer to the derived pane cannot bind to EmbedPane's reference to a base pointer, hence
  // the local. EmbedPane either keeps the pointer or sets it to null, so the cast back is valid in
  // both cases.
  CDW_KoltProjectInfoPane* notes = notes_;
  EmbedPane(notes, "IDD_PROJECT_INFO_NOTES", kPaneNotes, kTitleNotes);
  notes_ = static_cast<CDW_KoltProjectInfoPane_Notes*>(notes);
  EmbedPane(colors_, "IDD_PROJECT_INFO_COLORS", kPaneColors, kTitleColors);
  EmbedPane(fonts_, "IDD_PROJECT_INFO_FONTS", kPaneFonts, kTitleFonts);
  EmbedPane(rhinestones_, "IDD_PROJECT_INFO_RHINESTONES", kPaneRhinestones, kTitleRhinestones);
  tabs_.ShowPane(0, false);
}

/*
 * Turns presses, pointer moves and keys into caret, selection and typing work on the page's text
 * objects. A press is converted to inches and hit-tested, then goes either into the text found or
 * to a new insert point. Inside a text the press runs its own tracking loop, with edited_ naming
 * the text until MouseUp clears it. Typed characters and deletions go through the canvas's owner
 * when it is a text host. Texts left without glyphs are removed in a single undo step, on a press
 * outside a text or when the tool is reset.
 */
#include "canvas/tools/CDW_KoltToolUI_Text.h"

#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltTextToolHost.h"
#include "canvas/tools/TextTyping.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"

namespace {

// One flag serves all the text tools, so a style chosen under one still counts after a switch to
// another. While it is on, TakeStyleFrom changes nothing; MouseUp clears it after a press in a
// text.
bool gTextToolPendingStyle = false;

constexpr std::uint32_t kTextToolCommandKey = 0x0100;

// Every text of the tree under object that holds no glyph, children before their parents.
void TextToolCollectEmpty(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  if (object == nullptr) return;
  // Going down first puts a nested empty text ahead of the one that holds it, which is the order
  // the deletion loop then follows.
  for (CDW_KoltObject* child : object->GetChildren()) TextToolCollectEmpty(child, out);
  // A text on a path stays: removing it would take its guide shape with it.
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(object); text != nullptr && text->Glyphs().empty() &&
      (object->GetParent() == nullptr || object->GetParent()->GetKind() != kKindGroupPath))
    out.push_back(object);
}

// The character of a key event: the UTF-16 text when present (a surrogate pair gives one code
// point), else the one-byte character code.
char32_t TextToolReadCharacter(EventRef event) {
  std::uint16_t units[8] = {};
  ByteCount size = 0;
  if (GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, sizeof units, &size, units) ==
          noErr &&
      size >= 2) {
    const char32_t first = units[0];
    // Both halves must be present and in range. For 0xD83D 0xDE00 the sum is 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    if (first >= 0xD800 && first < 0xDC00 && size >= 4 && units[1] >= 0xDC00 && units[1] < 0xE000)
      return 0x10000 + ((first - 0xD800) << 10) + (units[1] - 0xDC00);
    if (first >= 0xD800 && first < 0xE000) return 0;  // a lone surrogate is no character
    return first;
  }
  // Reached when the event carries no Unicode text or less than one full unit of it.
  unsigned char character = 0;
  if (GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character) != noErr)
    return 0;
  return character;
}

}  // namespace

void CDW_KoltToolUI_Text::SetPendingStyle(bool on) { gTextToolPendingStyle = on; }
bool CDW_KoltToolUI_Text::IsPendingStyle() { return gTextToolPendingStyle; }

// Null is accepted, so callers can pass a failed hit test or a missing selection straight in. A
// direct text is tried first; only then is the object examined as a text and path pair.
CDW_KoltObjectGroupText* CDW_KoltToolUI_Text::TextOf(CDW_KoltObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(object)) return text;
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (CDW_KoltObject::GetTextPathPair(object, text, path)) return dynamic_cast<CDW_KoltObjectGroupText*>(text);
  return nullptr;
}

CDW_KoltTextToolHost* CDW_KoltToolUI_Text::GetTextHost() const {
  // The cast gives null for an owner that is no text host, so every caller tests the result before
  // using it.
  return canvas_ != nullptr ? dynamic_cast<CDW_KoltTextToolHost*>(canvas_->GetOwner()) : nullptr;
}

void CDW_KoltToolUI_Text::ToDocument(int x, int y, double& px, double& py) const {
  canvas_->ViewToDocument(x, y, px, py);
}

// Works in two passes: the page's own hit test first, then the frames of the texts directly under
// the root. A glyph found by either is replaced by its parent text, so callers get an object they
// can select as a whole.
CDW_KoltObject* CDW_KoltToolUI_Text::ObjectAtPoint(double px, double py, double tolerance) const {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return nullptr;
  // Found without selecting: a scratch selection would leave the object marked as selected.
  CDW_KoltObject* hit = page->ObjectAt(px, py, tolerance, tolerance);
  if (hit == nullptr && page->GetRoot() != nullptr) {
    // Between the letters of a text there is no ink: its frame counts, topmost text first.
    const std::vector<CDW_KoltObject*>& children = page->GetRoot()->GetChildren();
    // Walking backwards and stopping at the first hit lets a later child win where frames overlap.
    // Hidden and locked children are passed over, while text and path pairs take part through
    // TextOf.
    for (auto it = children.rbegin(); it != children.rend() && hit == nullptr; ++it) {
      CDW_KoltObject* child = *it;
      if (child != nullptr && child->IsVisible() && !child->IsLocked() && TextOf(child) != nullptr &&
          child->HitTestBounds(px, py, tolerance, tolerance))
        hit = child;
    }
  }
  // A glyph counts as its text.
  if (hit != nullptr && hit->GetKind() == kKindGlyph && hit->GetParent() != nullptr &&
      hit->GetParent()->GetKind() == kKindText)
    hit = hit->GetParent();
  return hit;
}

void CDW_KoltToolUI_Text::LeaveText(CDW_KoltObject* previous, CDW_KoltObjectGroupText* next) {
  CDW_KoltObjectGroupText* old = TextOf(previous);
  // Pressing again in the same text must not disturb its caret or highlight. A null next never
  // equals old, so it means the old text is left in any case.
  if (old == nullptr || old == next) return;
  old->MoveCaretUp(true);
  old->SetSelectionVisible(false);
}

void CDW_KoltToolUI_Text::SelectToolForText(const CDW_KoltObjectGroupText& text, bool onlyWhenOther) {
  const int id = TextToolForLayout(text.GetLayoutKind());
  // With onlyWhenOther a matching id is enough. Without it, this very object must also be the
  // current tool, otherwise the owner is asked to select the id again.
  if (onlyWhenOther && canvas_->GetCurrentToolId() == id) return;
  if (canvas_->GetCurrentToolId() == id && canvas_->GetCurrentTool() == this) return;
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->SelectTool(id);
}

void CDW_KoltToolUI_Text::CaretFromText(const CDW_KoltObjectGroupText& text) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  text.GetCaretRect(x0, y0, x1, y1);
  canvas_->SetCaretLine(x0, y0, x1, y1);
}

void CDW_KoltToolUI_Text::TakeStyleFrom(CDW_KoltObjectGroupText& text) {
  // A style the user has just picked must not be overwritten by the style of the text the caret
  // lands in.
  if (gTextToolPendingStyle) return;
  TDW_TextFont format;
  // Without a format from the selection, the default font stays as it was.
  if (!text.GetSelectionFormat(format)) return;
  if (CDW_KoltTextToolHost* host = GetTextHost())
    host->UseTextFontAsDefault(format);
  else
    CurrentTextFormat().Assign(format);
}

void CDW_KoltToolUI_Text::TrackSelection(int x, int y) {
  // Pointer moves can arrive when no press is being handled, and then there is no text to extend.
  if (edited_ == nullptr) return;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  edited_->ExtendSelectionToPoint(px, py);
  CaretFromText(*edited_);
}

bool CDW_KoltToolUI_Text::PressInText(CDW_KoltObjectGroupText& text, double px, double py, int x, int y) {
  // Failing here leaves edited_ null and starts no feedback, so there is nothing for MouseUp to
  // close.
  if (text.SetCaretFromPoint(px, py) == nullptr) {
    canvas_->SetCaretBlinking(true);
    return false;
  }
  text.SetSelectionVisible(true);
  CaretFromText(text);
  // Must be set before the loop, since TrackSelection and MouseUp both work on edited_.
  edited_ = &text;
  canvas_->Refresh(0);
  // While this feedback kind is active, MouseMoved also extends the selection instead of changing
  // the cursor. MouseUp ends it.
  canvas_->BeginFeedback(px, py, kSelectionFeedback, nullptr);
  int lastX = x, lastY = y;
  for (;;) {
    const MouseTrackingResult result = TrackMouse();
    // A cancel only stops the tracking: the characters selected so far stay selected, and MouseUp
    // below still clears edited_ and ends the feedback.
    if (result == kMouseTrackingUserCancelled) break;
    canvas_->GetMouseInView(lastX, lastY);
    if (result == kMouseTrackingMouseReleased) break;
    TrackSelection(lastX, lastY);
  }
  MouseUp(lastX, lastY, 0);
  return true;
}

void CDW_KoltToolUI_Text::PressOnEmptyMat(double px, double py, bool horizontalCaret) {
  // Goes first so that a text left empty by the previous click does not stay behind when the
  // insert point moves on.
  RemoveEmptyTexts();
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->GetSelection().Clear();
  if (TDW_KoltDocument* document = GetDocument()) {
    document->SetInsertPoint(px, py);
    document->SetViewOrigin(px, py);
  }
  TDW_TextFont& format = CurrentTextFormat();
  if (CDW_KoltTextToolHost* host = GetTextHost()) host->SetDefaultTextFont(&format);
  // The size is in inches and the caret line in units of 1/96 inch, so a size of 0.5 gives a caret
  // 48 units long.
  const double h = format.GetSize() * 96.0;
  const double x = px * 96.0, y = py * 96.0;
  // With x = 192, y = 96 and h = 48, the horizontal caret runs from 168 to 216 at y 96, and the
  // upright one from y 96 up to 48.
  if (horizontalCaret)
    canvas_->SetCaretLine(x - h / 2, y, x + h / 2, y);
  else
    canvas_->SetCaretLine(x, y, x, y - h);
  canvas_->Refresh(0);
  SelectionChanged(true);
  canvas_->SetCaretBlinking(true);
}

bool CDW_KoltToolUI_Text::PressAt(int x, int y, bool horizontalCaret, bool onlyWhenOther) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  // Read before the selection is cleared, because LeaveText needs the old object afterwards. The
  // empty-mat branch returns without using it, as RemoveEmptyTexts may delete that object there.
  CDW_KoltObject* leaving = selection.Count() > 0 ? selection.At(0) : nullptr;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  CDW_KoltObject* hit = ObjectAtPoint(px, py, 0);
  CDW_KoltObjectGroupText* text = hit != nullptr ? TextOf(hit) : nullptr;
  // A hit on an object that is no text is treated like empty mat, so a click on a plain shape also
  // sets the insert point.
  if (text == nullptr) {
    PressOnEmptyMat(px, py, horizontalCaret);
    return false;
  }
  selection.Clear();
  // The object hit is selected, which for a text on a path may be the pair, while caret and
  // selection work goes to the text inside it.
  selection.Add(hit, false, false);
  LeaveText(leaving, text);
  SelectToolForText(*text, onlyWhenOther);
  return PressInText(*text, px, py, x, y);
}

bool CDW_KoltToolUI_Text::MouseDown(int x, int y, std::uint32_t) { return PressAt(x, y, false, false); }

bool CDW_KoltToolUI_Text::MouseUp(int, int, std::uint32_t) {
  if (edited_ != nullptr) {
    CaretFromText(*edited_);
    canvas_->Refresh(0);
    // Runs before the pending flag is cleared, so a pending style survives this press, and the
    // next press takes its style from the text again.
    TakeStyleFrom(*edited_);
    SelectionChanged(true);
    gTextToolPendingStyle = false;
    edited_ = nullptr;
  }
  // Done even without an edited text, so that feedback is closed whichever way the press ended.
  canvas_->EndFeedback(false);
  canvas_->SetCaretBlinking(true);
  return true;
}

bool CDW_KoltToolUI_Text::MouseMoved(int x, int y, std::uint32_t) {
  if (canvas_->GetFeedbackKind() == kSelectionFeedback) {
    TrackSelection(x, y);
    return false;
  }
  if (GetCurrentPage() == nullptr) return false;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  // Three units of 1/96 inch, about 0.031 inch, let the hover react slightly outside an object; a
  // press uses no tolerance.
  CDW_KoltObject* hit = ObjectAtPoint(px, py, 3.0 / 96.0);
  if (canvas_->GetTextMode() != 1) return false;
  // Hits of another kind get the same cursor as empty mat, chosen by the canvas's current tool id
  // rather than by this object's own.
  if (hit != nullptr && hit->GetKind() == kKindText) {
    canvas_->SetCursor(kCursorIBeam, false);
  } else {
    const int id = canvas_->GetCurrentToolId();
    canvas_->SetCursor(id == kToolTextPath ? kCursorTextPath : id == kToolTextVert ? kCursorTextVert : kCursorText,
                       false);
  }
  return false;
}

bool CDW_KoltToolUI_Text::SelectAllOfTextAt(int x, int y, bool acceptPathPairs) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  CDW_KoltObject* leaving = selection.Count() > 0 ? selection.At(0) : nullptr;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  CDW_KoltObject* hit = ObjectAtPoint(px, py, 0);
  CDW_KoltObjectGroupText* text = nullptr;
  if (hit != nullptr && hit->GetKind() == kKindText) {
    text = TextOf(hit);
  } else if (acceptPathPairs) {
    // TextOf passes a null hit through as null, so missing everything ends at the check below with
    // the selection untouched.
    text = TextOf(hit);
  }
  if (text == nullptr) return false;
  selection.Clear();
  selection.Add(hit, false, false);
  LeaveText(leaving, text);
  SelectToolForText(*text, true);
  text->SelectAll();
  text->SetSelectionVisible(true);
  CaretFromText(*text);
  canvas_->Refresh(0);
  SelectionChanged(true);
  return true;
}

bool CDW_KoltToolUI_Text::DoubleClick(int x, int y, std::uint32_t) { return SelectAllOfTextAt(x, y, false); }

bool CDW_KoltToolUI_Text::ModifiersChanged(std::uint32_t modifiers) {
  // The check for a temporary tool keeps a further modifier event, with Command still down, from
  // pushing the arrow a second time.
  if ((modifiers & kTextToolCommandKey) == 0 || canvas_->HasTemporaryTool()) return false;
  canvas_->PushArrowTool();
  return true;
}

bool CDW_KoltToolUI_Text::KeyDown(EventRef event) {
  const char32_t character = event != nullptr ? TextToolReadCharacter(event) : 0;
  // Zero means no character could be read. Backspace, return and delete are dropped here because
  // BackspaceKey, ReturnKey and DeleteKey do their work.
  if (character == 0 || character == 8 || character == 13 || character == 127) return true;
  if (CDW_KoltTextToolHost* host = GetTextHost()) host->TypeCharacter(character, canvas_->GetCurrentToolId());
  return true;
}

bool CDW_KoltToolUI_Text::ReturnKey() {
  if (CDW_KoltTextToolHost* host = GetTextHost()) host->TypeCharacter(10, kToolText);
  return true;
}

bool CDW_KoltToolUI_Text::Cancel() {
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->SelectTool(kToolArrow);
  return true;
}

bool CDW_KoltToolUI_Text::DeleteKey() { return DeleteAtCaret(false); }

bool CDW_KoltToolUI_Text::BackspaceKey() { return DeleteAtCaret(true); }

bool CDW_KoltToolUI_Text::DeleteAtCaret(bool before) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || !page->GetSelection().IsAllText()) return true;
  if (CDW_KoltTextToolHost* host = GetTextHost()) host->DeleteTextAtCaret(before);
  // The text is looked up only after the host's deletion, so the caret follows what the selection
  // holds by then.
  if (CDW_KoltObjectGroupText* text = TextOf(page->GetSelection().GetSingleText())) CaretFromText(*text);
  RefreshCanvas();
  RefreshLayersList();
  return true;
}

// Takes 0 for left, 1 for right, 2 for up and anything else for down, and moves the caret of the
// first selected object only. Afterwards the default font follows the caret's new place, unless a
// style is pending.
bool CDW_KoltToolUI_Text::MoveCaretBy(int which) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0) return true;
  CDW_KoltObjectGroupText* text = TextOf(page->GetSelection().At(0));
  if (text == nullptr) return true;
  switch (which) {
    case 0:
      text->MoveCaret(-1);
      break;
    case 1:
      text->MoveCaret(1);
      break;
    case 2:
      text->MoveCaretUp(false);
      break;
    default:
      text->MoveCaretDown(false);
      break;
  }
  CaretFromText(*text);
  TakeStyleFrom(*text);
  return true;
}

bool CDW_KoltToolUI_Text::ArrowLeft() { return MoveCaretBy(0); }
bool CDW_KoltToolUI_Text::ArrowRight() { return MoveCaretBy(1); }
bool CDW_KoltToolUI_Text::ArrowUp() { return MoveCaretBy(2); }
bool CDW_KoltToolUI_Text::ArrowDown() { return MoveCaretBy(3); }

int CDW_KoltToolUI_Text::RemoveEmptyTexts() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetRoot() == nullptr) return 0;
  std::vector<CDW_KoltObject*> empty;
  // Collecting first and deleting afterwards keeps the tree unchanged while it is being walked.
  TextToolCollectEmpty(page->GetRoot(), empty);
  return DeleteTextsInOneStep(*page, empty);
}

int CDW_KoltToolUI_Text::DeleteTextsInOneStep(TDW_KoltPage& page, const std::vector<CDW_KoltObject*>& texts) {
  if (texts.empty()) return 0;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kEditLabel);
  // The snapshot has to begin before the first deletion, or the step would not hold the page as it
  // was.
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  int removed = 0;
  for (CDW_KoltObject* text : texts)
    if (page.DeleteObject(text, nullptr)) ++removed;
  if (removed > 0 && step != nullptr) {
    ++GlobalChangeCounter;
    // Items are stored, then the snapshot ended, then the step handed over, the same order as in
    // CommitToolStepIfChanged. After the commit the step is no longer deleted here.
    step->StoreItems();
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
    RefreshLayersList();
  } else {
    delete step;
  }
  return removed;
}

void CDW_KoltToolUI_Text::Reset() {
  TDW_KoltPage* page = GetCurrentPage();
  // Without a text caret in the selection there is no editing to wind up, so leaving the tool
  // changes nothing.
  if (page == nullptr || !page->GetSelection().textCaret) return;
  canvas_->SetCaretBlinking(false);
  TDW_ObjectSelection& selection = page->GetSelection();
  if (selection.Count() == 0 || !(selection.IsAllText() || selection.IsAllTextOnPath())) return;
  std::vector<CDW_KoltObject*> selected;
  for (int i = 0; i < selection.Count(); ++i) selected.push_back(selection.At(i));
  std::vector<CDW_KoltObject*> empty;
  // The loop visits a copy of the selection and only notes the empty texts; deleting waits until
  // it is done, so no object goes while others are still being visited.
  for (CDW_KoltObject* object : selected) {
    CDW_KoltObjectGroupText* text = TextOf(object);
    if (text == nullptr) continue;
    text->MoveCaretUp(true);
    text->SetSelectionVisible(false);
    if (text->Glyphs().empty()) empty.push_back(object);
  }
  DeleteTextsInOneStep(*page, empty);
}

// ---- vertical text --------------------------------------------------------------------------

bool CDW_KoltToolUI_TextVert::MouseDown(int x, int y, std::uint32_t) { return PressAt(x, y, true, false); }

bool CDW_KoltToolUI_TextVert::DoubleClick(int x, int y, std::uint32_t) { return SelectAllOfTextAt(x, y, false); }

// ---- text on a path -------------------------------------------------------------------------

bool CDW_KoltToolUI_TextPath::MouseDown(int x, int y, std::uint32_t) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  CDW_KoltObject* leaving = selection.Count() > 0 ? selection.At(0) : nullptr;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  // The same small tolerance as in hovering makes a thin outline easier to hit.
  CDW_KoltObject* hit = ObjectAtPoint(px, py, 3.0 / 96.0);
  if (CDW_KoltObjectGroupText* text = TextOf(hit)) {
    selection.Clear();
    selection.Add(hit, false, false);
    LeaveText(leaving, text);
    SelectToolForText(*text, true);
    return PressInText(*text, px, py, x, y);
  }
  const CDW_KoltPathList* outline = hit != nullptr ? hit->GetOutputPathList() : nullptr;
  // A guide must be one single path, so a ring made of two contours is refused. The alert comes
  // before any change, leaving selection and caret as they were.
  if (outline == nullptr || outline->PathCount() != 1) {
    ErrorAlertById(canvas_->GetWindow(), kNoPathTitle, kNoPathText);
    return false;
  }
  // The shape becomes the guide of the text typed next: the page lays the first character
  // along the selected shape and pairs the two in one step.
  LeaveText(leaving, nullptr);
  selection.Clear();
  selection.Add(hit, false, false);
  if (TDW_KoltDocument* document = GetDocument()) {
    document->SetInsertPoint(px, py);
    document->SetViewOrigin(px, py);
  }
  const double h = CurrentTextFormat().GetSize() * 96.0;
  // The caret stands upright on the click: at 1 inch with a size of 0.25 it runs from y 96 to 72.
  canvas_->SetCaretLine(px * 96.0, py * 96.0, px * 96.0, py * 96.0 - h);
  canvas_->Refresh(0);
  SelectionChanged(true);
  canvas_->SetCaretBlinking(true);
  return false;
}

// Pairs are accepted here, since the object hit may be the pair and not a plain text.
bool CDW_KoltToolUI_TextPath::DoubleClick(int x, int y, std::uint32_t) { return SelectAllOfTextAt(x, y, true); }

// The text tools: horizontal text (tool id 2), vertical text (3) and text on a path (4). A click on
// empty mat sets the insert point and shows a caret; typed characters go to the window's
// TypeCharacter; a click or drag in a text places the caret or selects characters, a double click
// selects them all; the arrow keys move the caret; Backspace and Delete remove characters. The
// text objects do the layout, caret and selection work; the tools route the input and keep the
// canvas's caret.
//
// Units: points handed in are view pixels; hit tests use inches; the caret line is internal units
// (1/96 inch). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltObject;
class CDW_KoltObjectGroupText;
class CDW_KoltTextToolHost;
class TDW_KoltPage;

class CDW_KoltToolUI_Text : public CDW_KoltToolUI {
 public:
  // Undo labels and the alert of the text-on-path tool.
  static constexpr int kEditLabel = 4032;
  static constexpr int kPlaceOnPathLabel = 4090;
  static constexpr int kNoPathText = 3182;
  static constexpr int kNoPathTitle = 3183;
  // Feedback kind of a text selection drag.
  static constexpr int kSelectionFeedback = 12;
  // Cursor kinds over empty mat and over a text.
  static constexpr int kCursorText = 21;
  static constexpr int kCursorTextVert = 22;
  static constexpr int kCursorTextPath = 23;
  static constexpr int kCursorIBeam = 19;

  explicit CDW_KoltToolUI_Text(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
  ~CDW_KoltToolUI_Text() override = default;

  void Reset() override;
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  bool ModifiersChanged(std::uint32_t modifiers) override;
  // Every character except backspace (8) and carriage return (13) is typed; always true, so the
  // canvas's one-letter shortcuts never act while a text tool is current.
  bool KeyDown(EventRef event) override;
  // A line break (character 10) in the horizontal layout.
  bool ReturnKey() override;
  // Esc: back to the arrow tool.
  bool Cancel() override;
  bool DeleteKey() override;
  bool BackspaceKey() override;
  bool ArrowLeft() override;
  bool ArrowRight() override;
  bool ArrowUp() override;
  bool ArrowDown() override;

  // Removes every text of the page that holds no glyph in one step labelled 4032 (none when
  // nothing was removed). Answers how many went.
  virtual int RemoveEmptyTexts();
  // Extends the character selection of the text being edited to the view point.
  void TrackSelection(int x, int y);

  // The tool id this instance serves.
  virtual int GetToolId() const { return kToolText; }
  // The text being edited during a press (null otherwise).
  CDW_KoltObjectGroupText* GetEditedText() const { return edited_; }
  // The pending-style flag: the user changed the text style while nothing was typed yet.
  static void SetPendingStyle(bool on);
  static bool IsPendingStyle();

  // The text of a text object or of a text-on-path pair; null for anything else.
  static CDW_KoltObjectGroupText* TextOf(CDW_KoltObject* object);

 protected:
  // The window's typing entry points, or null.
  CDW_KoltTextToolHost* GetTextHost() const;
  // Inches of a view point.
  void ToDocument(int x, int y, double& px, double& py) const;
  // The topmost object at the point (inches) with the tolerance; null when none.
  CDW_KoltObject* ObjectAtPoint(double px, double py, double tolerance) const;
  // The text that was being edited stops: caret to its start, no selection highlight.
  static void LeaveText(CDW_KoltObject* previous, CDW_KoltObjectGroupText* next);
  // Makes the tool of the text's layout current (only when another is current, if asked).
  void SelectToolForText(const CDW_KoltObjectGroupText& text, bool onlyWhenOther);
  // The canvas's caret from the text's caret segment.
  void CaretFromText(const CDW_KoltObjectGroupText& text);
  // A press in a text: caret from the point, then the selection drag until release; false when
  // the point hits no glyph (the caret blinks on).
  bool PressInText(CDW_KoltObjectGroupText& text, double px, double py, int x, int y);
  // A press on empty mat: empty texts go, the insert point and a new caret at the point.
  void PressOnEmptyMat(double px, double py, bool horizontalCaret);
  // A press at a view point: into the text hit there (its tool made current, only when another
  // is, if asked), else on empty mat.
  bool PressAt(int x, int y, bool horizontalCaret, bool onlyWhenOther);
  // Deletes the texts in one undo step; none is recorded when nothing went. Answers how many went.
  int DeleteTextsInOneStep(TDW_KoltPage& page, const std::vector<CDW_KoltObject*>& texts);
  // The default text font from the text's selection unless a style change is pending.
  void TakeStyleFrom(CDW_KoltObjectGroupText& text);
  // Selects the text hit under the view point and all its characters; false when none.
  bool SelectAllOfTextAt(int x, int y, bool acceptPathPairs);
  bool MoveCaretBy(int which);
  // Backspace (before) or Delete at the caret of the selected texts, through the window.
  bool DeleteAtCaret(bool before);

  CDW_KoltObjectGroupText* edited_ = nullptr;  // not owned; only during a press
};

// Vertical text: new texts get a horizontal caret centred on the click.
class CDW_KoltToolUI_TextVert : public CDW_KoltToolUI_Text {
 public:
  explicit CDW_KoltToolUI_TextVert(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Text(canvas) {}
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  int GetToolId() const override { return kToolTextVert; }
};

// Text on a path: a click on a text edits it; a click on a shape of one contour makes it the
// guide of the text typed next (the first character lays the text along it); anything else
// shows the alert 3182/3183.
class CDW_KoltToolUI_TextPath : public CDW_KoltToolUI_Text {
 public:
  explicit CDW_KoltToolUI_TextPath(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Text(canvas) {}
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  bool DoubleClick(int x, int y, std::uint32_t modifiers) override;
  int GetToolId() const override { return kToolTextPath; }
};

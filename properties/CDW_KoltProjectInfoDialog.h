// The project information window "IDD_PROJECT_INFO" (control signature 2200): the descriptive
// notes of the open document and what the project uses, in four panes behind the tab control
// 'tbPr': Notes, Colors, Fonts and Rhinestones. The notes pane is this file's; the other three are
// the main window's, made through the owner, since they count with services above this library.
//
// OK first asks every pane to check its values and writes nothing unless all accept them; then
// every pane writes. When that changed the notes, the change goes onto the document's history as
// one step, so the document counts as modified (and the step undoes it). Cancel writes nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "document/TDW_KoltDocumentProjectNotes.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlStaticLink.h"
#include "framework/CDW_ControlTab.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltProjectInfoDialog;
class CDW_UndoAction;
class TDW_KoltDocument;

// A page of the dialog, embedded from its own interface-file window.
class CDW_KoltProjectInfoPane : public CDW_Dialog {
 public:
  explicit CDW_KoltProjectInfoPane(CDW_KoltProjectInfoDialog* dialog) : dialog_(dialog) {}

  // Fills the controls from the dialog's document.
  virtual bool LoadFromProject() = 0;
  // Whether the controls hold values the pane can write; nothing is written here.
  virtual bool CheckValues() { return true; }
  // Writes the controls back into the document; true when accepted.
  virtual bool SaveToProject() = 0;

  CDW_KoltProjectInfoDialog* GetInfoDialog() const { return dialog_; }
  TDW_KoltDocument* GetDocument() const;

 protected:
  CDW_KoltProjectInfoDialog* dialog_;  // not owned
};

// What the dialog asks of the main window.
class CDW_KoltProjectInfoOwner {
 public:
  // The main window's panes.
  enum PaneKind : int { kPaneColors = 1, kPaneFonts = 2, kPaneRhinestones = 3 };

  virtual ~CDW_KoltProjectInfoOwner() = default;
  // A new pane of the kind for the dialog (owned by the dialog); null when there is none.
  virtual CDW_KoltProjectInfoPane* CreateProjectInfoPane(int kind, CDW_KoltProjectInfoDialog* dialog) = 0;
  // Takes a finished step onto the history of the dialog's document; it owns the step.
  virtual void CommitProjectInfoStep(CDW_UndoAction* step) = 0;
  virtual void OnDialogClosed(std::uint32_t code) { (void)code; }
};

class CDW_KoltProjectInfoPane_Notes : public CDW_KoltProjectInfoPane {
 public:
  // What the title, author, e-mail and website boxes give back.
  static constexpr std::size_t kFieldBytes = 512;

  explicit CDW_KoltProjectInfoPane_Notes(CDW_KoltProjectInfoDialog* dialog) : CDW_KoltProjectInfoPane(dialog) {}

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool LoadFromProject() override;
  bool SaveToProject() override;

  CDW_ControlEditBox& GetTitleBox() { return title_; }
  CDW_ControlEditBox& GetAuthorBox() { return author_; }
  CDW_ControlEditBox& GetEmailBox() { return email_; }
  CDW_ControlEditBox& GetWebsiteBox() { return website_; }
  CDW_ControlTextViewBox& GetNotesView() { return notes_; }

  // The box's text, at most kFieldBytes bytes, cut before a character that does not fit whole.
  static CDW_String ReadField(CDW_ControlEditBox& box);

 private:
  CDW_ControlEditBox title_;
  CDW_ControlEditBox author_;
  CDW_ControlEditBox email_;
  CDW_ControlEditBox website_;
  CDW_ControlTextViewBox notes_;
};

class CDW_KoltProjectInfoDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2200;
  static constexpr const char* kWindowName = "IDD_PROJECT_INFO";
  enum : std::int32_t { kPaneNotes = 2201, kPaneFonts = 2202, kPaneRhinestones = 2203, kPaneColors = 2204 };
  // Tab titles.
  enum : int { kTitleNotes = 1310, kTitleColors = 1311, kTitleFonts = 1242, kTitleRhinestones = 1312 };
  // The history step of a notes change.
  enum : int { kNotesStepLabel = 3261 };

  // Both borrowed; the owner may be null (then only the notes pane exists and nothing is
  // recorded on the history).
  CDW_KoltProjectInfoDialog(CDW_KoltProjectInfoOwner* owner, TDW_KoltDocument* document);
  ~CDW_KoltProjectInfoDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  WindowRef GetWindow() override { return CDW_Dialog::GetWindow(); }

  void CloseWithResult(std::int32_t code);
  void LoadPanes();
  // Every pane's check, then every pane's write; false (nothing written) when a pane refuses.
  bool SavePanes();
  void CreatePanes();

  TDW_KoltDocument* GetDocument() const { return document_; }
  CDW_KoltProjectInfoOwner* GetOwner() const { return owner_; }
  CDW_ControlTab& GetTabs() { return tabs_; }
  CDW_KoltProjectInfoPane_Notes* GetNotesPane() const { return notes_; }
  CDW_KoltProjectInfoPane* GetColorsPane() const { return colors_; }
  CDW_KoltProjectInfoPane* GetFontsPane() const { return fonts_; }
  CDW_KoltProjectInfoPane* GetRhinestonesPane() const { return rhinestones_; }

 private:
  void EmbedPane(CDW_KoltProjectInfoPane*& pane, const char* nibName, std::int32_t paneId, int titleId);
  // The notes change since `before` as one history step.
  void RecordNotesChange(const CDW_KoltProjectNotes& before);

  CDW_ControlTab tabs_;
  CDW_KoltProjectInfoPane_Notes* notes_ = nullptr;  // the four panes owned
  CDW_KoltProjectInfoPane* fonts_ = nullptr;
  CDW_KoltProjectInfoPane* rhinestones_ = nullptr;
  CDW_KoltProjectInfoPane* colors_ = nullptr;
  [[maybe_unused]] std::int32_t cleared_ = 0;  // read by nothing yet
  TDW_KoltDocument* document_;
  CDW_ControlLayout layout_;
  int nibLeft_ = 0, nibTop_ = 0, nibRight_ = 0, nibBottom_ = 0;
  CDW_KoltProjectInfoOwner* owner_;
};

// The library views' small name dialogs: add or rename a folder ("IDD_SVG_ADD_FOLDER", dialog id
// 2124) and rename a file ("IDD_SVG_RENAME_FILE", dialog id 2125). A typed name is used as one
// name inside its folder: a name holding "/" or a NUL, or the names "." and "..", is refused with
// the dialog's alert, so no typed text reaches another folder. Failures show error alerts (title
// 10000) and keep the dialog open. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_FilePath.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltFileEntry;

inline constexpr const char* kKoltSvgAddFolderWindow = "IDD_SVG_ADD_FOLDER";
inline constexpr const char* kKoltSvgRenameFileWindow = "IDD_SVG_RENAME_FILE";
inline constexpr std::int32_t kKoltSvgAddFolderDialogId = 2124;
inline constexpr std::int32_t kKoltSvgRenameFileDialogId = 2125;

// Whether a typed name can name one item inside a folder: not empty, at most 255 bytes, no "/" or
// NUL, not "." or "..".
bool IsKoltSingleNameComponent(const std::string& name);

// What both name dialogs share: the name box, the buttons and the error alerts.
class CDW_KoltSvgNameDialog : public CDW_Dialog {
 public:
  // 'ok  ' ends with 'ok  ' once Validate passes; 'not!' ends with 'not!'.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Acts on the typed name; false (after its alert) on refusal.
  virtual bool Validate() = 0;

  CDW_ControlEditBox& GetNameBox() { return nameBox_; }

 protected:
  // Shows the error alert with that message; false.
  bool Refuse(int message);
  // Renames the item at `from` to `name` inside its folder, `target` receiving the new path;
  // refuses with existsMessage when the name is taken and failedMessage when the rename fails.
  bool RenameInPlace(const CDW_FilePath& from, const std::string& name, int existsMessage, int failedMessage,
                     CDW_FilePath& target);

  CDW_ControlEditBox nameBox_;
};

class CDW_KoltSvgAddFolderDialog : public CDW_KoltSvgNameDialog {
 public:
  // folder: the folder to rename (rename set) or the parent of the folder to add.
  CDW_KoltSvgAddFolderDialog(CDW_KoltFileEntry* folder, bool rename);

  bool OnInitDialog() override;
  // Adds or renames the folder on disk from the name box; false (after its alert) on refusal.
  bool Validate() override;

  // The folder made in add mode (empty otherwise).
  const CDW_FilePath& GetNewPath() const { return newPath_; }

 private:
  CDW_KoltFileEntry* folder_;
  std::uint8_t rename_;
  CDW_FilePath newPath_;
};

class CDW_KoltSvgRenameFileDialog : public CDW_KoltSvgNameDialog {
 public:
  explicit CDW_KoltSvgRenameFileDialog(CDW_KoltFileEntry* file);

  bool OnInitDialog() override;
  // Renames the file from the name box; the entry's path follows. False after an alert.
  bool Validate() override;

 private:
  CDW_KoltFileEntry* file_;
};

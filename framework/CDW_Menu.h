// Menus: the wrapper through which code builds and changes menus, and the menu bar from the
// interface file. Items are addressed by four-character command ID or by 0-based index (the
// platform item number is index + 1). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "draw/TDW_Icon.h"
#include "windowing/CarbonTypes.h"

struct TDW_NibRef;

// Sets the menu bar by name (language interface file first, then English). This system has no
// application menu, so Quit and Preferences stay where the file puts them. False when neither
// file has the name.
bool LoadMenuBar(const char* name);

// The menus of the menu bar by menu ID.
class TDW_MenuBar {
 public:
  TDW_MenuBar() = default;
  ~TDW_MenuBar() = default;
  bool SetWindow(WindowRef window) {
    window_ = window;
    return true;
  }
  void AttachMenu(class CDW_Menu& menu, MenuID menuId);
  MenuRef GetMenu(MenuID menuId);

 private:
  // The two words are kept in the field order; nothing reads them.
  [[maybe_unused]] std::uint32_t word1_ = 0;
  WindowRef window_ = nullptr;
  [[maybe_unused]] std::uint32_t word2_ = 0;
  std::vector<void*> list_;
};

class CDW_Menu {
 public:
  // One item's record: text, 16-pixel icon and a word, paralleling the items by index.
  class MENU_ITEM_DRAW {
   public:
    MENU_ITEM_DRAW() : icon(1) {}
    virtual ~MENU_ITEM_DRAW() = default;
    CDW_String text;
    TDW_Icon icon;
    std::int32_t value = 0;
  };

  explicit CDW_Menu(MenuRef menu = nullptr);
  CDW_Menu(const CDW_Menu&) = delete;
  CDW_Menu& operator=(const CDW_Menu&) = delete;
  // Frees the item records and the icon; the MenuRef is left alone.
  virtual ~CDW_Menu();

  MenuRef Detach();
  void AttachMenuRef(MenuRef menu);
  MenuRef GetMenuRef() const { return menu_; }
  bool IsAttached() const { return attached_; }

  bool Create(MenuID menuId, const char* title);
  bool LoadFromNib(TDW_NibRef* nib, const char* name);
  int CountItems();
  int IndexOfCommand(std::uint32_t commandId);
  bool GetSubmenu(int index, CDW_Menu& target);
  bool InsertItem(int afterIndex, std::uint32_t commandId, const char* text, std::uint8_t modifiers,
                  std::uint16_t commandKey, bool virtualKey);
  bool AppendItem(std::uint32_t commandId, const char* text, std::uint8_t modifiers, std::uint16_t commandKey,
                  bool virtualKey, bool customDraw);
  bool AppendItem(std::uint32_t commandId, const CDW_String& text, std::uint8_t modifiers,
                  std::uint16_t commandKey, bool virtualKey, bool customDraw);
  bool AppendSeparator();
  bool RemoveItem(std::uint32_t commandOrIndex, bool byIndex);
  bool RemoveLastItem();
  bool RemoveAll();
  bool UncheckAll();
  bool CheckItem(std::uint32_t commandOrIndex, bool byIndex, bool check);
  bool EnableItem(std::uint32_t commandOrIndex, bool byIndex, bool enable);
  bool EnableAll(bool enable);
  bool SetItemText(const char* text, std::uint32_t commandOrIndex, bool byIndex);
  bool SetItemText(const CDW_String& text, std::uint32_t commandOrIndex, bool byIndex);
  bool SetItemTextById(int stringId, std::uint32_t commandOrIndex, bool byIndex);
  // Shows the menu at a global point; the chosen item's command ID (0 for none), -1 when dismissed.
  std::int32_t PopUp(int x, int y);
  // Appends one record per item beyond the records already there.
  virtual void CreateItemRecords();
  // Loads the resource image file into the index-th record's icon and shows it on the item.
  bool SetItemIcon(const char* iconFileName, int index);
  int CountItemRecords() const { return int(records_.size()); }

 protected:
  // The platform item number of a command or index; 0 when not found.
  MenuItemIndex ItemNumber(std::uint32_t commandOrIndex, bool byIndex);

  MenuRef menu_ = nullptr;
  char title_[256] = {};
  TDW_Icon icon_;
  std::vector<MENU_ITEM_DRAW*> records_;
  bool attached_ = false;
};

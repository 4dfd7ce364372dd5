/*
 * Moves UTF-8 text and registered flavours between the program and the system pasteboard. Each
 * write clears the board and puts a single flavour on item 1, so text and registered bytes replace
 * one another. Reads walk the items from 1 and stop at the first usable flavour. RegisterFormat
 * has to come first for private data, because SetData and HasData both consult formats_.
 */
#include "base/CDW_Clipboard.h"

#include <vector>

#include "base/CDW_CFString.h"
#include "base/CDW_String.h"
#include "platform/Pasteboard.h"

using kolt::platform::Pasteboard;
using kolt::platform::UTTypeConformsTo;

bool CDW_Clipboard::SetText(const char* text) {
  if (!Open()) return false;
  Pasteboard& board = Pasteboard::Clipboard();
  board.Clear();
  CDW_CFString string;
  // Building a CFString validates the text, so malformed UTF-8 never reaches the pasteboard.
  if (!string.CreateFromText(text)) return false;
  const std::string bytes = string.ToUtf8String();
  return board.PutItemFlavor(1, kolt::platform::kUTTypeUTF8PlainText,
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             kolt::platform::kPasteboardFlavorNoFlags);
}

bool CDW_Clipboard::SetString(const CDW_String& text, bool) { return SetText(text.GetText()); }

bool CDW_Clipboard::GetText(CDW_String& text, int) {
  if (!Open()) return false;
  const Pasteboard& board = Pasteboard::Clipboard();
  const std::size_t count = board.GetItemCount();
  for (std::size_t item = 1; item <= count; ++item) {
    for (const std::string& flavor : board.CopyItemFlavors(item)) {
      std::vector<std::uint8_t> data;
      // A flavour whose data cannot be copied is passed over, and the search goes on.
      if (!UTTypeConformsTo(flavor, kolt::platform::kUTTypeUTF8PlainText) ||
          !board.CopyItemFlavorData(item, flavor, data))
        continue;
      // The data is counted, not terminated, while Set takes a C string; the added 0 also turns
      // empty data into a valid empty text.
      data.push_back(0);
      return text.Set(reinterpret_cast<const char*>(data.data()));
    }
  }
  return false;
}

int CDW_Clipboard::HasData(std::uint32_t wantedKinds, std::uint32_t* formatCode) {
  if (!Open()) return kHasNothing;
  const Pasteboard& board = Pasteboard::Clipboard();
  const std::size_t count = board.GetItemCount();
  const bool wantText = wantedKinds & kWantText;
  const bool wantRegistered = wantedKinds & kWantRegistered;
  for (std::size_t item = 1; item <= count; ++item) {
    for (const std::string& flavor : board.CopyItemFlavors(item)) {
      const bool isText = UTTypeConformsTo(flavor, kolt::platform::kUTTypeUTF8PlainText);
      if (wantText && isText) return kHasText;
      // When only registered kinds are wanted (4), a text flavour is skipped even if it conforms
      // to a registered name.
      if (!wantRegistered || (isText && !wantText)) continue;
      // The map runs in name order, so the first conforming name in that order supplies the code.
      for (const auto& [name, code] : formats_)
        if (UTTypeConformsTo(flavor, name)) {
          if (formatCode) *formatCode = code;
          return kHasRegistered;
        }
    }
  }
  return kHasNothing;
}

bool CDW_Clipboard::RegisterFormat(const char* flavorName, std::uint32_t formatCode) {
  if (!flavorName) return false;
  formats_[flavorName] = formatCode;
  return true;
}

bool CDW_Clipboard::SetData(const char* flavorName, const void* bytes, std::size_t length) {
  // These checks precede Clear so that a refused call keeps the clipboard. Null bytes are accepted
  // with length 0.
  if (!flavorName || !formats_.count(flavorName) || (!bytes && length > 0)) return false;
  if (!Open()) return false;
  Pasteboard& board = Pasteboard::Clipboard();
  board.Clear();
  return board.PutItemFlavor(1, flavorName, static_cast<const std::uint8_t*>(bytes), length,
                             kolt::platform::kPasteboardFlavorSenderOnly);
}

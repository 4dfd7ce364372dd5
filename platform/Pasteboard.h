// The pasteboard: numbered items, each holding data under several typed flavours in the order they
// were put. For now it is a store inside this process; the windowing layer connects it to the
// system clipboard. Flavours marked sender-only are never handed outside the program.
// Any thread; every call is guarded by the pasteboard's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kolt::platform {

enum : std::uint32_t { kPasteboardFlavorNoFlags = 0, kPasteboardFlavorSenderOnly = 1 };

inline constexpr const char* kUTTypeUTF8PlainText = "public.utf8-plain-text";

// True when the type is the conforming type or one of its descendants in the small built-in tree
// (utf8-plain-text and utf16-plain-text < plain-text < text < data); other types conform to
// themselves and to "public.data".
bool UTTypeConformsTo(const std::string& type, const std::string& conformsTo);

class Pasteboard {
 public:
  struct Flavor {
    std::string type;
    std::vector<std::uint8_t> data;
    std::uint32_t flags = kPasteboardFlavorNoFlags;
  };

  // The system clipboard of this program.
  static Pasteboard& Clipboard();

  void Clear();
  // Puts data under a flavour of item itemIndex (1-based; items come into being in order, so the
  // index may be at most one past the last). A flavour already on the item is replaced in place.
  bool PutItemFlavor(std::size_t itemIndex, const std::string& type, const std::uint8_t* bytes,
                     std::size_t length, std::uint32_t flags);
  std::size_t GetItemCount() const;
  // The flavours of an item in order; empty for an index out of range.
  std::vector<std::string> CopyItemFlavors(std::size_t itemIndex) const;
  // The data of the item's flavour; false when there is no such item or flavour.
  bool CopyItemFlavorData(std::size_t itemIndex, const std::string& type, std::vector<std::uint8_t>& data) const;
  // A counter that changes with every change of content, for the windowing layer's synchronization.
  std::uint64_t GetChangeCount() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::vector<Flavor>> items_;
  std::uint64_t changeCount_ = 0;
};

}  // namespace kolt::platform

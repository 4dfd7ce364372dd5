/*
 * Holds clipboard content in memory as numbered items with typed flavours, and answers which type
 * descends from which. Callers number items from 1, and a new one can only follow the last, so the
 * numbering has no gaps. Content changes raise a counter under the same lock, so an observer can
 * compare counts instead of data.
 */
#include "platform/Pasteboard.h"

namespace kolt::platform {
namespace {

// The parent of a built-in type, or empty.
std::string Parent(const std::string& type) {
  if (type == "public.utf8-plain-text" || type == "public.utf16-plain-text") return "public.plain-text";
  if (type == "public.plain-text") return "public.text";
  if (type == "public.text") return "public.data";
  return {};
}

}  // namespace

bool UTTypeConformsTo(const std::string& type, const std::string& conformsTo) {
  if (type.empty() || conformsTo.empty()) return false;
  // From "public.utf8-plain-text" the walk visits "public.plain-text", "public.text" and
  // "public.data", then ends at the empty parent.
  for (std::string t = type; !t.empty(); t = Parent(t))
    if (t == conformsTo) return true;
  return conformsTo == "public.data";
}

Pasteboard& Pasteboard::Clipboard() {
  static Pasteboard clipboard;
  return clipboard;
}

void Pasteboard::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  items_.clear();
  // Counts even when there was nothing to clear.
  ++changeCount_;
}

bool Pasteboard::PutItemFlavor(std::size_t itemIndex, const std::string& type, const std::uint8_t* bytes,
                               std::size_t length, std::uint32_t flags) {
  // Null bytes are accepted with length 0, which stores an empty flavour.
  if (itemIndex == 0 || type.empty() || (!bytes && length > 0)) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (itemIndex > items_.size() + 1) return false;
  // With two items, index 3 appends a third; index 4 was refused above.
  if (itemIndex == items_.size() + 1) items_.emplace_back();
  std::vector<Flavor>& item = items_[itemIndex - 1];
  Flavor flavor{type, std::vector<std::uint8_t>(bytes, bytes + length), flags};
  bool replaced = false;
  for (Flavor& f : item)
    if (f.type == type) {
      // Replacing in place keeps the flavour's position in the item's order; its flags are
      // replaced along with the data.
      f = std::move(flavor);
      replaced = true;
      break;
    }
  if (!replaced) item.push_back(std::move(flavor));
  ++changeCount_;
  return true;
}

std::size_t Pasteboard::GetItemCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return items_.size();
}

std::vector<std::string> Pasteboard::CopyItemFlavors(std::size_t itemIndex) const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> types;
  if (itemIndex == 0 || itemIndex > items_.size()) return types;
  for (const Flavor& f : items_[itemIndex - 1]) types.push_back(f.type);
  return types;
}

bool Pasteboard::CopyItemFlavorData(std::size_t itemIndex, const std::string& type,
                                    std::vector<std::uint8_t>& data) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (itemIndex == 0 || itemIndex > items_.size()) return false;
  for (const Flavor& f : items_[itemIndex - 1])
    if (f.type == type) {
      data = f.data;
      return true;
    }
  return false;
}

std::uint64_t Pasteboard::GetChangeCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return changeCount_;
}

}  // namespace kolt::platform

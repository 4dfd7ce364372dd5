/*
 * Implements the string object as a window, offset_ and length_, onto a counted byte store.
 * SubString hands out further windows onto the same store, so a write through SetIntAt,
 * SetNameText or CopyFrom shows in each window that covers those bytes. The length belongs to the
 * window and not to the store. Bytes are added only after Grow has agreed to them, and a refusal
 * leaves the length as it was. The last holder to let go deletes the store.
 */
#include "postscript/CDW_PostscriptVM_Object_String.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"

CDW_PostscriptVM_Object_String::CDW_PostscriptVM_Object_String(std::int32_t count)
    : CDW_PostscriptVM_Object(kPsTypeString, 0), store_(new TDW_PostscriptVM_StringStore()) {
  // A count of zero or less, or a refusal by Grow, leaves length_ at 0, so a caller that needs the
  // room must check Length().
  if (count > 0 && store_->Grow(static_cast<std::size_t>(count))) {
    store_->bytes.assign(static_cast<std::size_t>(count), '\0');
    length_ = count;
  }
}

CDW_PostscriptVM_Object_String::CDW_PostscriptVM_Object_String(std::string_view bytes)
    : CDW_PostscriptVM_Object_String(0) {
  // On an empty string this overwrites nothing and appends the whole text; if the memory is
  // refused, the string stays empty.
  SetNameText(std::string(bytes));
}

CDW_PostscriptVM_Object_String::~CDW_PostscriptVM_Object_String() { LetGoOfStore(); }

// Gives up one share and deletes the store with the last one. store_ is null afterwards, so a
// caller that lives on must set another store before any byte is read.
void CDW_PostscriptVM_Object_String::LetGoOfStore() {
  if (--store_->shares <= 0) delete store_;
  store_ = nullptr;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_String::Clone() {
  return new CDW_PostscriptVM_Object_Array();
}

std::int32_t CDW_PostscriptVM_Object_String::Length() const { return length_; }

std::string_view CDW_PostscriptVM_Object_String::Bytes() const {
  // The view points into the store and holds only until those bytes are changed or deleted.
  return std::string_view(store_->bytes).substr(offset_, length_);
}

std::string CDW_PostscriptVM_Object_String::NameText() const { return std::string(Bytes()); }

std::int32_t CDW_PostscriptVM_Object_String::IntAt(std::int32_t index) const {
  if (index < 0 || index >= length_) return 0;
  // Without the unsigned cast a byte such as 0xE9 could come out as -23 instead of 233.
  return static_cast<unsigned char>(store_->bytes[offset_ + index]);
}

bool CDW_PostscriptVM_Object_String::SetIntAt(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= length_) return false;
  // Only the low eight bits count: 256 stores 0 and -1 stores 255.
  store_->bytes[offset_ + index] = static_cast<char>(value & 0xFF);
  return true;
}

bool CDW_PostscriptVM_Object_String::SetNameText(const std::string& bytes) {
  // With length_ 5 and a text of 2 bytes, overlap is 2: two bytes change and the length stays 5.
  // This part is done before any growth, so it stands even when the growth is refused.
  const std::int32_t overlap = std::min<std::int32_t>(length_, static_cast<std::int32_t>(bytes.size()));
  store_->bytes.replace(offset_, overlap, bytes, 0, overlap);
  if (static_cast<std::int32_t>(bytes.size()) <= length_) return true;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  const std::size_t extra = bytes.size() - length_;
  // Bytes appended at the very end of the store lie outside the other windows, whose lengths do
  // not change, so sharing can go on there.
  const bool atEnd = static_cast<std::size_t>(offset_ + length_) == store_->bytes.size();
  if (store_->shares > 1 && !atEnd) {
    // Growing in the middle of shared storage would change the other holders: take a copy.
    auto* own = new TDW_PostscriptVM_StringStore();
    if (!own->Grow(length_)) {
      delete own;
      return false;
    }
    // Bytes() reads through store_, so the copy must be made before LetGoOfStore clears it.
    own->bytes.assign(Bytes());
    LetGoOfStore();
    store_ = own;
    offset_ = 0;
  }
  if (!store_->Grow(extra)) return false;
  store_->bytes.append(bytes, length_, std::string::npos);
  length_ = static_cast<std::int32_t>(bytes.size());
  return true;
}

void CDW_PostscriptVM_Object_String::Clear() {
  // Other holders keep the old store and its bytes; only this object starts afresh.
  LetGoOfStore();
  store_ = new TDW_PostscriptVM_StringStore();
  offset_ = length_ = 0;
}

CDW_PostscriptVM_Object_String* CDW_PostscriptVM_Object_String::SubString(std::int32_t index,
                                                                          std::int32_t count) {
  // Comparing count with length_ - index avoids the overflow that index + count could have. With
  // length 5, index 3 allows a count of up to 2.
  if (index < 0 || index > length_ || (count > 0 && count > length_ - index)) return nullptr;
  CDW_PostscriptVM_Object_String* sub = new CDW_PostscriptVM_Object_String(0);
  if (count <= 0) return sub;
  sub->LetGoOfStore();
  sub->store_ = store_;
  ++store_->shares;
  // Offsets add up, so a sub-string of a sub-string still refers to the one store: offset 2 and
  // index 3 give 5.
  sub->offset_ = offset_ + index;
  sub->length_ = count;
  return sub;
}

bool CDW_PostscriptVM_Object_String::CopyFrom(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeString || Length() < other->Length()) return false;
  // Copy first: the two may share storage.
  const std::string bytes(static_cast<CDW_PostscriptVM_Object_String*>(other)->Bytes());
  // As many bytes go in as come out, so the store keeps its size and the windows of other holders
  // stay in place.
  store_->bytes.replace(offset_, bytes.size(), bytes);
  return true;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_String::CopyInto(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeString || other->Length() < Length()) return nullptr;
  auto* target = static_cast<CDW_PostscriptVM_Object_String*>(other);
  if (!target->CopyFrom(this)) return nullptr;
  return target->SubString(0, Length());
}

std::int32_t CDW_PostscriptVM_Object_String::IntValue() const {
  const std::string_view bytes = Bytes();
  std::size_t i = 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
  std::int64_t value = 0;
  for (; i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i) {
    value = value * 10 + (bytes[i] - '0');
    // One past INT32_MAX is enough for both signs: 2147483648 negated is exactly INT32_MIN, and
    // without the sign it is cut to INT32_MAX below.
    if (value > INT32_MAX) value = std::int64_t(INT32_MAX) + 1;  // saturate
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

double CDW_PostscriptVM_Object_String::RealValue() const {
  const std::string_view bytes = Bytes();
  std::size_t i = 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  // std::from_chars takes a minus sign but no plus sign.
  if (i < bytes.size() && bytes[i] == '+') ++i;
  double value = 0.0;
  const auto result = std::from_chars(bytes.data() + i, bytes.data() + bytes.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

bool CDW_PostscriptVM_Object_String::Execute(CDW_PostscriptVM_Context& context) {
  if (executable != 1) return CDW_PostscriptVM_Object::Execute(context);
  if (!context.EnterNested()) return false;
  // The bytes run as tokens may drop the last outside reference to this string; this one keeps it
  // alive until the loop ends.
  Retain();
  for (std::int32_t i = 0; i < Length(); ++i) context.ExecuteToken(new CDW_PostscriptVM_Object_Int(IntAt(i)));
  Release();
  context.LeaveNested();
  return true;
}

CDW_PostscriptVM_Object_StringHexData::CDW_PostscriptVM_Object_StringHexData(std::string_view digits)
    : CDW_PostscriptVM_Object_String(digits) {}

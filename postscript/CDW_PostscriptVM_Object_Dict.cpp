/*
 * Keeps a dictionary's entries in a tree that holds one reference to each value, with a hash index
 * of pointers into that tree for quick lookups. Keys of every type are first turned into one text
 * form, which NewKeyObject can turn back into an object. An entry goes into the tree before it is
 * indexed and leaves the index before it is erased, because the index holds bare addresses.
 * Changes that could outdate a lookup remembered by a procedure call EntriesChanged.
 */
#include "postscript/CDW_PostscriptVM_Object_Dict.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Procedures remember what a name's value runs when it is an operator or an executable array of
// one element, for as long as the serial stays: replacing such a value changes it.
bool DictValueIsRemembered(const CDW_PostscriptVM_Object* value) {
  return value->type == kPsTypeOperator ||
         (value->type == kPsTypeArray && value->executable == 1 && value->Length() == 1);
}

}  // namespace

TDW_PostscriptVM_DictStore::~TDW_PostscriptVM_DictStore() {
  // Names may remember these entries.
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  for (auto& entry : entries) entry.second->Release();
}

void TDW_PostscriptVM_DictStore::HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) {
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  for (auto& entry : entries) orphans.push_back(entry.second);
  entries.clear();
  std::vector<Slot>().swap(slots_);
  // An empty store matches an empty index, so one that had fallen back to the tree is indexed
  // again from here.
  indexed_ = true;
}

TDW_PostscriptVM_DictStore::Entry* TDW_PostscriptVM_DictStore::Find(std::string_view key,
                                                                  std::size_t hash) const {
  if (!indexed_) {
    const auto found = const_cast<Entries&>(entries).find(key);
    return found != entries.end() ? &*found : nullptr;
  }
  // While indexed, no slots means no entries yet.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  // Place puts nothing further than kMaxProbe steps from its home slot and Unindex only moves
  // slots nearer to it, so a longer search could find nothing.
  for (std::size_t probe = 0; probe <= kMaxProbe; ++probe, i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == nullptr) return nullptr;
    if (slot.hash == hash && slot.entry->first == key) return slot.entry;
  }
  return nullptr;
}

// Needs a non-empty table whose size is a power of two, as the mask does. False when the home slot
// and the kMaxProbe slots after it are all taken; nothing is stored then.
bool TDW_PostscriptVM_DictStore::Place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  for (std::size_t probe = 0; slots_[i].entry != nullptr; ++probe, i = (i + 1) & mask)
    if (probe == kMaxProbe) return false;
  slots_[i] = slot;
  return true;
}

// From here Find searches the tree, until HandOverContents empties the store.
void TDW_PostscriptVM_DictStore::DropIndex() {
  indexed_ = false;
  std::vector<Slot>().swap(slots_);
}

void TDW_PostscriptVM_DictStore::Rehash(std::size_t slotCount) {
  std::vector<Slot> old(slotCount);
  // After the swap `old` holds the previous slots and `slots_` the empty new table. The hash kept
  // in each slot saves hashing the keys again.
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.entry != nullptr && !Place(slot)) {
      DropIndex();
      return;
    }
  }
}

void TDW_PostscriptVM_DictStore::Index(Entry* entry, std::size_t hash) {
  if (!indexed_) return;
  // The tree already holds the new entry.
  if (entries.size() * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  // Rehash may have dropped the index, so the flag is tested again.
  if (indexed_ && !Place(Slot{hash, entry})) DropIndex();
}

void TDW_PostscriptVM_DictStore::Unindex(const Entry* entry, std::size_t hash) {
  if (!indexed_ || slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = hash & mask;
  while (slots_[hole].entry != entry) {
    if (slots_[hole].entry == nullptr) return;
    hole = (hole + 1) & mask;
  }
  // Moves later slots of the probe run back into the hole, so that no lookup stops short.
  for (std::size_t i = (hole + 1) & mask; slots_[i].entry != nullptr; i = (i + 1) & mask) {
    const std::size_t home = slots_[i].hash & mask;
    // True when the hole lies between the slot's home and its present place. With 16 slots, hole 0
    // and i 1, a slot with home 15 is 2 steps from home and 1 from the hole, so it moves; one with
    // home 1 stays, since a lookup for it starts after the hole.
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      slots_[hole] = slots_[i];
      hole = i;
    }
  }
  slots_[hole] = Slot{};
}

namespace {

// Keys that are not names begin with a zero byte and a letter for their kind; a name that begins
// with a zero byte itself is kept apart by the letter N.
constexpr char kDictKeyEscape = '\0';

std::string DictNumberKey(double value) {
  std::string key{kDictKeyEscape, '#'};
  // Whole values are written as integers, so 3 and 3.0 share a key, and so do 0 and -0.0. The
  // bound keeps the cast exact; larger values, fractions and infinities take the other branch, in
  // the shortest digits that read back as the same value.
  if (std::trunc(value) == value && std::fabs(value) < 9.0e15) {
    key += std::to_string(static_cast<long long>(value));
  } else {
    char digits[40];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    key.append(digits, result.ptr);
  }
  return key;
}

// Whether the key text of `key` is its own text as it stands: a name not beginning with the
// escape byte (KeyText would copy it unchanged).
bool DictKeyIsOwnText(const CDW_PostscriptVM_Object* key) {
  return key->type == kPsTypeName && (key->text.empty() || key->text[0] != kDictKeyEscape);
}

}  // namespace

CDW_PostscriptVM_Object_Dict::CDW_PostscriptVM_Object_Dict(const std::string& name, std::int32_t serial)
    : CDW_PostscriptVM_Object(kPsTypeDict, 0), serial(serial) {
  text = name.empty() ? "_" + std::to_string(serial) : name;
}

CDW_PostscriptVM_Object_Dict::~CDW_PostscriptVM_Object_Dict() = default;

void CDW_PostscriptVM_Object_Dict::HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) {
  EntriesChanged();
  store_.HandOverContents(orphans);
}

// Carries over the name and serial but no entries; CopyInto copies those.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::Clone() {
  return new CDW_PostscriptVM_Object_Dict(text, serial);
}

std::int32_t CDW_PostscriptVM_Object_Dict::Length() const {
  return static_cast<std::int32_t>(store_.entries.size());
}

bool CDW_PostscriptVM_Object_Dict::Populate() { return true; }

void CDW_PostscriptVM_Object_Dict::Clear() {
  EntriesChanged();
  // The values are released last, when the dictionary is already empty, so code that a release
  // sets off sees no dying value in it.
  std::vector<CDW_PostscriptVM_Object*> orphans;
  store_.HandOverContents(orphans);
  store_.Shrink(SIZE_MAX);
  for (CDW_PostscriptVM_Object* orphan : orphans) orphan->Release();
}

std::string CDW_PostscriptVM_Object_Dict::NameKey(const std::string& name) {
  if (name.empty() || name[0] != kDictKeyEscape) return name;
  // Without this a name made of a zero byte and "#3" would be taken for the number 3.
  return std::string{kDictKeyEscape, 'N'} + name;
}

std::string CDW_PostscriptVM_Object_Dict::KeyText(const CDW_PostscriptVM_Object* key) {
  if (key == nullptr) return std::string();
  switch (key->type) {
    case kPsTypeInt:
    case kPsTypeReal:
      // Integers go through their real value too, so that both number types reach the same key.
      return DictNumberKey(key->RealValue());
    case kPsTypeBoolean:
      return std::string{kDictKeyEscape, 'b', key->IntValue() != 0 ? '1' : '0'};
    case kPsTypeNull:
      return std::string{kDictKeyEscape, 'n'};
    default:
      return NameKey(key->NameText());
  }
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::NewKeyObject(const std::string& keyText) {
  if (keyText.size() < 2 || keyText[0] != kDictKeyEscape)
    return new CDW_PostscriptVM_Object_Name(keyText, false);
  const char* begin = keyText.data() + 2;
  const char* end = keyText.data() + keyText.size();
  switch (keyText[1]) {
    case '#': {
      long long whole = 0;
      const auto asInt = std::from_chars(begin, end, whole);
      // The whole text must be read as an integer that fits 32 bits. "3" gives an integer even if
      // the key was stored as 3.0; "2.5" stops at the point and 3000000000 is too large, so both
      // become reals.
      if (asInt.ec == std::errc() && asInt.ptr == end && whole >= INT32_MIN && whole <= INT32_MAX)
        return new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(whole));
      double value = 0.0;
      std::from_chars(begin, end, value);
      return new CDW_PostscriptVM_Object_Real(value);
    }
    case 'b':
      return new CDW_PostscriptVM_Object_Boolean(keyText.size() > 2 && keyText[2] == '1');
    case 'n':
      return new CDW_PostscriptVM_Object_Null();
    default:
      return new CDW_PostscriptVM_Object_Name(keyText.substr(2), false);
  }
}

// Takes over the reference to `object`, even when memory refuses a new entry: it is released then,
// and the caller must not use it. Only a null object leaves nothing taken. Replacing a value
// charges nothing.
bool CDW_PostscriptVM_Object_Dict::Put(const std::string& key, CDW_PostscriptVM_Object* object) {
  if (object == nullptr) return false;
  const std::size_t hash = TDW_PostscriptVM_DictStore::Hash(key);
  if (TDW_PostscriptVM_DictStore::Entry* found = store_.Find(key, hash)) {
    CDW_PostscriptVM_Object* old = found->second;
    found->second = object;
    // Asked before the release, which may destroy the old value. If `object` is the value already
    // stored, the release drops just the extra reference.
    if (DictValueIsRemembered(old)) EntriesChanged();
    old->Release();
    return true;
  }
  // A new key can hide an entry of the same name that a lookup found in another dictionary.
  EntriesChanged();
  if (!store_.Grow(kEntryBytes + key.size())) {
    object->Release();
    return false;
  }
  const auto added = store_.entries.emplace(key, object).first;
  store_.Index(&*added, hash);
  return true;
}

bool CDW_PostscriptVM_Object_Dict::PutObject(const CDW_PostscriptVM_Object* key,
                                             CDW_PostscriptVM_Object* value) {
  if (key == nullptr || value == nullptr) return false;
  // A name is its own key text (most keys are; procedure sets redefine some for every curve).
  if (DictKeyIsOwnText(key)) return Put(key->text, value);
  return Put(KeyText(key), value);
}

bool CDW_PostscriptVM_Object_Dict::Register(const std::string& name, CDW_PostscriptVM_Object* object) {
  if (object == nullptr) return false;
  // Named before Put, which may release the object. Put runs even when naming fails, so false does
  // not prove that the entry is absent.
  const bool named = object->SetNameText(name);
  return Put(NameKey(name), object) && named;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::Get(const std::string& key) const {
  return GetHashed(key, TDW_PostscriptVM_DictStore::Hash(key));
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::GetObject(const CDW_PostscriptVM_Object* key) const {
  if (key == nullptr) return nullptr;
  if (DictKeyIsOwnText(key)) return Get(key->text);
  return Get(KeyText(key));
}

// Never adds a key, and unlike Put leaves the reference with the caller when it answers false.
bool CDW_PostscriptVM_Object_Dict::Replace(const std::string& key, CDW_PostscriptVM_Object* object) {
  TDW_PostscriptVM_DictStore::Entry* found = store_.Find(key, TDW_PostscriptVM_DictStore::Hash(key));
  if (found == nullptr || object == nullptr) return false;
  CDW_PostscriptVM_Object* old = found->second;
  found->second = object;
  if (DictValueIsRemembered(old)) EntriesChanged();
  old->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Dict::Remove(const std::string& key) {
  const auto found = store_.entries.find(key);
  if (found == store_.entries.end()) return false;
  EntriesChanged();
  CDW_PostscriptVM_Object* old = found->second;
  // Gives back what Put charged for this key. This and Unindex come before the erase, which
  // destroys the entry they rely on.
  store_.Shrink(kEntryBytes + key.size());
  store_.Unindex(&*found, TDW_PostscriptVM_DictStore::Hash(key));
  store_.entries.erase(found);
  old->Release();
  return true;
}

// Walks n steps through the tree, so the cost grows with n, and adding or removing keys shifts the
// numbering. The value comes without a new reference.
CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::EntryAt(std::int32_t n, std::string* key) const {
  if (n < 0 || n >= Length()) return nullptr;
  auto it = std::next(store_.entries.begin(), n);
  if (key != nullptr) *key = it->first;
  return it->second;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Dict::CopyInto(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeDict) return nullptr;
  auto* target = static_cast<CDW_PostscriptVM_Object_Dict*>(other);
  if (target != this) {
    // Put takes a reference, hence Retain: both dictionaries then share the value object. Keys
    // found only in the target stay.
    for (const auto& entry : store_.entries) target->Put(entry.first, entry.second->Retain());
  }
  return target->Retain();
}

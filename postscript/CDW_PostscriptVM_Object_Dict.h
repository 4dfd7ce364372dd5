// Dictionaries map keys to values they own. A key is the key object's value: names and strings
// by their bytes (so a string key and the name of the same bytes are one key), numbers by their
// numeric value (1 and 1.0 are one key), booleans and null by value; other objects by their
// name text. Entries walk in byte order of their keys.
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "postscript/CDW_PostscriptVM_Memory.h"
#include "postscript/CDW_PostscriptVM_Object.h"

struct TDW_PostscriptVM_DictStore final : TDW_PostscriptVM_Block {
  using Entries = std::map<std::string, CDW_PostscriptVM_Object*, std::less<>>;
  using Entry = Entries::value_type;

  // Kept in key order for walking; `slots_` indexes the same entries by hash for lookups, so that
  // a lookup costs one probe rather than a string compare per tree level. No entry sits further
  // than kMaxProbe slots from its hash's place; keys that would (hostile ones) leave the
  // dictionary to the tree alone, so no lookup ever walks a long run.
  Entries entries;
  ~TDW_PostscriptVM_DictStore() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  Entry* Find(std::string_view key, std::size_t hash) const;
  void Index(Entry* entry, std::size_t hash);
  void Unindex(const Entry* entry, std::size_t hash);

 private:
  static constexpr std::size_t kMaxProbe = 32;
  struct Slot {
    std::size_t hash = 0;
    Entry* entry = nullptr;  // none: free
  };
  void Rehash(std::size_t slotCount);
  // Puts the slot into `slots_`; false when that would place it too far from its place.
  bool Place(const Slot& slot);
  void DropIndex();
  std::vector<Slot> slots_;  // linear probing; the count a power of two, at most half full
  bool indexed_ = true;
};

class CDW_PostscriptVM_Object_Dict : public CDW_PostscriptVM_Object {
 public:
  // Changes whenever any dictionary of this thread gains or loses an entry, the dictionary stack
  // changes, an operator or an executable array of one element under a key is replaced, or the
  // elements of a procedure that has run change (any other value replaced under its key keeps
  // its entry); never 0.
  static std::uint64_t EntriesSerial() { return entriesSerial_; }
  static void EntriesChanged() { ++entriesSerial_; }

  // Bytes charged to the run for one entry besides its key: the tree node and up to four slots
  // of the lookup index.
  static constexpr std::size_t kEntryBytes = 160;

  // Named `name`, or "_<serial>" when the name is empty. The serial numbers the dictionaries of
  // one run (CDW_PostscriptVM_Context::NewDict).
  explicit CDW_PostscriptVM_Object_Dict(const std::string& name = std::string(), std::int32_t serial = 0);

  std::int32_t serial;

  // A new empty dictionary of the same name.
  CDW_PostscriptVM_Object* Clone() override;
  // Puts every entry into the dictionary `other`; a new reference to `other`.
  CDW_PostscriptVM_Object* CopyInto(CDW_PostscriptVM_Object* other) override;
  std::int32_t Length() const override;
  // Registers the dictionary's predefined entries.
  virtual bool Populate();
  // Releases every value.
  virtual void Clear();

  // The key text of a key object (see above); Get, Put and the others take key texts.
  static std::string KeyText(const CDW_PostscriptVM_Object* key);
  // The key text of a name's bytes.
  static std::string NameKey(const std::string& name);
  // A new key object for a key text: a literal name, a number, a boolean or null.
  static CDW_PostscriptVM_Object* NewKeyObject(const std::string& keyText);

  // Stores `object` (its reference moves here) and releases a value it replaces; false (and
  // `object` released) when the run's memory refuses a new entry.
  bool Put(const std::string& key, CDW_PostscriptVM_Object* object);
  // Put under the key object's key text; the key stays the caller's. False when either is none
  // (then `value` stays the caller's).
  bool PutObject(const CDW_PostscriptVM_Object* key, CDW_PostscriptVM_Object* value);
  // Put that also names the object after the key (operators registered in a dictionary).
  bool Register(const std::string& name, CDW_PostscriptVM_Object* object);
  // The value without a new reference, or none.
  CDW_PostscriptVM_Object* Get(const std::string& key) const;
  // Get with the key's TDW_PostscriptVM_DictStore::Hash, worked out once for several
  // dictionaries.
  CDW_PostscriptVM_Object* GetHashed(std::string_view key, std::size_t hash) const {
    const TDW_PostscriptVM_DictStore::Entry* entry = store_.Find(key, hash);
    return entry != nullptr ? entry->second : nullptr;
  }
  CDW_PostscriptVM_Object* GetObject(const CDW_PostscriptVM_Object* key) const;
  // The entry itself, which stays put until its key is removed or the dictionary emptied.
  const TDW_PostscriptVM_DictStore::Entry* EntryHashed(std::string_view key, std::size_t hash) const {
    return store_.Find(key, hash);
  }
  // Replaces an existing entry's value; false (and `object` stays the caller's) without one.
  bool Replace(const std::string& key, CDW_PostscriptVM_Object* object);
  // Releases the value and removes the entry; false without one.
  bool Remove(const std::string& key);
  // The n-th entry in key order (0 first) and its key text; none for n out of range.
  CDW_PostscriptVM_Object* EntryAt(std::int32_t n, std::string* key) const;

 protected:
  ~CDW_PostscriptVM_Object_Dict() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;

 private:
  TDW_PostscriptVM_DictStore store_;
  // Constant-initialised, so that reading it costs no initialisation check.
  static constinit inline thread_local std::uint64_t entriesSerial_ = 1;
};

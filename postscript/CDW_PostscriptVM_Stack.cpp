#include "postscript/CDW_PostscriptVM_Stack.h"

#include <algorithm>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_DictSystem.h"

CDW_PostscriptVM_Stack::~CDW_PostscriptVM_Stack() { CDW_PostscriptVM_Stack::Clear(); }

void CDW_PostscriptVM_Stack::Refuse(CDW_PostscriptVM_Object* object) {
  overflowed_ = true;
  object->Release();
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Stack::At(std::int32_t i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return entries_[i];
}

CDW_PostscriptVM_Object_Array* CDW_PostscriptVM_Stack::CollectToMark() {
  std::int32_t mark = Count() - 1;
  while (mark >= 0 && !(entries_[mark]->type == kPsTypeMark && entries_[mark]->text == "[")) --mark;
  if (mark < 0) {
    Clear();
    return nullptr;
  }
  auto* array = new CDW_PostscriptVM_Object_Array();
  std::int32_t i = mark + 1;
  for (; i < Count(); ++i) {
    if (!array->Append(entries_[i])) break;
  }
  // Whatever the run's memory refused is released with the rest.
  for (std::int32_t j = i; j < Count(); ++j) entries_[j]->Release();
  entries_[mark]->Release();
  entries_.resize(mark);
  return array;
}

std::int32_t CDW_PostscriptVM_Stack::CountToMark() const {
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (entries_[i]->type == kPsTypeMark) return Count() - 1 - i;
  return Count();
}

void CDW_PostscriptVM_Stack::Clear() {
  std::vector<CDW_PostscriptVM_Object*> entries;
  entries.swap(entries_);
  for (CDW_PostscriptVM_Object* entry : entries) entry->Release();
  overflowed_ = false;
}

void CDW_PostscriptVM_Stack::ClearToMark() {
  Changed();
  while (!entries_.empty()) {
    CDW_PostscriptVM_Object* top = Pop();
    const bool isMark = top->type == kPsTypeMark;
    top->Release();
    if (isMark) break;
  }
  Changed();
}

bool CDW_PostscriptVM_Stack::CopyTop(std::int32_t n) {
  if (n < 0 || n > Count()) return false;
  const std::int32_t first = Count() - n;
  for (std::int32_t i = 0; i < n; ++i) Push(entries_[first + i]->Share());
  return true;
}

bool CDW_PostscriptVM_Stack::Index(std::int32_t n) {
  CDW_PostscriptVM_Object* entry = Peek(n);
  if (entry == nullptr) return false;
  Push(entry->Share());
  return true;
}

void CDW_PostscriptVM_Stack::StoreInto(CDW_PostscriptVM_Object_Array* array, std::int32_t offset) {
  if (array == nullptr) return;
  for (std::int32_t i = 0; i < Count(); ++i) {
    CDW_PostscriptVM_Object* copy = entries_[i]->Share();
    if (!array->SetElement(offset + i, copy)) copy->Release();
  }
}

bool CDW_PostscriptVM_Stack::Roll(std::int32_t n, std::int32_t j) {
  if (n < 0 || n > Count()) return false;
  if (n == 0) return true;
  // Turning by j places equals turning by j modulo n; done at once rather than place by place.
  std::int32_t shift = static_cast<std::int32_t>(static_cast<std::int64_t>(j) % n);
  if (shift < 0) shift += n;
  if (shift == 0) return true;
  const auto first = entries_.end() - n;
  // Procedure sets roll a handful of entries all the time: through a small buffer, that costs a
  // copy of each entry in and out.
  constexpr std::int32_t kSmall = 16;
  if (n <= kSmall) {
    CDW_PostscriptVM_Object* turned[kSmall];
    CDW_PostscriptVM_Object** window = &*first;
    for (std::int32_t k = 0; k < n; ++k) turned[k] = window[k];
    // Entry k moves to (k + shift) modulo n.
    const std::int32_t wrap = n - shift;
    for (std::int32_t k = 0; k < wrap; ++k) window[k + shift] = turned[k];
    for (std::int32_t k = wrap; k < n; ++k) window[k - wrap] = turned[k];
    return true;
  }
  std::rotate(first, entries_.end() - shift, entries_.end());
  return true;
}

namespace {

constexpr const char* kDictStackAliases[][2] = {
    {"mo", "moveto"},   {"li", "lineto"},       {"cv", "curveto"},        {"cp", "closepath"},
    {"f", "fill"},      {"ef", "eofill"},       {"s", "stroke"},          {"colr", "setcolor"},
    {"gry", "setgray"}, {"rgb", "setrgbcolor"}, {"cmyk", "setcmykcolor"},
};

}  // namespace

CDW_PostscriptVM_DictStack::~CDW_PostscriptVM_DictStack() { CDW_PostscriptVM_DictStack::Clear(); }

void CDW_PostscriptVM_DictStack::Push(CDW_PostscriptVM_Object* object) {
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  CDW_PostscriptVM_Stack::Push(object);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Pop() {
  if (Count() <= 3) return nullptr;
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  return CDW_PostscriptVM_Stack::Pop();
}

void CDW_PostscriptVM_DictStack::Clear() {
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  CDW_PostscriptVM_Stack::Clear();
  for (CDW_PostscriptVM_Object_Dict** side :
       {&errordict, &internaldict, &pagedevicedict, &GlobalFontDirectory}) {
    if (*side != nullptr) (*side)->Release();
    *side = nullptr;
  }
  systemdict = userdict = globaldict = nullptr;
}

void CDW_PostscriptVM_DictStack::CreateStandardDicts(CDW_PostscriptVM_Context& context) {
  Clear();
  auto* system = new CDW_PostscriptVM_Object_DictSystem(context.NextDictSerial());
  system->Populate();
  systemdict = system;
  Push(system);
  globaldict = context.NewDict("globaldict");
  Push(globaldict);
  userdict = context.NewDict("userdict");
  Push(userdict);
  errordict = context.NewDict("errordict");
  internaldict = context.NewDict("internaldict");
  internaldict->Populate();
  pagedevicedict = context.NewDict("pagedevicedict");
  GlobalFontDirectory = context.NewDict("GlobalFontDirectory");
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Find(const std::string& key,
                                                          CDW_PostscriptVM_Object_Dict** holder) const {
  const std::size_t hash = TDW_PostscriptVM_DictStore::Hash(key);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if ((*it)->type != kPsTypeDict) continue;
    auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(*it);
    if (CDW_PostscriptVM_Object* value = dict->GetHashed(key, hash)) {
      if (holder != nullptr) *holder = dict;
      return value;
    }
  }
  return nullptr;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Lookup(const std::string& name,
                                                            CDW_PostscriptVM_Object_Dict** holder) const {
  const bool plain = name.empty() || name[0] != '\0';
  if (CDW_PostscriptVM_Object* value =
          Find(plain ? name : CDW_PostscriptVM_Object_Dict::NameKey(name), holder))
    return value;
  for (const auto& alias : kDictStackAliases)
    if (name == alias[0]) return Find(alias[1], holder);
  return nullptr;
}

const void* CDW_PostscriptVM_DictStack::FindEntry(const std::string& name) const {
  auto find = [this](const std::string& key) -> const TDW_PostscriptVM_DictStore::Entry* {
    const std::size_t hash = TDW_PostscriptVM_DictStore::Hash(key);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->type != kPsTypeDict) continue;
      if (const auto* entry = static_cast<CDW_PostscriptVM_Object_Dict*>(*it)->EntryHashed(key, hash)) return entry;
    }
    return nullptr;
  };
  const bool plain = name.empty() || name[0] != '\0';
  if (const auto* entry = find(plain ? name : CDW_PostscriptVM_Object_Dict::NameKey(name))) return entry;
  for (const auto& alias : kDictStackAliases)
    if (name == alias[0]) return find(alias[1]);
  return nullptr;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::LookupName(CDW_PostscriptVM_Object* name) const {
  if (name->type != kPsTypeName) return Lookup(name->text);
  auto* cached = static_cast<CDW_PostscriptVM_Object_Name*>(name);
  const std::uint64_t serial = CDW_PostscriptVM_Object_Dict::EntriesSerial();
  if (cached->lookupSerial != serial) {
    cached->lookupEntry = FindEntry(name->text);
    cached->lookupSerial = serial;
  }
  const auto* entry = static_cast<const TDW_PostscriptVM_DictStore::Entry*>(cached->lookupEntry);
  return entry != nullptr ? entry->second : nullptr;
}

CDW_PostscriptVM_Object_Dict* CDW_PostscriptVM_DictStack::FindByName(const std::string& name) const {
  for (CDW_PostscriptVM_Object* entry : entries_)
    if (entry->type == kPsTypeDict && entry->text == name)
      return static_cast<CDW_PostscriptVM_Object_Dict*>(entry);
  return nullptr;
}

bool CDW_PostscriptVM_DictStack::Store(const std::string& key, CDW_PostscriptVM_Object* object) {
  CDW_PostscriptVM_Object_Dict* holder = nullptr;
  if (Find(key, &holder) == nullptr) return false;
  return holder->Replace(key, object);
}

/*
 * Builds and keeps the table of resource categories for a run. CreateCategories fills it with
 * dictionaries that each populate themselves with the standard entries, and the instance methods
 * then find a category by name and pass the key object on to its dictionary. The table owns one
 * reference to each category, and what the lookups answer is borrowed from it. ClearCategories
 * gives those references back, at the start of a new set as well as on destruction.
 */
#include "postscript/CDW_PostscriptVM_ResourceCategories.h"

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/operators/PsResourceOperators.h"

namespace {

// A name added here becomes a category at the next CreateCategories. The order decides which
// serial each dictionary gets, and nothing else in the table depends on it.
constexpr const char* kStandardCategories[] = {"Font",
                                               "CIDFont",
                                               "CMap",
                                               "FontSet",
                                               "Encoding",
                                               "Form",
                                               "Pattern",
                                               "ProcSet",
                                               "ColorSpace",
                                               "Halftone",
                                               "ColorRendering",
                                               "IdiomSet",
                                               "InkParams",
                                               "TrapParams",
                                               "OutputDevice",
                                               "Localization",
                                               "PDL",
                                               "HWOptions",
                                               "Filter",
                                               "ColorSpaceFamily",
                                               "Emulator",
                                               "IODevice",
                                               "ColorRenderingType",
                                               "FMapType",
                                               "FontType",
                                               "FormType",
                                               "HalftoneType",
                                               "ImageType",
                                               "PatternType",
                                               "FunctionType",
                                               "ShadingType",
                                               "TrappingType"};

// A procedure holding one operator.
CDW_PostscriptVM_Object* CategoryProcedureOf(CDW_PostscriptVM_Object* op) {
  // Wrapping the operator lets a category entry be run like a procedure written in PostScript.
  auto* procedure = new CDW_PostscriptVM_Object_Proc();
  // A procedure that refuses the operator has not taken it over, so it is released here and the
  // procedure is answered empty.
  if (!procedure->Append(op)) op->Release();
  return procedure;
}

// A literal name. A function of its own: written out in Populate's statements, GCC 12 at -O3
// reported the new-expression's temporary string as maybe uninitialized.
CDW_PostscriptVM_Object* LiteralName(const char* text) {
  return new CDW_PostscriptVM_Object_Name(text, false);
}

}  // namespace

CDW_PostscriptVM_Object_DictCategory::CDW_PostscriptVM_Object_DictCategory(std::int32_t serial)
    : CDW_PostscriptVM_Object_Dict(std::string(), serial) {
  // The qualified name fixes which Populate runs: a virtual call from a constructor would not
  // reach a further derived class anyway. The answer is dropped, so a dictionary with a missing
  // entry is still made.
  CDW_PostscriptVM_Object_DictCategory::Populate();
}

CDW_PostscriptVM_Object_DictCategory::~CDW_PostscriptVM_Object_DictCategory() = default;

bool CDW_PostscriptVM_Object_DictCategory::Populate() {
  bool all = true;
  // Register stands before `&& all`, so it runs even after an earlier entry has failed. Written
  // the other way round, one failure would skip all the entries after it.
  all = Register("DefineResource",
                 CategoryProcedureOf(new CDW_PostscriptVM_Object_Operator_DefineResource())) &&
        all;
  all = Register("UndefineResource",
                 CategoryProcedureOf(new CDW_PostscriptVM_Object_Operator_UndefineResource())) &&
        all;
  all = Register("FindResource", CategoryProcedureOf(new CDW_PostscriptVM_Object_Operator_FindResource())) &&
        all;
  all = Register("ResourceStatus",
                 CategoryProcedureOf(new CDW_PostscriptVM_Object_Operator_ResourceStatus())) &&
        all;
  all = Register("ResourceForAll",
                 CategoryProcedureOf(new CDW_PostscriptVM_Object_Operator_ResourceForAll())) &&
        all;
  // The value is a literal name spelled like its key, the same in every category; the dictionary
  // does not hold its own category's name here.
  all = Register("Category", LiteralName("Category")) && all;
  all = Register("InstanceType", LiteralName("InstanceType")) && all;
  // An empty procedure: running it does nothing, but the entry can be found.
  all = Register("ResourceFileName", new CDW_PostscriptVM_Object_Proc()) && all;
  return all;
}

CDW_PostscriptVM_ResourceCategories::~CDW_PostscriptVM_ResourceCategories() { ClearCategories(); }

void CDW_PostscriptVM_ResourceCategories::CreateCategories(CDW_PostscriptVM_Context& context) {
  // The assignments below overwrite plain pointers, so categories left from an earlier run must be
  // released first or their references would be lost.
  ClearCategories();
  auto* category = new CDW_PostscriptVM_Object_DictCategory(context.NextDictSerial());
  // Generic is reached only through the Category dictionary. It has no row in categories_, so
  // FindCategory("Generic") answers none and Count() is 33 after this call, not 34.
  category->Put("Generic", new CDW_PostscriptVM_Object_DictCategory(context.NextDictSerial()));
  categories_["Category"] = category;
  for (const char* name : kStandardCategories)
    categories_[name] = new CDW_PostscriptVM_Object_DictCategory(context.NextDictSerial());
}

CDW_PostscriptVM_Object_Dict* CDW_PostscriptVM_ResourceCategories::FindCategory(
    const std::string& name) const {
  const auto it = categories_.find(name);
  // The pointer is borrowed from the table; a caller that keeps it past ClearCategories must
  // retain it.
  return it == categories_.end() ? nullptr : it->second;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_ResourceCategories::FindInstance(
    const std::string& category, const CDW_PostscriptVM_Object* key) const {
  const CDW_PostscriptVM_Object_Dict* dict = FindCategory(category);
  // An unknown category and a null key are caught here, before the dictionary is asked.
  return dict == nullptr || key == nullptr ? nullptr : dict->GetObject(key);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_ResourceCategories::DefineInstance(
    const std::string& category, const CDW_PostscriptVM_Object* key, CDW_PostscriptVM_Object* object) {
  CDW_PostscriptVM_Object_Dict* dict = FindCategory(category);
  if (dict == nullptr || key == nullptr || object == nullptr) return nullptr;
  // The dictionary gets a reference of its own. The caller's reference stays the caller's, and the
  // pointer answered below adds none.
  if (!dict->PutObject(key, object->Retain())) return nullptr;
  return object;
}

bool CDW_PostscriptVM_ResourceCategories::UndefineInstance(const std::string& category,
                                                           const CDW_PostscriptVM_Object* key) {
  CDW_PostscriptVM_Object_Dict* dict = FindCategory(category);
  // Remove works on text, so the key object is first turned into its key text; the null tests must
  // come before that.
  return dict != nullptr && key != nullptr && dict->Remove(CDW_PostscriptVM_Object_Dict::KeyText(key));
}

void CDW_PostscriptVM_ResourceCategories::ClearCategories() {
  // Releasing gives up the table's reference only, so a dictionary retained elsewhere lives on.
  // Clearing the map afterwards makes a second call harmless, as when the destructor follows the
  // end of a run.
  for (auto& entry : categories_) entry.second->Release();
  categories_.clear();
}

/*
 * Checks resource handling at two levels: PostScript programs that define, find and undefine
 * resources, and direct calls on the category store behind such operators. The program table is
 * run through this interpreter and compared with Ghostscript. The direct tests each build a fresh
 * context and category set, then look at the entries of a category dictionary and at the reference
 * counts of an instance as it is stored and removed.
 */
#include <gtest/gtest.h>

#include "postscript/CDW_PostscriptVM_ResourceCategories.h"
#include "tests/postscript/PsOperatorTable.h"

namespace {

// Defining under an unknown category stores nothing yet leaves the instance on the stack, so the
// /procset row ends as [5 null]. Too few operands still give error 3.
const PsOperatorCase kResourceCases[] = {
    {"/MyProcs 1 dict /ProcSet defineresource type /MyProcs /ProcSet findresource type "
     "(MyProcs) /ProcSet findresource type",
     "[dicttype dicttype dicttype]"},
    {"/X /ProcSet resourcestatus", "[false]"},
    {"/X /ProcSet", "[/X /ProcSet]"},
    // Kept: an absent instance or category is a null object, and nothing is an error.
    {"/MyProcs 1 dict /ProcSet defineresource pop /MyProcs /ProcSet undefineresource /MyProcs /ProcSet "
     "findresource",
     "[null]", "error /undefinedresource"},
    {"/X /NoSuchCategory findresource 4", "[null 4]", "error 7"},
    {"/X 5 /procset defineresource /X /procset findresource", "[5 null]", "error 7"},
    {"/ProcSet findresource", "error 3"},
    {"/ProcSet defineresource", "error 3"},
};

// Members are destroyed in reverse order, so the context outlives the categories created with it.
struct PsCategoriesRun {
  CDW_PostscriptVM_Context context;
  CDW_PostscriptVM_ResourceCategories categories;
  PsCategoriesRun() { categories.CreateCategories(context); }
};

}  // namespace

TEST(PsResourceOperators, GiveTheirTableStacks) { ExpectPsTable(kResourceCases); }
TEST(PsResourceOperators, MatchGhostscript) { ExpectPsTableMatchesGhostscript(kResourceCases); }

TEST(PsResourceCategories, StandardCategoriesCarryTheirEntries) {
  PsCategoriesRun run;
  EXPECT_EQ(run.categories.Count(), 33u);
  const CDW_PostscriptVM_Object_Dict* procSet = run.categories.FindCategory("ProcSet");
  ASSERT_NE(procSet, nullptr);
  // The five procedures below and Category make up six of these eight entries.
  EXPECT_EQ(procSet->Length(), 8);
  for (const char* key :
       {"DefineResource", "UndefineResource", "FindResource", "ResourceStatus", "ResourceForAll"}) {
    const CDW_PostscriptVM_Object* procedure = procSet->Get(key);
    ASSERT_NE(procedure, nullptr) << key;
    EXPECT_EQ(procedure->type, kPsTypeArray);
    // A procedure is an array marked executable, so the type check alone would also accept a
    // literal array.
    EXPECT_EQ(procedure->executable, 1);
    EXPECT_EQ(procedure->Length(), 1);
  }
  ASSERT_NE(procSet->Get("Category"), nullptr);
  EXPECT_EQ(procSet->Get("Category")->text, "Category");
  // Generic lives only inside Category; names compare exactly.
  EXPECT_EQ(run.categories.FindCategory("Generic"), nullptr);
  EXPECT_NE(run.categories.FindCategory("Category")->Get("Generic"), nullptr);
  EXPECT_EQ(run.categories.FindCategory("procset"), nullptr);
  EXPECT_NE(run.categories.FindCategory("TrappingType"), nullptr);
}

// Follows one instance through define, find and undefine, with its reference count showing who
// still holds it.
TEST(PsResourceCategories, InstancesAreDefinedFoundAndUndefined) {
  PsCategoriesRun run;
  auto* key = new CDW_PostscriptVM_Object_Name("MyProcs", false);
  // The same text as the name key but another type: lookup and removal go by the text, so either
  // object reaches the instance.
  auto* stringKey = new CDW_PostscriptVM_Object_String(std::string_view("MyProcs"));
  auto* instance = new CDW_PostscriptVM_Object_Int(5);
  EXPECT_EQ(run.categories.DefineInstance("ProcSet", key, instance), instance);
  EXPECT_EQ(run.categories.FindInstance("ProcSet", stringKey), instance);
  // Instances share the dictionary with the category's own entries, so the count goes from 8 to 9.
  EXPECT_EQ(run.categories.FindCategory("ProcSet")->Length(), 9);
  EXPECT_EQ(run.categories.DefineInstance("NoSuch", key, instance), nullptr);
  EXPECT_EQ(run.categories.DefineInstance("ProcSet", key, nullptr), nullptr);
  // The two refused definitions above must add no reference, or this would exceed 2.
  EXPECT_EQ(instance->references, 2);  // the caller's and the category's
  EXPECT_TRUE(run.categories.UndefineInstance("ProcSet", stringKey));
  // The second removal finds nothing and reports false.
  EXPECT_FALSE(run.categories.UndefineInstance("ProcSet", stringKey));
  EXPECT_EQ(run.categories.FindInstance("ProcSet", key), nullptr);
  // Removal gives up the category's reference, leaving the caller's, which the Release below ends.
  EXPECT_EQ(instance->references, 1);
  instance->Release();
  key->Release();
  stringKey->Release();
  run.categories.ClearCategories();
  EXPECT_EQ(run.categories.Count(), 0u);
}

/*
 * Fills the system dictionary one operator family at a time, with the integer languagelevel
 * registered between two groups of families. Registration stops after the first family that
 * reports a failure, so a false answer leaves the dictionary partly filled. Within a family the
 * remaining rows are still tried.
 */
#include "postscript/CDW_PostscriptVM_Object_DictSystem.h"

#include "postscript/CDW_PostscriptVM_Object_Operator.h"
#include "postscript/operators/PostscriptOperatorRows.h"

CDW_PostscriptVM_Object_DictSystem::CDW_PostscriptVM_Object_DictSystem(std::int32_t serial)
    : CDW_PostscriptVM_Object_Dict("systemdict", serial) {}

bool CDW_PostscriptVM_Object_DictSystem::Populate() {
  // Each operator family's rows in the table's order; languagelevel is the one plain value.
  using Row = TDW_PostscriptVM_OperatorRow (*)();
  constexpr Row kBeforeLevel[] = {
      PostscriptOperators_Stack,         PostscriptOperators_Arithmetic, PostscriptOperators_Array,
      PostscriptOperators_Dictionary,    PostscriptOperators_String,     PostscriptOperators_Control,
      PostscriptOperators_Type,          PostscriptOperators_Relational, PostscriptOperators_VmMisc,
      PostscriptOperators_GraphicsState, PostscriptOperators_Painting,   PostscriptOperators_Matrix,
      PostscriptOperators_Path,          PostscriptOperators_Overprint};
  constexpr Row kAfterLevel[] = {PostscriptOperators_Global,   PostscriptOperators_Resources,
                                 PostscriptOperators_Fonts,    PostscriptOperators_Files,
                                 PostscriptOperators_Device,   PostscriptOperators_Level2Extras};
  for (Row row : kBeforeLevel) {
    if (!RegisterPostscriptOperators(*this, row())) return false;
  }
  // Register takes over the new integer's reference, on failure too, so nothing is released here.
  // A name met again in a later family would replace the value stored earlier.
  if (!Register("languagelevel", new CDW_PostscriptVM_Object_Int(2))) return false;
  for (Row row : kAfterLevel) {
    if (!RegisterPostscriptOperators(*this, row())) return false;
  }
  return true;
}

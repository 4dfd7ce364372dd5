/*
 * Keeps programs that use fonts and text going although no font is loaded and no glyph drawn.
 * Where PostScript would give a font, a null object goes on the stack, and the operators that take
 * a font accept it because Consume does not look at types. The showing operators only drop their
 * operands, after NoteShownText has looked at the string among them and set textShown if need be.
 * The other state kept is cacheLimit, which setcachelimit stores and cachestatus gives back.
 */
#include "postscript/operators/PsFontOperators.h"

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsFileOperators.h"

namespace ps_font {

// Consumes `count` operands and pushes a null object in place of a font.
bool ConsumeToNull(CDW_PostscriptVM_Context& context, std::int32_t count) {
  if (!ps_output::Consume(context, count)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Null());
  return true;
}

// Text the run shows is not imported: a non-empty string operand `depth` places below the top is
// remembered so that the user can be told.
void NoteShownText(CDW_PostscriptVM_Context& context, std::int32_t depth) {
  // Peek leaves the stack as it is. The flag is set here but not cleared, so an empty string shown
  // later does not undo it.
  const CDW_PostscriptVM_Object* text = context.operandStack.Peek(depth);
  if (text != nullptr && text->type == kPsTypeString && text->Length() > 0) context.textShown = true;
}

// Consumes a showing operator's `count` operands, the string `depth` places below the top.
bool ConsumeShown(CDW_PostscriptVM_Context& context, std::int32_t count, std::int32_t depth) {
  // The look comes first, because Consume releases the string.
  NoteShownText(context, depth);
  return ps_output::Consume(context, count);
}

}  // namespace ps_font

bool CDW_PostscriptVM_Object_Operator_DefineFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeToNull(context, 2);
}

// /Helvetica findfont 12 scalefont setfont runs like this: findfont swaps the name for a null,
// scalefont swaps that null and 12 for another, and setfont pops it, leaving the stack as it was
// before.
bool CDW_PostscriptVM_Object_Operator_FindFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeToNull(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_ScaleFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeToNull(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_MakeFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeToNull(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_SetFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// With a count of 0, the null is pushed on top of what is there. It does not depend on an earlier
// setfont, which keeps nothing.
bool CDW_PostscriptVM_Object_Operator_CurrentFont::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeToNull(context, 0);
}

bool CDW_PostscriptVM_Object_Operator_Show::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 1, 0);
}

// The counts follow PostScript's operand lists: ashow has two offsets and the string (3),
// widthshow two offsets, a character code and the string (4), awidthshow both sets of offsets (2 +
// 1 + 2 + 1 = 6). The string is on top in these, so its depth is 0.
bool CDW_PostscriptVM_Object_Operator_AShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 3, 0);
}

bool CDW_PostscriptVM_Object_Operator_WidthShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 4, 0);
}

bool CDW_PostscriptVM_Object_Operator_AWidthShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 6, 0);
}

// The procedure below the string is popped without being run.
bool CDW_PostscriptVM_Object_Operator_KShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 0);
}

// Measuring is not showing, so textShown stays as it is. The two zeros are the x and y advance; a
// program that centres text by half its width moves by 0.
bool CDW_PostscriptVM_Object_Operator_StringWidth::Execute(CDW_PostscriptVM_Context& context) {
  // Shown text has no extent here.
  if (!ps_output::Consume(context, 1)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(0.0));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(0.0));
  return true;
}

// Each call gives a new empty dictionary, so a program that asks whether a font is known there is
// told no, even after definefont.
bool CDW_PostscriptVM_Object_Operator_FontDirectory::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(context.NewDict());
  return true;
}

// Builds a new array at each call, with a name for each character code from 0 to 255, so a program
// that changes its encoding does not affect the next caller.
bool CDW_PostscriptVM_Object_Operator_StandardEncoding::Execute(CDW_PostscriptVM_Context& context) {
  auto* encoding = new CDW_PostscriptVM_Object_Array(256);
  for (std::int32_t i = 0; i < encoding->Length(); ++i)
    encoding->SetElement(i, new CDW_PostscriptVM_Object_Name(".notdef", false));
  context.operandStack.Push(encoding);
  return true;
}

// Leaves seven integers: six fixed ones, the same whatever the run has done, and cacheLimit on
// top, so 500 setcachelimit cachestatus ends with 500 uppermost.
bool CDW_PostscriptVM_Object_Operator_CacheStatus::Execute(CDW_PostscriptVM_Context& context) {
  for (std::int32_t value : {1000, 10000, 1101, 11001, 1202, 12002})
    context.operandStack.Push(new CDW_PostscriptVM_Object_Int(value));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(context.cacheLimit));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetCacheLimit::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* limit = context.operandStack.Pop();
  if (limit == nullptr) return Fail(context, kPsErrorMissing);
  // The number is read before Release, which may free the object.
  context.cacheLimit = limit->IntValue();
  limit->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetCacheParams::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 4);
}

bool CDW_PostscriptVM_Object_Operator_SetCacheDevice::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 6);
}

bool CDW_PostscriptVM_Object_Operator_SetCacheDevice2::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 10);
}

// A boolean lies above the string, so the string is at depth 1; xshow, xyshow and yshow have their
// displacements there instead. Text turned into a path counts as shown too, since no outline is
// added.
bool CDW_PostscriptVM_Object_Operator_CharPath::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 1);
}

bool CDW_PostscriptVM_Object_Operator_XShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 1);
}

bool CDW_PostscriptVM_Object_Operator_XYShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 1);
}

bool CDW_PostscriptVM_Object_Operator_YShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 1);
}

// As with kshow, the procedure lies below the string and is not run, so the depth is 0 again.
bool CDW_PostscriptVM_Object_Operator_CShow::Execute(CDW_PostscriptVM_Context& context) {
  return ps_font::ConsumeShown(context, 2, 0);
}

namespace {

constexpr TDW_PostscriptVM_OperatorEntry kFontsRow[] = {
    {"definefont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_DefineFont>},
    {"findfont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FindFont>},
    {"scalefont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ScaleFont>},
    {"makefont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_MakeFont>},
    {"setfont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetFont>},
    {"currentfont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentFont>},
    {"show", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Show>},
    {"ashow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_AShow>},
    {"widthshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_WidthShow>},
    {"awidthshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_AWidthShow>},
    {"kshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_KShow>},
    {"stringwidth", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_StringWidth>},
    {"FontDirectory", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FontDirectory>},
    {"StandardEncoding", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_StandardEncoding>},
    {"cachestatus", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CacheStatus>},
    {"setcachelimit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetCacheLimit>},
    {"setcacheparams", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetCacheParams>},
    {"setcachedevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetCacheDevice>},
    {"setcachedevice2", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetCacheDevice2>},
    {"charpath", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CharPath>},
    {"xshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_XShow>},
    {"xyshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_XYShow>},
    {"yshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_YShow>},
    {"cshow", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CShow>},
};

}  // namespace

TDW_PostscriptVM_OperatorRow PostscriptOperators_Fonts() { return kFontsRow; }

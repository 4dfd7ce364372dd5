/*
 * Lets programs that open, read, write and filter files run on without any data passing. Operators
 * with operands pop them, mostly through Consume, and those with a result push a fixed one, chosen
 * so that a reading loop sees the end of the data at once. The one thing carried along sits in the
 * file object: currentfile marks it as the program's own input, and filter copies the mark and the
 * chain of filters to the file object it makes, adding its own name.
 */
#include "postscript/operators/PsFileOperators.h"

#include "postscript/CDW_PostscriptVM_Object_String.h"
#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_output {

// Types are not looked at, and a count of 0 succeeds without touching the stack, which
// ps_font::ConsumeToNull relies on for currentfont.
bool Consume(CDW_PostscriptVM_Context& context, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    CDW_PostscriptVM_Object* object = context.operandStack.Pop();
    if (object == nullptr) {
      context.SetError(kPsErrorMissing);
      return false;
    }
    object->Release();
  }
  return true;
}

namespace {

// Consumes `count` operands and pushes `result` (taken over), or releases it on failure.
bool ConsumeAndPush(CDW_PostscriptVM_Context& context, std::int32_t count, CDW_PostscriptVM_Object* result) {
  // The caller has already created result, so it must be released here when an operand is missing.
  // The push comes last because the result takes the operands' place on the stack.
  if (!Consume(context, count)) {
    result->Release();
    return false;
  }
  context.operandStack.Push(result);
  return true;
}

// readstring, readhexstring and readline: nothing is read, so an empty string and false (the
// end of the data).
bool ReadNothing(CDW_PostscriptVM_Context& context) {
  // Two operands go, the file and the string to fill; the empty string ends up below the false. A
  // loop that stops on false therefore ends on its first pass.
  if (!Consume(context, 2)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_String(std::int32_t{0}));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

}  // namespace

}  // namespace ps_output

bool CDW_PostscriptVM_Object_Operator_File::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ConsumeAndPush(context, 2, new CDW_PostscriptVM_Object_File());
}

bool CDW_PostscriptVM_Object_Operator_CloseFile::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// At the end of the data PostScript's read leaves false alone; the byte that would go with true is
// not pushed.
bool CDW_PostscriptVM_Object_Operator_Read::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ConsumeAndPush(context, 1, new CDW_PostscriptVM_Object_Boolean(false));
}

bool CDW_PostscriptVM_Object_Operator_Write::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_ReadHexString::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ReadNothing(context);
}

bool CDW_PostscriptVM_Object_Operator_WriteHexString::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_ReadString::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ReadNothing(context);
}

bool CDW_PostscriptVM_Object_Operator_WriteString::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_ReadLine::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ReadNothing(context);
}

bool CDW_PostscriptVM_Object_Operator_BytesAvailable::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ConsumeAndPush(context, 1, new CDW_PostscriptVM_Object_Int(0));
}

bool CDW_PostscriptVM_Object_Operator_Flush::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_FlushFile::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_ResetFile::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// The operand is taken off, but no file is opened or executed.
bool CDW_PostscriptVM_Object_Operator_Run::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// Makes a new object at each call and hands its reference to the stack. The currentFile mark
// matters to filter, which copies it to the file objects built on this one.
bool CDW_PostscriptVM_Object_Operator_CurrentFile::Execute(CDW_PostscriptVM_Context& context) {
  auto* file = new CDW_PostscriptVM_Object_File();
  file->currentFile = true;
  context.operandStack.Push(file);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Print::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_Equal::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// In PostScript, listing the stack leaves the operands in place, so nothing is popped; = and == do
// take the one object they would print.
bool CDW_PostscriptVM_Object_Operator_Stack::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_EqualEqual::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_PStack::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_Echo::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 1);
}

// Works from the top down: the name, the filter's own parameters, then the source. In currentfile
// /ASCIIHexDecode filter /LZWDecode filter, the first call appends ASCIIHexDecode to the chain and
// the second puts LZWDecode after it, so the chain runs from the input outwards.
bool CDW_PostscriptVM_Object_Operator_Filter::Execute(CDW_PostscriptVM_Context& context) {
  Held name(context.operandStack.Pop());
  if (!name) return Fail(context, kPsErrorMissing);
  // SubFileDecode takes an end-of-data count and string; any filter may take a parameter
  // dictionary below them; the data source or target is the deepest operand.
  if (name->NameText() == "SubFileDecode" && !ps_output::Consume(context, 2)) return false;
  // Peek only looks, and may find nothing; an empty stack is left for ConsumeAndPush to report at
  // the end.
  const CDW_PostscriptVM_Object* top = context.operandStack.Peek(0);
  if (top != nullptr && top->type == kPsTypeDict && !ps_output::Consume(context, 1)) return false;
  auto* result = new CDW_PostscriptVM_Object_File();
  // A decode filter over the program's own input remembers the chain, so that the decoded
  // program can run.
  const CDW_PostscriptVM_Object* source = context.operandStack.Peek(0);
  // A source that is no file, such as a string or procedure, passes nothing on. For a file, the
  // mark and chain must be copied now, while it is still on the stack, since the pop below
  // releases it.
  if (source != nullptr && source->type == kPsTypeFile) {
    const auto* file = static_cast<const CDW_PostscriptVM_Object_File*>(source);
    result->currentFile = file->currentFile;
    result->filters = file->filters;
    result->filters.push_back(name->NameText());
  }
  return ps_output::ConsumeAndPush(context, 1, result);
}

bool CDW_PostscriptVM_Object_Operator_FilePosition::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::ConsumeAndPush(context, 1, new CDW_PostscriptVM_Object_Int(0));
}

namespace {

constexpr TDW_PostscriptVM_OperatorEntry kFilesRow[] = {
    {"file", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_File>},
    {"closefile", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CloseFile>},
    {"read", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Read>},
    {"write", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Write>},
    {"readhexstring", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ReadHexString>},
    {"writehexstring", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_WriteHexString>},
    {"readstring", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ReadString>},
    {"writestring", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_WriteString>},
    {"readline", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ReadLine>},
    {"bytesavailable", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_BytesAvailable>},
    {"flush", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Flush>},
    {"flushfile", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FlushFile>},
    {"resetfile", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ResetFile>},
    {"run", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Run>},
    {"currentfile", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentFile>},
    {"print", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Print>},
    {"=", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Equal>},
    {"stack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Stack>},
    {"==", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_EqualEqual>},
    {"pstack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_PStack>},
    {"echo", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Echo>},
    {"filter", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Filter>},
    {"fileposition", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FilePosition>},
};

}  // namespace

// The array has static storage, so the row stays usable for as long as the program runs, even if
// it only points into it.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Files() { return kFilesRow; }

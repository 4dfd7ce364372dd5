/*
 * Runs the painting and page-device operators of the PostScript machine without rasterising
 * anything. Stroke and the fills pass the current graphics state's path to callbacks held in the
 * context, while the other operators take their operands off the stack or simply succeed. Images
 * need more care: ExecuteImage works out how many sample bytes belong to the image, and
 * PsSkipImageInput reads them off the scanner so that the program text resumes in the right place.
 * An operator reports failure by setting an error code on the context and returning false. The two
 * row functions at the end tie the PostScript names to the classes.
 */
#include "postscript/operators/PsPaintOperators.h"

#include <algorithm>

#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsGraphicsOperands.h"
#include "postscript/operators/PsImageData.h"

namespace pspaint {

// Drops operands that have no effect here. The count must match what the PostScript operator
// takes, because an operand left behind would be picked up by the next operator.
bool Consume(CDW_PostscriptVM_Context& context, std::int32_t count) {
  if (psgraphics::PopAndDrop(context, count)) return true;
  context.SetError(kPsErrorMissing);
  return false;
}

// infill and ineofill: a point (two numbers) or a user path; no point is ever inside.
bool ExecuteInside(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* top = context.operandStack.Pop();
  if (top == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  // The type is read before Release, since the object may not outlive that call.
  const bool point = IsPostscriptNumber(top);
  top->Release();
  // For a point the popped object was y, so x still lies on the stack: 10 20 infill drops 20 above
  // and 10 here. A user path is a single object and needs no second drop.
  if (point && !Consume(context, 1)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

// An absent key reads as 0.0 and raises no error, so a dictionary without Width passes a width of
// 0 to the size calculation.
double DictNumber(const CDW_PostscriptVM_Object_Dict& dict, const char* key) {
  const CDW_PostscriptVM_Object* value = dict.Get(CDW_PostscriptVM_Object_Dict::NameKey(key));
  return value != nullptr ? value->RealValue() : 0.0;
}

// image and imagemask: the dictionary form, or width height bits-or-polarity matrix source.
bool ExecuteImage(CDW_PostscriptVM_Context& context, bool mask) {
  // The type of the top object selects the form: a dictionary carries everything itself, while any
  // other object is taken as the data source with four more operands below it.
  CDW_PostscriptVM_Object* top = context.operandStack.Pop();
  if (top == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  TDW_PsImageData data;
  if (top->type == kPsTypeDict) {
    auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(top);
    const CDW_PostscriptVM_Object* decode = dict->Get(CDW_PostscriptVM_Object_Dict::NameKey("Decode"));
    // Decode holds a minimum and a maximum per colour component, so 6 entries give 3 components
    // and 8 give 4. The max keeps a Decode of fewer than two entries at one component. A mask has
    // one component whatever Decode says, and a null decode is never dereferenced because the
    // condition is tested first.
    const std::int32_t components = mask || decode == nullptr ? 1 : std::max(1, decode->Length() / 2);
    const double bits = mask ? 1 : DictNumber(*dict, "BitsPerComponent");
    data = PsClassifyImageSource(
        dict->Get(CDW_PostscriptVM_Object_Dict::NameKey("DataSource")),
        PsImageSampleBytes(DictNumber(*dict, "Width"), DictNumber(*dict, "Height"), bits, components));
    // Released only now, because decode and the data source were looked up in this dictionary and
    // had to stay valid until the classification was done.
    top->Release();
  } else {
    double size[4];  // width, height, bits or polarity, matrix (unused)
    CDW_PostscriptVM_Object* source = top;
    // The values land in the order they were pushed: for 16 8 1 matrix source, size starts with
    // 16, 8, 1. The fourth place exists so that the matrix leaves the stack as well. The source
    // was popped by hand, so the failure branch has to release it too.
    if (!psgraphics::PopReals(context, size, 4)) {
      source->Release();
      context.SetError(kPsErrorMissing);
      return false;
    }
    // One component is assumed in this form. A mask always counts as 1 bit per sample, so its
    // polarity operand in size[2] is not mistaken for a bit depth.
    data = PsClassifyImageSource(source, PsImageSampleBytes(size[0], size[1], mask ? 1 : size[2], 1));
    source->Release();
  }
  return PsSkipImageInput(context, data);
}

}  // namespace pspaint

// Moves the scanner past samples that sit in the program text itself. Without this the scanner
// would go on to read image bytes as PostScript tokens. Kind kNone means there is nothing to skip
// and succeeds at once.
bool PsSkipImageInput(CDW_PostscriptVM_Context& context, const TDW_PsImageData& data) {
  if (data.kind == TDW_PsImageDataKind::kNone) return true;
  // Bytes are pulled one at a time through the lambda, straight from the scanner and not as
  // tokens, so the scanner's own position moves along with the skip.
  if (PsSkipImageData(data, [&context] { return context.scanner.ReadRawByte(); })) return true;
  // The file ended inside the samples.
  context.SetError(kPsErrorMissing);
  return false;
}

// Stroke takes no operands: its input is the path in the current graphics state, and the importer
// receives it through strokePathCallback.
bool CDW_PostscriptVM_Object_Operator_Stroke::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).PaintPath(context, false, context.strokePathCallback);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Fill::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).PaintPath(context, false, context.fillPathCallback);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_EoFill::Execute(CDW_PostscriptVM_Context& context) {
  psgraphics::CurrentState(context).PaintPath(context, false, context.fillPathCallback);
  return true;
}

// The single operand is the user path, which is dropped without being painted. The current path is
// left alone.
bool CDW_PostscriptVM_Object_Operator_UFill::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_UeoFill::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 1);
}

// The operand is the shading dictionary; it is dropped unread.
bool CDW_PostscriptVM_Object_Operator_ShFill::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_InFill::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::ExecuteInside(context);
}

bool CDW_PostscriptVM_Object_Operator_IneoFill::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::ExecuteInside(context);
}

bool CDW_PostscriptVM_Object_Operator_Image::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::ExecuteImage(context, false);
}

bool CDW_PostscriptVM_Object_Operator_ImageMask::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::ExecuteImage(context, true);
}

// This and the three operators below take no operands and leave the context untouched, so the path
// and graphics state built before a showpage are still there after it.
bool CDW_PostscriptVM_Object_Operator_ErasePage::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_ShowPage::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_CopyPage::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_NullDevice::Execute(CDW_PostscriptVM_Context&) { return true; }

// In PostScript the four operands are a matrix, a width, a height and a procedure. The procedure
// is dropped and never run; framedevice below does the same.
bool CDW_PostscriptVM_Object_Operator_BandDevice::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 4);
}

bool CDW_PostscriptVM_Object_Operator_FrameDevice::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 4);
}

bool CDW_PostscriptVM_Object_Operator_RenderBands::Execute(CDW_PostscriptVM_Context& context) {
  return pspaint::Consume(context, 1);
}

// The table is the link from the name in a program to its class. It is static so that it outlives
// the call, whatever the returned row keeps of it.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Painting() {
  static constexpr TDW_PostscriptVM_OperatorEntry kPaintingEntries[] = {
      {"stroke", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Stroke>},
      {"fill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Fill>},
      {"ufill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_UFill>},
      {"ueofill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_UeoFill>},
      {"shfill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ShFill>},
      {"ineofill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_IneoFill>},
      {"infill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InFill>},
      {"eofill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_EoFill>},
      {"image", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Image>},
      {"imagemask", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ImageMask>},
      {"erasepage", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ErasePage>},
  };
  return kPaintingEntries;
}

TDW_PostscriptVM_OperatorRow PostscriptOperators_Device() {
  static constexpr TDW_PostscriptVM_OperatorEntry kDeviceEntries[] = {
      {"showpage", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ShowPage>},
      {"copypage", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CopyPage>},
      {"banddevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_BandDevice>},
      {"framedevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FrameDevice>},
      {"nulldevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_NullDevice>},
      {"renderbands", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RenderBands>},
  };
  return kDeviceEntries;
}

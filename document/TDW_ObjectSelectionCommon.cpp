// The side bar's fill, stroke and style values of the selection gathered in one walk. Every field
// answers exactly what its single GetCommon... getter answers; only the number of walks differs.
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"

namespace {

template <typename T>
using Getter = int (CDW_KoltObject::*)(T&) const;

template <typename T>
using Answer = TDW_ObjectSelection::CommonAnswer<T>;

// The first object's value and answer. fresh: the style getters read the first value into T{},
// the fill and stroke getters into the caller's out (an empty group leaves it as it was).
template <typename T>
void TakeFirst(Answer<T>& answer, const CDW_KoltObject& object, Getter<T> get, bool fresh) {
  if (fresh) answer.value = T{};
  answer.state = (object.*get)(answer.value) == 2 ? 2 : 0;
}

// A later object: mixed once it answers 2 or differs from the first; nothing to read after that.
template <typename T>
void Compare(Answer<T>& answer, const CDW_KoltObject& object, Getter<T> get) {
  if (answer.state == 2) return;
  T value{};
  if ((object.*get)(value) == 2 || !(value == answer.value)) answer.state = 2;
}

// Attributes whose mixed answer carries its own code.
template <typename T>
void MarkMixed(Answer<T>& answer, T mixed) {
  if (answer.state == 2) answer.value = mixed;
}

}  // namespace

void TDW_ObjectSelection::GetCommonFillStroke(FillStrokeValues& out) const {
  out.customStroke = nullptr;
  if (objects.empty()) {
    for (int* state :
         {&out.fillType.state, &out.strokeType.state, &out.strokeCap.state, &out.strokeJoin.state,
          &out.fillColor.state, &out.strokeColor.state, &out.fillAlpha.state, &out.strokeAlpha.state,
          &out.strokeWidth.state, &out.strokeMiter.state})
      *state = 1;
    return;
  }
  const CDW_KoltObject& first = *objects.front();
  TakeFirst(out.fillType, first, &CDW_KoltObject::GetFillType, false);
  TakeFirst(out.fillColor, first, &CDW_KoltObject::GetFillColor, false);
  TakeFirst(out.fillAlpha, first, &CDW_KoltObject::GetFillAlpha, false);
  TakeFirst(out.strokeType, first, &CDW_KoltObject::GetStrokeType, false);
  TakeFirst(out.strokeColor, first, &CDW_KoltObject::GetStrokeColor, false);
  TakeFirst(out.strokeAlpha, first, &CDW_KoltObject::GetStrokeAlpha, false);
  TakeFirst(out.strokeWidth, first, &CDW_KoltObject::GetStrokeWidth, false);
  TakeFirst(out.strokeCap, first, &CDW_KoltObject::GetStrokeCap, false);
  TakeFirst(out.strokeJoin, first, &CDW_KoltObject::GetStrokeJoin, false);
  TakeFirst(out.strokeMiter, first, &CDW_KoltObject::GetStrokeMiter, false);
  // Once one object's dash differs the answer is null, whatever the rest hold.
  const TDW_DashStyle* dash = first.GetCustomStroke();
  for (std::size_t i = 1; i < objects.size(); ++i) {
    const CDW_KoltObject& object = *objects[i];
    Compare(out.fillType, object, &CDW_KoltObject::GetFillType);
    Compare(out.fillColor, object, &CDW_KoltObject::GetFillColor);
    Compare(out.fillAlpha, object, &CDW_KoltObject::GetFillAlpha);
    Compare(out.strokeType, object, &CDW_KoltObject::GetStrokeType);
    Compare(out.strokeColor, object, &CDW_KoltObject::GetStrokeColor);
    Compare(out.strokeAlpha, object, &CDW_KoltObject::GetStrokeAlpha);
    Compare(out.strokeWidth, object, &CDW_KoltObject::GetStrokeWidth);
    Compare(out.strokeCap, object, &CDW_KoltObject::GetStrokeCap);
    Compare(out.strokeJoin, object, &CDW_KoltObject::GetStrokeJoin);
    Compare(out.strokeMiter, object, &CDW_KoltObject::GetStrokeMiter);
    if (object.GetCustomStroke() != dash) dash = nullptr;
  }
  out.customStroke = dash;
  MarkMixed<std::int32_t>(out.fillType, kFillMixed);
  MarkMixed<std::int32_t>(out.strokeType, kStrokeMixed);
}

void TDW_ObjectSelection::GetCommonStyleValues(StyleValues& out) const {
  if (objects.empty()) {
    for (int* state : {&out.style.state, &out.shadowType.state, &out.cutDrawType.state, &out.tool.state,
                       &out.shadowSize.state, &out.shadowDetail.state, &out.weld.state})
      *state = 1;
    return;
  }
  const CDW_KoltObject& first = *objects.front();
  TakeFirst(out.style, first, &CDW_KoltObject::GetStyle, true);
  TakeFirst(out.shadowType, first, &CDW_KoltObject::GetShadowType, true);
  TakeFirst(out.shadowSize, first, &CDW_KoltObject::GetShadowSize, true);
  TakeFirst(out.shadowDetail, first, &CDW_KoltObject::GetShadowDetail, true);
  TakeFirst(out.weld, first, &CDW_KoltObject::GetWeld, true);
  TakeFirst(out.cutDrawType, first, &CDW_KoltObject::GetCutDrawType, true);
  TakeFirst(out.tool, first, &CDW_KoltObject::GetTool, true);
  for (std::size_t i = 1; i < objects.size(); ++i) {
    const CDW_KoltObject& object = *objects[i];
    Compare(out.style, object, &CDW_KoltObject::GetStyle);
    Compare(out.shadowType, object, &CDW_KoltObject::GetShadowType);
    Compare(out.shadowSize, object, &CDW_KoltObject::GetShadowSize);
    Compare(out.shadowDetail, object, &CDW_KoltObject::GetShadowDetail);
    Compare(out.weld, object, &CDW_KoltObject::GetWeld);
    Compare(out.cutDrawType, object, &CDW_KoltObject::GetCutDrawType);
    Compare(out.tool, object, &CDW_KoltObject::GetTool);
  }
  MarkMixed<std::int32_t>(out.style, kStyleMixed);
  MarkMixed<std::int32_t>(out.shadowType, kShadowMixed);
  MarkMixed<std::int32_t>(out.cutDrawType, kCutDrawMixed);
}

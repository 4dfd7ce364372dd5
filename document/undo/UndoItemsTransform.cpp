// The transform item: the saved and current matrices of a transformed object tree.
#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/UndoItemXml.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

// Attribute letters for the matrix entries, row by row: index 5 is "f" and stands for m[1][2].
// Reading and writing share this table, so changing its order would misread files already written.
constexpr const char* kTransformLetters[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};

// Prefix and suffix keep four matrices apart in one element: "a" and "a2" begin the object's
// before and after, "ga" and "ga2" the gradient's. Prefix "g" with suffix "2" names entry 5 "gf2".
void TransformWriteMatrix(CDW_XmlWriter& writer, const TDW_Matrix3x3& matrix, const char* prefix, const char* suffix) {
  for (int k = 0; k < 9; ++k) {
    const std::string name = std::string(prefix) + kTransformLetters[k] + suffix;
    kolt_undo_items::WriteDouble(writer, name.c_str(), matrix.m[k / 3][k % 3]);
  }
}

// Each of the nine attributes that is present sets its value. False for a value that is no
// finite number.
bool TransformReadMatrix(const CDW_XmlAttributes& attributes, TDW_Matrix3x3& matrix, const char* prefix,
                         const char* suffix) {
  for (int k = 0; k < 9; ++k) {
    const std::string name = std::string(prefix) + kTransformLetters[k] + suffix;
    if (!kolt_undo_items::ReadDouble(attributes, name.c_str(), matrix.m[k / 3][k % 3])) return false;
  }
  return true;
}

// Nine values of -1 stand for "no matrix".
void TransformIdentityIfUnset(TDW_Matrix3x3& matrix) {
  // A single entry other than -1 is enough to keep the matrix as read.
  for (const auto& row : matrix.m)
    for (double value : row)
      if (value != -1.0) return;
  matrix.SetIdentity();
}

// The gradient keeps no copy of its matrix from the start of the transform that the document
// model hands out. Its matrix follows the same increments as the object's, so the start is the
// current gradient matrix with the object's change taken back out; without an inverse the
// current matrix stands for both.
TDW_Matrix3x3 TransformGradientBefore(const CDW_KoltObject* object, const TDW_Matrix3x3& gradientNow) {
  // Computes gradientNow * inverse(objectNow) * objectSaved. With plain shifts, an object moved
  // from 10 to 30 whose gradient is now at 45 had it at 45 - 30 + 10 = 25.
  TDW_Matrix3x3 inverseNow = object->GetObjectMatrix();
  if (!inverseNow.Invert()) return gradientNow;
  TDW_Matrix3x3 result;
  TDW_Matrix3x3::Multiply(gradientNow, inverseNow, result);
  // The result is input and output of the same call, so Multiply has to go on supporting that.
  TDW_Matrix3x3::Multiply(result, object->GetSavedMatrix(), result);
  return result;
}

// Moves the gradient's matrix to target through the increment the gradient itself applies.
void TransformSetGradientMatrix(CDW_KoltObject* object, const TDW_Matrix3x3& target) {
  // Solves now * step = target, giving step = inverse(now) * target. For a gradient shifted to 45
  // with a target of 25, the step is a shift of -20. An object without a gradient, or a gradient
  // matrix without an inverse, is left alone.
  const CDW_KoltGradient* gradient = nullptr;
  object->GetGradient(gradient);
  if (gradient == nullptr) return;
  // The gradient belongs to the object, which is not const here.
  auto* owned = const_cast<CDW_KoltGradient*>(gradient);
  TDW_Matrix3x3 now;
  owned->GetMatrix(now);
  if (!now.Invert()) return;
  TDW_Matrix3x3 step;
  TDW_Matrix3x3::Multiply(now, target, step);
  owned->ApplyGradientTransform(step, kTransformStore);
}

}  // namespace

// Takes both states from the object itself: the saved matrix is the start of the transform, the
// object matrix its end. It must run before the saved matrix is replaced by that of another
// transform. Children are nested in the same order as in the object.
void TDW_UndoTransformRecord::Write(CDW_KoltObject* object, CDW_XmlWriter& writer, int depth) {
  writer.WriteRaw("<transform");
  TransformWriteMatrix(writer, object->GetSavedMatrix(), "", "");
  TransformWriteMatrix(writer, object->GetObjectMatrix(), "", "2");
  const CDW_KoltGradient* gradient = nullptr;
  object->GetGradient(gradient);
  // Without a gradient no "g" attributes are written, and Read then falls back to identity for
  // both gradient matrices.
  if (gradient != nullptr) {
    TDW_Matrix3x3 now;
    gradient->GetMatrix(now);
    TransformWriteMatrix(writer, TransformGradientBefore(object, now), "g", "");
    TransformWriteMatrix(writer, now, "g", "2");
  }
  writer.WriteRaw(">\n");
  // An object at the maximum depth is still written, but without its children. Read accepts that
  // same depth and rejects the next, so what is written here stays within its limit.
  if (depth < CDW_KoltVrunV4::kMaxObjectDepth)
    for (CDW_KoltObject* child : object->GetChildren()) Write(child, writer, depth + 1);
  writer.WriteRaw("</transform>\n");
}

// Fills this record and, by recursion, one record for each nested transform element. A bad number
// or too deep a nesting anywhere below fails the whole read.
bool TDW_UndoTransformRecord::Read(const CDW_XmlNode& element, int depth) {
  if (depth > CDW_KoltVrunV4::kMaxObjectDepth) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  if (!TransformReadMatrix(attributes, beforeMatrix, "", "") || !TransformReadMatrix(attributes, afterMatrix, "", "2"))
    return false;
  gradientBefore.SetIdentity();
  gradientAfter.SetIdentity();
  // The first letter decides for the set: without "ga" the other eight attributes are not looked
  // at and the identity stays.
  if (kolt_undo_items::Has(attributes, "ga") && !TransformReadMatrix(attributes, gradientBefore, "g", ""))
    return false;
  if (kolt_undo_items::Has(attributes, "ga2") && !TransformReadMatrix(attributes, gradientAfter, "g", "2"))
    return false;
  TransformIdentityIfUnset(beforeMatrix);
  TransformIdentityIfUnset(afterMatrix);
  TransformIdentityIfUnset(gradientBefore);
  TransformIdentityIfUnset(gradientAfter);
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (!kolt_undo_items::NameIs(name, "transform", true)) return true;
    auto record = std::make_unique<TDW_UndoTransformRecord>();
    if (!record->Read(child, depth + 1)) return false;
    children.push_back(std::move(record));
    return true;
  });
}

// Sets the matrices of the object and its descendants, pairing children with records by position.
// If the counts differ, say three records for two children, the pairing would be meaningless, so
// the descendants keep their matrices while the object itself is still changed.
void TDW_UndoTransformRecord::ApplyTo(CDW_KoltObject* object, bool useAfter) const {
  object->SetMatrix(useAfter ? afterMatrix : beforeMatrix, kTransformStore | kTransformKeepPoints);
  TransformSetGradientMatrix(object, useAfter ? gradientAfter : gradientBefore);
  const std::vector<CDW_KoltObject*>& objects = object->GetChildren();
  if (objects.empty() || objects.size() != children.size()) return;
  for (std::size_t i = 0; i < objects.size(); ++i) children[i]->ApplyTo(objects[i], useAfter);
}

// Keeps no matrices: WriteXml reads them from the live object, which must still exist then.
CDW_UndoActionItem_Kolt_EditObjectTransform::CDW_UndoActionItem_Kolt_EditObjectTransform(TDW_KoltPage* page,
                                                                                         CDW_KoltObject* object)
    : CDW_UndoActionItem_Kolt(kType), live(object) {
  if (object == nullptr) return;
  objectId = object->GetId();
  pageId = kolt_undo_items::PageIdOf(object, page);
}

void CDW_UndoActionItem_Kolt_EditObjectTransform::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4&) {
  if (live == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  TDW_UndoTransformRecord::Write(live, writer, 0);
  writer.WriteRaw("</item>\n");
}

bool CDW_UndoActionItem_Kolt_EditObjectTransform::ReadXml(const CDW_XmlNode& element,
                                                          const CDW_XmlAttributes& attributes, CDW_KoltVrunV4&) {
  pageId = objectId = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (!kolt_undo_items::NameIs(name, "transform", true)) return true;
    // Read appends to the children, so records from an earlier read have to go or the counts in
    // ApplyTo would no longer match.
    record.children.clear();
    return record.Read(child, 0);
  });
}

// Stores the matrices of the whole tree first, then reapplies the matrix and rebuilds the effects
// once from the top object, so that both work from the final values.
void CDW_UndoActionItem_Kolt_EditObjectTransform::Apply(TDW_KoltDocument* document, bool useAfter) {
  CDW_KoltObject* object = kolt_undo_items::FindObject(document, pageId, objectId);
  if (object == nullptr) return;
  record.ApplyTo(object, useAfter);
  object->ReapplyMatrix(0);
  object->RebuildEffects();
}

/*
 * Keeps a text and the path it runs along working as one group. GetTextChild and GetPathChild tell
 * the two children apart by kind, and the other methods build on that split. The path carries a
 * guide with the start length; the text is attached to that guide through function pointers in
 * TextServices(), which are checked for null before each call. The guide must therefore exist
 * before the text is attached, and the layout is refreshed last.
 */
#include "document/CDW_KoltObjectGroupPath.h"

#include "document/CDW_KoltObjectPath.h"
#include "document/TDW_KoltPageTextServices.h"

namespace {

// Attaches the guide to the text (the text lays itself along it and becomes the guide's owner).
void AttachGuide(CDW_KoltObject* text, CDW_KoltObjectPath* guide) {
  if (text == nullptr || guide == nullptr) return;
  if (TextServices().setEditor != nullptr) TextServices().setEditor(text, guide);
}

}  // namespace

CDW_KoltObjectGroupPath::CDW_KoltObjectGroupPath() { kind_ = kKindGroupPath; }

CDW_KoltObject* CDW_KoltObjectGroupPath::NewSameKind() const { return new CDW_KoltObjectGroupPath(); }

CDW_KoltObject* CDW_KoltObjectGroupPath::GetPathChild() const {
  // With two texts this returns null while GetTextChild returns the first; with no text it is
  // GetTextChild that returns null. Callers that need a real pair must check both results.
  if (GetChildCount() != 2) return nullptr;
  if (children_[0]->GetKind() != kKindText) return children_[0];
  if (children_[1]->GetKind() != kKindText) return children_[1];
  return nullptr;
}

CDW_KoltObject* CDW_KoltObjectGroupPath::GetTextChild() const {
  if (GetChildCount() != 2) return nullptr;
  if (children_[0]->GetKind() == kKindText) return children_[0];
  if (children_[1]->GetKind() == kKindText) return children_[1];
  return nullptr;
}

CDW_KoltObject* CDW_KoltObjectGroupPath::Clone(int flags, int /*attrFlags*/) const {
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (!GetTextPathPair(this, text, path)) return nullptr;
  auto* copy = new CDW_KoltObjectGroupPath();
  if ((flags & kCloneKeepId) != 0) copy->SetId(GetId());
  copy->SetLibraryName(GetLibraryName());
  copy->SetName(GetName());
  copy->SetShadowSize(shadowSize_);
  copy->SetStyle(style_, true);
  copy->SetWeld(weld_);

  // Both children are cloned with their geometry whatever flags says, because the new guide is
  // built from the copied path.
  CDW_KoltObject* textCopy = text->Clone(kCloneGeometry, 0xffff);
  CDW_KoltObject* pathCopy = path->Clone(kCloneGeometry, 0xffff);
  // Neither clone belongs to the copy before AddChild, so all three are deleted one by one here;
  // deleting null does nothing.
  if (textCopy == nullptr || pathCopy == nullptr) {
    delete textCopy;
    delete pathCopy;
    delete copy;
    return nullptr;
  }
  // The copied path needs a guide of its own, or the copied text would have none to attach to. The
  // start length is carried over from the source guide, or is 0 when the source has none.
  CDW_KoltObjectPath::BuildGuideFor(*pathCopy, true);
  const CDW_KoltObjectPath* oldGuide = CDW_KoltObjectPath::GuideOf(*path);
  const double startLength = oldGuide != nullptr ? oldGuide->GetStartLength() : 0.0;
  CDW_KoltObjectPath* guide = CDW_KoltObjectPath::GuideOf(*pathCopy);
  if (guide != nullptr) guide->SetStartLength(startLength);
  AttachGuide(textCopy, guide);

  copy->AddChild(pathCopy);
  copy->AddChild(textCopy);
  copy->SetPermGroup(GetPermGroup());
  // Set again so that the rebuild on the next line starts from the source's start length.
  if (guide != nullptr) guide->SetStartLength(startLength);
  if (TextServices().rebuildGuide != nullptr) TextServices().rebuildGuide(textCopy);
  if ((flags & kCloneGeometry) != 0) copy->SetMatrix(matrix_, kTransformStore | kTransformKeepPoints);
  return copy;
}

void CDW_KoltObjectGroupPath::Transform(const TDW_Matrix3x3& t, int flags) {
  if (!IsIdentityMatrix(t)) MarkModified();
  TDW_Matrix3x3 composed;
  MultiplyMatrices(matrix_, t, composed);
  if (GetChildCount() == 2) {
    CDW_KoltObject* text = GetTextChild();
    // The loop walks a copy of the list, so a child that changes children_ during its Transform
    // cannot upset it.
    for (CDW_KoltObject* child : std::vector<CDW_KoltObject*>(children_))
      if (child != text) child->Transform(composed, flags);
    if (text != nullptr) {
      // When the transform is stored, only the path takes the composed matrix and the text is set
      // to identity; otherwise the text is transformed like the path.
      if ((flags & kTransformStore) != 0)
        text->SetMatrix(TDW_Matrix3x3(), kTransformStore | kTransformKeepPoints);
      else
        text->Transform(composed, flags);
    }
  }
  // The old matrix already went down inside composed. With a group moved by 10 and t moving by 5,
  // the path gets 15; keeping the 10 here would apply it again next time.
  matrix_.SetIdentity();
  for (int i = 0; i < 3; ++i) layoutMatrices_.SetIdentity(i);
}

void CDW_KoltObjectGroupPath::RestoreTransformState() { SetMatrix(rare_.Get().savedMatrix, kTransformStore); }

void CDW_KoltObjectGroupPath::LeafMatrixHook() {
  if (GetChildCount() != 2) return;
  // Both children must have the group's matrix multiplied into their own before it is reset, and
  // their own hooks run only after that, on the final matrices.
  for (CDW_KoltObject* child : children_) {
    TDW_Matrix3x3 product;
    MultiplyMatrices(matrix_, child->GetObjectMatrix(), product);
    child->SetMatrix(product, kTransformStore | kTransformKeepPoints);
  }
  matrix_.SetIdentity();
  for (CDW_KoltObject* child : children_) child->LeafMatrixHook();
  ChildrenMatrixHook();
}

bool CDW_KoltObjectGroupPath::SetStartLength(double length) {
  CDW_KoltObject* text = GetTextChild();
  CDW_KoltObject* path = GetPathChild();
  if (text == nullptr || path == nullptr) return false;
  // An existing guide is reused; one is built only when the path has none.
  if (path->GetPathGuide() == nullptr) CDW_KoltObjectPath::BuildGuideFor(*path, false);
  AttachGuide(text, CDW_KoltObjectPath::GuideOf(*path));
  const TDW_TextServices& services = TextServices();
  if (services.isPathReady != nullptr) services.isPathReady(text, length);
  if (services.restoreGlyphChildren != nullptr) services.restoreGlyphChildren(text);
  return true;
}

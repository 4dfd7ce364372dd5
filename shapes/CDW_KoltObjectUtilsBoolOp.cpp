/*
 * Runs the boolean commands by handing pairs of objects to the Clipper layer and wrapping what
 * comes back in new shapes, folders or groups. Apart from Union, the commands sort the first two
 * sources into front and back by tree-order number, then reduce one or both to a single operand
 * before combining. anchor_ is chosen before a result is placed, because the result takes the
 * anchor's place. A refusal travels in a separate failed flag, since a null shape alone can also
 * mean an empty result.
 */
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsMerge.h"
#include "shapes/ClipperOperations.h"
#include "shapes/ClipperOperationsSupport.h"

namespace {

constexpr int kBoolOpAllEffects = 0xFFFF;
// Fill, stroke, visibility and lock; with the names for the subtraction's pieces.
constexpr int kBoolOpAttributes = kAttrStroke | kAttrFill | kAttrLayerFlags;
constexpr int kBoolOpAttributesNamed = kBoolOpAttributes | kAttrNames;

int BoolOpContourCount(const CDW_KoltObject* object) {
  int count = 0;
  std::vector<const CDW_KoltObject*> stack{object};
  while (!stack.empty()) {
    const CDW_KoltObject* o = stack.back();
    stack.pop_back();
    count += o->GetEffectivePathList(kBoolOpAllEffects)->PathCount();
    for (const CDW_KoltObject* child : o->GetChildren())
      if (child != nullptr) stack.push_back(child);
  }
  return count;
}

// A boolean whose result has no contour gives nothing. failed is set when the Clipper layer refused
// the operands: the operation then changes nothing rather than treat them as cut away.
CDW_KoltObjectShape* BoolOpPiece(const CDW_KoltObject* a, const CDW_KoltObject* b, int code, bool simplify,
                                 bool& failed) {
  TDW_ClipperOptions options;
  options.simplifyResult = simplify;
  bool refused = false;
  CDW_KoltObjectShape* shape = kolt_clipper::BooleanOfObjects(a, b, code, options, refused);
  // The flag is only raised here, never lowered, so one variable can gather the outcome of a whole
  // loop of pieces.
  if (refused) failed = true;
  if (shape != nullptr && shape->GetPathList()->PathCount() == 0) {
    delete shape;
    return nullptr;
  }
  return shape;
}

// Each piece combined by code with other (the piece as A when pieceFirst, else as B), given the
// piece's attributes, into container; without a container the first result comes back alone.
CDW_KoltObject* BoolOpPieces(const CDW_KoltObject* other, const std::vector<CDW_KoltObject*>& pieces,
                             bool pieceFirst, int code, bool simplify, int attributes,
                             CDW_KoltObject* container, bool& failed) {
  for (CDW_KoltObject* piece : pieces) {
    CDW_KoltObjectShape* shape = pieceFirst ? BoolOpPiece(piece, other, code, simplify, failed)
                                            : BoolOpPiece(other, piece, code, simplify, failed);
    if (shape == nullptr) continue;
    piece->CopyAttributesTo(*shape, attributes);
    // Pieces after the first result are not combined at all, so a null container suits only a
    // caller with one piece. If no piece gives a result, null comes back.
    if (container == nullptr) return shape;
    container->AddChild(shape);
  }
  return container;
}

CDW_KoltObject* BoolOpNewContainer(bool plainGroup, const char* name) {
  CDW_KoltObject* container = plainGroup ? static_cast<CDW_KoltObject*>(new CDW_KoltObjectGroup)
                                         : static_cast<CDW_KoltObject*>(new CDW_KoltObjectGroupFolder);
  container->SetName(name);
  return container;
}

bool BoolOpErase(CDW_KoltObject* shape, const std::vector<CDW_KoltObject*>& operands, int mode) {
  if (shape == nullptr || mode < 0) return false;
  CDW_KoltObjectUtilsBoolOp utility;
  utility.AddObject(shape, 0);
  for (CDW_KoltObject* operand : operands)
    if (operand != shape) utility.AddObject(operand, 0);
  // The subtraction needs the cutting shape at the head of the list and at least one operand
  // behind it, so the list is checked as it stands after adding.
  if (utility.GetSources().size() < 2 || utility.GetSources().front() != shape) return false;
  // The erase modes replace the operands; a folder would only come back without that bit.
  delete utility.SubtractFirstFromOthers(static_cast<unsigned>(mode));
  return true;
}

}  // namespace

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::GetAnchorObject() { return anchor_; }

bool CDW_KoltObjectUtilsBoolOp::HasTwoSources() {
  if (sources_.size() == 2 && sources_[0] != nullptr && sources_[1] != nullptr) return true;
  SetFailureReason(kFailureSourceCount);
  return false;
}

// Reads the first two entries without a null test, so callers check them beforehand. Numbers 3 and
// 8 make the second source the front; 8 and 3, or 5 and 5, make the first one the front.
void CDW_KoltObjectUtilsBoolOp::FrontAndBack(CDW_KoltObject*& front, CDW_KoltObject*& back) const {
  CDW_KoltObject* first = sources_[0];
  CDW_KoltObject* second = sources_[1];
  if (first->GetOrderNumber() < second->GetOrderNumber()) {
    front = second;
    back = first;
  } else {
    front = first;
    back = second;
  }
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsBoolOp::UniteObject(CDW_KoltObject* object) {
  CDW_KoltObjectUtilsBoolOp utility;
  utility.AddObject(object, 0);
  std::vector<CDW_KoltObject*> pieces;
  utility.CollectPathObjects(pieces);
  if (pieces.size() < 2) return nullptr;
  return UnionOfObjectList(pieces, false);
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::UnitedOperand(CDW_KoltObject* object, CDW_KoltObject*& owned,
                                                         bool mergeOnly) {
  owned = nullptr;
  // A childless object with at most one contour is already a single operand. Anything else is
  // united, and when UniteObject finds fewer than two pieces the merge takes over.
  if (object->GetChildCount() == 0 && BoolOpContourCount(object) <= 1) return object;
  if (!mergeOnly) owned = UniteObject(object);
  if (owned == nullptr) {
    CDW_KoltObjectUtilsMerge merge;
    merge.AddObject(object, 0);
    owned = merge.Merge(0);
  }
  // If the merge gives nothing either, the object itself is the operand and owned stays null, so
  // the caller's delete of owned never touches a source.
  return owned != nullptr ? owned : object;
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::PlaceResult(CDW_KoltObject* result, unsigned flags) {
  if (result == nullptr || (flags & kBoolReplace) == 0) return result;
  if (ReplaceSources(result)) return result;
  // Nowhere to put it: nothing changes rather than a result the caller believes placed.
  delete result;
  return nullptr;
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::Union(unsigned flags) {
  std::vector<CDW_KoltObject*> pieces;
  CollectPathObjects(pieces);
  if (pieces.empty() || sources_.empty()) {
    SetFailureReason(kFailureNothingToDo);
    return nullptr;
  }
  anchor_ = sources_.front();
  CDW_KoltObjectShape* shape = UnionOfObjectList(pieces, (flags & kBoolSimplify) != 0);
  if (shape == nullptr) {
    // Two or more pieces always unite unless the Clipper layer refused them.
    if (pieces.size() >= 2) SetFailureReason(kFailureRefused);
    return nullptr;
  }
  // The strict comparison keeps the earlier piece on equal numbers: for 6, 2, 2 the second piece
  // gives the attributes.
  const CDW_KoltObject* backmost = pieces.front();
  for (const CDW_KoltObject* piece : pieces)
    if (piece->GetOrderNumber() < backmost->GetOrderNumber()) backmost = piece;
  backmost->CopyAttributesTo(*shape, kBoolOpAttributes);
  shape->SetName("<Union>");
  return PlaceResult(shape, flags);
}

// Shared path of Intersect, FrontMinusBack and BackMinusFront. One side stays split, so that each
// result keeps its own piece's attributes; the other is united once and serves all the pieces.
// Placing the container is left to the callers.
CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::PiecesWithOther(bool ofFront, int code, bool plainGroup,
                                                           const char* name, unsigned flags) {
  if (!HasTwoSources()) return nullptr;
  CDW_KoltObject *front = nullptr, *back = nullptr;
  FrontAndBack(front, back);
  CDW_KoltObject* side = ofFront ? front : back;
  anchor_ = side;
  std::vector<CDW_KoltObject*> pieces;
  CollectPathObjectsOf(side, pieces);
  if (pieces.empty()) return nullptr;
  CDW_KoltObject* owned = nullptr;
  CDW_KoltObject* united = UnitedOperand(ofFront ? back : front, owned, false);
  CDW_KoltObject* container = BoolOpNewContainer(plainGroup, name);
  bool failed = false;
  // The front's pieces are operand A, the back's operand B.
  BoolOpPieces(united, pieces, ofFront, code, (flags & kBoolSimplify) != 0, kBoolOpAttributes, container,
               failed);
  delete owned;
  // One refused piece discards the results of all the others, so the sources are not replaced by
  // an incomplete set.
  if (failed) {
    SetFailureReason(kFailureRefused);
    delete container;
    return nullptr;
  }
  return container;
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::Intersect(unsigned flags) {
  CDW_KoltObject* container =
      PiecesWithOther(false, kClipperIntersection, (flags & kBoolPlainGroup) != 0, "<Intersection>", flags);
  // Objects that do not overlap: replacing them by an empty container would delete both.
  if (container != nullptr && (flags & kBoolReplace) != 0 && container->GetChildCount() == 0) {
    delete container;
    return nullptr;
  }
  return PlaceResult(container, flags);
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::Exclude(unsigned flags) {
  if (!HasTwoSources()) return nullptr;
  CDW_KoltObject *front = nullptr, *back = nullptr;
  FrontAndBack(front, back);
  anchor_ = front;
  CDW_KoltObject *ownedFront = nullptr, *ownedBack = nullptr;
  // mergeOnly skips the union step, so both sides enter the exclusive or merged, not united first.
  CDW_KoltObject* mergedFront = UnitedOperand(front, ownedFront, true);
  CDW_KoltObject* mergedBack = UnitedOperand(back, ownedBack, true);
  bool failed = false;
  CDW_KoltObjectShape* shape =
      BoolOpPiece(mergedFront, mergedBack, kClipperXor, (flags & kBoolSimplify) != 0, failed);
  delete ownedFront;
  delete ownedBack;
  // Recorded before the null test, because a refusal also arrives as a null shape. Null without
  // this reason can mean that nothing was left, as with two identical outlines.
  if (failed) SetFailureReason(kFailureRefused);
  if (shape == nullptr) return nullptr;
  front->CopyAttributesTo(*shape, kBoolOpAttributes);
  shape->SetName("<Exclude>");
  return PlaceResult(shape, flags);
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::FrontMinusBack(unsigned flags) {
  return PlaceResult(PiecesWithOther(true, kClipperAMinusB, false, "<F-B>", flags), flags);
}

CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::BackMinusFront(unsigned flags) {
  // The front is operand A and the back operand B, hence the codes that take A away from B.
  const int code = (flags & kBoolLines) != 0 ? kClipperLinesOfBMinusA : kClipperBMinusA;
  return PlaceResult(PiecesWithOther(false, code, (flags & kBoolPlainGroup) != 0, "<B-F>", flags), flags);
}

// Unlike the two-source commands, this one settles each source separately: one that is refused or
// cannot be placed stays as it is, while the others are still cut. The cutter is not taken out of
// the tree.
CDW_KoltObject* CDW_KoltObjectUtilsBoolOp::SubtractFirstFromOthers(unsigned flags) {
  if (sources_.size() < 2 || sources_[0] == nullptr || sources_[1] == nullptr) {
    SetFailureReason(kFailureSourceCount);
    return nullptr;
  }
  CDW_KoltObject *cutterSource = nullptr, *back = nullptr;
  FrontAndBack(cutterSource, back);
  anchor_ = back;
  CDW_KoltObject* owned = nullptr;
  CDW_KoltObject* cutter = UnitedOperand(cutterSource, owned, false);
  const bool replace = (flags & kBoolReplace) != 0;
  // With kBoolReplace there is no collecting folder, so the final return gives null even after
  // successful cuts.
  CDW_KoltObject* results = replace ? nullptr : BoolOpNewContainer(false, "");
  const int code = (flags & kBoolLines) != 0 ? kClipperLinesOfBMinusA : kClipperBMinusA;
  const bool simplify = (flags & kBoolSimplify) != 0;
  for (std::size_t i = 1; i < sources_.size(); ++i) {
    CDW_KoltObject* source = sources_[i];
    // The cutter is never cut, also when the caller listed it elsewhere.
    if (source == nullptr || source == cutterSource) continue;
    anchor_ = source;
    std::vector<CDW_KoltObject*> pieces;
    CollectPathObjectsOf(source, pieces);
    if (pieces.empty()) continue;
    CDW_KoltObject* result = nullptr;
    bool failed = false;
    // A source of one piece gives a bare shape; one of three pieces gives a folder with the
    // source's name and up to three shapes. Unless failed is set, a null result means that every
    // piece was cut away.
    if (pieces.size() == 1) {
      result = BoolOpPieces(cutter, pieces, false, code, simplify, kBoolOpAttributesNamed, nullptr, failed);
    } else {
      CDW_KoltObject* folder = BoolOpNewContainer(false, "");
      folder->SetName(source->GetName());
      BoolOpPieces(cutter, pieces, false, code, simplify, kBoolOpAttributesNamed, folder, failed);
      if (folder->GetChildCount() > 0) {
        result = folder;
      } else {
        delete folder;
      }
    }
    // Tested before a null result is read as cut away, since a refusal can leave result null as
    // well.
    if (failed) {
      // Refused geometry is not cut away: the source stays as it is.
      delete result;
      continue;
    }
    if (!replace) {
      if (result != nullptr) results->AddChild(result);
      continue;
    }
    if (result != nullptr) {
      if (!ReplaceObject(source, result)) {
        delete result;
        continue;
      }
    } else if (source->GetParent() != nullptr) {
      // Nothing of it is left outside the cutter.
      source->RemoveFromParent();
      source->DeleteSelf();
    } else {
      continue;
    }
    // The source has been replaced or deleted by now. Clearing every equal entry, duplicates
    // included, lets the null test at the top of the loop skip them later.
    for (CDW_KoltObject*& entry : sources_)
      if (entry == source) entry = nullptr;
  }
  delete owned;
  return results;
}

// Hands over a plain function pointer, so no utility object has to be kept alive; BoolOpErase
// makes a fresh one for each call.
void RegisterEraseOperation() { SetEraseOperation(&BoolOpErase); }

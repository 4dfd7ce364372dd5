// CDW_KoltObjectUtilsBoolOp: the boolean commands on the sources (union, intersection, exclude,
// front minus back, back minus front) and the subtraction of one cutting object from many, on
// the Clipper layer (ClipperOperations.h).
//
// Front and back: of two sources the one with the lower tree-order number is the back; on equal
// numbers the first source is the front. Callers renumber the page (TDW_KoltPage::RenumberObjects)
// before an operation. Every operation returns its new result (a shape, or a folder or group of
// shapes) owned by the caller, unless the replace flag put it into the tree, or null. Temporary
// united operands are always deleted before an operation returns. Main thread only.
#pragma once

#include <vector>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectShape;

class CDW_KoltObjectUtilsBoolOp : public CDW_KoltObjectUtilsBase {
 public:
  // Operation flags.
  static constexpr unsigned kBoolReplace = 1;       // results replace the sources in the tree
  static constexpr unsigned kBoolSimplify = 2;      // simplify the result shapes
  static constexpr unsigned kBoolLines = 8;         // B-F and subtraction: pieces taken as open lines
  static constexpr unsigned kBoolPlainGroup = 16;   // intersection and B-F: a group, not a folder

  // The anchor the last operation chose (null before any): results take its place.
  CDW_KoltObject* GetAnchorObject() override;

  // The union of every source's pieces, named "<Union>", with the backmost piece's colours. Null
  // with failure reason kFailureRefused when the Clipper layer refused pieces it cannot unite.
  CDW_KoltObject* Union(unsigned flags);
  // Every operation below that gives null because the Clipper layer refused an operand stores
  // failure reason kFailureRefused.
  // Each piece of the back intersected with the united front, in a container "<Intersection>".
  // With kBoolReplace an empty container replaces nothing and null comes back; without it the
  // (possibly empty) container is returned.
  CDW_KoltObject* Intersect(unsigned flags);
  // Exclusive or of the merged front and back, named "<Exclude>".
  CDW_KoltObject* Exclude(unsigned flags);
  // Each piece of the front minus the united back, in a folder "<F-B>".
  CDW_KoltObject* FrontMinusBack(unsigned flags);
  // Each piece of the back minus the united front, in a container "<B-F>".
  CDW_KoltObject* BackMinusFront(unsigned flags);
  // The first source (given the front's tree-order number by the caller) cut out of every other
  // source. Returns a folder of the results, or null with kBoolReplace (the sources were replaced).
  CDW_KoltObject* SubtractFirstFromOthers(unsigned flags);
  // The union of an object's pieces as a new shape (caller owns it); null below two pieces.
  static CDW_KoltObjectShape* UniteObject(CDW_KoltObject* object);

 private:
  // The operand as one shape when it has several contours or children (owned is set to the
  // temporary to delete), else the object itself.
  CDW_KoltObject* UnitedOperand(CDW_KoltObject* object, CDW_KoltObject*& owned, bool mergeOnly);
  bool HasTwoSources();
  // Front and back of the first two sources.
  void FrontAndBack(CDW_KoltObject*& front, CDW_KoltObject*& back) const;
  // ReplaceSources, deleting the result when it cannot be placed; the result, or null.
  CDW_KoltObject* PlaceResult(CDW_KoltObject* result, unsigned flags);
  // The pieces of one source (the front with ofFront, else the back; it becomes the anchor) each
  // combined by code with the other source united, in a new container named name. Null without two
  // sources or pieces, or when the Clipper layer refused an operand.
  CDW_KoltObject* PiecesWithOther(bool ofFront, int code, bool plainGroup, const char* name, unsigned flags);

  CDW_KoltObject* anchor_ = nullptr;  // not owned
};

// Registers the page's erase operation (TDW_KoltPage::EraseWithShape): the cutting shape
// subtracted from the operands with SubtractFirstFromOthers in the erase tool's mode. Called once
// at program start.
void RegisterEraseOperation();

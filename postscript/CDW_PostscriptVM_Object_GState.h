// The graphics state: what the import needs of PostScript's (the CTM, the current point, the
// current path in device space, line parameters, two colours and a colour-space description).
// Graphics states have value semantics: Share and Clone give a copy.
#pragma once

#include <cstdint>
#include <string>

#include "base/TDW_Matrix3x3.h"
#include "postscript/CDW_PostscriptVM_Object.h"
#include "postscript/TDW_PsPath.h"

class CDW_PostscriptVM_Object_Array;

using PsPathCallback = void (*)(TDW_PsPath* path, void* userData);

class CDW_PostscriptVM_Object_GState : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_GState();

  // A new state holding a copy of this one (its compound counter starts at 0).
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
  // Copies this state into another graphics state; a new reference to it, none for another type.
  CDW_PostscriptVM_Object* CopyInto(CDW_PostscriptVM_Object* other) override;

  TDW_Matrix3x3 ctm;
  double currentX = 0, currentY = 0;  // user space, as last given to a path operation
  double startX = 0, startY = 0;      // device space: the point of the last MoveTo
  double lineWidth = 1.0;
  double color[3] = {0, 0, 0};      // red, green, blue of every PostScript painting operator
  double fillColor[3] = {0, 0, 0};  // of the Illustrator fill operators
  std::int32_t indexedBase = 0, indexedHigh = 255, indexedLookup = 0;
  std::string separationName;
  std::string alternativeSpaceName = "DeviceGray";
  double tint = 0;
  std::int32_t lineCap = 0;
  std::int32_t lineJoin = 0;
  double miterLimit = 10.0;
  bool strokeAdjust = false;
  double flatness = 1.0;
  CDW_PostscriptVM_Object_Array* colorSpace;         // owned: family name, then values
  CDW_PostscriptVM_Object_Array* underColorRemoval;  // owned empty procedures
  CDW_PostscriptVM_Object_Array* blackGeneration;
  TDW_PsPath path;

  // Every field above to its first value, the colour space rebuilt as DeviceGray; the path stays.
  void Reset();

  // Path construction in user coordinates, mapped by the CTM. A point that does not map to a
  // finite device point is not added, and the operation answers false; so does a point the run's
  // memory refuses. Without a current subpath the point still moves and the answer is true.
  bool MoveTo(double x, double y);
  bool LineTo(double x, double y);
  bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // A curve whose first control point is the end of the current subpath (Illustrator "v").
  bool CurveFromCurrent(double x2, double y2, double x3, double y3);
  bool RMoveTo(double dx, double dy);
  bool RLineTo(double dx, double dy);
  bool RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
  // A line back to the subpath's start; the current point returns there. A closed subpath is
  // not closed again, and the next segment starts a new subpath at the same start.
  void ClosePath();
  void NewPath();
  void BeginCompound() { path.compound = 1; }
  void EndCompound() { path.compound = 0; }
  // The last point of the current subpath mapped back to user space; false without one or with
  // a singular CTM.
  bool CurrentDevicePointInUserSpace(double& x, double& y) const;
  // The current point in the user space now in force: the path's last point mapped back by the
  // CTM (so a CTM change after the point was placed leaves it where it was, as in PostScript),
  // else the point last given to a path operation.
  void CurrentPoint(double& x, double& y) const;

  // Hands the selected colour and then the path to the context's callbacks (either may be
  // unset) and clears the path: `fill` picks the fill colour, `pathCallback` is the context's
  // stroke or fill callback.
  void PaintPath(CDW_PostscriptVM_Context& context, bool fill, PsPathCallback pathCallback);
  // Fill and stroke of one path: the fill colour and the fill callback, then the current colour
  // and the stroke callback, with the path's paintRole telling the receiver that both come; the
  // path is cleared after both.
  void PaintFillAndStroke(CDW_PostscriptVM_Context& context);

  // `fill` picks the Illustrator fill colour, otherwise the current colour.
  void SetGray(double level, bool fill);
  double GetGray(bool fill) const;
  void SetRgb(double red, double green, double blue, bool fill);
  void GetRgb(double& red, double& green, double& blue, bool fill) const;
  void SetHsb(double hue, double saturation, double brightness, bool fill);
  void GetHsb(double& hue, double& saturation, double& brightness, bool fill) const;
  void SetCmyk(double c, double m, double y, double k, bool fill);
  void GetCmyk(double& c, double& m, double& y, double& k, bool fill) const;

  static std::int32_t ComponentCount(const std::string& family);
  std::string ColorSpaceFamily() const;
  // Rebuilds the colour-space array from a family name and the current colour.
  void SetColorSpaceByName(const std::string& family);
  // Takes the elements of a program's colour-space array; an empty array changes nothing.
  void SetColorSpaceFromArray(CDW_PostscriptVM_Object_Array* array);
  // A new array holding the current colour as components of the current family.
  CDW_PostscriptVM_Object_Array* CurrentColorArray() const;
  // Sets the current colour from components of the current family.
  void ApplyColorComponents(const CDW_PostscriptVM_Object_Array* components);

 protected:
  ~CDW_PostscriptVM_Object_GState() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;

 private:
  double* Channels(bool fill) { return fill ? fillColor : color; }
  const double* Channels(bool fill) const { return fill ? fillColor : color; }
  bool Map(double x, double y, double& deviceX, double& deviceY) const;
  bool ContinueAfterClose();
};

// An image element: embedded PNG data when there is some, otherwise a file reference.
#pragma once

#include <memory>
#include <string>

#include "base/svgtk/CDW_SvgObj.h"
#include "base/svgtk/CDW_SvgTransform.h"

class CDW_Image;

namespace svgtk {

class CDW_SvgImage : public CDW_SvgObj {
 public:
  ~CDW_SvgImage() override;

  // Encodes the image as PNG to embed it; width and height become its pixel size. False, with no
  // data kept, when encoding fails (the href is written then).
  bool SetImage(const CDW_Image& image);
  void SetPosition(double newX, double newY) { x = newX, y = newY; }
  void SetTransform(CDW_SvgTransform* newTransform);  // takes ownership
  void SetClipPath(CDW_SvgClipPath* newClipPath) override { clipPath = newClipPath; }

  void Write(CDW_SvgFile& file) override;

  double x = 0, y = 0;
  double width = 100, height = 100;
  std::string href;
  unsigned char* pngData = nullptr;  // owned, new[]
  int pngLength = 0;
  CDW_SvgTransform* transform = nullptr;  // owned
  CDW_SvgClipPath* clipPath = nullptr;    // not owned
};

}  // namespace svgtk

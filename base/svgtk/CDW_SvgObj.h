// Base of every object the SVG writer streams into a file. Objects are written once, in the
// order they are handed to CDW_SvgFile; no document tree is kept. One file and its objects per
// thread.
#pragma once

namespace svgtk {

class CDW_SvgFile;
class CDW_SvgClipPath;

class CDW_SvgObj {
 public:
  CDW_SvgObj() = default;
  CDW_SvgObj(const CDW_SvgObj&) = delete;
  CDW_SvgObj& operator=(const CDW_SvgObj&) = delete;
  virtual ~CDW_SvgObj() = default;

  // Gives the object a clip path (not owned); objects that cannot be clipped ignore it.
  virtual void SetClipPath(CDW_SvgClipPath* clipPath) { (void)clipPath; }
  // Writes the object's markup into the open file.
  virtual void Write(CDW_SvgFile& file) { (void)file; }
};

}  // namespace svgtk

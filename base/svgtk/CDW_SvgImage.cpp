/*
 * Writes an image element that carries its picture inline as base64 PNG or else refers to a file.
 * SetImage encodes the PNG ahead of time and keeps the bytes; Write turns them into base64 on each
 * call and falls back to href when there are none or the encoding fails.
 */
#include "base/svgtk/CDW_SvgImage.h"

#include <climits>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "base/svgtk/CDW_SvgClipPath.h"
#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

namespace {

void WriteImageAttribute(CDW_SvgFile& file, const char* name, double value) {
  file.WriteText(" ").WriteText(name).WriteText("=\"").WriteDouble(value).WriteText("\"");
}

}  // namespace

CDW_SvgImage::~CDW_SvgImage() {
  delete[] pngData;
  delete transform;
}

bool CDW_SvgImage::SetImage(const CDW_Image& image) {
  // The old data goes first, so a failed call leaves no picture behind, though width and height
  // have already changed.
  delete[] pngData;
  pngData = nullptr;
  pngLength = 0;
  width = image.GetWidth();
  height = image.GetHeight();
  std::size_t length = 0;
  unsigned char* data = EncodePng(image, length);
  if (data == nullptr || length == 0 || length > static_cast<std::size_t>(INT_MAX / 2)) {
    delete[] data;  // base64 of the data must still fit the encoder's int lengths
    return false;
  }
  pngData = data;
  pngLength = static_cast<int>(length);
  return true;
}

void CDW_SvgImage::SetTransform(CDW_SvgTransform* newTransform) {
  // Handing in the current transform again must not delete it, because the pointer stays in use.
  if (newTransform != transform) delete transform;
  transform = newTransform;
}

void CDW_SvgImage::Write(CDW_SvgFile& file) {
  file.WriteText("<image ");
  if (clipPath != nullptr) {
    file.WriteText("clip-path=\"url(#");
    file.WriteEscaped(clipPath->id);
    file.WriteText(")\"");
  }
  WriteImageAttribute(file, "x", x);
  WriteImageAttribute(file, "y", y);
  WriteImageAttribute(file, "width", width);
  WriteImageAttribute(file, "height", height);
  file.WriteText(" preserveAspectRatio=\"none\" ");
  if (transform != nullptr) transform->Write(file);
  file.WriteText(" xlink:href=\"");
  CDW_Base64 encoder;
  if (pngData != nullptr && pngLength > 0 && encoder.Encode(pngData, pngLength)) {
    file.WriteText("data:image/png;base64,");
    const char* text = reinterpret_cast<const char*>(encoder.GetData());
    // The string copy supplies the terminator WriteText relies on, since the encoder's output is
    // measured by GetLength.
    file.WriteText(std::string(text, static_cast<std::size_t>(encoder.GetLength())).c_str());
  } else {
    file.WriteEscaped(href);
  }
  file.WriteText("\"/>\n");
}

}  // namespace svgtk

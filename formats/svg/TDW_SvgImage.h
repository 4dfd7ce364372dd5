// The picture of an SVG `image` element: a "data:image/png|jpeg|gif;base64," URI or a "file://"
// reference, decoded the first time the element is drawn into straight (not premultiplied) RGBA.
//
// "file:///p" is the absolute path p and "file://name" a path relative to the SVG file's folder
// (given by the caller; never the process's current directory); both are percent-decoded. Only
// regular files of at most kMaxSvgImageFileBytes are read, and only PNG, JPEG and GIF pictures
// within the image limits are decoded; pictures of more than kMaxSvgPicturePixels are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/svg/SvgStatus.h"
#include "formats/svg/SvgValues.h"

namespace dwsvgparser {

inline constexpr std::size_t kMaxSvgImageFileBytes = std::size_t{256} << 20;
// Placing a picture keeps about four copies of its pixels (decoded, placed, encoded, thumbnail),
// once for each element that draws it, so a picture beyond this (8192 x 8192, above the photos of
// today's cameras) is not placed: a few bytes of GIF or PNG can declare a canvas of the whole image
// limit.
inline constexpr std::uint64_t kMaxSvgPicturePixels = std::uint64_t{1} << 26;

struct TDW_SvgImage {
  std::string href;
  std::unique_ptr<std::uint8_t[]> pixels;  // red, green, blue, alpha; null until decoded
  unsigned pixel_width = 0;
  unsigned pixel_height = 0;
  TDW_SvgLength x{0.0, SvgLengthUnit::Px, SvgOrientation::Horizontal};
  TDW_SvgLength y{0.0, SvgLengthUnit::Px, SvgOrientation::Vertical};
  TDW_SvgLength width{0.0, SvgLengthUnit::Px, SvgOrientation::Horizontal};
  TDW_SvgLength height{0.0, SvgLengthUnit::Px, SvgOrientation::Vertical};
  // Set by the first LoadImage, with its result.
  bool load_tried = false;
  SvgStatus load_status = Success;

  TDW_SvgImage() = default;
  // A copy (for `use`) has the reference and the lengths, never the pixels.
  TDW_SvgImage(const TDW_SvgImage& other);
  TDW_SvgImage& operator=(const TDW_SvgImage&) = delete;
};

// x, y, width, height (default 0) and the reference (xlink:href, else href). ParseError, reference
// not kept, for a negative width or height.
SvgStatus ReadImage(TDW_SvgImage& image, const TDW_SvgAttributes& attributes);

// Decodes the picture once; later calls give the first result at once. Statuses: ParseError for a
// malformed or unsupported reference, undecodable data, a GIF that fails, or a picture of more
// than kMaxSvgPicturePixels; ImageNotPng for embedded PNG data that does not decode; FileNotFound
// for a file that cannot be opened, is no regular file or is too large; ImageNotJpeg / ParseError
// from the JPEG decoder.
// baseFolder: the SVG file's folder ("" when there is none: relative references fail).
SvgStatus LoadImage(TDW_SvgImage& image, std::string_view baseFolder);

// JPEG (grey, RGB or CMYK through its embedded profile) to straight RGBA. ImageNotJpeg when the
// data do not start with a JPEG start-of-image marker, ParseError for any other failure.
SvgStatus DecodeJpegMemory(const std::uint8_t* data, std::size_t size, std::unique_ptr<std::uint8_t[]>& pixels,
                           unsigned& width, unsigned& height);
// The same for a file; FileNotFound when it cannot be read.
SvgStatus DecodeJpegFile(const char* path, std::unique_ptr<std::uint8_t[]>& pixels, unsigned& width,
                         unsigned& height);

}  // namespace dwsvgparser

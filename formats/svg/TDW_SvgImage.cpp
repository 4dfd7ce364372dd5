/*
 * Turns the picture reference of an SVG image element into straight RGBA pixels, four bytes each.
 * ReadImage takes placement and href from the attributes and decodes nothing; a later LoadImage
 * reads base64 data or a file, picks a PNG, JPEG or GIF decoder and keeps both pixels and status
 * in the image. A data reference picks its decoder by the declared type, a file by its first
 * bytes. JPEG and GIF go through CDW_Image and SvgImageTakeRgba, while PNG is written by libpng
 * directly. The JPEG entry points can also be called on their own, without a TDW_SvgImage.
 */
#include "formats/svg/TDW_SvgImage.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/ImageLimits.h"
#include "base/image/TDW_GifDecoder.h"

namespace dwsvgparser {

namespace {

// Deflate cannot compress better than about 1032 to 1: a header claiming more pixels than that
// from the data present is refused before its buffer is allocated.
constexpr std::uint64_t kSvgImageMaxDeflateRatio = 1032;

// Only text is folded, and only its ASCII letters, so prefix must be given in lower case:
// "PNG;Base64," matches "png;base64,", but a prefix holding a capital could never match.
bool SvgImageStartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The size test comes first because png_sig_cmp reads all eight signature bytes; it answers 0 for
// a match.
bool SvgImageIsPng(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}
bool SvgImageIsJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}
// The four bytes shared by the GIF87a and GIF89a headers.
bool SvgImageIsGif(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && std::memcmp(data, "GIF8", 4) == 0;
}

// PNG to straight 8-bit RGBA (palette, grey, 16-bit and transparency chunks expanded).
bool SvgImageDecodePng(const std::uint8_t* data, std::size_t size, std::unique_ptr<std::uint8_t[]>& pixels,
                       unsigned& width, unsigned& height) {
  png_image image;
  // libpng requires a cleared structure with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // 16-bit samples without gamma information are sRGB like 8-bit ones, not linear.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_RGBA;
  // Computed in 64 bits because width and height are 32-bit: 65536 by 65536 would wrap to 0 before
  // the checks below see it.
  const std::uint64_t bytes = std::uint64_t{image.width} * image.height * 4;
  if (!IsImageSizeAllowed(image.width, image.height, 32) || bytes / kSvgImageMaxDeflateRatio > size + 64) {
    png_image_free(&image);
    return false;
  }
  // A failed allocation gives null instead of throwing, so the libpng state can be freed and the
  // picture reported as undecodable.
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bytes]);
  if (!buffer) {
    png_image_free(&image);
    return false;
  }
  // Row stride 0 means tightly packed rows, width * 4 bytes each, which is the size the buffer was
  // given. No background is needed since the output format keeps alpha.
  if (!png_image_finish_read(&image, nullptr, buffer.get(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // Frees libpng's internal state only; the width and height fields stay readable below.
  png_image_free(&image);
  pixels = std::move(buffer);
  width = image.width;
  height = image.height;
  return true;
}

// A decoded 24- or 32-bit straight image as RGBA bytes.
bool SvgImageTakeRgba(CDW_Image& picture, std::unique_ptr<std::uint8_t[]>& pixels, unsigned& width,
                      unsigned& height) {
  const int depth = picture.GetBitsPerPixel();
  if (picture.GetPixels() == nullptr || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return false;
  if (depth != 24 && depth != 32) return false;
  const std::size_t count = static_cast<std::size_t>(picture.GetWidth()) * static_cast<std::size_t>(picture.GetHeight());
  // Straight 32-bit pixels are taken over without a copy, so picture no longer owns them
  // afterwards. Premultiplied ones need a converted copy, because callers expect colour that is
  // not scaled by alpha.
  if (depth == 32 && !picture.IsPremultiplied()) {
    pixels.reset(picture.DetachPixels());
  } else if (depth == 32) {
    pixels.reset(picture.CopyUnpremultiplied());
    if (!pixels) return false;
  } else {
    std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[count * 4]);
    if (!out) return false;
    const std::uint8_t* in = picture.GetPixels();
    // Three bytes in, four out, with opaque alpha: pixel 2 is read from bytes 6 to 8 and written
    // to bytes 8 to 11.
    for (std::size_t i = 0; i < count; ++i) {
      out[i * 4] = in[i * 3];
      out[i * 4 + 1] = in[i * 3 + 1];
      out[i * 4 + 2] = in[i * 3 + 2];
      out[i * 4 + 3] = 255;
    }
    pixels = std::move(out);
  }
  width = static_cast<unsigned>(picture.GetWidth());
  height = static_cast<unsigned>(picture.GetHeight());
  return true;
}

// Returns -1 for a character that is no hex digit, which the percent decoder uses to tell an
// escape from a plain "%".
int SvgImageHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; false for an escaped NUL (no path holds one).
bool SvgImagePercentDecode(std::string_view text, std::string& out) {
  out.clear();
  // "%20" becomes 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is kept as it
  // stands, and a decoded character is not decoded again: "%2541" gives "%41".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && SvgImageHexValue(text[i + 1]) >= 0 &&
        SvgImageHexValue(text[i + 2]) >= 0) {
      const char c = static_cast<char>(SvgImageHexValue(text[i + 1]) * 16 + SvgImageHexValue(text[i + 2]));
      if (c == '\0') return false;
      out += c;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return true;
}

// The whole of a regular file of at most kMaxSvgImageFileBytes; false otherwise.
bool SvgImageReadFile(const char* path, std::vector<std::uint8_t>& data) {
  // Non-blocking, so that a FIFO or device named by a hostile file cannot stall the import.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // Asked of the open descriptor rather than the path, so type and size belong to the very file
  // that is read. The sign is tested before the cast, which would turn a negative size into a huge
  // one.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<std::uint64_t>(info.st_size) <= kMaxSvgImageFileBytes;
  if (ok) {
    data.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated from where
    // it stopped.
    while (done < data.size()) {
      const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // Drops the zero-filled tail when the file turned out shorter than fstat said.
    data.resize(done);
  }
  ::close(fd);
  return ok;
}

// Asks the decoder for 32 bits per pixel, one of the two depths SvgImageTakeRgba accepts.
SvgStatus SvgImageDecodeGif(const std::uint8_t* data, std::size_t size, TDW_SvgImage& image) {
  CDW_Image picture;
  if (!DecodeGifMemory(data, size, picture, 32)) return ParseError;
  return SvgImageTakeRgba(picture, image.pixels, image.pixel_width, image.pixel_height) ? Success : ParseError;
}

// A picture file, chosen by its first bytes.
SvgStatus SvgImageDecodeFileData(const std::vector<std::uint8_t>& data, TDW_SvgImage& image) {
  // An empty file may give a null pointer here; each signature test checks the size before
  // touching the bytes, so it ends in ParseError.
  const std::uint8_t* bytes = data.data();
  const std::size_t size = data.size();
  if (SvgImageIsPng(bytes, size)) {
    return SvgImageDecodePng(bytes, size, image.pixels, image.pixel_width, image.pixel_height) ? Success
                                                                                               : ParseError;
  }
  if (SvgImageIsJpeg(bytes, size)) {
    return DecodeJpegMemory(bytes, size, image.pixels, image.pixel_width, image.pixel_height);
  }
  if (SvgImageIsGif(bytes, size)) return SvgImageDecodeGif(bytes, size, image);
  return ParseError;
}

// rest is what follows "data:image/". The declared type alone picks the decoder, so PNG bytes
// labelled "jpeg" fail with ImageNotJpeg and are not tried as PNG.
SvgStatus SvgImageLoadData(std::string_view rest, TDW_SvgImage& image) {
  enum class Kind { Png, Jpeg, Gif };
  Kind kind;
  if (SvgImageStartsWithNoCase(rest, "png;base64,")) {
    kind = Kind::Png;
    rest.remove_prefix(11);
  } else if (SvgImageStartsWithNoCase(rest, "jpeg;base64,")) {
    kind = Kind::Jpeg;
    rest.remove_prefix(12);
  } else if (SvgImageStartsWithNoCase(rest, "gif;base64,")) {
    kind = Kind::Gif;
    rest.remove_prefix(11);
  } else {
    return ParseError;
  }
  // The decoder takes the length as an int; a longer text would be cut by the cast below.
  if (rest.size() > static_cast<std::size_t>(INT_MAX)) return ParseError;
  CDW_Base64 decoder;
  int length = 0;
  std::unique_ptr<char[]> decoded(decoder.DecodeBase64Block(rest.data(), static_cast<int>(rest.size()), &length));
  if (!decoded || length <= 0) return ParseError;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(decoded.get());
  const auto size = static_cast<std::size_t>(length);
  switch (kind) {
    case Kind::Png:
      return SvgImageDecodePng(bytes, size, image.pixels, image.pixel_width, image.pixel_height) ? Success
                                                                                                 : ImageNotPng;
    case Kind::Jpeg:
      return DecodeJpegMemory(bytes, size, image.pixels, image.pixel_width, image.pixel_height);
    case Kind::Gif:
      return SvgImageDecodeGif(bytes, size, image);
  }
  return ParseError;
}

SvgStatus SvgImageLoadFile(std::string_view rest, std::string_view baseFolder, TDW_SvgImage& image) {
  std::string path;
  if (!SvgImagePercentDecode(rest, path) || path.empty()) return FileNotFound;
  if (path[0] != '/') {
    // Relative to the SVG file's folder; without one there is nothing to resolve against.
    if (baseFolder.empty()) return FileNotFound;
    std::string full(baseFolder);
    if (full.back() != '/') full += '/';
    path = full + path;
  }
  std::vector<std::uint8_t> data;
  if (!SvgImageReadFile(path.c_str(), data)) return FileNotFound;
  return SvgImageDecodeFileData(data, image);
}

}  // namespace

// Copies the reference and placement only. The pixels have a single owner and stay with other, and
// its load result is not taken over either.
TDW_SvgImage::TDW_SvgImage(const TDW_SvgImage& other)
    : href(other.href), x(other.x), y(other.y), width(other.width), height(other.height) {}

// The statuses of the length readers are ignored on purpose of the defaults: an absent or
// malformed length reads as 0. A negative width or height answers ParseError before href is
// touched.
SvgStatus ReadImage(TDW_SvgImage& image, const TDW_SvgAttributes& attributes) {
  GetAttributeLength(attributes, "x", "0", SvgOrientation::Horizontal, image.x);
  GetAttributeLength(attributes, "y", "0", SvgOrientation::Vertical, image.y);
  GetAttributeLength(attributes, "width", "0", SvgOrientation::Horizontal, image.width);
  GetAttributeLength(attributes, "height", "0", SvgOrientation::Vertical, image.height);
  if (image.width.value < 0 || image.height.value < 0) return ParseError;
  const char* href = attributes.FindHref();
  image.href = href != nullptr ? href : "";
  return Success;
}

// Works once per image: the first outcome, failure included, is stored and returned by later
// calls, so changing href or baseFolder afterwards has no effect.
SvgStatus LoadImage(TDW_SvgImage& image, std::string_view baseFolder) {
  if (image.load_tried) return image.load_status;
  image.load_tried = true;
  image.pixels.reset();
  image.pixel_width = 0;
  image.pixel_height = 0;
  const std::string_view href(image.href);
  // Stands for an href with neither prefix, such as a web address: nothing is fetched.
  SvgStatus status = ParseError;
  if (SvgImageStartsWithNoCase(href, "data:image/")) {
    status = SvgImageLoadData(href.substr(11), image);
  } else if (SvgImageStartsWithNoCase(href, "file://")) {
    status = SvgImageLoadFile(href.substr(7), baseFolder, image);
  }
  // Applied to the decoded size, so the limit holds alike for all three formats.
  if (status == Success &&
      std::uint64_t{image.pixel_width} * std::uint64_t{image.pixel_height} > kMaxSvgPicturePixels)
    status = ParseError;
  // Clears whatever a decoder left behind, so pixels and a non-zero size are only found together
  // with Success.
  if (status != Success) {
    image.pixels.reset();
    image.pixel_width = 0;
    image.pixel_height = 0;
  }
  image.load_status = status;
  return status;
}

// ImageNotJpeg means the bytes lack the JPEG start marker; ParseError means they have it but could
// not be decoded or converted.
SvgStatus DecodeJpegMemory(const std::uint8_t* data, std::size_t size, std::unique_ptr<std::uint8_t[]>& pixels,
                           unsigned& width, unsigned& height) {
  if (data == nullptr || !SvgImageIsJpeg(data, size)) return ImageNotJpeg;
  CDW_ImageJpg picture;
  if (!picture.DecodeFromMemory(data, size)) return ParseError;
  return SvgImageTakeRgba(picture, pixels, width, height) ? Success : ParseError;
}

// A null path, an unreadable file and one over the size limit all answer FileNotFound; the other
// statuses come from DecodeJpegMemory.
SvgStatus DecodeJpegFile(const char* path, std::unique_ptr<std::uint8_t[]>& pixels, unsigned& width,
                         unsigned& height) {
  std::vector<std::uint8_t> data;
  if (path == nullptr || !SvgImageReadFile(path, data)) return FileNotFound;
  return DecodeJpegMemory(data.data(), data.size(), pixels, width, height);
}

}  // namespace dwsvgparser

// The SVG document reader: reads SVG or SVGZ text (a file through zlib's gzip reader, or text in
// memory) with expat into an element tree, then walks the tree once through the render engine
// table its client filled. It builds no design objects. One parser serves one thread; the walk
// touches no process-wide state (relative picture references resolve against the folder given).
//
// Bounds against hostile input: at most kMaxSvgBytes of (decompressed) text, kMaxElements
// elements including the copies `use` makes, kMaxCopiedPathOps path operations in those copies
// (past either a `use` stays empty), kMaxNesting open elements (deeper content is
// skipped) and kMaxUseNesting levels of `use` inside copied content (past them a `use` stays
// empty). expat keeps its entity amplification limits and loads no external entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/svg/TDW_SvgDocument.h"
#include "formats/svg/TDW_SvgRenderEngine.h"
#include "formats/svg/TDW_SvgTracedPage.h"

namespace dwsvgparser {

inline constexpr std::size_t kMaxSvgBytes = std::size_t{128} << 20;
inline constexpr std::size_t kMaxElements = 400000;
inline constexpr int kMaxNesting = 256;
inline constexpr int kMaxUseNesting = 16;
inline constexpr std::size_t kMaxCopiedPathOps = std::size_t{1} << 20;

class CDW_SvgParser {
 public:
  CDW_SvgParser() = default;
  virtual ~CDW_SvgParser() = default;
  CDW_SvgParser(const CDW_SvgParser&) = delete;
  CDW_SvgParser& operator=(const CDW_SvgParser&) = delete;

  // Reads the whole stream (plain or gzip-compressed SVG), closes it, and renders the document
  // when it has a root. 1 when a document was made (whatever it held), 0 for a null stream or a
  // document past the bounds above.
  int ParseFile(std::FILE* stream);
  // As ParseFile for SVG text held in memory (not compressed).
  int ParseMemory(const char* text, std::size_t length);
  // Builds the element tree of a traced page (svg > g > path) from its parts, reads the
  // attributes as a parsed document's, and renders it: what ParseMemory does for the page's text.
  // Operations whose arguments do not match them (or are not finite) leave the path empty.
  // Always 1.
  int ParseTracedPage(TDW_SvgTracedPage page);
  // Reads the stream as ParseFile does without rendering, closes it and frees the document:
  // 1 for any readable stream, 0 for null.
  int ProbeFile(std::FILE* stream);

  // The root's width and height lengths; without a root both are 0 px.
  void GetRootSize(TDW_SvgLength& width, TDW_SvgLength& height) const;
  // The root's view box; false (out unchanged) without a root.
  bool GetRootViewBox(TDW_SvgViewBox& out) const;
  // The root's "kolt:dpi", 0 when absent or without a root.
  double GetRootDpi() const;
  // Whether the root's preserveAspectRatio is "none".
  bool GetRootAspectNone() const;

  // Folder that relative picture references are read from; set before parsing.
  void SetBaseFolder(const std::string& folder) { baseFolder_ = folder; }

  // The document of the last parse (null before one); stays until the next parse, without the
  // drawn leaves a render has freed.
  const TDW_SvgDocument* GetDocument() const { return document_.get(); }
  // Whether the last parse answered 0 because the text passed the bounds above (its size or
  // its element count), not because it could not be read.
  bool WasPastBounds() const { return pastBounds_; }

  TDW_SvgRenderEngine engine;

 private:
  bool ReadStream(std::FILE* stream);
  void Render();

  std::unique_ptr<TDW_SvgDocument> document_;
  std::string baseFolder_;
  bool pastBounds_ = false;
};

}  // namespace dwsvgparser

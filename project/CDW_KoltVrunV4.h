// CDW_KoltVrunV4: the current project format (".vrun4", also written for ".sstate"). The root
// element koltwerk holds the project notes, a base64 PNG preview, the help and the data element
// kolt4_data with the mat settings, the pages and their object trees.
//
// Read never changes the open document unless the whole file was read: the file is read into
// pages of its own and moved into the document at the end. Write writes a temporary file beside
// the target and renames it over the target only when everything was written.
//
// The undo history constructs one with layout variant -1, sets document, WriteOptions() (3) or
// ReadOptions() and calls WritePage / ReadPage / WriteObject / ReadObject / ReadObjectByKind and
// the attribute operations directly. One object per read, write or snapshot; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/CDW_KoltVrun.h"
#include "project/VrunDataElement.h"
#include "project/VrunImageElement.h"

struct TDW_Matrix3x3;
struct TDW_VrunTextForm;
class CDW_KoltProjectNotes;
class CDW_KoltObjectImage;
class TDW_KoltTiling;

class CDW_KoltVrunV4 : public CDW_KoltVrun {
 public:
  // Root element values this writer writes.
  static constexpr std::int32_t kVersionMajor = 1;
  static constexpr std::int32_t kVersionMinor = 11;
  // Deepest nesting of object elements the reader accepts.
  static constexpr std::int32_t kMaxObjectDepth = 64;

  // A negative layout variant becomes 1.
  explicit CDW_KoltVrunV4(std::int32_t layoutVariant = -1);
  ~CDW_KoltVrunV4() override;

  bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags) override;
  bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) override;

  void WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) override;
  bool ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) override;
  void WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) override;
  bool ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) override;
  void WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) override;
  bool ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) override;
  void WriteData(TDW_KoltDocument* document, CDW_XmlWriter& writer) override;
  bool ReadData(TDW_KoltDocument* document, const CDW_XmlNode& element) override;
  bool ReadPages(TDW_KoltDocument* document, const CDW_XmlNode& element) override;

  void WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  // What WritePage writes before the page's objects (up to the open "<objects>") and after them.
  void WritePageHead(TDW_KoltPage* page, CDW_XmlWriter& writer);
  void WritePageTail(CDW_XmlWriter& writer);
  void WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  bool ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) override;
  bool ReadSelection(TDW_KoltPage* page, const CDW_XmlNode& element) override;
  bool ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) override;

  bool ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) override;
  CDW_KoltObject* ReadObjectByKind(const char* elementName, const CDW_XmlNode& element) override;
  void WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;

  // The image element (kind 13). A project write embeds the working file; a snapshot write
  // (kVrunWriteSnapshot) names the working files and keeps a copy that outlives them. Reads
  // outside Read are snapshot reads: only they take file paths, and only inside the assets folder.
  void WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  bool ReadImageLegacy(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // The lattice element: the object's TDW_LatticeSettings, written only when it has them.
  void WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadLattice(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  // The other effect elements and the gradient fill (VrunEffectElements.h).
  void WriteRhinestone(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadRhinestone(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  void WriteLineFill(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadLineFill(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  void WritePierce(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPierce(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  void WriteGradientFill(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadGradientFill(CDW_KoltGradient* gradient, const CDW_XmlNode& element) override;
  void WritePatternFill(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPatternFill(TDW_ObjectRecord* record, const CDW_XmlNode& element) override;
  bool ReadPatternFillLegacy(TDW_ObjectRecord* record, const CDW_XmlNode& element) override;

  // Text elements (group_text and its layout forms) with their glyph elements, through the text
  // library's TDW_TextElementServices. A damaged glyph is dropped (read status 1); a text other
  // than a text on a path that keeps no glyph is dropped too, unless kVrunReadKeepEmptyText.
  void WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) override;
  bool ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) override;
  bool ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) override;
  bool ReadGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element);
  bool ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) override;
  // The element names of texts and of a free-standing glyph.
  static bool IsTextElementName(const std::string& name);
  // A new text or glyph read from its element, or null (skipped, read status 1).
  CDW_KoltObject* ReadTextElement(const std::string& name, const CDW_XmlNode& element);
  // What this format's text and glyph elements hold (the current form of VrunTextElements.h).
  static const TDW_VrunTextForm& TextForm();

  void WriteObjectAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObjectAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                            const CDW_XmlAttributes& attributes) override;
  void WriteLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadLayerAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                           const CDW_XmlAttributes& attributes) override;

  void WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  bool ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) override;

  // ---- operations of this format -------------------------------------------------------------
  // The page's tiles element and one tile of it (VrunTiles.h).
  bool ReadTiles(TDW_KoltPage* page, const CDW_XmlNode& element);
  void WriteTiles(TDW_KoltPage* page, CDW_XmlWriter& writer);
  bool ReadTile(TDW_KoltTiling& tiling, const CDW_XmlNode& element);
  // The four effect elements of an object, in file order (a text group carries these alone).
  void WriteEffects(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // Reads an effect or fill child (rhinestone, lattice, linefill, pierce, pattern_fill,
  // gradient_fill) into the object; false when name is none of them.
  bool ReadEffectOrFill(CDW_KoltObject* object, const std::string& name, const CDW_XmlNode& element);
  void WriteFolder(CDW_KoltObject* folder, CDW_XmlWriter& writer);
  bool ReadFolder(CDW_KoltObject* folder, const CDW_XmlNode& element);
  // The nine attributes a..i of a transform element into a free-standing matrix.
  static bool ReadMatrix(TDW_Matrix3x3& matrix, const CDW_XmlNode& element);
  // Builds one contour of object's path list from a pts text; false (read status 1) for a
  // malformed text, keeping the nodes read before the fault.
  bool ParsePathPoints(CDW_KoltObject* object, const char* text, std::uint32_t emx, std::uint32_t contourNumber,
                       std::uint32_t contourMask);

  // Coordinate masks: each contour's offsets and each pair's offsets keep to these bits.
  static constexpr std::uint32_t kMaskContourX = 0x3F0;  // M1
  static constexpr std::uint32_t kMaskContourY = 0x1F8;  // M2
  static constexpr std::uint32_t kMaskPair = 0x0FC;      // M3
  static void ContourOffsets(std::uint32_t emx, std::uint32_t contourNumber, std::uint32_t contourMask,
                             double& x0, double& y0);
  static void PairOffsets(std::uint32_t emx, std::uint32_t contourMask, std::uint32_t pairNumber, double& dx,
                          double& dy);

  // Largest embedded picture, in bytes (the base64 text is 4/3 of it). A larger one reads as the
  // blank picture, marked damaged; Write refuses to save one (kStatusRefused, file untouched).
  static constexpr std::int64_t kMaxEmbeddedImageBytes = kVrunMaxEmbeddedBytes;
  // Largest project file Read opens, in bytes.
  static constexpr std::int64_t kMaxProjectFileBytes = std::int64_t{1} << 30;
  // Largest image resolution accepted, in pixels per inch.
  static constexpr std::int32_t kMaxImageResolution = kVrunMaxImageResolution;

  // Largest object id honoured from a file; larger ones (and ids of 0 or less) get fresh ids.
  static constexpr std::int32_t kMaxFileObjectId = kVrunMaxFileObjectId;

 private:
  bool ReadObjectChildren(CDW_KoltObject* object, const CDW_XmlNode& element, bool acceptObjects);
  void WriteEffectsAndFills(CDW_KoltObject* object, CDW_XmlWriter& writer);
  CDW_KoltObject* ReadImageElement(const CDW_XmlNode& element);
  void WriteStartTag(const char* name, CDW_KoltObject* object, CDW_XmlWriter& writer);

  std::string importSuffix_;
  // Set by Read: the elements come from a project file, not from this program's own snapshots.
  bool fileRead_ = false;
  // Notes read before the data element, given to the document when the data was read.
  const CDW_KoltProjectNotes* pendingNotes_ = nullptr;
};

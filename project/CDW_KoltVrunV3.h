// CDW_KoltVrunV3: the version-3 project format (".vrun3", and files whose extension no generation
// claims). It reads two layouts of the data element and keeps the one met in the layout variant:
// 0 the version-2 layout (kolt2_data, pages holding layers; CDW_KoltVrunV2Layout), 1 the
// version-3 layout (kolt3_data, the version-4 object tree without line fills and pierces). It
// always writes the version-3 layout.
//
// The operations of the base that have a version-3-layout counterpart look at the variant: at 1
// they hand the call to the operation with the suffix 3, at 0 to the version-2 layout. Publishing
// constructs one with variant 1 and calls WriteObject, or with the variant an item names and calls
// ReadShape / ReadGroup / ReadFolder on a new object. One object per read or write; one thread.
#pragma once

#include <cstdint>
#include <string>

#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunTextElements.h"

class CDW_KoltProjectNotes;
class TDW_KoltTiling;

class CDW_KoltVrunV3 : public CDW_KoltVrunV2Layout {
 public:
  // A negative layout variant becomes 1.
  explicit CDW_KoltVrunV3(std::int32_t layoutVariant = -1);
  ~CDW_KoltVrunV3() override;

  // Whole files. Read takes the variant from the data element it meets (kolt2_data 0, kolt3_data
  // 1); a project root without either is an error (kStatusNoData), the document untouched.
  bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags) override;
  bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) override;

  // Document level: notes, help and font as in version 4; a font whose name is not installed
  // keeps the name the record has (no fallback font).
  void WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) override;
  bool ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) override;
  void WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) override;
  bool ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) override;
  void WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) override;
  bool ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) override;
  // The version-2 layout's data element and pages (variant 0): the same mat, tool and page
  // placement as the version-3 layout, pages holding layers.
  bool ReadData(TDW_KoltDocument* document, const CDW_XmlNode& element) override;
  bool ReadPages(TDW_KoltDocument* document, const CDW_XmlNode& element) override;
  // Always the version-3 layout.
  void WriteData(TDW_KoltDocument* document, CDW_XmlWriter& writer) override;
  void WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  bool ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) override;
  void WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  bool ReadSelection(TDW_KoltPage* page, const CDW_XmlNode& element) override;

  // Objects: by the layout variant.
  bool ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) override;
  // The class the element name selects (group_text_arch is a plain shape here), read through
  // ReadObject; null for names that are no object and for a read that failed.
  CDW_KoltObject* ReadObjectByKind(const char* elementName, const CDW_XmlNode& element) override;
  void WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) override;
  bool ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) override;
  bool ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) override;
  void WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // The outline child: path_list at variant 1, outlines at 0.
  void WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  bool ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) override;

  // ---- the version-3 layout ------------------------------------------------------------------
  virtual void WriteData3(TDW_KoltDocument* document, CDW_XmlWriter& writer);
  virtual bool ReadData3(TDW_KoltDocument* document, const CDW_XmlNode& element);
  virtual bool ReadPages3(TDW_KoltDocument* document, const CDW_XmlNode& element);
  virtual void WritePage3(TDW_KoltPage* page, CDW_XmlWriter& writer);
  virtual bool ReadPage3(TDW_KoltPage* page, const CDW_XmlNode& element);
  // The page's tiling, as version 4 writes and reads it (both layouts).
  virtual bool ReadTiles(TDW_KoltPage* page, const CDW_XmlNode& element);
  virtual void WriteTiles(TDW_KoltPage* page, CDW_XmlWriter& writer);
  virtual bool ReadTile(TDW_KoltTiling& tiling, const CDW_XmlNode& element);
  virtual bool ReadChildObjects3(CDW_KoltObject* parent, const CDW_XmlNode& element);

  virtual void WriteObject3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadObject3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteObjectElement3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadObjectElement3(CDW_KoltObject* object, const CDW_XmlNode& element);
  // "<root >", the root's transform, its children through WriteObject, "</root>"; nothing reads
  // it back.
  virtual void WriteRoot(CDW_KoltObject* root, CDW_XmlWriter& writer);
  virtual void WriteGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadGroup3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteFolder(CDW_KoltObject* folder, CDW_XmlWriter& writer);
  virtual bool ReadFolder(CDW_KoltObject* folder, const CDW_XmlNode& element);
  virtual void WriteVectorShape3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // False (the shape is dropped) for a path_list without any child element.
  virtual bool ReadShape3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteGlyph3(CDW_KoltObject* glyph, CDW_XmlWriter& writer);
  virtual bool ReadGlyph3(CDW_KoltObject* glyph, const CDW_XmlNode& element);
  virtual bool ReadGlyphPathTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element);
  virtual bool ReadHiliteBox3(CDW_KoltObject* box, const CDW_XmlNode& element);
  virtual void WriteTextGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadTextGroup3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WritePathGroup3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // False (the group path is dropped whole) when a member element yields no object.
  virtual bool ReadPathGroup3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteImage3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadImage3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WritePathList3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // The version-4 path_list; false when the element has no child element at all. "Z" closes a
  // contour only when its ends meet; a malformed point text stops without a damage mark.
  virtual bool ReadPathList3(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual bool ReadPath3(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx);
  virtual bool ParsePathPoints3(CDW_KoltObject* object, const char* text, std::uint32_t emx,
                                std::uint32_t contourNumber, std::uint32_t contourMask);

  // Tool names of the version-3 layout by tool code (null: no name), and their count.
  static const char* const* ToolNames3(int& count);

 private:
  // transform, path_list, rhinestone, lattice, pattern_fill, gradient_fill.
  void WriteEffectsAndFills3(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // The children of shape, object and object_group elements.
  bool ReadLeafElement3(CDW_KoltObject* object, const CDW_XmlNode& element, bool acceptObjects);
  // A page of either layout: id, name, colour, selection, tiles and its objects (from layers when
  // layered, else from objects).
  bool ReadPageContent(TDW_KoltPage* page, const CDW_XmlNode& element, bool layered);
  TDW_VrunTextForm TextForm3();

  std::string importSuffix_;
  // Notes read before the data element, given to the document when the data was read.
  const CDW_KoltProjectNotes* pendingNotes_ = nullptr;
};

// CDW_KoltVrunV2: the ".vrun2" project format. It reads the data element in two layouts: kolt_data
// in the version-2 layout, and kolt2_data in the early layout of the version-2 product (a mat size
// or a mat in units, pages whose layers hold the objects). It saves in the early layout, which the
// version-2 product reads: every visible object's outline becomes a shape in a layer of its own
// (see Version2PageForm.h); GetWriteWarning says what became plain outlines.
//
// Read never changes the open document unless the whole file was read. Write writes a temporary
// file beside the target and renames it over the target only when everything was written. One
// object per read or write; one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/CDW_KoltVrunV2Layout.h"

class CDW_KoltVrunV2 : public CDW_KoltVrunV2Layout {
 public:
  // Root element values this writer writes.
  static constexpr std::int32_t kVersionMajor = 1;
  static constexpr std::int32_t kVersionMinor = 11;

  // A negative layout variant becomes 1.
  explicit CDW_KoltVrunV2(std::int32_t layoutVariant = -1);
  ~CDW_KoltVrunV2() override;

  // False with kStatusNotXml (not readable), kStatusNoData (no data element of this generation),
  // kStatusRefused (hostile content); the document is untouched then.
  bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags) override;
  bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) override;

  void WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer) override;
  bool ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element) override;
  // title, author, email, website and notes; the other fields of the notes keep their values.
  void WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer) override;
  bool ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element) override;

  // Writes what Write stores: an optional kolt_undo, then kolt2_data in the early layout with
  // every page (only the current one with kVrunWriteCurrentPage) in the page form.
  void WriteData(TDW_KoltDocument* document, CDW_XmlWriter& writer) override;
  // kolt_data, the version-2 layout: mat in thousandths, pages with current index and selection.
  bool ReadData(TDW_KoltDocument* document, const CDW_XmlNode& element) override;
  bool ReadPages(TDW_KoltDocument* document, const CDW_XmlNode& element) override;
  // The page form of one page: page with id, name and colour, layers with a layer per object.
  void WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  void WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer) override;
  // Version-2 layout page: selection, layers and groups (in any order).
  bool ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element) override;
  bool ReadSelection(TDW_KoltPage* page, const CDW_XmlNode& element) override;

  // ---- operations of this format -------------------------------------------------------------
  // The early layout of the version-2 product.
  bool ReadEarlyData(TDW_KoltDocument* document, const CDW_XmlNode& element);
  bool ReadEarlyPages(TDW_KoltDocument* document, const CDW_XmlNode& element);
  bool ReadEarlyPage(TDW_KoltPage* page, const CDW_XmlNode& element);
  bool ReadEarlyLayers(TDW_KoltPage* page, const CDW_XmlNode& element);
  // The page's groups element: member groups that take objects the layers hold flat.
  bool ReadGroups(TDW_KoltPage* page, const CDW_XmlNode& element);

  // Set by Write when some object was stored as plain outlines (groups, text, images, fills,
  // styles or effects); empty otherwise.
  const std::string& GetWriteWarning() const { return writeWarning_; }

 private:
  // A page whose layers hold its objects; the early layout has no selection and no groups.
  bool ReadLayeredPage(TDW_KoltPage* page, const CDW_XmlNode& element, bool early);

  std::string importSuffix_;
  std::string writeWarning_;
};

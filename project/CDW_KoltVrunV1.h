// CDW_KoltVrunV1: reads first-generation project files (".vrun") into the current model. Of such a
// file only one cricut_data element is read: a legacy document of groups of glyphs and shapes,
// built in memory as legacy objects, converted into design groups of shapes on one new page,
// scaled into document units (one legacy inch becomes 56 / 0.583 = 96.0549 units) and discarded.
// The generation is never written.
//
// A read changes the open document only once the file was read whole. One object per read; one
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "project/CDW_KoltVrun.h"

class CDW_KoltVrunV1 : public CDW_KoltVrun {
 public:
  // Legacy units to document units, in both axes.
  static constexpr double kLegacyScale = 1.0 / 0.583;

  // A negative layout variant becomes 1.
  explicit CDW_KoltVrunV1(std::int32_t layoutVariant = -1);
  ~CDW_KoltVrunV1() override;

  // False with kStatusNotXml for a file that is not well-formed or has no root, and with
  // kStatusNoData when no koltwerk element of the root holds a cricut_data element; the document
  // is untouched then.
  bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags) override;
  // Version 1 is not written: false with kStatusUnsupported, and no file is created.
  bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags) override;
  // Resets the document (unless importing) and adds one page holding a group per legacy group.
  bool ReadData(TDW_KoltDocument* document, const CDW_XmlNode& element) override;

  // " (name)" with the file's name without its extension after an import; empty otherwise.
  const std::string& GetImportSuffix() const { return importSuffix_; }

 private:
  std::string importSuffix_;
};

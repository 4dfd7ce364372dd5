// A library's catalogue of files: "<name>.dat" in the program data folder with the table `files`
// (fname, path, flags, file_id, title, category, keywords, type), one row per file entry (or per
// part of a bundle), keyed by fname, path and title. The managers write it as they make entries;
// searches and store-id lookups read it back into tree entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/catalogues/TDW_KoltCatalogue.h"

class CDW_KoltFileEntryFolder;

class TDW_KoltFilesCatalogue : public TDW_KoltCatalogue {
 public:
  explicit TDW_KoltFilesCatalogue(const char* name);

  // Adds or replaces the entry's row (INSERT OR REPLACE) with the given row flags.
  bool AddEntry(CDW_KoltFileEntry* entry, std::uint32_t flags);
  // Writes the entry's title, category and keywords into the row of its file name and catalogue
  // folder (not into rows of bundle parts); true when the statement ran.
  bool UpdateEntry(CDW_KoltFileEntry* entry);

  // The rows whose title or keywords contain `text` (taken literally), title hits first.
  bool SearchRows(const char* text, std::vector<TDW_KoltCatalogueRow>& rows) const;
  // The same rows turned into tree entries (made when missing) in a new search results folder
  // (folder type 5) holding borrowed entries; the caller owns the folder, never its entries.
  CDW_KoltFileEntryFolder* Search(const char* text, CDW_KoltFileEntry* root,
                                  CDW_KoltMyLibraryManager* manager) const;

  // Appends the store ids of the rows whose type is in `typeMask` (kKoltCatalogueType...).
  bool CollectStoreIds(std::vector<std::uint32_t>& ids, std::uint32_t typeMask) const;
  // The rows with that store id.
  bool FindRowsByStoreId(std::uint32_t id, std::vector<TDW_KoltCatalogueRow>& rows) const;
  // The tree entry of the first row with that store id whose file is in the tree; null otherwise.
  CDW_KoltFileEntry* FindEntryByStoreId(std::uint32_t id, CDW_KoltFileEntry* root,
                                        CDW_KoltMyLibraryManager* manager) const;
  // Deletes the rows of that file that do not name a bundle part (the file's own row).
  bool DeleteFileRows(const CDW_FilePath& file);
  // The rows whose catalogue folder + "/" + fname is that file.
  bool FindRowsByPath(const CDW_FilePath& file, std::vector<TDW_KoltCatalogueRow>& rows) const;

 protected:
  bool DefaultFolder(CDW_FilePath& folder) const override;
};

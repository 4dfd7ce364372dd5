// Zip archives: packing files into a flat archive, listing entry names, and unpacking into a
// folder. Stateless; every function runs on the calling thread and never changes the process's
// current folder, so they are safe beside worker threads (one archive per call). No passwords.
#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

// The names of an archive's entries in archive order, as stored ('/' separates components, a
// trailing '/' marks a folder entry). The list owns its names.
struct ZipEntryList {
  ZipEntryList() = default;
  ZipEntryList(const ZipEntryList&) = delete;
  ZipEntryList& operator=(const ZipEntryList&) = delete;
  ~ZipEntryList();

  // True when every name lies in one top folder (the same text, case-sensitive, before the first
  // '/'); that folder's name is copied into folder when given. False for an empty list.
  bool FindCommonTopFolder(CDW_String* folder) const;

  std::int32_t count = 0;
  std::vector<CDW_String*> names;
};

// Size limits for unpacking, so that a small hostile archive cannot fill the disk.
struct ZipExtractLimits {
  std::uint64_t maxEntryBytes;  // uncompressed bytes of one entry
  std::uint64_t maxTotalBytes;  // uncompressed bytes of all entries of one archive
};
// The limits ExtractZipArchive applies unless given others.
inline constexpr ZipExtractLimits kZipExtractLimits = {
    std::uint64_t{1} << 30,  // 1 GiB per entry
    std::uint64_t{4} << 30,  // 4 GiB per archive
};

// Unpacking flags.
enum : int { kZipOverwrite = 1 };  // replace existing files; without it they are kept

// ExtractZipEntry results beside minizip's own codes (0 success, negative errors).
enum : int {
  kZipEntryTooLarge = -200,  // over the entry or archive size limit; nothing of it is kept
  kZipEntryBadName = -201,   // a name component too long for the file system, or a NUL in it
};

// Packs each file under its own name (no folder part) as a deflated entry, in order; two files of
// one name give two entries of that name. False when the archive cannot be created or closed, or
// when any file cannot be read completely (the other files are still packed).
bool CreateZipArchive(const std::vector<CDW_FilePath*>& files, const CDW_FilePath& archive);

// Appends the archive's entry names to list. False when the archive cannot be opened or read or
// closing fails; a damaged entry ends the listing early.
bool ListZipEntries(const CDW_FilePath& archive, ZipEntryList& list);

// Unpacks every entry into the existing folder, creating the entries' folders inside it. Entries
// whose names are absolute or hold a ".." component are skipped: nothing is written outside the
// folder. Existing files are kept unless flags holds kZipOverwrite. False when the archive cannot
// be opened or read, the folder does not exist, an entry fails (extraction stops there) or an
// entry exceeds the limits.
bool ExtractZipArchive(const CDW_FilePath& archive, const CDW_FilePath& folder, int flags);
bool ExtractZipArchive(const CDW_FilePath& archive, const CDW_FilePath& folder, int flags,
                       const ZipExtractLimits& limits);

// Unpacks the archive's current entry into folder. budget, when given, holds the limits still
// available: maxTotalBytes is reduced by the bytes written. Returns 0 for success and for an entry
// that is skipped (a hostile name, or an existing file without overwrite), a minizip error code,
// -1 for a failed write, or one of the codes above. A failed entry leaves no partial file.
int ExtractZipEntry(unzFile archive, const CDW_FilePath& folder, bool overwrite,
                    ZipExtractLimits* budget = nullptr);

// Helpers shared by the zip listing and unpacking code.
#pragma once

#include <minizip/unzip.h>

#include <string>

#include "base/CDW_FilePath.h"

namespace kolt::zip_detail {

// unzOpen64 on the path's POSIX text, tried twice; null when it cannot be opened.
unzFile OpenArchive(const CDW_FilePath& archive);

// The current entry's information and its whole stored name (never cut to a fixed buffer).
int ReadCurrentEntry(unzFile archive, unz_file_info64& info, std::string& name);

}  // namespace kolt::zip_detail

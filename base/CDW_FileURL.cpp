/*
 * Holds the file URL of one item and reads its modification date from the file system at each
 * call. SetPath must come first, since without a URL there is no date.
 */
#include "base/CDW_FileURL.h"

#include "base/CDW_DateTime.h"
#include "base/CDW_FilePath.h"

CDW_FileURL::~CDW_FileURL() { CFRelease(url_); }

bool CDW_FileURL::SetPath(const CDW_FilePath& path) {
  CFRelease(url_);
  url_ = path.CreateCFURL();
  return true;
}

bool CDW_FileURL::GetModificationDate(CDW_DateTime& date) const {
  if (!url_) return false;
  FSRef ref;
  FSCatalogInfo info;
  if (FSPathMakeRef(CFURLGetPathText(url_), &ref, nullptr) != noErr ||
      FSGetCatalogInfo(ref, &info, nullptr, nullptr) != noErr)
    return false;
  date.SetFromUTCDateTime(info.contentModDate);
  return true;
}

// The URL of a file-system item, to ask for its dates.
#pragma once

#include "platform/FilesURL.h"

class CDW_DateTime;
class CDW_FilePath;

class CDW_FileURL {
 public:
  CDW_FileURL() = default;
  ~CDW_FileURL();
  CDW_FileURL(const CDW_FileURL&) = delete;
  CDW_FileURL& operator=(const CDW_FileURL&) = delete;

  bool SetPath(const CDW_FilePath& path);
  // The item's content modification date; false when there is no URL or the item cannot be queried.
  bool GetModificationDate(CDW_DateTime& date) const;

 private:
  CFURLRef url_ = nullptr;  // owned
};

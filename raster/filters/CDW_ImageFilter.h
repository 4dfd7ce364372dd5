// Base of the image filters: objects that change the pixels of a CDW_Image, announce changes of
// their settings through an event, and keep those settings as attributes of an XML element.
// Filters are plain objects made by whoever needs one; there is no registry. Main thread only.
#pragma once

#include <string>

#include "base/TDW_Event.h"

class CDW_Dialog;
class CDW_Image;
class CDW_XmlAttributes;
class CDW_XmlWriter;

class CDW_ImageFilter {
 public:
  CDW_ImageFilter() = default;
  CDW_ImageFilter(const CDW_ImageFilter&) = delete;
  CDW_ImageFilter& operator=(const CDW_ImageFilter&) = delete;
  virtual ~CDW_ImageFilter() = default;

  // A new filter of the same class with this filter's own settings; the caller deletes it.
  virtual CDW_ImageFilter* Clone() const;
  // Filters the image in place; the base leaves it unchanged.
  virtual bool Apply(CDW_Image& image);
  // The filter's own controls in a host dialog below (x, y); the base creates none.
  virtual bool CreateControls(CDW_Dialog* host, int x, int y);
  virtual bool DestroyControls();
  // True when id is one of the filter's own controls.
  virtual bool HandleControl(int id);
  // Settings from the element's attributes; a missing attribute leaves its setting unchanged.
  virtual bool ReadSettings(const CDW_XmlAttributes& attributes);
  // Writes `" name="value` per setting: the caller has left an attribute value open before and
  // closes the last one after.
  virtual bool WriteSettings(CDW_XmlWriter& writer) const;

  const std::string& GetName() const { return name_; }
  void SetName(const char* name) { name_ = name ? name : ""; }
  TDW_Event<CDW_ImageFilter*>& GetChangeEvent() { return changeEvent_; }

 protected:
  // For setters and controls: call only when a value really changed.
  void FireChange() { changeEvent_.Fire(this); }

 private:
  TDW_Event<CDW_ImageFilter*> changeEvent_;
  std::string name_;
};

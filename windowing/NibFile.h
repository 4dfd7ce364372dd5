// Reading interface-file XML: shared by the window and menu builders. Internal to windowing.
#pragma once

#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "windowing/CarbonTypes.h"

struct OpaqueIBNibRef {
  std::string folder;  // ".../main.nib"
};

// True for an object name that can be a file name in the nib folder: letters, digits, '_', '-'
// and '.', not starting with '.', at most 128 characters.
bool IsValidNibObjectName(const std::string& name);
// Loads "<folder>/<name>.xml"; false when the name is invalid or the file is missing or damaged.
bool LoadNibObject(IBNibRef nib, const std::string& name, CDW_XmlReader& reader, CDW_XmlNode& root);

std::string ElementName(const CDW_XmlNode& node);
// The attribute's text, or fallback when absent.
std::string Attr(const CDW_XmlNode& node, const char* name, const char* fallback = "");
bool HasAttr(const CDW_XmlNode& node, const char* name);
int AttrInt(const CDW_XmlNode& node, const char* name, int fallback);
bool AttrBool(const CDW_XmlNode& node, const char* name, bool fallback);
// A four-character code: exactly four characters, or empty for 0. False for anything else.
bool ParseFourCC(const std::string& text, OSType& out);

/*
 * Opens an object's XML file in a nib folder and turns node attributes into typed values for the
 * builders. LoadNibObject checks the name, loads the file and hands back the root node. AttrInt
 * and AttrBool read through Attr and return the caller's fallback for malformed text, while
 * ParseFourCC reports it as a failure.
 */
#include "windowing/NibFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool IsValidNibObjectName(const std::string& name) {
  // With '/' refused below, this keeps the path inside the nib folder: "../x" already fails on its
  // first character.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool LoadNibObject(IBNibRef nib, const std::string& name, CDW_XmlReader& reader, CDW_XmlNode& root) {
  if (!nib || !IsValidNibObjectName(name)) return false;
  const std::string path = nib->folder + "/" + name + ".xml";
  if (!reader.LoadFile(CDW_FilePath(path.c_str()))) return false;
  return reader.GetRoot(root);
}

std::string ElementName(const CDW_XmlNode& node) {
  CDW_String name;
  return node.GetName(name) ? name.ToStdString() : std::string();
}

// An attribute that is present but empty gives an empty string, not the fallback.
std::string Attr(const CDW_XmlNode& node, const char* name, const char* fallback) {
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  if (!node.GetAttributes(attributes) || !attributes.Get(name, value)) return fallback;
  CDW_String text;
  value.GetText(text, "");
  return text.ToStdString();
}

bool HasAttr(const CDW_XmlNode& node, const char* name) {
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  return node.GetAttributes(attributes) && attributes.Get(name, value);
}

int AttrInt(const CDW_XmlNode& node, const char* name, int fallback) {
  const std::string text = Attr(node, name, "");
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // "12px" stops at 'p' and "99999999999" exceeds int, so both give the fallback.
  if (errno || *end || v < INT_MIN || v > INT_MAX) return fallback;
  return int(v);
}

bool AttrBool(const CDW_XmlNode& node, const char* name, bool fallback) {
  const std::string text = Attr(node, name, "");
  if (text == "true" || text == "yes" || text == "1") return true;
  if (text == "false" || text == "no" || text == "0") return false;
  return fallback;
}

bool ParseFourCC(const std::string& text, OSType& out) {
  if (text.empty()) {
    out = 0;
    return true;
  }
  if (text.size() != 4) return false;
  // The casts stop bytes from 0x80 up being sign-extended; "ok  " becomes 0x6F6B2020.
  out = (OSType(std::uint8_t(text[0])) << 24) | (OSType(std::uint8_t(text[1])) << 16) |
        (OSType(std::uint8_t(text[2])) << 8) | OSType(std::uint8_t(text[3]));
  return true;
}

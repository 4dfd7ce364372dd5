// Reads a whole document in one pass into flat tables (its elements, their attributes and texts)
// over one copy of its bytes, for element readers to walk with CDW_XmlNode handles exactly as they
// walk a CDW_XmlReader tree. No node is allocated on its own and nothing is freed node by node: the
// program's own snapshot files, read back whole at every undo, hold tens of thousands of elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDW_FilePath;
class CDW_XmlNode;

// Takes only the plain form this program writes: UTF-8 without XML declaration, document type,
// comment or processing instruction; names of ASCII letters, digits and "_-."; the predefined
// entities, character references and CDATA sections; no carriage return; values and texts under
// kMaxText bytes, nesting under kMaxDepth. For anything else, well formed or not, Load answers
// false and the caller reads the bytes with CDW_XmlReader, which gives the same names, texts and
// attribute values for every document this reader takes. One reader is used by one thread; its
// handles are valid while it lives and holds the same document.
class CDW_XmlFlatReader {
 public:
  static constexpr std::size_t kMaxText = 1000000;
  static constexpr std::size_t kMaxName = 1000;
  static constexpr int kMaxDepth = 200;
  static constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;

  CDW_XmlFlatReader() = default;
  CDW_XmlFlatReader(const CDW_XmlFlatReader&) = delete;
  CDW_XmlFlatReader& operator=(const CDW_XmlFlatReader&) = delete;

  bool LoadMemory(const char* data, std::size_t length);
  bool LoadFile(const CDW_FilePath& path);
  // out's element = the root element; false (out unchanged) when nothing is loaded.
  bool GetRoot(CDW_XmlNode& out) const;

  // ---- what CDW_XmlNode, CDW_XmlAttributes and CDW_XmlNodeList read (element index from them) --
  // Interned: the same name gives the same pointer within one document.
  const char* ElementName(std::int32_t element) const { return elements_[Index(element)].name; }
  // The child or sibling element's index, or -1.
  std::int32_t FirstChild(std::int32_t element) const { return elements_[Index(element)].firstChild; }
  std::int32_t NextSibling(std::int32_t element) const { return elements_[Index(element)].nextSibling; }
  int AttributeCount(std::int32_t element) const {
    return static_cast<int>(elements_[Index(element)].attributeCount);
  }
  // The decoded value (NUL-terminated) of the attribute named name, or null. The search starts at
  // cursor, where the previous lookup on the element ended: readers ask in the order writers
  // write, so a present attribute is found at the first comparison.
  const char* FindAttribute(std::int32_t element, const char* name, std::uint32_t& cursor) const;
  // The element's direct text and CDATA, in document order (child elements' text excluded).
  std::string ElementText(std::int32_t element) const;
  // The element's markup as it stood in the document, start tag to end tag.
  std::string ElementSource(std::int32_t element) const;

 private:
  struct Element {
    const char* name = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t firstAttribute = 0;
    std::uint32_t attributeCount = 0;
    std::int32_t firstChild = -1;
    std::int32_t nextSibling = -1;
    std::int32_t firstText = -1;
    std::uint32_t sourceBegin = 0;
    std::uint32_t sourceEnd = 0;
    // One bit per attribute name's NameBit: a name whose bit is clear is not there.
    std::uint64_t nameBits = 0;
  };
  // Offsets into bytes_; a value or text ends with a NUL written where its end mark stood.
  struct Attribute {
    std::uint32_t name = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t value = 0;
    std::uint32_t length = 0;
  };
  struct Text {
    std::uint32_t value = 0;
    std::uint32_t length = 0;
    std::int32_t next = -1;
    char end = '<';  // what the NUL replaced when nothing was decoded: '<', or ']' of a CDATA end
  };
  // The markup of a value or text from its first decoded character to its end mark, as it stood.
  struct Original {
    std::uint32_t offset = 0;
    std::string bytes;
  };
  // An element being read: where its next child and text are linked.
  struct Open {
    std::int32_t element;
    std::int32_t lastChild;
    std::int32_t lastText;
  };

  static std::size_t Index(std::int32_t element) { return static_cast<std::size_t>(element); }
  void Clear();
  bool Parse();
  bool ParseStartTag(std::vector<Open>& open);
  bool ParseEndTag(std::vector<Open>& open);
  bool ParseAttribute(Element& element);
  // A bit chosen by the name's length and end characters.
  static std::uint64_t NameBit(const char* name, std::size_t length);
  // Also sets the element's nameBits.
  bool AttributeRepeated(Element& element) const;
  bool ParseText(std::vector<Open>& open);
  bool ParseCData(std::vector<Open>& open);
  void AddText(std::vector<Open>& open, std::size_t value, std::size_t length, char end);
  // Decodes the bytes from pos_ to the stop character where they stand, NUL-terminated; in
  // attribute values white space becomes a blank. False for what the reader does not take.
  bool Decode(char stop, bool attribute, std::size_t& value, std::size_t& length);
  // One reference or UTF-8 character from pos_ written at bytes_[at]; both move past it.
  bool DecodeReference(std::size_t& at);
  bool CopyUtf8(std::size_t& at);
  void KeepOriginal(std::size_t from, char stop);
  bool ParseName(std::size_t& begin, std::size_t& length);
  bool SkipSpace();
  const char* Intern(std::string_view name);

  std::unique_ptr<char[]> bytes_;  // size_ bytes and a NUL
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::vector<Element> elements_;
  std::vector<Attribute> attributes_;
  std::vector<Text> texts_;
  std::vector<Original> originals_;
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, const char*> nameIndex_;
  bool loaded_ = false;
};

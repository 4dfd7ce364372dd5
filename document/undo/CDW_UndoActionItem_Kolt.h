// The base of the undo items: one elementary change of a document that an item step writes into
// its item record and later reverts or re-applies. Items refer to pages by page id and to objects
// by object id; they keep no pointer into the document across a commit.
//
// Main thread only. An item belongs to the step it was appended to; an item made by CreateItem
// for a replay belongs to the replay.
#pragma once

#include <cstdint>

class CDW_KoltVrunV4;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltDocument;

class CDW_UndoActionItem_Kolt {
 public:
  explicit CDW_UndoActionItem_Kolt(std::int32_t typeCode = 0) : type(typeCode) {}
  CDW_UndoActionItem_Kolt(const CDW_UndoActionItem_Kolt&) = delete;
  CDW_UndoActionItem_Kolt& operator=(const CDW_UndoActionItem_Kolt&) = delete;
  virtual ~CDW_UndoActionItem_Kolt() = default;

  // The document is the step's; reader is the format object of the replay.
  virtual void Undo(TDW_KoltDocument* /*document*/, CDW_KoltVrunV4& /*reader*/) {}
  virtual void Redo(TDW_KoltDocument* /*document*/, CDW_KoltVrunV4& /*reader*/) {}
  // Writes one "item" element (first attribute "t").
  virtual void WriteXml(CDW_XmlWriter& /*writer*/, CDW_KoltVrunV4& /*projectWriter*/) {}
  // Reads the item's element back; false stops the replay.
  virtual bool ReadXml(const CDW_XmlNode& /*element*/, const CDW_XmlAttributes& /*attributes*/,
                       CDW_KoltVrunV4& /*projectReader*/) {
    return true;
  }

  std::int32_t GetType() const { return type; }
  std::int32_t GetPageId() const { return pageId; }

  // A new, empty item of the class for the type code (the "t" attribute), owned by the caller;
  // null for a code that names no item class.
  static CDW_UndoActionItem_Kolt* CreateItem(std::int32_t typeCode);

  // Type code of a typed character: a step holding one is a typing step.
  static constexpr std::int32_t kTypeAddGlyph = 11;

  std::int32_t type = 0;
  std::int32_t pageId = -1;  // the page the change happened on; -1 until set
};

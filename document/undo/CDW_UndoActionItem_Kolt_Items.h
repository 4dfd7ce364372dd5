// The undo item classes: one class per kind of elementary change, each with its type code (the
// "t" attribute of its "item" element). Items made while recording hold the live objects, glyphs
// or pages of the change until the step frees them after its record: writing leaves them held, so
// a provisional copy can be followed by the real record. Items made by CreateItem for a replay
// hold what they read back and delete what they did not hand over.
//
// Ownership: a TDW_UndoHeld says whether the held object, glyph or page belongs to the item. A
// live object an item merely refers to is never deleted by it. Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/TDW_Matrix3x3.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"

class CDW_KoltObject;
class CDW_KoltPath;
class TDW_KoltPage;

// An object, glyph or page an item holds: borrowed from the document while an addition is
// recorded (the document keeps it), owned after a deletion or once read back (the item deletes it
// unless it goes back into the document).
template <class T>
class TDW_UndoHeld {
 public:
  TDW_UndoHeld() = default;
  TDW_UndoHeld(const TDW_UndoHeld&) = delete;
  TDW_UndoHeld& operator=(const TDW_UndoHeld&) = delete;
  ~TDW_UndoHeld() { Drop(); }

  T* get() const { return held_; }
  bool owned() const { return owned_; }
  void Borrow(T* live) {
    Drop();
    held_ = live;
  }
  void Take(T* made) {
    Drop();
    held_ = made;
    owned_ = made != nullptr;
  }
  // Deletes an owned one; holds nothing after.
  void Drop() {
    if (owned_ && held_ != nullptr) Free(held_);
    held_ = nullptr;
    owned_ = false;
  }
  // An owned one went back into the document.
  void Release() {
    held_ = nullptr;
    owned_ = false;
  }

 private:
  static void Free(T* held);

  T* held_ = nullptr;
  bool owned_ = false;
};

template <>
void TDW_UndoHeld<CDW_KoltObject>::Free(CDW_KoltObject* held);
template <>
void TDW_UndoHeld<TDW_KoltPage>::Free(TDW_KoltPage* held);

// ---- objects ------------------------------------------------------------------------------------

// t 4: an object was put on a page. Undo takes it off again, redo puts the copy read back in its
// parent at its index.
class CDW_UndoActionItem_Kolt_AddLayer : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_AddLayer() : CDW_UndoActionItem_Kolt(kType) {}
  // Recording: the live object just added (not owned).
  CDW_UndoActionItem_Kolt_AddLayer(TDW_KoltPage* page, CDW_KoltObject* object);
  // Recording: the live object just added at index of parent.
  CDW_UndoActionItem_Kolt_AddLayer(TDW_KoltPage* page, CDW_KoltObject* object, CDW_KoltObject* parent, int index);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { TakeOut(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { PutBack(document); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  CDW_KoltObject* GetObject() const { return object.get(); }
  static constexpr std::int32_t kType = 4;

  TDW_UndoHeld<CDW_KoltObject> object;
  std::int32_t parentId = 0;
  std::int32_t index = 0;
  double insertX = 0;
  double insertY = 0;

 protected:
  CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode, TDW_KoltPage* page, CDW_KoltObject* live, bool owned);
  CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode, TDW_KoltPage* page, CDW_KoltObject* live, bool owned,
                                   CDW_KoltObject* parent, int index);
  explicit CDW_UndoActionItem_Kolt_AddLayer(std::int32_t typeCode) : CDW_UndoActionItem_Kolt(typeCode) {}
  // Removes and deletes the live object with the held object's id; restores the insert point.
  void TakeOut(TDW_KoltDocument* document);
  // Inserts the held object into its recorded parent; restores the insert point.
  void PutBack(TDW_KoltDocument* document);
};

// t 6: an object left its page; the item owns it from the moment it is appended.
class CDW_UndoActionItem_Kolt_DeleteLayer : public CDW_UndoActionItem_Kolt_AddLayer {
 public:
  CDW_UndoActionItem_Kolt_DeleteLayer() : CDW_UndoActionItem_Kolt_AddLayer(kType) {}
  // Recording: called while the object still stands in its parent (parent and index are taken).
  CDW_UndoActionItem_Kolt_DeleteLayer(TDW_KoltPage* page, CDW_KoltObject* object);
  // Recording: the object has left parent, where it stood at index.
  CDW_UndoActionItem_Kolt_DeleteLayer(TDW_KoltPage* page, CDW_KoltObject* object, CDW_KoltObject* parent, int index);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { PutBack(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { TakeOut(document); }

  static constexpr std::int32_t kType = 6;
};

// The frame of the items that keep an object before and after a change: the live object while
// recording, the object's id, the before copy taken while recording and the before and
// after copies read back. The record's "attr0" holds the before copy, "attr1" the after one; undo
// and redo put one of them onto the object of that id.
class CDW_UndoActionItem_Kolt_ObjectCopies : public CDW_UndoActionItem_Kolt {
 public:
  ~CDW_UndoActionItem_Kolt_ObjectCopies() override;

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Restore(document, before.get()); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Restore(document, after.get()); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  CDW_KoltObject* live = nullptr;  // not owned
  std::int32_t objectId = 0;
  std::unique_ptr<CDW_KoltObject> before;
  std::unique_ptr<CDW_KoltObject> after;

 protected:
  // What "attr0" and "attr1" carry: layer attributes, object attributes with their fills, or the
  // whole object.
  enum class Copy { kLayerAttributes, kObjectAttributes, kWholeObject };
  struct Layout {
    Copy copy;
    bool anyCaseSides;  // "attr0"/"attr1" in any case
    bool groupMembers;  // writing sets the group-members option
  };
  CDW_UndoActionItem_Kolt_ObjectCopies(std::int32_t typeCode, Layout recordLayout)
      : CDW_UndoActionItem_Kolt(typeCode), layout(recordLayout) {}
  // Recording: the live object, its id and its page.
  CDW_UndoActionItem_Kolt_ObjectCopies(std::int32_t typeCode, Layout recordLayout, TDW_KoltPage* page,
                                       CDW_KoltObject* object);

  // The record's attributes after "t"; reading them back answers false for a malformed value.
  virtual void WriteIds(CDW_XmlWriter& writer) const = 0;
  virtual bool ReadIds(const CDW_XmlAttributes& attributes) = 0;
  virtual void ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) = 0;
  // For whole objects: the element names that make an object (all object and text kinds).
  virtual bool MakesObject(const char* name) const;

 private:
  void Restore(TDW_KoltDocument* document, const CDW_KoltObject* copy);
  void WriteSide(CDW_XmlWriter& writer, const char* name, CDW_KoltObject* holder, CDW_KoltVrunV4& format);
  bool ReadSide(const CDW_XmlNode& side, std::unique_ptr<CDW_KoltObject>& target, CDW_KoltVrunV4& format);

  Layout layout;
};

// t 5: the names and layer flags of an object (read and applied; nothing records it).
class CDW_UndoActionItem_Kolt_EditLayer : public CDW_UndoActionItem_Kolt_ObjectCopies {
 public:
  CDW_UndoActionItem_Kolt_EditLayer() : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout) {}
  CDW_UndoActionItem_Kolt_EditLayer(TDW_KoltPage* page, CDW_KoltObject* object);

  static constexpr std::int32_t kType = 5;

  std::int32_t parentId = 0;

 private:
  static constexpr Layout kLayout{Copy::kLayerAttributes, false, false};
  void WriteIds(CDW_XmlWriter& writer) const override;
  bool ReadIds(const CDW_XmlAttributes& attributes) override;
  void ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) override;
};

// t 14: layer attributes of the layers panel; the edit mask says which ones changed.
class CDW_UndoActionItem_Kolt_EditObjectLayerAttributes : public CDW_UndoActionItem_Kolt_ObjectCopies {
 public:
  CDW_UndoActionItem_Kolt_EditObjectLayerAttributes() : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout) {}
  CDW_UndoActionItem_Kolt_EditObjectLayerAttributes(TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t mask);

  // Attribute-transfer flags of the mask: names for bit 0, layer flags for bits 1 to 3.
  int TransferFlags() const;

  static constexpr std::int32_t kType = 14;

  std::int32_t editMask = 0;

 private:
  static constexpr Layout kLayout{Copy::kLayerAttributes, true, true};
  void WriteIds(CDW_XmlWriter& writer) const override;
  bool ReadIds(const CDW_XmlAttributes& attributes) override;
  void ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) override;
};

// t 10: a fill, stroke, weld, cut/draw type or tool change, one item per object.
class CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple : public CDW_UndoActionItem_Kolt_ObjectCopies {
 public:
  CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple() : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout) {}
  CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple(TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t code);

  // Attribute-transfer flags of the edit code: fill for 1, stroke for 2, else only the attributes
  // every transfer carries.
  int TransferFlags() const;

  static constexpr std::int32_t kType = 10;

  std::int32_t editCode = 0;

 private:
  static constexpr Layout kLayout{Copy::kObjectAttributes, true, true};
  void WriteIds(CDW_XmlWriter& writer) const override;
  bool ReadIds(const CDW_XmlAttributes& attributes) override;
  void ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) override;
};

// t 9 (and t 7 without edit code): the whole appearance of an object tree, kept as copies.
class CDW_UndoActionItem_Kolt_EditObjectAppearance : public CDW_UndoActionItem_Kolt_ObjectCopies {
 public:
  CDW_UndoActionItem_Kolt_EditObjectAppearance() : CDW_UndoActionItem_Kolt_ObjectCopies(kType, kLayout) {}
  CDW_UndoActionItem_Kolt_EditObjectAppearance(TDW_KoltPage* page, CDW_KoltObject* object, std::int32_t code);

  static constexpr std::int32_t kType = 9;

  std::int32_t editCode = 0;

 protected:
  explicit CDW_UndoActionItem_Kolt_EditObjectAppearance(std::int32_t typeCode)
      : CDW_UndoActionItem_Kolt_ObjectCopies(typeCode, kLayout) {}
  bool HasEditCode() const { return type == kType; }

 private:
  static constexpr Layout kLayout{Copy::kWholeObject, true, true};
  void WriteIds(CDW_XmlWriter& writer) const override;
  bool ReadIds(const CDW_XmlAttributes& attributes) override;
  void ApplyCopy(const CDW_KoltObject& copy, CDW_KoltObject& object) override;
};

// t 7: EditObjectAppearance without edit code, shapes and groups only; nothing records it.
class CDW_UndoActionItem_Kolt_EditObject : public CDW_UndoActionItem_Kolt_EditObjectAppearance {
 public:
  CDW_UndoActionItem_Kolt_EditObject() : CDW_UndoActionItem_Kolt_EditObjectAppearance(kType) {}
  static constexpr std::int32_t kType = 7;

 protected:
  bool MakesObject(const char* name) const override;
};

// The matrices of one object of a transformed tree, with one record per child.
struct TDW_UndoTransformRecord {
  TDW_Matrix3x3 beforeMatrix;
  TDW_Matrix3x3 afterMatrix;
  TDW_Matrix3x3 gradientBefore;
  TDW_Matrix3x3 gradientAfter;
  std::vector<std::unique_ptr<TDW_UndoTransformRecord>> children;

  // Writes the "transform" element of object (saved and current matrices, recursively).
  static void Write(CDW_KoltObject* object, CDW_XmlWriter& writer, int depth);
  // Reads a "transform" element; false for a non-finite value or nesting beyond the object depth
  // the project reader accepts.
  bool Read(const CDW_XmlNode& element, int depth);
  // Puts the before (undo) or after (redo) matrices into the object tree.
  void ApplyTo(CDW_KoltObject* object, bool useAfter) const;
};

// t 8: one transformed object of the selection.
class CDW_UndoActionItem_Kolt_EditObjectTransform : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_EditObjectTransform() : CDW_UndoActionItem_Kolt(kType) {}
  CDW_UndoActionItem_Kolt_EditObjectTransform(TDW_KoltPage* page, CDW_KoltObject* object);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Apply(document, false); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Apply(document, true); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 8;

  CDW_KoltObject* live = nullptr;
  std::int32_t objectId = 0;
  TDW_UndoTransformRecord record;

 private:
  void Apply(TDW_KoltDocument* document, bool useAfter);
};

// ---- text ---------------------------------------------------------------------------------------

// t 11: a typed glyph went into an existing text object.
class CDW_UndoActionItem_Kolt_AddGlyph : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_AddGlyph() : CDW_UndoActionItem_Kolt(kType) {}
  // Recording: the live glyph, already inside its text (not owned).
  CDW_UndoActionItem_Kolt_AddGlyph(TDW_KoltPage* page, CDW_KoltObject* glyph);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { RemoveGlyph(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { InsertHeldGlyph(document); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 11;

  TDW_UndoHeld<CDW_KoltObject> glyph;
  std::int32_t glyphPageId = -1;  // "pg": the text's page; the base pageId stays -1
  std::int32_t textId = 0;
  std::int32_t index = 0;

 protected:
  explicit CDW_UndoActionItem_Kolt_AddGlyph(std::int32_t typeCode) : CDW_UndoActionItem_Kolt(typeCode) {}
  // The text object (kind 8) the glyph belongs to, or null.
  CDW_KoltObject* FindText(TDW_KoltDocument* document) const;
  void RemoveGlyph(TDW_KoltDocument* document);
  void InsertHeldGlyph(TDW_KoltDocument* document);
};

// t 12: a glyph deleted from a text object; the item owns it.
class CDW_UndoActionItem_Kolt_DeleteGlyph : public CDW_UndoActionItem_Kolt_AddGlyph {
 public:
  CDW_UndoActionItem_Kolt_DeleteGlyph() : CDW_UndoActionItem_Kolt_AddGlyph(kType) {}
  // Recording: the glyph just taken out of text at index (owned from now on).
  CDW_UndoActionItem_Kolt_DeleteGlyph(CDW_KoltObject* text, CDW_KoltObject* glyph, std::int32_t index);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { InsertHeldGlyph(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { RemoveGlyph(document); }

  static constexpr std::int32_t kType = 12;
};

// t 13: a selection-wide text change. The work is done while the record is read: the text is
// emptied and refilled from the before (undo) or after (redo) copy.
class CDW_UndoActionItem_Kolt_EditText : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_EditText() : CDW_UndoActionItem_Kolt(kType) {}
  CDW_UndoActionItem_Kolt_EditText(TDW_KoltPage* page, CDW_KoltObject* text);
  ~CDW_UndoActionItem_Kolt_EditText() override;

  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 13;

  CDW_KoltObject* live = nullptr;
  std::int32_t objectId = 0;
  std::unique_ptr<CDW_KoltObject> before;
};

// t 15: the arch settings of an arched text.
class CDW_UndoActionItem_Kolt_EditTextArchProperties : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_EditTextArchProperties() : CDW_UndoActionItem_Kolt(kType) {}
  // Takes the before values from the text.
  CDW_UndoActionItem_Kolt_EditTextArchProperties(TDW_KoltPage* page, CDW_KoltObject* text);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& reader) override;
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& reader) override;
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 15;

  struct Values {
    double radius = 1.0;
    std::int32_t angle = 0;
    std::int32_t placement = 0;
  };
  CDW_KoltObject* live = nullptr;
  std::int32_t objectId = 0;
  Values before;
  Values after;

 private:
  void Apply(TDW_KoltDocument* document, const Values& values);
};

// ---- pages --------------------------------------------------------------------------------------

// t 1: a page was added.
class CDW_UndoActionItem_Kolt_AddPage : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_AddPage() : CDW_UndoActionItem_Kolt(kType) {}
  // Recording: the page just added (not owned).
  CDW_UndoActionItem_Kolt_AddPage(TDW_KoltDocument* document, TDW_KoltPage* page);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { TakeOutPage(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { PutBackPage(document); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 1;

  TDW_UndoHeld<TDW_KoltPage> page;
  std::int32_t index = -1;

 protected:
  explicit CDW_UndoActionItem_Kolt_AddPage(std::int32_t typeCode) : CDW_UndoActionItem_Kolt(typeCode) {}
  void TakeOutPage(TDW_KoltDocument* document);
  void PutBackPage(TDW_KoltDocument* document);
};

// t 2: a page was deleted; the item owns it from the moment it is appended.
class CDW_UndoActionItem_Kolt_DeletePage : public CDW_UndoActionItem_Kolt_AddPage {
 public:
  CDW_UndoActionItem_Kolt_DeletePage() : CDW_UndoActionItem_Kolt_AddPage(kType) {}
  // Recording: the page already out of the document's list; index is where it stood.
  CDW_UndoActionItem_Kolt_DeletePage(TDW_KoltDocument* document, TDW_KoltPage* page, std::int32_t index);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { PutBackPage(document); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { TakeOutPage(document); }

  static constexpr std::int32_t kType = 2;
};

// t 3: a page's name and colour (read and applied; nothing records it).
class CDW_UndoActionItem_Kolt_EditPage : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_EditPage() : CDW_UndoActionItem_Kolt(kType) {}
  explicit CDW_UndoActionItem_Kolt_EditPage(TDW_KoltPage* page);

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& reader) override;
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& reader) override;
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;

  static constexpr std::int32_t kType = 3;

  TDW_KoltPage* page = nullptr;  // not owned
  std::int32_t index = -1;
  CDW_String beforeName;
  std::uint32_t beforeColor = 0;
  CDW_String afterName;
  std::uint32_t afterColor = 0;
};

// ---- pen contours -------------------------------------------------------------------------------

// t 16: one change of the contour the pen tool is drawing (t 17: of the node tool).
class CDW_UndoActionItem_Kolt_DrawBezierPath : public CDW_UndoActionItem_Kolt {
 public:
  CDW_UndoActionItem_Kolt_DrawBezierPath() : CDW_UndoActionItem_Kolt(kType) {}
  // Takes a copy of the object's first contour as it is now.
  CDW_UndoActionItem_Kolt_DrawBezierPath(TDW_KoltPage* page, CDW_KoltObject* object);
  ~CDW_UndoActionItem_Kolt_DrawBezierPath() override;

  void Undo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Apply(document, contourBefore); }
  void Redo(TDW_KoltDocument* document, CDW_KoltVrunV4& /*reader*/) override { Apply(document, contourAfter); }
  void WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) override;
  bool ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
               CDW_KoltVrunV4& projectReader) override;
  // A new contour from a "pts" text (owned by the caller), or null when the text is malformed.
  virtual CDW_KoltPath* ReadPathText(const char* text);
  // The "pts" text of a contour; empty for none or a contour without nodes.
  static std::string PathText(const CDW_KoltPath* contour);

  static constexpr std::int32_t kType = 16;

  CDW_KoltObject* live = nullptr;
  std::int32_t objectId = 0;
  CDW_KoltPath* contourBefore = nullptr;  // owned
  CDW_KoltPath* contourAfter = nullptr;   // owned

 protected:
  explicit CDW_UndoActionItem_Kolt_DrawBezierPath(std::int32_t typeCode) : CDW_UndoActionItem_Kolt(typeCode) {}
  CDW_UndoActionItem_Kolt_DrawBezierPath(std::int32_t typeCode, TDW_KoltPage* page, CDW_KoltObject* object);

 private:
  void Apply(TDW_KoltDocument* document, CDW_KoltPath*& contour);
};

class CDW_UndoActionItem_Kolt_DrawBezierPathEdit : public CDW_UndoActionItem_Kolt_DrawBezierPath {
 public:
  CDW_UndoActionItem_Kolt_DrawBezierPathEdit() : CDW_UndoActionItem_Kolt_DrawBezierPath(kType) {}
  CDW_UndoActionItem_Kolt_DrawBezierPathEdit(TDW_KoltPage* page, CDW_KoltObject* object)
      : CDW_UndoActionItem_Kolt_DrawBezierPath(kType, page, object) {}
  static constexpr std::int32_t kType = 17;
};

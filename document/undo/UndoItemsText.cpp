// The text items: typed and deleted glyphs, selection-wide text changes and arch settings. They
// reach the text objects through the services the text library registers; while those are
// missing the items change nothing.
#include <memory>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_TextElements.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/UndoItemXml.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

// Results of TextLayoutOf that the items act on: a path text has its guide rebuilt once a glyph is
// back, and arch settings are applied to an arch text alone.
constexpr int kTextItemLayoutPath = 2;
constexpr int kTextItemLayoutArch = 3;
// DeleteAtCaret modes: 1 the selection or the glyph before the caret, 2 the glyph after it.
constexpr int kTextItemDeleteSelection = 1;
constexpr int kTextItemDeleteAfterCaret = 2;

// Searches by page id and object id on each call instead of trusting a pointer kept from
// recording. An object of another kind under that id gives null just as a lost one does, so
// callers need a single null test.
CDW_KoltObject* TextItemFindText(TDW_KoltDocument* document, std::int32_t pageId, std::int32_t textId) {
  CDW_KoltObject* text = kolt_undo_items::FindObject(document, pageId, textId);
  return text != nullptr && text->GetKind() == kKindText ? text : nullptr;
}

}  // namespace

// ---- AddGlyph / DeleteGlyph ---------------------------------------------------------------------

CDW_UndoActionItem_Kolt_AddGlyph::CDW_UndoActionItem_Kolt_AddGlyph(TDW_KoltPage* page, CDW_KoltObject* live)
    : CDW_UndoActionItem_Kolt(kType) {
  // The item then holds no glyph, and WriteXml writes nothing for it.
  if (live == nullptr) return;
  // The glyph stays a child of its text, so the item borrows it. InsertHeldGlyph insists on an
  // owned glyph and therefore does nothing with this one.
  glyph.Borrow(live);
  CDW_KoltObject* text = live->GetParent();
  if (text != nullptr) {
    textId = text->GetId();
    index = text->IndexOfChild(live);
  }
  glyphPageId = kolt_undo_items::PageIdOf(live, page);
}

// Takes over the removed glyph. Its index comes from the caller and is not looked up with
// IndexOfChild as for an added glyph, and the AddGlyph constructor used here receives the type
// alone, so the text id and page id are filled in below.
CDW_UndoActionItem_Kolt_DeleteGlyph::CDW_UndoActionItem_Kolt_DeleteGlyph(CDW_KoltObject* text, CDW_KoltObject* live,
                                                                         std::int32_t at)
    : CDW_UndoActionItem_Kolt_AddGlyph(kType) {
  glyph.Take(live);
  index = at;
  if (text != nullptr) {
    textId = text->GetId();
    glyphPageId = kolt_undo_items::PageIdOf(text);
  }
  // The delete item carries the page id in the base field too; ReadXml repeats this copy for items
  // read from a file.
  pageId = glyphPageId;
}

// Shared by the add and delete items, which differ in the type passed to BeginItem. The attributes
// must come before the raw ">" that ends the start tag, and the glyph follows as a child element.
void CDW_UndoActionItem_Kolt_AddGlyph::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (glyph.get() == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", glyphPageId);
  kolt_undo_items::WriteInt(writer, "p", textId);
  kolt_undo_items::WriteInt(writer, "i", index);
  writer.WriteRaw(">\n");
  projectWriter.WriteGlyph(glyph.get(), writer);
  writer.WriteRaw("</item>\n");
}

// Rebuilds either item from its element. Children with other names are skipped, while a glyph that
// cannot be made or read fails the item.
bool CDW_UndoActionItem_Kolt_AddGlyph::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                               CDW_KoltVrunV4& projectReader) {
  // An index that stays at -1 is turned away by the range checks in RemoveGlyph and
  // InsertHeldGlyph.
  glyphPageId = textId = index = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", glyphPageId) || !kolt_undo_items::ReadInt(attributes, "p", textId) ||
      !kolt_undo_items::ReadInt(attributes, "i", index))
    return false;
  if (type == CDW_UndoActionItem_Kolt_DeleteGlyph::kType) pageId = glyphPageId;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (!kolt_undo_items::NameIs(name, "glyph", true)) return true;
    const auto make = TextElementServices().newGlyph;
    // Held here until the read succeeds, so a failed read frees the half-filled glyph; Take then
    // passes ownership to the item, which InsertHeldGlyph needs.
    std::unique_ptr<CDW_KoltObject> made(make != nullptr ? make() : nullptr);
    if (made == nullptr || !projectReader.ReadGlyph(made.get(), child)) return false;
    glyph.Take(made.release());
    return true;
  });
}

CDW_KoltObject* CDW_UndoActionItem_Kolt_AddGlyph::FindText(TDW_KoltDocument* document) const {
  return TextItemFindText(document, glyphPageId, textId);
}

// Deletes through the caret: it is set in front of the glyph at index and the glyph after it is
// removed. With index 2 in a text of five glyphs, the caret goes to 2 and the third glyph
// disappears.
void CDW_UndoActionItem_Kolt_AddGlyph::RemoveGlyph(TDW_KoltDocument* document) {
  CDW_KoltObject* text = FindText(document);
  const TDW_TextServices& services = TextServices();
  if (text == nullptr || services.setCaretIndex == nullptr || services.deleteAtCaret == nullptr) return;
  // The index has to name an existing glyph. In a text of five, 0 to 4 pass; at 5 the caret would
  // stand at the end with nothing after it.
  if (index < 0 || index >= text->GetChildCount()) return;
  services.setCaretIndex(text, index);
  services.deleteAtCaret(text, kTextItemDeleteAfterCaret, nullptr);
  text->UpdateTextName();
}

// Counterpart of RemoveGlyph: puts the held glyph back at index and gives it up to the text. If a
// service, the text or an owned glyph is lacking, the text stays as it is.
void CDW_UndoActionItem_Kolt_AddGlyph::InsertHeldGlyph(TDW_KoltDocument* document) {
  CDW_KoltObject* text = FindText(document);
  const TDW_TextServices& services = TextServices();
  CDW_KoltObject* held = glyph.get();
  if (text == nullptr || held == nullptr || !glyph.owned() || services.setCaretIndex == nullptr ||
      services.insertCharacter == nullptr)
    return;
  // One more position is allowed than in RemoveGlyph, because a glyph may go in behind the last
  // one: a text of five accepts 0 to 5.
  if (index < 0 || index > text->GetChildCount()) return;
  services.setCaretIndex(text, index);
  // The glyph goes back the way it was typed, so that the glyphs after it move over on its line
  // and the lines below it move down, as deleting it moved them the other way. Typing places a
  // glyph from the origin: the place it had in the text is taken off first.
  TDW_Matrix3x3 matrix = held->GetObjectMatrix();
  // Row 2 holds the translation; clearing these two entries leaves the scaling and rotation of the
  // glyph as they were.
  matrix.m[2][0] = 0;
  matrix.m[2][1] = 0;
  held->SetMatrix(matrix, kTransformStore);
  if (!services.insertCharacter(text, held, nullptr)) return;
  // From here the text owns the glyph. Giving it up before the insertion succeeded would leave a
  // refused glyph without an owner, and not giving it up would leave it with two.
  glyph.Release();
  if (TextLayoutOf(text) == kTextItemLayoutPath && services.rebuildGuide != nullptr) services.rebuildGuide(text);
  text->UpdateTextName();
}

// ---- EditText -----------------------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditText::CDW_UndoActionItem_Kolt_EditText(TDW_KoltPage* page, CDW_KoltObject* text)
    : CDW_UndoActionItem_Kolt(kType), live(text) {
  if (text == nullptr) return;
  objectId = text->GetId();
  // Copies the text as it stands now, so the item has to be made before the edit. The state after
  // the edit is not copied: WriteXml takes it from the live text. The clone keeps its id.
  before.reset(text->Clone(kCloneGeometry | kCloneKeepId, 0xFFFF));
  pageId = kolt_undo_items::PageIdOf(text, page);
}

CDW_UndoActionItem_Kolt_EditText::~CDW_UndoActionItem_Kolt_EditText() = default;

// Writes both states, attr0 from the clone and attr1 from the live text at this moment. The edit
// must therefore be finished and the text object must still exist when this runs.
void CDW_UndoActionItem_Kolt_EditText::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  // Added to the writer's options and not taken back here, so it also holds for what the same
  // writer writes afterwards.
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n<attr0>\n");
  if (before != nullptr) projectWriter.WriteObject(before.get(), writer);
  writer.WriteRaw("</attr0>\n<attr1>\n");
  projectWriter.WriteObject(live, writer);
  writer.WriteRaw("</attr1>\n</item>\n");
}

// Reading is also what applies this item: the text in the document is emptied and refilled from
// one of the two recorded states, chosen by the direction of the step being read.
bool CDW_UndoActionItem_Kolt_EditText::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                               CDW_KoltVrunV4& projectReader) {
  pageId = objectId = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  const CDW_UndoAction_Kolt* step = projectReader.undoStep;
  // Without a step there is no direction to choose a state by, so the ids are kept and the
  // document is left alone.
  if (step == nullptr) return true;
  // Direction 0 takes the text back to attr0, the state before the edit; another direction brings
  // in attr1, the state after it.
  const char* wanted = step->GetDirection() == 0 ? "attr0" : "attr1";
  projectReader.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& side, const char* sideName) {
    if (!kolt_undo_items::NameIs(sideName, wanted, true)) return true;
    CDW_KoltObject* text = TextItemFindText(projectReader.document, pageId, objectId);
    const TDW_TextServices& services = TextServices();
    if (text == nullptr || services.selectAllGlyphs == nullptr || services.deleteAtCaret == nullptr) return true;
    // The order matters: mode 1 deletes the selection, but with nothing selected it would remove
    // just the glyph before the caret. The present glyphs have to go first so that the recorded
    // ones do not join them.
    services.selectAllGlyphs(text);
    services.deleteAtCaret(text, kTextItemDeleteSelection, nullptr);
    return kolt_undo_items::VisitChildren(side, [&](const CDW_XmlNode& child, const char*) {
      return projectReader.ReadObject(text, child);
    });
  });
}

// ---- EditTextArchProperties ---------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditTextArchProperties::CDW_UndoActionItem_Kolt_EditTextArchProperties(TDW_KoltPage* page,
                                                                                               CDW_KoltObject* text)
    : CDW_UndoActionItem_Kolt(kType), live(text) {
  if (text == nullptr) return;
  objectId = text->GetId();
  pageId = kolt_undo_items::PageIdOf(text, page);
  // A text without arch fields leaves the before values at their defaults.
  if (const auto* fields = dynamic_cast<const TDW_ArchedTextFields*>(text)) {
    before.radius = fields->GetArchRadius();
    before.angle = fields->GetArchAngle();
    before.placement = fields->GetArchType();
  }
}

namespace {

// Writes one set of values as an empty element. The letters are local to it: "p" is the placement
// here, whereas in a glyph item it is the id of the text.
void TextItemWriteArch(CDW_XmlWriter& writer, const char* name,
                       const CDW_UndoActionItem_Kolt_EditTextArchProperties::Values& values) {
  writer.WriteRaw("<");
  writer.WriteRaw(name);
  kolt_undo_items::WriteDouble(writer, "r", values.radius);
  kolt_undo_items::WriteInt(writer, "a", values.angle);
  kolt_undo_items::WriteInt(writer, "p", values.placement);
  writer.WriteRaw("/>\n");
}

// Stops at the first value that cannot be read, so on false the values may be partly filled.
bool TextItemReadArch(const CDW_XmlNode& element, CDW_UndoActionItem_Kolt_EditTextArchProperties::Values& values) {
  CDW_XmlAttributes attributes;
  return element.GetAttributes(attributes) && kolt_undo_items::ReadDouble(attributes, "r", values.radius) &&
         kolt_undo_items::ReadInt(attributes, "a", values.angle) &&
         kolt_undo_items::ReadInt(attributes, "p", values.placement);
}

}  // namespace

// The old values were taken by the constructor and the new ones are fetched from the live text
// here, so this has to run after the change and while the text exists.
void CDW_UndoActionItem_Kolt_EditTextArchProperties::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  if (live == nullptr) return;
  projectWriter.WriteOptions() |= kVrunWriteGroupMembers;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", objectId);
  writer.WriteRaw(">\n");
  TextItemWriteArch(writer, "attr0", before);
  if (const auto* fields = dynamic_cast<const TDW_ArchedTextFields*>(live)) {
    after.radius = fields->GetArchRadius();
    after.angle = fields->GetArchAngle();
    after.placement = fields->GetArchType();
  }
  TextItemWriteArch(writer, "attr1", after);
  writer.WriteRaw("</item>\n");
}

// Collects both sets of values without touching the document, unlike the EditText item; Undo and
// Redo apply them later.
bool CDW_UndoActionItem_Kolt_EditTextArchProperties::ReadXml(const CDW_XmlNode& element,
                                                             const CDW_XmlAttributes& attributes, CDW_KoltVrunV4&) {
  pageId = objectId = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", objectId))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    if (kolt_undo_items::NameIs(name, "attr0", true)) return TextItemReadArch(child, before);
    if (kolt_undo_items::NameIs(name, "attr1", true)) return TextItemReadArch(child, after);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_EditTextArchProperties::Undo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  Apply(document, before);
}

void CDW_UndoActionItem_Kolt_EditTextArchProperties::Redo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  Apply(document, after);
}

// Does nothing if the text has gone or no longer has the arch layout. The test on the radius is
// written as a negation so that NaN fails it too; a radius of 0 or a placement of 4 likewise
// leaves the text unchanged.
void CDW_UndoActionItem_Kolt_EditTextArchProperties::Apply(TDW_KoltDocument* document, const Values& values) {
  CDW_KoltObject* text = TextItemFindText(document, pageId, objectId);
  if (text == nullptr || TextLayoutOf(text) != kTextItemLayoutArch) return;
  auto* fields = dynamic_cast<TDW_ArchedTextFields*>(text);
  if (fields == nullptr) return;
  // The layout divides by the radius and picks its side by the placement: other values are not
  // ones a text can carry.
  if (!(values.radius > 0) || values.placement < 0 || values.placement > 3) return;
  // Stored first, because the layout that follows works from the stored values.
  fields->StoreArchFields(values.placement, values.radius, values.angle);
  fields->LayoutArchAfterRead();
}

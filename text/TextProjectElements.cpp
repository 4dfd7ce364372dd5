// The project file's view of text objects and glyphs.
#include "text/TextProjectElements.h"

#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/TDW_TextElements.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextServices.h"

namespace {

// Makes an empty text for the layout number read from a file, or returns null when the number is
// unknown or no maker is registered for it. The caller owns the result.
CDW_KoltObject* ProjectNewText(std::int32_t layout) {
  if (layout == CDW_KoltObjectGroupText::kLayoutHorizontal) return new CDW_KoltObjectGroupText;
  const TDW_TextLayoutMaker maker = layout >= 1 && layout <= 3 ? GetTextLayoutMaker(layout) : nullptr;
  if (maker == nullptr) return nullptr;
  // The null source means a path text comes back without a guide.
  CDW_KoltObjectGroupText* text = maker(nullptr);
  // A maker that answers another layout would write the text back under the wrong element.
  if (text != nullptr && text->GetLayoutKind() != layout) {
    delete text;
    return nullptr;
  }
  return text;
}

CDW_KoltObject* ProjectNewGlyph() { return new CDW_KoltObjectGlyph; }

bool ProjectGetText(const CDW_KoltObject& object, TDW_TextFileValues& out) {
  const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(&object);
  if (text == nullptr) return false;
  out.layout = text->GetLayoutKind();
  out.justify = text->GetJustify();
  out.lspace = text->GetLineSpace();
  // Only arched texts fill these three values; for other layouts they stay as the caller set them.
  if (const auto* arch = dynamic_cast<const TDW_ArchedTextFields*>(text)) {
    out.archType = arch->GetArchType();
    out.archRadius = arch->GetArchRadius();
    out.archAngle = arch->GetArchAngle();
  }
  return true;
}

// The layout in the values is not applied, because it was fixed when ProjectNewText chose the
// class. Arch values are only stored at this point; ProjectFinishReadText starts the arch layout
// once the glyphs are in.
void ProjectSetText(CDW_KoltObject& object, const TDW_TextFileValues& values) {
  auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(&object);
  if (text == nullptr) return;
  text->SetAlignMode(values.justify);
  text->SetLineSpacing(values.lspace);
  if (auto* arch = dynamic_cast<TDW_ArchedTextFields*>(text)) {
    arch->StoreArchFields(values.archType, values.archRadius, values.archAngle);
  }
}

bool ProjectGetGlyph(const CDW_KoltObject& object, TDW_GlyphFileValues& out) {
  const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(&object);
  if (glyph == nullptr) return false;
  glyph->GetFileValues(out);
  return true;
}

void ProjectSetGlyph(CDW_KoltObject& object, const TDW_GlyphFileValues& values) {
  if (auto* glyph = dynamic_cast<CDW_KoltObjectGlyph*>(&object)) glyph->SetFileValues(values);
}

CDW_KoltFont* ProjectGlyphFont(CDW_KoltObject& object) {
  auto* glyph = dynamic_cast<CDW_KoltObjectGlyph*>(&object);
  return glyph != nullptr ? &glyph->GetFontRecord() : nullptr;
}

CDW_KoltObject* ProjectGlyphHiliteBox(CDW_KoltObject& object) {
  auto* glyph = dynamic_cast<CDW_KoltObjectGlyph*>(&object);
  return glyph != nullptr ? static_cast<CDW_KoltObject*>(glyph->GetHiliteBox()) : nullptr;
}

bool ProjectGetFont(const CDW_KoltFont& font, TDW_FontFileValues& out) {
  out.kind = font.GetKind();
  // The name's C string can be null, so an empty string stands in for it.
  out.name = font.GetName().c_str() != nullptr ? font.GetName().c_str() : "";
  out.bold = font.IsBold();
  out.italic = font.IsItalic();
  return true;
}

// Turns the font values of a file into a usable record. The named font is looked up first, then
// Arial, then Helvetica, then the entry at index 1 of the list, and the first hit is copied into
// the record. So an unlisted name ends up as Arial when the list has it, and the name from the
// file is not kept.
void ProjectReadFont(CDW_KoltFont& font, const TDW_FontFileValues& values, bool hasName) {
  // A kind outside the known range leaves the record's kind alone. This has to precede the name
  // lookup, whose last branches depend on the kind.
  if (values.kind >= CDW_KoltFont::kKindSystem && values.kind <= CDW_KoltFont::kKindDigital) font.SetKind(values.kind);
  if (hasName) {
    CDW_KoltFontManager* manager = CDW_KoltFontManager::GetCurrent();
    CDW_KoltFont* found = nullptr;
    if (manager != nullptr) {
      found = manager->FindFontByName(values.name.c_str(), 0);
      if (found == nullptr) found = manager->FindFontByName("Arial", 0);
      if (found == nullptr) found = manager->FindFontByName("Helvetica", 0);
      if (found == nullptr) found = manager->GetFontAt(1, 0);
    }
    // The lookup can return this very record; it is then already right and is not assigned to
    // itself.
    if (found != nullptr && found != &font) {
      font.Assign(*found);
    } else if (found == nullptr && font.GetKind() == CDW_KoltFont::kKindSystem) {
      // No font list to look in: the installed font of that name, or fontconfig's substitute.
      font.SetSystemFont(values.name.c_str());
    } else if (found == nullptr) {
      // For the other kinds just the name is kept, with no system font looked up.
      font.SetName(values.name.c_str());
    }
  }
  // Set last, so the style flags of the file win over those of a record assigned above.
  font.SetBold(values.bold);
  font.SetItalic(values.italic);
}

void ProjectSetSystemFont(CDW_KoltFont& font, const char* name) { font.SetSystemFont(name != nullptr ? name : ""); }

// Takes over the glyph whatever the outcome: it is passed to the text or deleted, so the caller
// must not use the pointer after a false answer.
bool ProjectAddReadGlyph(CDW_KoltObject& object, CDW_KoltObject* glyphObject) {
  auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(&object);
  auto* glyph = dynamic_cast<CDW_KoltObjectGlyph*>(glyphObject);
  if (text == nullptr || glyph == nullptr) {
    delete glyphObject;
    return false;
  }
  if (text->GetLayoutKind() == CDW_KoltObjectGroupText::kLayoutPath) {
    if (auto* path = dynamic_cast<TDW_PathTextFields*>(text)) {
      // Glyphs of a path text are only queued, so the rotation and skew step below is not run for
      // them here.
      path->AddPendingGlyph(glyph);
      return true;
    }
  }
  // A refused glyph still belongs to this function and is freed.
  if (!text->InsertGlyph(glyph)) {
    delete glyph;
    return false;
  }
  // Applies the rotation and skew held in the glyph's font values, which are passed back in
  // unchanged.
  glyph->ApplyRotateSkew(glyph->GetFontRotate(), glyph->GetFontSkew());
  return true;
}

// To be called after the last glyph has been added, since it works over the complete text.
// Vertical and path texts need nothing here.
void ProjectFinishReadText(CDW_KoltObject& object) {
  auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(&object);
  if (text == nullptr) return;
  if (text->GetLayoutKind() == CDW_KoltObjectGroupText::kLayoutHorizontal) {
    std::int32_t line = 1;
    for (CDW_KoltObjectGlyph* glyph : text->Glyphs()) {
      glyph->SetLine(line);
      if (glyph->IsNewline()) ++line;
    }
  } else if (auto* arch = dynamic_cast<TDW_ArchedTextFields*>(text)) {
    arch->LayoutArchAfterRead();
  }
}

int ProjectGlyphCount(const CDW_KoltObject& object) {
  const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(&object);
  return text != nullptr ? static_cast<int>(text->Glyphs().size()) : 0;
}

}  // namespace

void RegisterTextElementServices() {
  // Begins with a fresh table rather than the current one, so this call replaces whatever was
  // registered before.
  TDW_TextElementServices services;
  services.newText = &ProjectNewText;
  services.newGlyph = &ProjectNewGlyph;
  services.getText = &ProjectGetText;
  services.setText = &ProjectSetText;
  services.getGlyph = &ProjectGetGlyph;
  services.setGlyph = &ProjectSetGlyph;
  services.glyphFont = &ProjectGlyphFont;
  services.glyphHiliteBox = &ProjectGlyphHiliteBox;
  services.getFont = &ProjectGetFont;
  services.readFont = &ProjectReadFont;
  services.setSystemFont = &ProjectSetSystemFont;
  services.addReadGlyph = &ProjectAddReadGlyph;
  services.finishReadText = &ProjectFinishReadText;
  services.glyphCount = &ProjectGlyphCount;
  SetTextElementServices(services);
}

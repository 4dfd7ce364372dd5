// Effect and fill elements of the current project format: rhinestone, linefill, pierce and
// gradient_fill (lattice and pattern_fill have files of their own), and the page's tiles.
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunTiles.h"

// Connects this format's effect, fill and tile methods to the shared element code. Readers and
// tile writers also pass the format object along, so that shared code can call back into it, while
// the effect and fill writers need only the object and the writer.
void CDW_KoltVrunV4::WriteRhinestone(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunRhinestone(object, writer);
}

bool CDW_KoltVrunV4::ReadRhinestone(TDW_ObjectRecord* settings, const CDW_XmlNode& element) {
  return ReadVrunRhinestone(*this, settings, element);
}

void CDW_KoltVrunV4::WriteLineFill(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunLineFill(object, writer);
}

bool CDW_KoltVrunV4::ReadLineFill(TDW_ObjectRecord* settings, const CDW_XmlNode& element) {
  return ReadVrunLineFill(*this, settings, element);
}

void CDW_KoltVrunV4::WritePierce(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPierce(object, writer);
}

bool CDW_KoltVrunV4::ReadPierce(TDW_ObjectRecord* settings, const CDW_XmlNode& element) {
  return ReadVrunPierce(*this, settings, element);
}

void CDW_KoltVrunV4::WriteGradientFill(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunGradientFill(object, writer);
}

bool CDW_KoltVrunV4::ReadGradientFill(CDW_KoltGradient* gradient, const CDW_XmlNode& element) {
  return ReadVrunGradientFill(*this, gradient, element);
}

// Fixes the order of the four effect elements. Pattern and gradient fills are not included;
// WriteEffectsAndFills adds them afterwards, so an effect added here appears ahead of both.
void CDW_KoltVrunV4::WriteEffects(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteRhinestone(object, writer);
  WriteLattice(object, writer);
  WriteLineFill(object, writer);
  WritePierce(object, writer);
}

// One entry for effects and fills alike, with the element name deciding which is read.
bool CDW_KoltVrunV4::ReadEffectOrFill(CDW_KoltObject* object, const std::string& name,
                                      const CDW_XmlNode& element) {
  return ReadVrunEffectChild(*this, object, name, element);
}

bool CDW_KoltVrunV4::ReadTiles(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadVrunTiles(*this, page, element);
}

// WritePage calls this before the selection and the objects, so tiles come first inside a page
// element.
void CDW_KoltVrunV4::WriteTiles(TDW_KoltPage* page, CDW_XmlWriter& writer) {
  WriteVrunTiles(*this, page, writer);
}

bool CDW_KoltVrunV4::ReadTile(TDW_KoltTiling& tiling, const CDW_XmlNode& element) {
  return ReadVrunTile(*this, tiling, element);
}

// The object attribute list of the project formats' object elements and the layer attributes
// inside it. Every generation writes the same list in the same order with some attributes left
// out; TDW_VrunAttributeForm says which, and the readers skip the same ones.
#pragma once

#include <cstdint>

class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;

struct TDW_VrunAttributeForm {
  // name, library, layer_color, visible, locked and expanded right after id, through the
  // format's WriteLayerAttributes / ReadLayerAttributes. Without it only name and library follow
  // id, and visible and locked follow selected (no layer_color, no expanded).
  bool layerAttributes = true;
  // fill_alpha, stroke_alpha, stroke_width, stroke_miter, stroke_cap and stroke_join.
  bool strokeLook = true;
  bool tool = true;
  // Fill keywords known: 4 with "gradient", 3 without.
  int fillTypeCount = 4;
  // Cut/draw keywords known: 6 with "colorlayerkey_cut", 5 without.
  int cutDrawCount = 6;
  // shadow_size holds the shadow size times this (glyphs: glyphShadowScale); readers divide.
  double shadowScale = 1.0;
  double glyphShadowScale = 1.0;

  static TDW_VrunAttributeForm Version4() { return {}; }
  static TDW_VrunAttributeForm Version3() {
    TDW_VrunAttributeForm form;
    form.strokeLook = false;
    form.tool = false;
    form.shadowScale = form.glyphShadowScale = 20.0;
    return form;
  }
  static TDW_VrunAttributeForm Version2() {
    TDW_VrunAttributeForm form = Version3();
    form.layerAttributes = false;
    form.fillTypeCount = 3;
    form.cutDrawCount = 5;
    form.shadowScale = 72.0;
    form.glyphShadowScale = 360.0;
    return form;
  }
};

// Writes the attribute run into an open start tag, beginning with a blank; the closing quote of
// the last value is left to the caller.
void WriteVrunObjectAttributes(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer,
                               const TDW_VrunAttributeForm& form);
// Absent attributes and unknown keywords leave the object's fields as they are. Raises the load
// context's highest object id. Answers true.
bool ReadVrunObjectAttributes(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element,
                              const CDW_XmlAttributes& attributes, const TDW_VrunAttributeForm& form);

// name, library, layer_color, visible, locked, expanded. Names of any length are written whole as
// valid UTF-8 (the writer repairs broken sequences).
void WriteVrunLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer);
void ReadVrunLayerAttributes(CDW_KoltObject* object, const CDW_XmlAttributes& attributes);

// The cutter settings XML of CDW_KoltCutterSettings: the `model` element with its `settings`,
// `tool` and `connection` children, and the job settings element.
#include <libxml/tree.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/PresetFiles.h"

namespace {

// In these word tables the position is the stored value: "center" in kCutModeWords is 2.
// SettingsWord and ReadSettingsWord both rely on it, so reordering or inserting a word changes the
// meaning of saved files and of the fields.
const char* const kCutModeWords[] = {"wysiwyg", "origin", "center"};
const char* const kAfterCutWords[] = {"rewind", "advance", "nothing"};
// Positions match the tool record's holder enum: "b" is kHolderBlade (0), "p" is kHolderPen (1)
// and "a" is kHolderByJob (2).
const char* const kHolderWords[] = {"b", "p", "a"};
const char* const kLanguageWords[] = {"custom", "hpgl", "dmpl", "gpgl"};
const char* const kCommSpeedLetters[] = {"s", "m", "f"};
const char* const kRegMarkLayoutWords[] = {"2", "3t", "3b", "4", "1tl", "1tr", "1bl", "1br", "paper"};
// By port type; AirPrint's word lets its choice survive a save and load.
const char* const kPortWords[] = {"usb",   "serial",        "bluetooth", "parallel", "printer",
                                  "local_network", "airprint", "tcpip",     "bluetoothle"};

// Ties a wrapper element name to the port record it fills and to the bit of portTypeMask that
// allows it to be written. The bits do not follow the row order, so each row must carry its own.
struct PortWrapper {
  const char* element;
  int type;
  std::uint32_t maskBit;
};
// In record order.
const PortWrapper kPortWrappers[] = {
    {"conn_usb", kPortUsb, 0x1},           {"conn_serial", kPortSerial, 0x2},
    {"conn_parallel", kPortParallel, 0x4}, {"conn_printer", kPortPrinter, 0x40},
    {"conn_bluetooth", kPortBluetooth, 0x8}, {"conn_ble", kPortBluetoothLE, 0x100},
    {"conn_localnet", kPortLocalNet, 0x10}, {"conn_airprint", kPortAirPrint, 0x80},
    {"conn_tcp", kPortTcp, 0x20},
};

// The table length N is deduced from the array, so the bounds check follows a table when it grows.
// For kCutModeWords N is 3: value 2 gives "center", while 3 or -1 gives the fallback instead of
// reading outside the array.
template <std::size_t N>
const char* SettingsWord(const char* const (&words)[N], std::int32_t value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? words[value] : "";
}

// Case-sensitive keyword lookup; an unknown word leaves the field alone.
template <std::size_t N>
void ReadSettingsWord(const CDW_XmlAttributes& attributes, const char* name, const char* const (&words)[N],
                      std::int32_t& field) {
  CDW_XmlNode node;
  if (!attributes.Get(name, node)) return;
  const std::string text = node.GetTextString();
  // The search stops at the first match and its position becomes the field's value, the inverse of
  // SettingsWord: "dmpl" in kLanguageWords gives 2.
  for (std::size_t i = 0; i < N; ++i) {
    if (text == words[i]) {
      field = static_cast<std::int32_t>(i);
      return;
    }
  }
}

// An absent attribute leaves the field alone, and the current value is also handed to GetInt as
// its default. No range is checked here; ReadSettingsXml calls KeepValuesInRange once everything
// has been read.
void ReadSettingsInt(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& field) {
  CDW_XmlNode node;
  if (attributes.Get(name, node)) field = node.GetInt(field);
}

// A double that is a number; NaN and infinities leave the field alone.
void ReadSettingsDouble(const CDW_XmlAttributes& attributes, const char* name, double& field) {
  CDW_XmlNode node;
  if (!attributes.Get(name, node)) return;
  const double value = node.GetDouble(field);
  if (std::isfinite(value)) field = value;
}

// GetBool gets no default from the field, unlike the number readers, so once the attribute is
// present its result replaces the old value whatever the text was.
void ReadSettingsBool(const CDW_XmlAttributes& attributes, const char* name, bool& field) {
  CDW_XmlNode node;
  if (attributes.Get(name, node)) field = node.GetBool();
}

// A resolution is taken only when it is positive: every conversion divides by it.
void ReadSettingsUnits(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& field) {
  CDW_XmlNode node;
  if (!attributes.Get(name, node)) return;
  // The default is 0 and not the current field, so a result of 0 is dropped by the test below in
  // the same way as a negative one.
  const std::int32_t value = node.GetInt(0);
  if (value > 0) field = value;
}

}  // namespace

// Builds the element as raw text, so the order of calls is the nesting: attributes first, then the
// closing bracket, then the children. The results of the nested writers are not looked at, and
// this method returns true whatever they return.
bool CDW_KoltCutterSettings::WriteModelXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<model");
  kolt_presets::WriteTextAttribute(writer, "n", modelName.c_str());
  writer.WriteRaw(" >\n<settings");
  kolt_presets::WriteIntAttribute(writer, "uix", unitsPerInchX);
  kolt_presets::WriteIntAttribute(writer, "uiy", unitsPerInchY);
  kolt_presets::WriteIntAttribute(writer, "lx", laserOffsetX);
  kolt_presets::WriteIntAttribute(writer, "ly", laserOffsetY);
  kolt_presets::WriteIntAttribute(writer, "cbw", compensationBladeWidth);
  kolt_presets::WriteIntAttribute(writer, "cma", compensationMinAngle);
  kolt_presets::WriteIntAttribute(writer, "box", originOffsetX);
  kolt_presets::WriteIntAttribute(writer, "boy", originOffsetY);
  kolt_presets::WriteIntAttribute(writer, "rtox", rotaryToolOffsetX);
  kolt_presets::WriteIntAttribute(writer, "rtoy", rotaryToolOffsetY);
  kolt_presets::WriteIntAttribute(writer, "tlsh", toolSurfaceHeight);
  kolt_presets::WriteBoolAttribute(writer, "use_softsp", useSoftwareSpeedForce);
  kolt_presets::WriteTextAttribute(writer, "cutmode", SettingsWord(kCutModeWords, cutMode));
  kolt_presets::WriteTextAttribute(writer, "aftercut", SettingsWord(kAfterCutWords, afterCut));
  kolt_presets::WriteDoubleAttribute(writer, "aftercut_adv", afterCutAdvance);
  kolt_presets::WriteBoolAttribute(writer, "cut_sel", cutSelectionOnly);
  kolt_presets::WriteBoolAttribute(writer, "cut_mh", mirrorHorizontal);
  kolt_presets::WriteBoolAttribute(writer, "cut_mv", mirrorVertical);
  // Must run while the settings start tag is still open. Anything it writes after the bracket on
  // the next line would land in the element's content instead of among its attributes.
  WriteExtraSettingsAttributes(writer);
  writer.WriteRaw(">\n");
  WriteToolsXml(writer);
  WriteRegMarksXml(writer);
  WriteConnectionXml(writer);
  writer.WriteRaw("</settings>\n</model>\n");
  return true;
}

// Adds nothing here. The matching reader is ReadExtraSettingsAttributes, so an attribute added on
// one side needs its counterpart on the other to survive a save and load.
bool CDW_KoltCutterSettings::WriteExtraSettingsAttributes(CDW_XmlWriter& writer) {
  (void)writer;
  return true;
}

// Writes one element per existing record and stores the index in "i". ReadToolXml finds its record
// by that number, so gaps left by null records do not shift the tools after them.
bool CDW_KoltCutterSettings::WriteToolsXml(CDW_XmlWriter& writer) {
  for (int index = 0; index < toolCount; ++index) {
    const CDW_KoltCutterSettingsToolData* record = GetTool(index);
    if (record == nullptr) continue;
    writer.WriteRaw("<tool");
    kolt_presets::WriteIntAttribute(writer, "i", index);
    kolt_presets::WriteTextAttribute(writer, "holder", SettingsWord(kHolderWords, record->holderKind));
    kolt_presets::WriteDoubleAttribute(writer, "bl_off", record->bladeOffset);
    kolt_presets::WriteIntAttribute(writer, "bl_offi", record->bladeOffsetIndex);
    kolt_presets::WriteDoubleAttribute(writer, "bl_ov", record->overcut);
    kolt_presets::WriteIntAttribute(writer, "bl_ovi", record->overcutIndex);
    kolt_presets::WriteIntAttribute(writer, "qi", record->qualityIndex);
    kolt_presets::WriteBoolAttribute(writer, "force_cd", record->forceCutDraw);
    kolt_presets::WriteBoolAttribute(writer, "bp_prompt", record->promptBladeOrPen);
    kolt_presets::WriteIntAttribute(writer, "spc", record->speed);
    kolt_presets::WriteIntAttribute(writer, "spu", record->upSpeed);
    kolt_presets::WriteIntAttribute(writer, "prs", record->pressure);
    kolt_presets::WriteIntAttribute(writer, "multic", record->passes);
    kolt_presets::WriteIntAttribute(writer, "zdepth0", record->startDepth);
    kolt_presets::WriteIntAttribute(writer, "zdepth1", record->endDepth);
    kolt_presets::WriteIntAttribute(writer, "sp_plunge", record->plungeSpeed);
    kolt_presets::WriteIntAttribute(writer, "sp_lift", record->liftSpeed);
    // A preset is saved as a name plus a flag telling whether it is a standard one. The pointer
    // itself means nothing in a later run, and the flag picks the list in which ReadToolXml looks
    // the name up. Without a preset neither attribute is written.
    if (const CDW_KoltCutMaterialPreset* material = record->GetMaterialPreset()) {
      kolt_presets::WriteTextAttribute(writer, "preset_m", material->name.c_str());
      kolt_presets::WriteBoolAttribute(writer, "preset_m_lk", material->isStandard);
    }
    if (const CDW_KoltBladePreset* blade = record->GetBladePreset()) {
      kolt_presets::WriteTextAttribute(writer, "preset_h", blade->name.c_str());
      kolt_presets::WriteBoolAttribute(writer, "preset_h_lk", blade->isStandard);
    }
    writer.WriteRaw(" />");
  }
  return true;
}

bool CDW_KoltCutterSettings::WriteConnectionXml(CDW_XmlWriter& writer) {
  // The cast makes a negative rate a large unsigned number: -1 would be written as 4294967295,
  // which is above the int32 limit that ReadConnectionXml accepts.
  writer.WriteRaw("<connection baud=\"") << static_cast<unsigned int>(connection.baudRate);
  writer.WriteRaw("\"");
  kolt_presets::WriteTextAttribute(writer, "last", SettingsWord(kPortWords, currentPortType));
  kolt_presets::WriteTextAttribute(writer, "cmd_lang", SettingsWord(kLanguageWords, commandLanguage));
  kolt_presets::WriteTextAttribute(writer, "comm_sp", SettingsWord(kCommSpeedLetters, commSpeed));
  kolt_presets::WriteIntAttribute(writer, "p2c_regmark", printCutMarkMode);
  kolt_presets::WriteIntAttribute(writer, "score_pr", scoringPressure);
  kolt_presets::WriteBoolAttribute(writer, "use_move_sp", useMoveSpeed);
  kolt_presets::WriteIntAttribute(writer, "move_spv", moveSpeed);
  kolt_presets::WriteBoolAttribute(writer, "use_simple_sp", useSimpleSpeedForce);
  // Only entries 2 and 3 of jogSteps are saved, and ReadConnectionXml restores the same two; the
  // other entries do not travel through this element.
  kolt_presets::WriteIntAttribute(writer, "jog_n", jogSteps[2]);
  kolt_presets::WriteIntAttribute(writer, "jog_f", jogSteps[3]);
  writer.WriteRaw(" >\n");
  // Ports outside portTypeMask are left out. With a mask of 0x5 only conn_usb (0x1) and
  // conn_parallel (0x4) are written.
  for (const PortWrapper& wrapper : kPortWrappers) {
    if ((portTypeMask & wrapper.maskBit) == 0) continue;
    writer.WriteRaw("<").WriteRaw(wrapper.element).WriteRaw(">");
    // The record is picked by port type, not by the row's position in kPortWrappers, so rows can
    // be reordered without mixing up the ports.
    ports[wrapper.type].WriteXml(writer);
    writer.WriteRaw("</").WriteRaw(wrapper.element).WriteRaw(">");
  }
  writer.WriteRaw("</connection>\n");
  return true;
}

// A null settings object means there are no marks to save: no element is written and the call
// still counts as a success.
bool CDW_KoltCutterSettings::WriteRegMarksXml(CDW_XmlWriter& writer) {
  CDW_KoltRegMarksBase* marks = GetRegMarkSettings();
  if (marks == nullptr) return true;
  writer.WriteRaw("<regmarks");
  kolt_presets::WriteTextAttribute(writer, "t", SettingsWord(kRegMarkLayoutWords, marks->layoutMode));
  kolt_presets::WriteDoubleAttribute(writer, "thick", marks->thickness);
  kolt_presets::WriteDoubleAttribute(writer, "size", marks->markSize);
  kolt_presets::WriteDoubleAttribute(writer, "margin", marks->markOffset);
  writer.WriteRaw(" />\n");
  return true;
}

// Shares its tag name with the model's settings element but not its attribute names. The pass
// count is "multicut" here and "multic" on a tool element, and the software speed flag is
// "software_sp" here and "use_softsp" in the model.
bool CDW_KoltCutterSettings::WriteJobSettingsXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<settings");
  kolt_presets::WriteIntAttribute(writer, "multicut", tool.passes);
  kolt_presets::WriteBoolAttribute(writer, "software_sp", useSoftwareSpeedForce);
  writer.WriteRaw(" />\n");
  return true;
}

// Fails only when the node holds no element; a model without a settings child still returns true
// and changes nothing. The "n" attribute written by WriteModelXml is not read back, so modelName
// stays as it is.
bool CDW_KoltCutterSettings::ReadModelXml(const CDW_XmlNode& model) {
  if (model.GetElement() == nullptr) return false;
  kolt_presets::ForEachChildNamed(model, "settings", [this](const CDW_XmlNode& settings) { ReadSettingsXml(settings); });
  return true;
}

// Loads on top of the current values: an attribute or child that is absent leaves its field
// unchanged, so a partial element acts as an update and not as a reset.
bool CDW_KoltCutterSettings::ReadSettingsXml(const CDW_XmlNode& settings) {
  if (settings.GetElement() == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (settings.GetAttributes(attributes)) {
    ReadSettingsUnits(attributes, "uix", unitsPerInchX);
    ReadSettingsUnits(attributes, "uiy", unitsPerInchY);
    ReadSettingsInt(attributes, "lx", laserOffsetX);
    ReadSettingsInt(attributes, "ly", laserOffsetY);
    ReadSettingsInt(attributes, "cbw", compensationBladeWidth);
    ReadSettingsInt(attributes, "cma", compensationMinAngle);
    ReadSettingsInt(attributes, "box", originOffsetX);
    ReadSettingsInt(attributes, "boy", originOffsetY);
    ReadSettingsInt(attributes, "rtox", rotaryToolOffsetX);
    ReadSettingsInt(attributes, "rtoy", rotaryToolOffsetY);
    ReadSettingsInt(attributes, "tlsh", toolSurfaceHeight);
    ReadSettingsBool(attributes, "use_softsp", useSoftwareSpeedForce);
    ReadSettingsWord(attributes, "cutmode", kCutModeWords, cutMode);
    ReadSettingsWord(attributes, "aftercut", kAfterCutWords, afterCut);
    ReadSettingsDouble(attributes, "aftercut_adv", afterCutAdvance);
    ReadSettingsBool(attributes, "cut_sel", cutSelectionOnly);
    ReadSettingsBool(attributes, "cut_mh", mirrorHorizontal);
    ReadSettingsBool(attributes, "cut_mv", mirrorVertical);
    ReadExtraSettingsAttributes(settings, attributes);
  }
  xmlNode* element = settings.GetElement();
  // Walking element children only skips the line breaks that the writer puts between them.
  // Children may come in any order, unknown names are passed over, and the readers' results are
  // ignored, so one rejected tool does not stop the others.
  for (xmlNode* child = xmlFirstElementChild(element); child != nullptr; child = xmlNextElementSibling(child)) {
    CDW_XmlNode node;
    node.SetElement(child);
    const char* name = reinterpret_cast<const char*>(child->name);
    if (name == nullptr) continue;
    if (std::strcmp(name, "tool") == 0) {
      ReadToolXml(node);
    } else if (std::strcmp(name, "regmarks") == 0) {
      ReadRegMarksXml(node);
    } else if (std::strcmp(name, "connection") == 0) {
      ReadConnectionXml(node);
    }
  }
  // Has to come last, because the readers above store integers unchecked and this call covers
  // attributes, tools and connection together. Calling ReadToolXml or ReadConnectionXml directly
  // skips it.
  KeepValuesInRange();
  return true;
}

// Takes nothing here and reports success. It runs after the common attributes and before the
// children, so the tools and the connection are not loaded yet at that moment.
bool CDW_KoltCutterSettings::ReadExtraSettingsAttributes(const CDW_XmlNode& settings,
                                                         const CDW_XmlAttributes& attributes) {
  (void)settings;
  (void)attributes;
  return true;
}

// Fills the record named by "i" and then relinks its presets. A missing index or one without a
// record returns false before any field is changed.
bool CDW_KoltCutterSettings::ReadToolXml(const CDW_XmlNode& toolElement) {
  CDW_XmlAttributes attributes;
  // An element without attributes is accepted as an empty entry, whereas one that has attributes
  // but no "i" is an error.
  if (!toolElement.GetAttributes(attributes) || !kolt_presets::HasAnyAttribute(toolElement)) return true;
  CDW_XmlNode indexNode;
  if (!attributes.Get("i", indexNode)) return false;
  // The default of -1 is meant to match no tool, so an index that cannot be read ends in the null
  // check below instead of overwriting tool 0.
  CDW_KoltCutterSettingsToolData* record = GetTool(indexNode.GetInt(-1));
  if (record == nullptr) return false;
  ReadSettingsWord(attributes, "holder", kHolderWords, record->holderKind);
  ReadSettingsDouble(attributes, "bl_off", record->bladeOffset);
  ReadSettingsInt(attributes, "bl_offi", record->bladeOffsetIndex);
  ReadSettingsDouble(attributes, "bl_ov", record->overcut);
  ReadSettingsInt(attributes, "bl_ovi", record->overcutIndex);
  ReadSettingsInt(attributes, "qi", record->qualityIndex);
  ReadSettingsBool(attributes, "force_cd", record->forceCutDraw);
  ReadSettingsBool(attributes, "bp_prompt", record->promptBladeOrPen);
  ReadSettingsInt(attributes, "spc", record->speed);
  ReadSettingsInt(attributes, "spu", record->upSpeed);
  ReadSettingsInt(attributes, "prs", record->pressure);
  ReadSettingsInt(attributes, "multic", record->passes);
  ReadSettingsInt(attributes, "zdepth0", record->startDepth);
  ReadSettingsInt(attributes, "zdepth1", record->endDepth);
  ReadSettingsInt(attributes, "sp_plunge", record->plungeSpeed);
  ReadSettingsInt(attributes, "sp_lift", record->liftSpeed);

  CDW_XmlNode name, standard;
  // Both attributes are needed, since the name alone does not say which list to search. If either
  // is missing, the record's current preset link stays.
  if (attributes.Get("preset_m", name) && attributes.Get("preset_m_lk", standard)) {
    CDW_KoltCutMaterialPresetManager* manager = GetOwnMaterialPresetManager();
    const std::string text = name.GetTextString();
    CDW_KoltCutMaterialPreset* found = standard.GetBool() ? manager->FindStandardByName(text.c_str(), nullptr)
                                                          : manager->FindUserByName(text.c_str(), nullptr);
    if (found != nullptr) {
      manager->Select(found);
    } else {
      // When the name is not found, the selection goes to the position equal to the standard
      // count: with 12 standard presets that is position 12.
      manager->SelectAt(manager->GetStandardCount());
    }
    // The link is taken from the manager's selection after the choice above, so the found and the
    // fallback case share this line. The base setter stores only the pointer, so the speeds,
    // depths and offsets read earlier are not replaced by the preset's own. The manager's
    // selection moves too, once for each tool element that gets here.
    record->SetMaterialPreset(manager->GetCurrent(nullptr));
  }
  if (attributes.Get("preset_h", name) && attributes.Get("preset_h_lk", standard)) {
    CDW_KoltBladePresetManager* manager = GetOwnBladePresetManager();
    const std::string text = name.GetTextString();
    CDW_KoltBladePreset* found = nullptr;
    if (standard.GetBool()) {
      found = manager->FindStandardByName(text.c_str(), nullptr);
      // The custom cut and custom draw presets are compared by name separately, and only after the
      // standard lookup has failed. A standard preset therefore wins over them, and custom cut
      // wins over custom draw if the names are equal.
      if (found == nullptr && text == manager->GetCustomCut()->name) found = manager->GetCustomCut();
      if (found == nullptr && text == manager->GetCustomDraw()->name) found = manager->GetCustomDraw();
    } else {
      found = manager->FindUserByName(text.c_str(), nullptr);
    }
    if (found != nullptr) {
      manager->Select(found);
    } else {
      manager->SelectAt(manager->GetStandardCount());
    }
    record->SetBladePreset(manager->GetSelected(nullptr));
  }
  return true;
}

// Works in two steps, the connection's own attributes first and then one port record per wrapper
// child. An element without attributes still has its ports read.
bool CDW_KoltCutterSettings::ReadConnectionXml(const CDW_XmlNode& connectionElement) {
  xmlNode* element = connectionElement.GetElement();
  if (element == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (connectionElement.GetAttributes(attributes)) {
    CDW_XmlNode baud;
    if (attributes.Get("baud", baud)) {
      const std::uint32_t value = baud.GetUInt(0);
      // A rate the line cannot take (0, or beyond int32) keeps the old one.
      if (value > 0 && value <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        connection.baudRate = static_cast<std::int32_t>(value);
      }
    }
    ReadSettingsWord(attributes, "last", kPortWords, currentPortType);
    ReadSettingsWord(attributes, "cmd_lang", kLanguageWords, commandLanguage);
    ReadSettingsWord(attributes, "comm_sp", kCommSpeedLetters, commSpeed);
    ReadSettingsInt(attributes, "p2c_regmark", printCutMarkMode);
    ReadSettingsInt(attributes, "score_pr", scoringPressure);
    ReadSettingsBool(attributes, "use_move_sp", useMoveSpeed);
    ReadSettingsInt(attributes, "move_spv", moveSpeed);
    ReadSettingsBool(attributes, "use_simple_sp", useSimpleSpeedForce);
    ReadSettingsInt(attributes, "jog_n", jogSteps[2]);
    ReadSettingsInt(attributes, "jog_f", jogSteps[3]);
  }
  // Unlike the writer, this loop does not consult portTypeMask: the settings of a known wrapper
  // are loaded even if that port is not enabled for the model.
  for (xmlNode* child = xmlFirstElementChild(element); child != nullptr; child = xmlNextElementSibling(child)) {
    const char* name = reinterpret_cast<const char*>(child->name);
    if (name == nullptr) continue;
    for (const PortWrapper& wrapper : kPortWrappers) {
      if (std::strcmp(name, wrapper.element) != 0) continue;
      CDW_XmlNode node;
      node.SetElement(child);
      ReadPortXml(ports[wrapper.type], node);
      // One child fills one port record, so the search ends at the first matching row. A name
      // found in no row is ignored.
      break;
    }
  }
  return true;
}

// Passes every value through the object's setters instead of writing its fields, so the object can
// apply its own limits. Without a marks object the element is skipped and the call succeeds.
bool CDW_KoltCutterSettings::ReadRegMarksXml(const CDW_XmlNode& regmarks) {
  CDW_KoltRegMarksBase* marks = GetRegMarkSettings();
  CDW_XmlAttributes attributes;
  if (marks == nullptr || !regmarks.GetAttributes(attributes)) return true;
  // Starts from the current layout, so an absent or unknown word hands the setter the value it
  // already has.
  std::int32_t layout = marks->layoutMode;
  ReadSettingsWord(attributes, "t", kRegMarkLayoutWords, layout);
  marks->SetLayoutMode(layout);
  // The setters refuse what lies outside the object's own ranges.
  double value = std::numeric_limits<double>::quiet_NaN();
  ReadSettingsDouble(attributes, "thick", value);
  marks->SetThickness(value);
  // Reset before each read so that an absent attribute does not inherit the previous one. With
  // thick at 2 and no size, SetSize would otherwise receive 2 instead of NaN.
  value = std::numeric_limits<double>::quiet_NaN();
  ReadSettingsDouble(attributes, "size", value);
  marks->SetSize(value);
  value = std::numeric_limits<double>::quiet_NaN();
  ReadSettingsDouble(attributes, "margin", value);
  marks->SetMargin(value);
  return true;
}

// Loads the devport children of one wrapper into the given record. A wrapper without such a child
// leaves the port unchanged and still returns true.
bool CDW_KoltCutterSettings::ReadPortXml(TDW_DevicePort& port, const CDW_XmlNode& wrapper) {
  if (wrapper.GetElement() == nullptr) return false;
  // Kept aside because ReadXml works on the whole record and might replace the type. Putting it
  // back keeps a record in ports matched to its position even if the devport describes another
  // kind of port.
  const std::int32_t type = port.type;
  kolt_presets::ForEachChildNamed(wrapper, "devport", [&port](const CDW_XmlNode& devport) {
    CDW_XmlAttributes attributes;
    if (devport.GetAttributes(attributes)) port.ReadXml(attributes);
  });
  port.type = type;  // the wrapper decides which record this is
  return true;
}

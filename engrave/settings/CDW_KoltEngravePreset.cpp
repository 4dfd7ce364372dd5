/*
 * Holds the settings of an engraving job, puts them at their defaults, compares, copies and bounds
 * them, and decides which document objects go to the raster pass and which to the vector pass.
 * Construction ends in Reset, so a preset starts from defined values. The selection filters ask
 * one private test per object, and those tests combine the object's fill and stroke with
 * MARK_MODE, VECTOR_FUNCTION and the pen table. A new setting has to be added by hand to Reset,
 * Assign and, where they apply, IsEqual and KeepValuesInRange, since each lists the members
 * itself.
 */
#include "engrave/settings/CDW_KoltEngravePreset.h"

#include <cmath>
#include <cstring>

#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObject.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"

namespace {

// Both tables are indexed by RESOLUTION and must keep the same order. Index 4, for example, is 500
// here and 508 in the device table.
constexpr int kEngravePresetDpi[CDW_KoltEngravePreset::kResolutionCount] = {125, 250, 300, 380,
                                                                          500, 600, 760, 1000};
constexpr int kEngravePresetDeviceDpi[CDW_KoltEngravePreset::kResolutionCount] = {127, 254, 381, 381,
                                                                                508, 762, 762, 1016};

// The top byte is masked off, so 0x00FFFFFF and 0xFFFFFFFF both count as white.
bool IsWhiteColor(std::uint32_t color) { return (color & 0xFFFFFFu) == 0xFFFFFFu; }

}  // namespace

// Reset gets false because the manager builds its working preset before its own settings pointer
// is initialised; with true, Reset would read that pointer through the owner too early. A null
// name becomes an empty one.
CDW_KoltEngravePreset::CDW_KoltEngravePreset(const char* presetName, CDW_KoltEngravePresetManager* ownerManager)
    : name(presetName ? presetName : ""), owner(ownerManager) {
  Reset(false);
}

CDW_KoltEngravePreset::CDW_KoltEngravePreset(CDW_KoltEngravePresetManager* ownerManager)
    : CDW_KoltEngravePreset("", ownerManager) {}

CDW_KoltEngravePreset::~CDW_KoltEngravePreset() = default;

void CDW_KoltEngravePreset::Reset(bool useWorkArea) {
  MARK_MODE = 0;
  RESOLUTION = 2;
  MIRROR = INVERT = IMMEDIATE = USE_ACC_AREA = PREVIEW = false;
  SCALING_X = SCALING_Y = 0;
  POSITION = 0;
  BOTTOM_UP = 0;
  POSX = POSY = 0.0;
  USE_smartcenter = USE_ORIGINAL = BORDER_CHECK = false;
  BORDER_HORIZONTAL_MARGIN = BORDER_VERTICAL_MARGIN = kDefaultMargin;
  VECTOR_FUNCTION = 0;
  CLUSTER_CHECK = false;
  CLUSTER_DIST = kDefaultClusterDistance;
  LOW_SPEED = BANDINGREE = false;
  laserSource = 0;
  FACTOR = 0;
  FIELD_X = FIELD_Y = 1.0;
  RO_DIAM = 1.0;
  RO_OFFS = 0.0;
  ROTARY = false;
  CONTRAST = 0;
  HALFTONE = 0;
  DITHER_MX = 8;
  DITHER_PT = 0;
  DITHER_ENHANCE = false;
  ERR_DIFFU_TYPE = 0;
  PITCH = 0.3;
  stampShoulderCurve = 0;
  stampShoulderWidth = 14;
  pens.ResetPens();
  // The field was set to 1 x 1 above, and that stays when there is no owner, no settings or no
  // cutter model to ask.
  if (useWorkArea && owner) {
    CDW_KoltCutterSettings_Engrave* settings = owner->GetSettings();
    if (settings && settings->owner) settings->owner->GetWorkArea(&FIELD_X, &FIELD_Y);
  }
}

int CDW_KoltEngravePreset::GetResolutionDpi() const {
  // The fallback equals the entry of index 2, the default that Reset stores; GetDeviceResolution
  // falls back to the same entry of its own table.
  return RESOLUTION >= 0 && RESOLUTION < kResolutionCount ? kEngravePresetDpi[RESOLUTION] : 300;
}

int CDW_KoltEngravePreset::GetResolutionX(CDW_KoltCutterSettings_Engrave* settings) const {
  return settings ? settings->GetResolutionX(RESOLUTION) : 0;
}

int CDW_KoltEngravePreset::GetResolutionY(CDW_KoltCutterSettings_Engrave* settings) const {
  return settings ? settings->GetResolutionY(RESOLUTION) : 0;
}

int CDW_KoltEngravePreset::GetDeviceResolution() const {
  return RESOLUTION >= 0 && RESOLUTION < kResolutionCount ? kEngravePresetDeviceDpi[RESOLUTION] : 381;
}

// The name takes part, so a preset filled by Assign still differs from its source when their names
// differ. A true result does not make Assign redundant either: CONTRAST, HALFTONE and the dither
// members may still differ.
bool CDW_KoltEngravePreset::IsEqual(const CDW_KoltEngravePreset& other) const {
  // Raster members are left out: the preview shows them, but they do not make another preset.
  return std::strcmp(name.c_str(), other.name.c_str()) == 0 && MARK_MODE == other.MARK_MODE &&
         RESOLUTION == other.RESOLUTION && MIRROR == other.MIRROR && INVERT == other.INVERT &&
         IMMEDIATE == other.IMMEDIATE && USE_ACC_AREA == other.USE_ACC_AREA && PREVIEW == other.PREVIEW &&
         SCALING_X == other.SCALING_X && SCALING_Y == other.SCALING_Y && POSITION == other.POSITION &&
         BOTTOM_UP == other.BOTTOM_UP && POSX == other.POSX && POSY == other.POSY &&
         USE_smartcenter == other.USE_smartcenter && USE_ORIGINAL == other.USE_ORIGINAL &&
         BORDER_CHECK == other.BORDER_CHECK && BORDER_HORIZONTAL_MARGIN == other.BORDER_HORIZONTAL_MARGIN &&
         BORDER_VERTICAL_MARGIN == other.BORDER_VERTICAL_MARGIN && VECTOR_FUNCTION == other.VECTOR_FUNCTION &&
         CLUSTER_CHECK == other.CLUSTER_CHECK && CLUSTER_DIST == other.CLUSTER_DIST &&
         LOW_SPEED == other.LOW_SPEED && BANDINGREE == other.BANDINGREE && laserSource == other.laserSource &&
         FACTOR == other.FACTOR && FIELD_X == other.FIELD_X && FIELD_Y == other.FIELD_Y &&
         RO_DIAM == other.RO_DIAM && RO_OFFS == other.RO_OFFS && ROTARY == other.ROTARY &&
         PITCH == other.PITCH && stampShoulderCurve == other.stampShoulderCurve &&
         stampShoulderWidth == other.stampShoulderWidth && pens.IsEqual(other.pens);
}

CDW_KoltEngravePreset& CDW_KoltEngravePreset::Assign(const CDW_KoltEngravePreset& other) {
  if (&other == this) return *this;
  isFactory = other.isFactory;
  MARK_MODE = other.MARK_MODE;
  RESOLUTION = other.RESOLUTION;
  MIRROR = other.MIRROR;
  INVERT = other.INVERT;
  IMMEDIATE = other.IMMEDIATE;
  USE_ACC_AREA = other.USE_ACC_AREA;
  PREVIEW = other.PREVIEW;
  SCALING_X = other.SCALING_X;
  SCALING_Y = other.SCALING_Y;
  POSITION = other.POSITION;
  BOTTOM_UP = other.BOTTOM_UP;
  POSX = other.POSX;
  POSY = other.POSY;
  USE_smartcenter = other.USE_smartcenter;
  USE_ORIGINAL = other.USE_ORIGINAL;
  BORDER_CHECK = other.BORDER_CHECK;
  BORDER_HORIZONTAL_MARGIN = other.BORDER_HORIZONTAL_MARGIN;
  BORDER_VERTICAL_MARGIN = other.BORDER_VERTICAL_MARGIN;
  VECTOR_FUNCTION = other.VECTOR_FUNCTION;
  CLUSTER_CHECK = other.CLUSTER_CHECK;
  CLUSTER_DIST = other.CLUSTER_DIST;
  LOW_SPEED = other.LOW_SPEED;
  BANDINGREE = other.BANDINGREE;
  laserSource = other.laserSource;
  FACTOR = other.FACTOR;
  FIELD_X = other.FIELD_X;
  FIELD_Y = other.FIELD_Y;
  RO_DIAM = other.RO_DIAM;
  RO_OFFS = other.RO_OFFS;
  ROTARY = other.ROTARY;
  CONTRAST = other.CONTRAST;
  HALFTONE = other.HALFTONE;
  DITHER_MX = other.DITHER_MX;
  DITHER_PT = other.DITHER_PT;
  DITHER_ENHANCE = other.DITHER_ENHANCE;
  ERR_DIFFU_TYPE = other.ERR_DIFFU_TYPE;
  PITCH = other.PITCH;
  stampShoulderCurve = other.stampShoulderCurve;
  stampShoulderWidth = other.stampShoulderWidth;
  pens.CopyFrom(other.pens);
  return *this;
}

void CDW_KoltEngravePreset::SetRotary(bool on) {
  ROTARY = on;
  // Switching off restores nothing: USE_smartcenter stays cleared and a POSITION that was raised
  // from 0 stays 1.
  if (!on) return;
  USE_smartcenter = false;
  if (POSITION == 0) POSITION = 1;
}

// The tests run from strongest to weakest: image, VECTOR_FUNCTION, colour fill, other fill,
// stroke. The first that applies decides. The result does not exclude the vector pass: an object
// with a pattern fill and a coloured cut stroke belongs to both.
bool CDW_KoltEngravePreset::BelongsToRasterPass(CDW_KoltObject& object) const {
  if (object.GetKind() == kKindImage) return true;
  std::int32_t fillType = kFillNone, strokeType = kStrokeNone, cutDraw = kCutDrawCut;
  object.GetFillType(fillType);
  object.GetStrokeType(strokeType);
  object.GetCutDrawType(cutDraw);
  // Here even a white or a cut stroke is enough. Nothing is engraved twice, because
  // BelongsToVectorPass refuses every object in this mode.
  if (VECTOR_FUNCTION == 1) return fillType != kFillNone || strokeType != kStrokeNone;
  if (fillType == kFillColor) {
    std::uint32_t fillColor = 0;
    object.GetFillColor(fillColor);
    // Only MARK_MODE 1 looks at the fill colour; in the other modes the first black pen answers
    // for every colour fill. Without a matching pen the object is kept. The stroke is not
    // consulted once there is a colour fill.
    const TDW_LaserPen* pen = MARK_MODE == 1 ? pens.FindNearest(fillColor) : pens.FindFirstBlack();
    return !pen || pen->raster;
  }
  if (fillType != kFillNone) return true;  // pattern and gradient fills
  if (strokeType == kStrokeNone) return false;
  std::uint32_t strokeColor = 0;
  object.GetStrokeColor(strokeColor);
  // An object with only a stroke is rastered when the stroke is marked as drawn and is not white;
  // a cut stroke is left to the vector pass.
  return !IsWhiteColor(strokeColor) && cutDraw == kCutDrawDraw;
}

// Only the stroke counts here; a fill neither helps nor hinders. The stroke must exist, be
// something other than drawn, and not be white.
bool CDW_KoltEngravePreset::BelongsToVectorPass(CDW_KoltObject& object) const {
  if (VECTOR_FUNCTION == 1 || object.GetKind() == kKindImage) return false;
  std::int32_t strokeType = kStrokeNone, cutDraw = kCutDrawCut;
  object.GetStrokeType(strokeType);
  object.GetCutDrawType(cutDraw);
  if (strokeType == kStrokeNone || cutDraw == kCutDrawDraw) return false;
  std::uint32_t strokeColor = 0;
  object.GetStrokeColor(strokeColor);
  if (IsWhiteColor(strokeColor)) return false;
  // Unlike the raster test, the pen is picked by colour in every MARK_MODE, with the first black
  // pen as a fallback. If that is missing too, the object is kept.
  const TDW_LaserPen* pen = pens.FindNearest(strokeColor);
  if (!pen) pen = pens.FindFirstBlack();
  return !pen || pen->vector;
}

std::vector<CDW_KoltObject*>& CDW_KoltEngravePreset::SelectRasterObjects(std::vector<CDW_KoltObject*>& objects) const {
  // The caller's list itself shrinks, and null entries go as well. A caller that needs both passes
  // must filter two copies: running both filters on one list leaves just the objects that belong
  // to both.
  std::erase_if(objects, [this](CDW_KoltObject* object) { return !object || !BelongsToRasterPass(*object); });
  return objects;
}

std::vector<CDW_KoltObject*>& CDW_KoltEngravePreset::SelectVectorObjects(std::vector<CDW_KoltObject*>& objects) const {
  std::erase_if(objects, [this](CDW_KoltObject* object) { return !object || !BelongsToVectorPass(*object); });
  return objects;
}

namespace {

// Lengths beyond 1000 inches are no engraving job; the bound keeps every later conversion to
// micrometres, device units or dots well inside 32 bits.
constexpr double kEngravePresetMaxLength = 1000.0;
// 200 mm expressed in inches, about 7.874, because RO_OFFS is held in inches.
constexpr double kEngravePresetMaxRotaryOffset = 200.0 / 25.4;
constexpr double kEngravePresetMaxPitch = 60.0;  // millimetres

std::int32_t EngravePresetClampInt(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

double EngravePresetClampDouble(double value, double low, double high) {
  // NaN fails both comparisons below and would pass through unchanged. It becomes the value of the
  // range nearest to zero: 0.1 for 0.1..100, and 0 for -1000..1000. Infinities need no special
  // case, as they clamp to an end.
  if (std::isnan(value)) return low > 0.0 ? low : (high < 0.0 ? high : 0.0);
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

// Out-of-range values move to the nearest limit, not back to the default: a RESOLUTION of 12
// becomes 7, not 2. The bool members need no bounds.
void CDW_KoltEngravePreset::KeepValuesInRange() {
  MARK_MODE = EngravePresetClampInt(MARK_MODE, 0, 3);
  RESOLUTION = EngravePresetClampInt(RESOLUTION, 0, kResolutionCount - 1);
  SCALING_X = EngravePresetClampInt(SCALING_X, -50, 50);
  SCALING_Y = EngravePresetClampInt(SCALING_Y, -50, 50);
  POSITION = EngravePresetClampInt(POSITION, 0, 3);
  BOTTOM_UP = EngravePresetClampInt(BOTTOM_UP, 0, 1);
  VECTOR_FUNCTION = EngravePresetClampInt(VECTOR_FUNCTION, 0, 3);
  laserSource = EngravePresetClampInt(laserSource, 0, 2);
  FACTOR = EngravePresetClampInt(FACTOR, -20, 20);
  CONTRAST = EngravePresetClampInt(CONTRAST, -50, 50);
  HALFTONE = EngravePresetClampInt(HALFTONE, 0, 1);
  DITHER_MX = EngravePresetClampInt(DITHER_MX, 2, 10);
  DITHER_PT = EngravePresetClampInt(DITHER_PT, 0, 3);
  ERR_DIFFU_TYPE = EngravePresetClampInt(ERR_DIFFU_TYPE, 0, 2);
  stampShoulderCurve = EngravePresetClampInt(stampShoulderCurve, -10, 10);
  stampShoulderWidth = EngravePresetClampInt(stampShoulderWidth, 0, 14);

  // Start points may be negative, while the lengths below stop at 0. The largest length, 1000
  // inches, is 25,400,000 micrometres, far below the 32-bit limit of 2,147,483,647.
  POSX = EngravePresetClampDouble(POSX, -kEngravePresetMaxLength, kEngravePresetMaxLength);
  POSY = EngravePresetClampDouble(POSY, -kEngravePresetMaxLength, kEngravePresetMaxLength);
  BORDER_HORIZONTAL_MARGIN = EngravePresetClampDouble(BORDER_HORIZONTAL_MARGIN, 0.0, kEngravePresetMaxLength);
  BORDER_VERTICAL_MARGIN = EngravePresetClampDouble(BORDER_VERTICAL_MARGIN, 0.0, kEngravePresetMaxLength);
  CLUSTER_DIST = EngravePresetClampDouble(CLUSTER_DIST, 0.0, kEngravePresetMaxLength);
  // Zero is accepted for the field, and NaN turns into 0 rather than the default of 1.
  FIELD_X = EngravePresetClampDouble(FIELD_X, 0.0, kEngravePresetMaxLength);
  FIELD_Y = EngravePresetClampDouble(FIELD_Y, 0.0, kEngravePresetMaxLength);
  RO_DIAM = EngravePresetClampDouble(RO_DIAM, 0.0, kEngravePresetMaxLength);
  RO_OFFS = EngravePresetClampDouble(RO_OFFS, 0.0, kEngravePresetMaxRotaryOffset);
  PITCH = EngravePresetClampDouble(PITCH, 0.0, kEngravePresetMaxPitch);

  for (int i = 0; i < pens.GetCount(); ++i) {
    TDW_LaserPen& pen = *pens.GetPen(i);
    // Speed has a floor above zero, so a stored 0 becomes 0.1, whereas a power of 0 is kept. The
    // upper ppi limit is kPpiOff itself, so that setting survives the clamp.
    pen.speed = EngravePresetClampDouble(pen.speed, 0.1, 100.0);
    pen.power = EngravePresetClampDouble(pen.power, 0.0, 100.0);
    pen.ppi = EngravePresetClampInt(pen.ppi, 30, TDW_LaserPen::kPpiOff);
  }
}

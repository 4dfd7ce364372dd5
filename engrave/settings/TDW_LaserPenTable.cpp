/*
 * Keeps a row of pens and compares, copies and searches them. Init creates the pen objects and
 * leaves their values to ResetPens, which takes the colours from DefaultColor. The lookups hand
 * out raw pointers to pens the table owns: Init and Free destroy those pens, while ResetPens and
 * CopyFrom write into the existing ones, so pointers stay good across them. The non-const Find
 * methods run the const ones and cast the result back.
 */
#include "engrave/settings/TDW_LaserPenTable.h"

namespace {

std::uint32_t LaserPenRgb(int red, int green, int blue) {
  // Red takes the lowest byte and alpha is full: (255, 128, 128) gives 0xFF8080FF.
  return 0xFF000000u | static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(red);
}

// The same eight fields that CopyFrom copies, so equal-sized tables compare equal after a copy
// unless a speed or power is NaN. A field added to one belongs in the other.
bool LaserPenSettingsEqual(const TDW_LaserPen& a, const TDW_LaserPen& b) {
  return a.color == b.color && a.raster == b.raster && a.vector == b.vector && a.air == b.air &&
         a.autofocus == b.autofocus && a.speed == b.speed && a.power == b.power && a.ppi == b.ppi;
}

// The channels become int before the subtraction, since an unsigned difference would wrap. No
// square root is taken because only the order of distances matters: from black, full red gives
// 76.5 squared, 5852.25, and full blue 28.05 squared, about 786.8.
double LaserPenDistance(std::uint32_t penColor, std::uint32_t color) {
  const double red = 0.3 * (static_cast<int>(penColor & 0xFF) - static_cast<int>(color & 0xFF));
  const double green = 0.59 * (static_cast<int>(penColor >> 8 & 0xFF) - static_cast<int>(color >> 8 & 0xFF));
  const double blue = 0.11 * (static_cast<int>(penColor >> 16 & 0xFF) - static_cast<int>(color >> 16 & 0xFF));
  return red * red + green * green + blue * blue;
}

}  // namespace

TDW_LaserPenTable::TDW_LaserPenTable() { Init(); }

TDW_LaserPenTable::~TDW_LaserPenTable() = default;

void TDW_LaserPenTable::Init() {
  pens_.clear();
  pens_.reserve(kPenCount);
  for (int i = 0; i < kPenCount; ++i) pens_.push_back(std::make_unique<TDW_LaserPen>());
  ResetPens();
}

void TDW_LaserPenTable::ResetPens() {
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    *pens_[i] = TDW_LaserPen();
    // Set after the whole-pen assignment, which would put the colour back to 0.
    pens_[i]->color = DefaultColor(static_cast<int>(i));
  }
}

void TDW_LaserPenTable::Free() { pens_.clear(); }

std::uint32_t TDW_LaserPenTable::DefaultColor(int index) {
  static const std::uint32_t kColors[kPenCount] = {
      0,  // black with alpha 0: the pen the first-black lookups find
      LaserPenRgb(255, 0, 0),     LaserPenRgb(0, 255, 0),     LaserPenRgb(255, 255, 0),
      LaserPenRgb(0, 0, 255),     LaserPenRgb(255, 0, 255),   LaserPenRgb(0, 255, 255),
      LaserPenRgb(255, 128, 128), LaserPenRgb(128, 255, 128), LaserPenRgb(255, 255, 128),
      LaserPenRgb(128, 128, 255), LaserPenRgb(255, 128, 255), LaserPenRgb(128, 255, 255),
      LaserPenRgb(128, 128, 128), LaserPenRgb(0, 128, 128),   LaserPenRgb(128, 128, 0)};
  // An index outside the table gives 0, the same word as pen 1.
  return index >= 0 && index < kPenCount ? kColors[index] : 0;
}

bool TDW_LaserPenTable::IsEqual(const TDW_LaserPenTable& other) const {
  // Must come first: the loop indexes both tables by this one's count.
  if (pens_.size() != other.pens_.size()) return false;
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    if (!LaserPenSettingsEqual(*pens_[i], *other.pens_[i])) return false;
  }
  return true;
}

void TDW_LaserPenTable::CopyFrom(const TDW_LaserPenTable& other) {
  // A surplus pen in this table keeps its values; an empty source changes nothing.
  const std::size_t count = pens_.size() < other.pens_.size() ? pens_.size() : other.pens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TDW_LaserPen& to = *pens_[i];
    const TDW_LaserPen& from = *other.pens_[i];
    to.color = from.color;
    to.raster = from.raster;
    to.vector = from.vector;
    to.air = from.air;
    to.autofocus = from.autofocus;
    to.speed = from.speed;
    to.power = from.power;
    to.ppi = from.ppi;
  }
}

TDW_LaserPen* TDW_LaserPenTable::GetPen(int index) {
  return index >= 0 && index < GetCount() ? pens_[static_cast<std::size_t>(index)].get() : nullptr;
}

const TDW_LaserPen* TDW_LaserPenTable::GetPen(int index) const {
  return index >= 0 && index < GetCount() ? pens_[static_cast<std::size_t>(index)].get() : nullptr;
}

const TDW_LaserPen* TDW_LaserPenTable::FindFirstBlack(int* outIndex) const {
  if (outIndex) *outIndex = 0;
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    // Opaque black, 0xFF000000, does not match.
    if (pens_[i]->color == 0) {
      if (outIndex) *outIndex = static_cast<int>(i);
      return pens_[i].get();
    }
  }
  return pens_.empty() ? nullptr : pens_.front().get();
}

TDW_LaserPen* TDW_LaserPenTable::FindFirstBlack(int* outIndex) {
  return const_cast<TDW_LaserPen*>(static_cast<const TDW_LaserPenTable*>(this)->FindFirstBlack(outIndex));
}

const TDW_LaserPen* TDW_LaserPenTable::FindNearest(std::uint32_t color, int* outIndex) const {
  if (outIndex) *outIndex = 0;
  const TDW_LaserPen* best = nullptr;
  double bestDistance = 0.0;
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    const double distance = LaserPenDistance(pens_[i]->color, color);
    if (!best || distance < bestDistance) {  // a later pen must be strictly nearer
      best = pens_[i].get();
      bestDistance = distance;
      if (outIndex) *outIndex = static_cast<int>(i);
    }
  }
  return best;
}

TDW_LaserPen* TDW_LaserPenTable::FindNearest(std::uint32_t color, int* outIndex) {
  return const_cast<TDW_LaserPen*>(static_cast<const TDW_LaserPenTable*>(this)->FindNearest(color, outIndex));
}

int TDW_LaserPenTable::IndexOf(const TDW_LaserPen* pen) const {
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    // Compares addresses, so a pen with equal settings from another table gives -1.
    if (pens_[i].get() == pen) return static_cast<int>(i);
  }
  return -1;
}

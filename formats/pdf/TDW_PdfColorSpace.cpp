/*
 * Reads a PDF colour space into one object and converts colours given in it to RGB. Loading passes
 * between names, resource entries and arrays, handing a depth along, and settles kind_, family_
 * and special_, which steer the later conversions. An Indexed space is flattened into a table of
 * ready colours while loading; tinted spaces keep their alternate space and function and evaluate
 * them per colour. ComponentsToRgb converts single colours and ConvertPixels runs of 8-bit
 * samples. The operator methods take operands off the interpreter's stack and pass the result to
 * the context callback chosen by mode_.
 */
#include "formats/pdf/TDW_PdfColorSpace.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/TDW_ColorValue.h"
#include "base/image/TDW_IccTransform.h"
#include "formats/pdf/CDW_PDFParser_Function.h"
#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"
#include "formats/pdf/TDW_PdfShadingPattern.h"
#include "formats/pdf/TDW_PdfTilingPattern.h"

namespace {

// Colour spaces naming colour spaces (a resource name, a base, an alternate) nest this deep.
constexpr int kColorSpaceMaxDepth = 8;

// NaN becomes 0 because std::clamp would hand it through, and turning NaN into an integer later is
// undefined.
double ColorSpaceUnit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

// Adding 0.5 rounds to the nearest byte: {1, 0.5, 0} gives red 255, green 128 and blue 0, packed
// as 0xFF0080FF.
std::uint32_t ColorSpacePack(const double rgb[3]) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(ColorSpaceUnit(v) * 255.0 + 0.5); };
  return 0xFF000000u | channel(rgb[2]) << 16 | channel(rgb[1]) << 8 | channel(rgb[0]);
}

int ColorSpaceFamilyComponents(int family) {
  switch (family) {
    case TDW_PdfColorSpace::kGray:
      return 1;
    case TDW_PdfColorSpace::kRgb:
      return 3;
    case TDW_PdfColorSpace::kCmyk:
      return 4;
    default:
      return 0;
  }
}

// Other counts, such as an ICC profile with N 2, have no device formula; kFamilyNone then sends
// the conversion to the alternate space.
int ColorSpaceFamilyOfCount(int n) {
  switch (n) {
    case 1:
      return TDW_PdfColorSpace::kGray;
    case 3:
      return TDW_PdfColorSpace::kRgb;
    case 4:
      return TDW_PdfColorSpace::kCmyk;
    default:
      return TDW_PdfColorSpace::kFamilyNone;
  }
}

}  // namespace

// The context is kept as a plain pointer and must outlive the space. It may be null: resource
// names then fail to load and colours are only remembered, not delivered.
TDW_PdfColorSpace::TDW_PdfColorSpace(TDW_PdfContentContext* context, int mode)
    : mode_(mode), context_(context) {}

// The members are listed by hand, so a new one must be added here or a q would lose it. The
// profile transform and the tint function are shared between copies, while the alternate space is
// copied recursively.
TDW_PdfColorSpace::TDW_PdfColorSpace(const TDW_PdfColorSpace& other)
    : kind_(other.kind_),
      family_(other.family_),
      special_(other.special_),
      alternate_(other.alternate_ != nullptr ? std::make_unique<TDW_PdfColorSpace>(*other.alternate_)
                                             : nullptr),
      componentMap_(other.componentMap_),
      table_(other.table_),
      componentCount_(other.componentCount_),
      icc_(other.icc_),
      mode_(other.mode_),
      context_(other.context_),
      colorantName_(other.colorantName_),
      tintTransform_(other.tintTransform_) {
  std::memcpy(processColor_, other.processColor_, sizeof processColor_);
  std::memcpy(rgbColor_, other.rgbColor_, sizeof rgbColor_);
}

TDW_PdfColorSpace::~TDW_PdfColorSpace() = default;

void TDW_PdfColorSpace::SetDevice(int family) {
  kind_ = kDevice;
  family_ = family;
  special_ = kNoSpecial;
}

// ---- loading ---------------------------------------------------------------------------------

bool TDW_PdfColorSpace::LoadByName(const char* name, const PoDoFo::PdfMemDocument* document) {
  return LoadByName(name, document, 0);
}

bool TDW_PdfColorSpace::LoadFromObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document) {
  return LoadFromObject(object, document, 0);
}

// name must not be null, as strcmp reads it. The device names are tested before the resources, so
// a resource cannot replace them. Each name lookup and each nested object adds 1 to depth: a
// resource A that is just the name A goes 0, 1, 2 and so on until LoadByName is entered with 8 and
// returns false.
bool TDW_PdfColorSpace::LoadByName(const char* name, const PoDoFo::PdfMemDocument* document, int depth) {
  if (std::strcmp(name, "DeviceGray") == 0) return SetDevice(kGray), true;
  if (std::strcmp(name, "DeviceRGB") == 0) return SetDevice(kRgb), true;
  if (std::strcmp(name, "DeviceCMYK") == 0) return SetDevice(kCmyk), true;
  if (std::strcmp(name, "Pattern") == 0) {
    // The same as [/Pattern]: usable only for pattern names, never for shadings.
    kind_ = kSpecial;
    special_ = kPattern;
    // TakePattern reads this family as the number of plain colour operands: kRgb means three.
    family_ = kRgb;
    // False even though the members are set: LoadIndexed and LoadTinted must not accept a Pattern
    // base or alternate, while PdfLoadSpace ignores the result and installs the space, so scn can
    // still find its pattern.
    return false;
  }
  if (depth >= kColorSpaceMaxDepth || context_ == nullptr) return false;
  PoDoFo::PdfObject* found = context_->resources.FindColorSpace(name);
  return found != nullptr && LoadFromObject(found, document, depth + 1);
}

bool TDW_PdfColorSpace::LoadFromObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document,
                                       int depth) {
  // LoadTinted appends to this list, so what an earlier load left must go first.
  componentMap_.clear();
  if (depth >= kColorSpaceMaxDepth) return false;
  object = ResolvePdfObject(object, document);
  if (object == nullptr) return false;
  if (object->IsName()) return LoadByName(object->GetName().GetName().c_str(), document, depth + 1);
  if (!object->IsArray() || object->GetArray().GetSize() == 0) return false;
  const PoDoFo::PdfObject* first = ResolvePdfObject(&object->GetArray()[0], document);
  if (first == nullptr || !first->IsName()) return false;
  const std::string& family = first->GetName().GetName();
  if (family == "ICCBased") return LoadIccBased(object, document, depth);
  if (family == "Indexed" || family == "I") return LoadIndexed(object, document, depth);
  if (family == "Separation" || family == "DeviceN") return LoadTinted(object, document, depth);
  if (family == "Pattern") return LoadByName("Pattern", document, depth);
  // A device space written as an array ([/DeviceRGB]) is the device space itself.
  if (object->GetArray().GetSize() == 1) return LoadByName(family.c_str(), document, depth + 1);
  return false;
}

// Fails only when the array or its stream gives no profile bytes. Otherwise it returns true even
// if N fits no device family and there is no alternate; GetComponentCount is then 0 and the
// conversions refuse.
bool TDW_PdfColorSpace::LoadIccBased(PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document,
                                     int depth) {
  kind_ = kIccBased;
  special_ = kNoSpecial;
  if (array->GetArray().GetSize() < 2) return false;
  PoDoFo::PdfObject* stream = ResolvePdfObject(&array->GetArray()[1], document);
  std::vector<unsigned char> profile;
  if (stream == nullptr || !DecodePdfStream(stream, profile) || profile.empty()) return false;
  double n = 0;
  if (!ReadPdfNumber(GetPdfEntry(stream, "N", document), n)) n = 0;
  componentCount_ = static_cast<int>(n);
  family_ = ColorSpaceFamilyOfCount(componentCount_);
  if (PoDoFo::PdfObject* alternate = GetPdfEntry(stream, "Alternate", document)) {
    // Same context and mode as the parent. It is dropped again if it fails to load, so that a
    // non-null alternate_ is one that loaded.
    alternate_ = std::make_unique<TDW_PdfColorSpace>(context_, mode_);
    if (!alternate_->LoadFromObject(alternate, document, depth + 1)) alternate_.reset();
  }
  if (family_ != kFamilyNone) {
    auto icc = std::make_shared<TDW_IccTransform>();
    icc->OpenProfile(profile.data(), profile.size());
    // Indexed by family_: the order must follow kGray, kRgb, kCmyk, and slot 0 is never read
    // because kFamilyNone is excluded above.
    static const int kInputFormat[] = {0, TDW_IccTransform::kGrey8, TDW_IccTransform::kRgb8,
                                       TDW_IccTransform::kCmyk8};
    // Without a usable profile the device formulas of the component count stand in.
    if (icc->CreateTransform(kInputFormat[family_], TDW_IccTransform::kRgb8)) icc_ = std::move(icc);
  }
  return true;
}

// Every index is converted once here through the base space, so the base can be dropped at the end
// and a later lookup costs one table access.
bool TDW_PdfColorSpace::LoadIndexed(PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document,
                                    int depth) {
  kind_ = kSpecial;
  special_ = kIndexed;
  const PoDoFo::PdfArray& items = array->GetArray();
  if (items.GetSize() != 4) return false;
  TDW_PdfColorSpace base(context_, mode_);
  if (!base.LoadFromObject(const_cast<PoDoFo::PdfObject*>(&items[1]), document, depth + 1)) return false;
  const int baseComponents = base.GetComponentCount();
  // Table colours are built from plain components; an Indexed base would read them as indexes and
  // a Pattern base has no components.
  if (baseComponents < 1 || base.GetSpecial() == kIndexed || base.GetSpecial() == kPattern) return false;
  const PoDoFo::PdfObject* hivalObject =
      ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&items[2]), document);
  if (hivalObject == nullptr || !hivalObject->IsNumber()) return false;
  const auto hival = hivalObject->GetNumber();
  if (hival < 0 || hival > kMaxHival) return false;
  std::vector<unsigned char> lookup;
  if (!ReadPdfBytes(const_cast<PoDoFo::PdfObject*>(&items[3]), document, lookup)) return false;
  // hival is the highest index, not the count: 255 makes 256 entries.
  const std::size_t tableSize = static_cast<std::size_t>(hival) + 1;
  // Entries the lookup does not reach stay black.
  table_.assign(tableSize, 0xFF000000u);
  // Only whole entries are used: with hival 3, an RGB base and 10 lookup bytes, 10 / 3 gives 3
  // entries and index 3 stays black.
  const std::size_t filled = std::min(tableSize, lookup.size() / baseComponents);
  double components[CDW_PDFParser_Function::kMaxEntries];
  for (std::size_t i = 0; i < filled; ++i) {
    for (int c = 0; c < baseComponents && c < static_cast<int>(std::size(components)); ++c) {
      components[c] = lookup[i * baseComponents + c] / 255.0;
    }
    table_[i] = base.ComponentsToColor32(components, baseComponents);
  }
  family_ = base.GetFamily() != kFamilyNone ? base.GetFamily() : kRgb;
  return true;
}

// Succeeds even when the alternate space or the tint function cannot be read. ComponentsToRgb
// needs both and otherwise falls back to process colours, so such a space still gives some colour.
bool TDW_PdfColorSpace::LoadTinted(PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document,
                                   int depth) {
  const PoDoFo::PdfArray& items = array->GetArray();
  const bool deviceN = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&items[0]), document)->GetName() ==
                       PoDoFo::PdfName("DeviceN");
  kind_ = kSpecial;
  special_ = deviceN ? kDeviceN : kSeparation;
  if (items.GetSize() < 4) return false;
  PoDoFo::PdfObject* names = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&items[1]), document);
  if (deviceN) {
    if (names == nullptr || !names->IsArray()) return false;
    static const char* const kProcess[] = {"Cyan", "Magenta", "Yellow", "Black"};
    componentCount_ = static_cast<int>(
        std::min<std::size_t>(names->GetArray().GetSize(), CDW_PDFParser_Function::kMaxEntries));
    for (int i = 0; i < componentCount_; ++i) {
      const PoDoFo::PdfObject& name = names->GetArray()[i];
      if (!name.IsName()) continue;
      for (int p = 0; p < 4; ++p) {
        // Records which process colour a name stands for: Magenta and Black give {1, 3}. Names
        // outside the four add no entry.
        if (name.GetName().GetName() == kProcess[p]) componentMap_.push_back(p);
      }
    }
  } else if (names != nullptr && names->IsName()) {
    colorantName_ = names->GetName().GetName();
  }
  alternate_ = std::make_unique<TDW_PdfColorSpace>(context_, mode_);
  if (!alternate_->LoadFromObject(const_cast<PoDoFo::PdfObject*>(&items[2]), document, depth + 1) ||
      alternate_->GetComponentCount() < 1) {
    alternate_.reset();
  }
  if (alternate_ != nullptr) family_ = alternate_->GetFamily();
  tintTransform_.reset(CreatePdfFunction(const_cast<PoDoFo::PdfObject*>(&items[3]), document, context_));
  return true;
}

// ---- colour operators ----------------------------------------------------------------------

bool TDW_PdfColorSpace::TakeNumbers(std::vector<PoDoFo::PdfVariant>& stack, int count, double* out) {
  if (count < 1 || static_cast<int>(stack.size()) < count) return false;
  const std::size_t first = stack.size() - count;
  // GetReal raises an error for an operand that is not a number; the stack is cut only after all
  // have been read, so it is then unchanged. With 0.9 0.1 0.2 0.3 on it and count 3, out becomes
  // 0.1 0.2 0.3 and 0.9 stays.
  for (int i = 0; i < count; ++i) out[i] = stack[first + i].GetReal();
  stack.resize(first);
  return true;
}

void TDW_PdfColorSpace::Deliver(const double rgb[3]) {
  std::copy(rgb, rgb + 3, rgbColor_);
  if (context_ == nullptr) return;
  if (mode_ == kModeFill && context_->SetFillRgb != nullptr) {
    context_->SetFillRgb(rgb[0], rgb[1], rgb[2], context_->userData);
  } else if (mode_ == kModeStroke && context_->SetStrokeRgb != nullptr) {
    context_->SetStrokeRgb(rgb[0], rgb[1], rgb[2], context_->userData);
  }
}

bool TDW_PdfColorSpace::TakeColor(std::vector<PoDoFo::PdfVariant>& stack) {
  if (kind_ != kDevice && kind_ != kIccBased) return false;
  const int count = GetComponentCount();
  double components[4];
  // The upper bound protects components[4]: an ICC space without a family takes its count from the
  // alternate, which may be a DeviceN space with more than four colourants.
  if (count < 1 || count > 4 || !TakeNumbers(stack, count, components)) return false;
  double rgb[3];
  if (!ComponentsToRgb(components, count, rgb)) return false;
  Deliver(rgb);
  return true;
}

bool TDW_PdfColorSpace::SetColor(std::vector<PoDoFo::PdfVariant>& stack) { return TakeColor(stack); }

bool TDW_PdfColorSpace::SetColorN(std::vector<PoDoFo::PdfVariant>& stack) {
  if (kind_ == kSpecial && special_ == kPattern) return TakePattern(stack);
  return TakeColor(stack);
}

// The top operand decides: a name selects a pattern from the resources, anything else is read as a
// plain fill colour. Patterns and plain colours are delivered for fills only, so a stroke space
// returns false.
bool TDW_PdfColorSpace::TakePattern(std::vector<PoDoFo::PdfVariant>& stack) {
  if (stack.empty()) return false;
  if (stack.back().IsName()) {
    // Copied because pop_back destroys the operand that owns the text. The name is used up even
    // when the pattern turns out to be missing.
    const std::string name = stack.back().GetName().GetName();
    stack.pop_back();
    if (context_ == nullptr) return false;
    PoDoFo::PdfObject* found = context_->resources.FindPattern(name.c_str());
    if (found == nullptr) return false;
    const PoDoFo::PdfObject* resolved = ResolvePdfObject(found, context_->document);
    double type = 0;
    // PatternType 2 is a shading pattern; everything else, including an unreadable type, is
    // offered to the tiling loader.
    if (resolved != nullptr && resolved->IsDictionary() &&
        ReadPdfNumber(GetPdfEntry(resolved, "PatternType", context_->document), type) && type == 2) {
      auto shading = std::make_unique<TDW_PdfShadingPattern>(context_);
      if (mode_ != kModeFill || context_->SetFillShading == nullptr) return false;
      if (!shading->Load(found, context_->document)) return false;
      // release() comes last, after a successful Load, because the receiver takes over the object;
      // on the earlier returns the unique_ptr frees it.
      context_->SetFillShading(shading.release(), context_->userData);
      return true;
    }
    auto pattern = std::make_unique<TDW_PdfTilingPattern>(context_);
    if (!pattern->Load(found, context_->document)) return false;
    if (mode_ != kModeFill || context_->SetFillPattern == nullptr) return false;
    context_->SetFillPattern(pattern.release(), context_->userData);
    return true;
  }
  if (mode_ != kModeFill || context_ == nullptr || context_->SetFillRgb == nullptr) return false;
  double rgb[3];
  if (family_ == kRgb) {
    if (!TakeNumbers(stack, 3, rgb)) return false;
  } else if (family_ == kGray) {
    if (!TakeNumbers(stack, 1, rgb)) return false;
    rgb[1] = rgb[2] = rgb[0];
  } else {
    return false;
  }
  Deliver(rgb);
  return true;
}

// ---- process colour ---------------------------------------------------------------------------

void TDW_PdfColorSpace::SetProcessComponent(double value, int index) {
  // index counts entries of componentMap_: with {1, 3}, index 1 sets processColor_[3], black.
  // Spaces without a map ignore the call.
  if (index < 0 || index >= static_cast<int>(componentMap_.size())) return;
  processColor_[componentMap_[index]] = ColorSpaceUnit(value);
}

std::uint32_t TDW_PdfColorSpace::ProcessToColor32() const {
  TDW_ColorValue color;
  color.SetCmyk(processColor_[0], processColor_[1], processColor_[2], processColor_[3]);
  return color.ToColor32();
}

void TDW_PdfColorSpace::ClearProcessColor() {
  std::fill(std::begin(processColor_), std::end(processColor_), 0.0);
  std::fill(std::begin(rgbColor_), std::end(rgbColor_), 0.0);
}

// ---- conversions ----------------------------------------------------------------------------

int TDW_PdfColorSpace::GetComponentCount() const {
  switch (kind_) {
    case kDevice:
      return ColorSpaceFamilyComponents(family_);
    case kIccBased:
      if (family_ != kFamilyNone) return componentCount_;
      return alternate_ != nullptr ? alternate_->GetComponentCount() : 0;
    case kSpecial:
      if (special_ == kIndexed || special_ == kSeparation) return 1;
      if (special_ == kDeviceN) return componentCount_;
      return 0;
    default:
      return 0;
  }
}

bool TDW_PdfColorSpace::DeviceToRgb(int family, const double* c, double rgb[3]) const {
  switch (family) {
    case kGray:
      rgb[0] = rgb[1] = rgb[2] = ColorSpaceUnit(c[0]);
      return true;
    case kRgb:
      for (int i = 0; i < 3; ++i) rgb[i] = ColorSpaceUnit(c[i]);
      return true;
    case kCmyk: {
      TDW_ColorValue color;
      color.SetCmyk(ColorSpaceUnit(c[0]), ColorSpaceUnit(c[1]), ColorSpaceUnit(c[2]), ColorSpaceUnit(c[3]));
      color.GetRgb(&rgb[0], &rgb[1], &rgb[2]);
      return true;
    }
    default:
      return false;
  }
}

// Extra components are ignored and missing ones refuse the conversion. The call may recurse
// through alternate spaces, at most as deep as loading allowed.
bool TDW_PdfColorSpace::ComponentsToRgb(const double* components, int count, double rgb[3]) const {
  const int needed = GetComponentCount();
  if (needed < 1 || count < needed) return false;
  switch (kind_) {
    case kDevice:
      return DeviceToRgb(family_, components, rgb);
    case kIccBased: {
      // alternate_ cannot be null here: needed would have been 0 and the method would have
      // returned.
      if (family_ == kFamilyNone) return alternate_->ComponentsToRgb(components, count, rgb);
      if (icc_ == nullptr) return DeviceToRgb(family_, components, rgb);
      // The transform works on bytes, so 0.5 goes in as 128; a known family means at most four
      // components.
      unsigned char in[4], out[3];
      for (int i = 0; i < needed; ++i)
        in[i] = static_cast<unsigned char>(ColorSpaceUnit(components[i]) * 255.0 + 0.5);
      icc_->Convert(in, out, 1);
      for (int i = 0; i < 3; ++i) rgb[i] = out[i] / 255.0;
      return true;
    }
    case kSpecial:
      break;
    default:
      return false;
  }
  if (special_ == kIndexed) {
    // NaN is refused here because it would pass through clamp and give an undefined table index.
    if (table_.empty() || std::isnan(components[0])) return false;
    // Rounded and held inside the table: with 4 entries, 2.5 and 7 both read entry 3 and -1 reads
    // entry 0.
    const double index = std::clamp(std::round(components[0]), 0.0, static_cast<double>(table_.size() - 1));
    const std::uint32_t entry = table_[static_cast<std::size_t>(index)];
    rgb[0] = (entry & 0xFF) / 255.0;
    rgb[1] = (entry >> 8 & 0xFF) / 255.0;
    rgb[2] = (entry >> 16 & 0xFF) / 255.0;
    return true;
  }
  // Separation and DeviceN: through the tint transform into the alternate space when both can
  // be computed, else the process colourants.
  if (tintTransform_ != nullptr && alternate_ != nullptr) {
    std::vector<double> tint;
    // The function's output count is passed on, so too few values for the alternate make this fail
    // and the fallback below runs.
    if (tintTransform_->Evaluate(components, needed, tint) &&
        alternate_->ComponentsToRgb(tint.data(), static_cast<int>(tint.size()), rgb)) {
      return true;
    }
  }
  double process[4] = {0, 0, 0, 0};
  if (special_ == kSeparation) {
    // A single colourant without a computable tint shows as a shade of grey.
    process[3] = components[0];
  } else {
    for (int i = 0; i < needed && i < static_cast<int>(componentMap_.size()); ++i) {
      process[componentMap_[i]] = components[i];
    }
  }
  return DeviceToRgb(kCmyk, process, rgb);
}

std::uint32_t TDW_PdfColorSpace::ComponentsToColor32(const double* components, int count) const {
  double rgb[3] = {0, 0, 0};
  if (!ComponentsToRgb(components, count, rgb)) return 0xFF000000u;
  return ColorSpacePack(rgb);
}

// rgb must have room for 3 bytes per pixel. Separation and DeviceN samples are refused here, but
// their colours can still go one by one through ComponentsToRgb.
bool TDW_PdfColorSpace::ConvertPixels(const unsigned char* source, unsigned char* rgb,
                                      std::size_t pixels) const {
  if (kind_ == kSpecial && special_ == kIndexed) {
    if (table_.empty()) return false;
    const std::size_t last = table_.size() - 1;
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
      const std::uint32_t entry = table_[std::min<std::size_t>(source[i], last)];
      rgb[0] = entry & 0xFF;
      rgb[1] = entry >> 8 & 0xFF;
      rgb[2] = entry >> 16 & 0xFF;
    }
    return true;
  }
  if (kind_ == kIccBased && icc_ != nullptr) {
    icc_->Convert(source, rgb, pixels);
    return true;
  }
  // An ICC space whose transform could not be made is treated as the device space of the same
  // component count.
  const int family = kind_ == kDevice || kind_ == kIccBased ? family_ : kFamilyNone;
  switch (family) {
    case kGray:
      for (std::size_t i = 0; i < pixels; ++i, rgb += 3) rgb[0] = rgb[1] = rgb[2] = source[i];
      return true;
    case kRgb:
      std::memcpy(rgb, source, pixels * 3);
      return true;
    case kCmyk:
      for (std::size_t i = 0; i < pixels; ++i, rgb += 3, source += 4) {
        const TDW_RgbColor c =
            CmykToRgb(source[0] / 255.0, source[1] / 255.0, source[2] / 255.0, source[3] / 255.0);
        rgb[0] = static_cast<unsigned char>(ColorSpaceUnit(c.red) * 255.0 + 0.5);
        rgb[1] = static_cast<unsigned char>(ColorSpaceUnit(c.green) * 255.0 + 0.5);
        rgb[2] = static_cast<unsigned char>(ColorSpaceUnit(c.blue) * 255.0 + 0.5);
      }
      return true;
    default:
      return false;
  }
}

// A PDF colour space as the interpreter understands it: device, ICC-based (through its
// profile), Indexed (with its lookup table), Separation and DeviceN (through their tint
// transforms when those can be evaluated) and Pattern. It turns the operands of SC, sc, SCN and
// scn into red, green and blue for the context's colour callbacks, reaches tiling patterns
// through scn and converts the outputs of shading functions into colours.
//
// Colours leave as doubles 0..1 or as 0xFF000000 | blue << 16 | green << 8 | red.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDW_PDFParser_Function;
class TDW_IccTransform;
struct TDW_PdfContentContext;

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
class PdfVariant;
}  // namespace PoDoFo

class TDW_PdfColorSpace {
 public:
  enum : int { kNotLoaded = 0, kDevice = 1, kIccBased = 2, kSpecial = 3 };
  enum : int { kFamilyNone = 0, kGray = 1, kRgb = 2, kCmyk = 3 };
  enum : int { kNoSpecial = 0, kPattern = 1, kIndexed = 2, kSeparation = 3, kDeviceN = 4 };
  enum : int { kModeStroke = 1, kModeFill = 2 };
  // Largest Indexed hival.
  static constexpr int kMaxHival = 255;

  TDW_PdfColorSpace(TDW_PdfContentContext* context, int mode);
  // The copy q makes: everything, the alternate space deeply.
  TDW_PdfColorSpace(const TDW_PdfColorSpace& other);
  TDW_PdfColorSpace& operator=(const TDW_PdfColorSpace&) = delete;
  ~TDW_PdfColorSpace();

  // "DeviceGray", "DeviceRGB", "DeviceCMYK", "Pattern" or a ColorSpace resource name.
  bool LoadByName(const char* name, const PoDoFo::PdfMemDocument* document);
  // A name, or an array given directly or by reference.
  bool LoadFromObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document);

  // SC and sc: device and ICC-based spaces take their components from the top of the operand
  // stack and call the colour callback of the space's mode. False, nothing taken, for other
  // spaces or too few operands.
  bool SetColor(std::vector<PoDoFo::PdfVariant>& stack);
  // SCN and scn: as SetColor, and pattern names or colours in a Pattern space.
  bool SetColorN(std::vector<PoDoFo::PdfVariant>& stack);

  // DeviceN process colour, filled component by component by shadings.
  void SetProcessComponent(double value, int index);
  std::uint32_t ProcessToColor32() const;
  // Sets the process and the last colour to 0.
  void ClearProcessColor();

  // Components of one colour in this space: 1 gray, 3 RGB, 4 CMYK, N of an ICC profile, 1 for
  // Indexed and Separation, the colourant count of DeviceN; 0 for Pattern or an unloaded space.
  int GetComponentCount() const;
  // The colour of `count` components (values 0..1, Indexed: the index). False when the space
  // cannot give one (Pattern, not loaded, too few components).
  bool ComponentsToRgb(const double* components, int count, double rgb[3]) const;
  // The same as a 32-bit colour; black when the space cannot give one.
  std::uint32_t ComponentsToColor32(const double* components, int count) const;
  // Converts `pixels` colours of 8-bit components (GetComponentCount per pixel) into RGB bytes
  // for a device, ICC-based or Indexed space (Indexed: one index byte per pixel). False for others.
  bool ConvertPixels(const unsigned char* source, unsigned char* rgb, std::size_t pixels) const;

  int GetKind() const { return kind_; }
  int GetFamily() const { return family_; }
  int GetSpecial() const { return special_; }
  int GetMode() const { return mode_; }
  int GetIccComponentCount() const { return componentCount_; }
  const std::vector<std::uint32_t>& GetTable() const { return table_; }
  const std::vector<int>& GetComponentMap() const { return componentMap_; }
  const double* GetRgbColor() const { return rgbColor_; }
  const TDW_PdfColorSpace* GetAlternate() const { return alternate_.get(); }
  const std::string& GetColorantName() const { return colorantName_; }

 private:
  bool LoadByName(const char* name, const PoDoFo::PdfMemDocument* document, int depth);
  bool LoadFromObject(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document, int depth);
  bool LoadIccBased(PoDoFo::PdfObject* stream, const PoDoFo::PdfMemDocument* document, int depth);
  bool LoadIndexed(PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document, int depth);
  bool LoadTinted(PoDoFo::PdfObject* array, const PoDoFo::PdfMemDocument* document, int depth);
  void SetDevice(int family);
  // Takes `count` numbers from the top of the stack (the last one on top) into out; false, and
  // nothing taken, when the stack holds fewer.
  static bool TakeNumbers(std::vector<PoDoFo::PdfVariant>& stack, int count, double* out);
  bool TakeColor(std::vector<PoDoFo::PdfVariant>& stack);
  bool TakePattern(std::vector<PoDoFo::PdfVariant>& stack);
  void Deliver(const double rgb[3]);
  bool DeviceToRgb(int family, const double* components, double rgb[3]) const;

  int kind_ = kNotLoaded;
  int family_ = kFamilyNone;
  int special_ = kNoSpecial;
  std::unique_ptr<TDW_PdfColorSpace> alternate_;  // ICC Alternate, Separation/DeviceN alternate
  double processColor_[4] = {0, 0, 0, 0};         // cyan, magenta, yellow, black
  double rgbColor_[3] = {0, 0, 0};
  std::vector<int> componentMap_;
  std::vector<std::uint32_t> table_;
  int componentCount_ = 0;                 // N of an ICC profile; colourants of DeviceN
  std::shared_ptr<TDW_IccTransform> icc_;  // read-only after loading, shared by copies
  int mode_ = kModeFill;
  TDW_PdfContentContext* context_ = nullptr;
  std::string colorantName_;
  std::shared_ptr<CDW_PDFParser_Function> tintTransform_;  // read-only after loading
};

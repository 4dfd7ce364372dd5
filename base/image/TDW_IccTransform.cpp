/*
 * Converts pixels to sRGB in three ordered steps: OpenProfile parses the embedded profile,
 * CreateTransform pairs it with an sRGB output profile, and Convert runs the resulting transform
 * over the pixels. When no transform can be made, CMYK to RGB is done by arithmetic instead.
 * Little CMS is reached through a table of function pointers filled on first use, so a non-null
 * handle in the fields implies that the table is there.
 */
#include "base/image/TDW_IccTransform.h"

#include <algorithm>
#include <limits>

#include <dlfcn.h>
#include <lcms2.h>

#include "platform/LateLibrary.h"

namespace {

// Little CMS is loaded with the first colour profile instead of at every start. Null when it
// cannot be loaded: no profile opens, and a picture is read as one without a profile.
struct LcmsCalls {
  // decltype takes the pointer type from lcms2.h without using the function itself, so the program
  // needs no link to the library.
  decltype(&cmsOpenProfileFromMem) openProfileFromMem = nullptr;
  decltype(&cmsCloseProfile) closeProfile = nullptr;
  decltype(&cmsCreate_sRGBProfile) createSrgbProfile = nullptr;
  decltype(&cmsCreateTransform) createTransform = nullptr;
  decltype(&cmsDeleteTransform) deleteTransform = nullptr;
  decltype(&cmsDoTransform) doTransform = nullptr;
};

// The static initialiser runs once, even when threads race to it; a failed load is remembered as
// null and not tried again.
const LcmsCalls* Lcms() {
  static const LcmsCalls* calls = []() -> const LcmsCalls* {
    static LcmsCalls loaded;
    const bool all = LoadLateLibrary("liblcms2.so.2",
                                     LateCall{"cmsOpenProfileFromMem", loaded.openProfileFromMem},
                                     LateCall{"cmsCloseProfile", loaded.closeProfile},
                                     LateCall{"cmsCreate_sRGBProfile", loaded.createSrgbProfile},
                                     LateCall{"cmsCreateTransform", loaded.createTransform},
                                     LateCall{"cmsDeleteTransform", loaded.deleteTransform},
                                     LateCall{"cmsDoTransform", loaded.doTransform});
    return all ? &loaded : nullptr;
  }();
  return calls;
}

cmsUInt32Number LcmsFormat(int index) {
  switch (index) {
    case TDW_IccTransform::kGrey8: return TYPE_GRAY_8;
    case TDW_IccTransform::kCmyk8: return TYPE_CMYK_8;
    default: return TYPE_RGB_8;
  }
}

}  // namespace

bool TDW_IccTransform::OpenProfile(const void* data, std::size_t length) {
  // A profile exists only once the library has loaded.
  const LcmsCalls* lcms = Lcms();
  // The old profile is closed before the arguments are checked, so a failed call leaves no profile
  // open.
  if (inputProfile_) {
    lcms->closeProfile(static_cast<cmsHPROFILE>(inputProfile_));
    inputProfile_ = nullptr;
  }
  // The library takes a 32-bit length; a larger one would be cut by the cast below.
  if (!data || length == 0 || length > std::numeric_limits<cmsUInt32Number>::max() || lcms == nullptr) return false;
  inputProfile_ = lcms->openProfileFromMem(data, static_cast<cmsUInt32Number>(length));
  return inputProfile_ != nullptr;
}

bool TDW_IccTransform::CreateTransform(int inputFormat, int outputFormat) {
  fallback_ = false;
  // A transform or profile exists only once the library has loaded.
  const LcmsCalls* lcms = inputProfile_ || transform_ ? Lcms() : nullptr;
  if (transform_) {
    lcms->deleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    transform_ = nullptr;
  }
  if (inputProfile_) {
    // Kept across calls until Release, so later transforms reuse it.
    if (!outputProfile_) outputProfile_ = lcms->createSrgbProfile();
    if (!outputProfile_) return false;
    transform_ = lcms->createTransform(static_cast<cmsHPROFILE>(inputProfile_), LcmsFormat(inputFormat),
                                    static_cast<cmsHPROFILE>(outputProfile_), LcmsFormat(outputFormat),
                                    INTENT_PERCEPTUAL, 0);
    // Null comes back, for example, when an RGB profile meets CMYK pixels; control then drops to
    // the fallback test.
    if (transform_) return true;
  }
  if (inputFormat == kCmyk8 && outputFormat == kRgb8) {
    fallback_ = true;
    return true;
  }
  return false;
}

void TDW_IccTransform::Convert(const void* source, void* destination, std::size_t count) const {
  if (!source || !destination || count == 0) return;
  if (transform_) {
    const auto total = static_cast<cmsUInt32Number>(std::min<std::size_t>(count, std::numeric_limits<cmsUInt32Number>::max()));
    Lcms()->doTransform(static_cast<cmsHTRANSFORM>(transform_), source, destination, total);
    return;
  }
  if (!fallback_) return;
  const auto* in = static_cast<const unsigned char*>(source);
  auto* out = static_cast<unsigned char*>(destination);
  for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
    const int black = in[3];
    // With C = 50 and K = 30 red is 175; with C = 200 and K = 100 the sum is -45 and is held at 0.
    out[0] = static_cast<unsigned char>(std::max(0, 255 - in[0] - black));
    out[1] = static_cast<unsigned char>(std::max(0, 255 - in[1] - black));
    out[2] = static_cast<unsigned char>(std::max(0, 255 - in[2] - black));
  }
}

void TDW_IccTransform::Release() {
  // Anything to release was made through the loaded library.
  if (transform_) Lcms()->deleteTransform(static_cast<cmsHTRANSFORM>(transform_));
  if (inputProfile_) Lcms()->closeProfile(static_cast<cmsHPROFILE>(inputProfile_));
  if (outputProfile_) Lcms()->closeProfile(static_cast<cmsHPROFILE>(outputProfile_));
  // Nulling the handles lets the destructor run after an explicit Release without freeing twice.
  transform_ = inputProfile_ = outputProfile_ = nullptr;
  fallback_ = false;
}

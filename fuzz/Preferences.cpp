// The preferences file reader, and the writer against it: what was read is written and reads back
// the same.
#include <cmath>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/PreferencesFile.h"

namespace {

using kolt::platform::PrefValue;
using kolt::platform::PrefValues;

// Two real NaNs count as equal here, because a floating-point NaN never compares equal to itself
// and a plain comparison could report a value that survived the trip as changed.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.kind == PrefValue::kReal && b.kind == PrefValue::kReal && std::isnan(a.real) && std::isnan(b.real)) return true;
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.prefs", data, size);
  if (path.empty()) return 0;
  PrefValues values;
  // Input the reader refuses ends the run without a failure; the round trip is demanded only of
  // values it accepted.
  if (!kolt::platform::ReadPreferencesFile(path, values)) return 0;
  const std::string again = kolt::fuzz::ScratchFolder() + "/again.prefs";
  kolt::fuzz::Require(kolt::platform::WritePreferencesFile(again, values), "what was read can be written");
  PrefValues reread;
  kolt::fuzz::Require(kolt::platform::ReadPreferencesFile(again, reread), "what was written can be read");
  // The loop below looks up only the keys of the first read, so this count is what catches extra
  // ones: keys a and b reread as a, b and c would pass the loop but fail here, 3 against 2.
  kolt::fuzz::Require(reread.size() == values.size(), "every value reads back");
  for (const auto& [key, value] : values) {
    const auto found = reread.find(key);
    kolt::fuzz::Require(found != reread.end() && SameValue(found->second, value), "every value reads back the same");
  }
  return 0;
}

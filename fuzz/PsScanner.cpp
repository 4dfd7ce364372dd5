// The PostScript scanner and execution loop: any bytes give tokens until the input ends or the
// scan is refused, and a run over them ends with a result; numbers read are finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object.h"

namespace {

std::FILE* PsScannerOpen(std::vector<char>& bytes) {
  if (bytes.empty()) return std::tmpfile();
  return fmemopen(bytes.data(), bytes.size(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  {
    CDW_PostscriptVM_Context context;
    std::FILE* file = PsScannerOpen(bytes);
    if (file == nullptr) return 0;
    context.scanner.Attach(file);
    context.scanner.CheckHeader();
    while (CDW_PostscriptVM_Object* token = context.scanner.ReadToken()) {
      if (token->type == kPsTypeReal)
        kolt::fuzz::Require(std::isfinite(token->RealValue()), "reals read are finite");
      token->Release();
    }
    context.scanner.Attach(nullptr);
    std::fclose(file);
  }
  CDW_PostscriptVM_Context context;
  context.stepLimit = 200000;
  std::FILE* file = PsScannerOpen(bytes);
  if (file == nullptr) return 0;
  context.Run(file);
  std::fclose(file);
  return 0;
}

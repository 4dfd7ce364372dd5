// The program's entry. The application framework takes over here once it exists.
#include <cstdio>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"

int main() {
  if (!LoadEnglishBundle()) {
    std::fprintf(stderr, "koltbeam: the English resources were not found\n");
    return 1;
  }
  return 0;
}

// Libraries loaded on first use (dlopen) instead of at every start, ahead of the first window.
#pragma once

#include <dlfcn.h>

// Sets out to the call of that name in a library dlopen gave; false when the library lacks it.
template <class Function>
bool ResolveLateCall(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

// One call of a late library: its name and the pointer it is kept in.
template <class Function>
struct LateCall {
  const char* name;
  Function& out;
};
template <class Function>
LateCall(const char*, Function&) -> LateCall<Function>;

// Loads the library and sets every call from its name; false when the library or any call is
// missing (the calls found so far are set, the rest stay as they were).
template <class... Functions>
bool LoadLateLibrary(const char* soname, LateCall<Functions>... calls) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  return library != nullptr && (ResolveLateCall(library, calls.name, calls.out) && ...);
}

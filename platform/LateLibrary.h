// Libraries loaded on first use (dlopen) instead of at every start, ahead of the first window.
#pragma once

#include <dlfcn.h>

// Sets out to the call of that name in a library dlopen gave; false when the library lacks it.
template <class Function>
bool ResolveLateCall(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

// libjpeg error handling that returns to the caller instead of ending the program.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg's standard error routines, except that a fatal error records its message code, lets
// libjpeg print its message and jumps back to `jump`. The caller calls setjmp(jump) before any
// libjpeg call and keeps no object with a destructor in that frame.
struct TDW_JpegErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  int messageCode = 0;
  // Decoders set this: a warning that the data is corrupt or ends early is then fatal too, since
  // libjpeg would otherwise fill the rest of the picture with grey and carry on.
  bool corruptDataIsFatal = false;
  void (*standardEmit)(j_common_ptr, int) = nullptr;
};

// Installs the manager and returns the pointer to store into the codec's err field.
jpeg_error_mgr* InstallJpegErrorManager(TDW_JpegErrorManager& errors);

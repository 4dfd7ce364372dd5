/*
 * Turns libjpeg's fatal errors, and on request its corrupt-data warnings, into a longjmp back to
 * the code that called libjpeg. InstallJpegErrorManager must run before the codec is created, and
 * the jump buffer must be set before an error can occur.
 */
#include "base/image/JpegErrorManager.h"

#include <jerror.h>

namespace {

[[noreturn]] void ReturnToCaller(j_common_ptr codec) {
  // The manager is the first member of TDW_JpegErrorManager.
  auto* errors = reinterpret_cast<TDW_JpegErrorManager*>(codec->err);
  errors->messageCode = codec->err->msg_code;
  (*codec->err->output_message)(codec);
  std::longjmp(errors->jump, 1);
}

// libjpeg's warnings that some of the picture is missing or made up.
bool IsCorruptDataWarning(int code) {
  switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
      return true;
    default:
      return false;
  }
}

void EmitMessage(j_common_ptr codec, int level) {
  auto* errors = reinterpret_cast<TDW_JpegErrorManager*>(codec->err);
  // Warnings arrive with level -1, trace messages with 0 or more.
  if (level < 0 && errors->corruptDataIsFatal && IsCorruptDataWarning(codec->err->msg_code)) ReturnToCaller(codec);
  (*errors->standardEmit)(codec, level);
}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(TDW_JpegErrorManager& errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
  manager->error_exit = ReturnToCaller;
  // Saved before it is replaced, since EmitMessage passes on to it and would otherwise call
  // itself.
  errors.standardEmit = manager->emit_message;
  manager->emit_message = EmitMessage;
  errors.messageCode = 0;
  return manager;
}

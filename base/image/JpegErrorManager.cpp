#include "base/image/JpegErrorManager.h"

namespace {

[[noreturn]] void ReturnToCaller(j_common_ptr codec) {
  // The manager is the first member of TDW_JpegErrorManager.
  auto* errors = reinterpret_cast<TDW_JpegErrorManager*>(codec->err);
  errors->messageCode = codec->err->msg_code;
  (*codec->err->output_message)(codec);
  std::longjmp(errors->jump, 1);
}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(TDW_JpegErrorManager& errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
  manager->error_exit = ReturnToCaller;
  errors.messageCode = 0;
  return manager;
}

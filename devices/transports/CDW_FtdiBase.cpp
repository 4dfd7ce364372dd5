/*
 * Gives each operation a refusing default that touches no device: Write and Read also set their
 * byte count to zero, while GetStatus and WriteBytewise leave the caller's variables as they were,
 * so those need a value beforehand if they are read after a false answer.
 */
#include "devices/transports/CDW_FtdiBase.h"

bool CDW_FtdiBase::Find(int, int, const char*) { return false; }
bool CDW_FtdiBase::Open(const TDW_ConnectionSettings&) { return false; }
bool CDW_FtdiBase::Close() { return false; }
bool CDW_FtdiBase::IsReady() { return false; }
bool CDW_FtdiBase::Write(const void*, int, int& written) {
  written = 0;
  return false;
}
bool CDW_FtdiBase::Read(void*, int, int& read) {
  read = 0;
  return false;
}
bool CDW_FtdiBase::SetBaudRate(int) { return false; }
bool CDW_FtdiBase::SetFlowControl(int, std::uint8_t, std::uint8_t) { return false; }
bool CDW_FtdiBase::SetDataCharacteristics(int, int, int) { return false; }
bool CDW_FtdiBase::SetTimeouts(int, int) { return false; }
bool CDW_FtdiBase::GetStatus(std::uint32_t&, std::uint32_t&, std::uint32_t&) { return false; }
bool CDW_FtdiBase::WriteBytewise(const void*, int, int&) { return false; }

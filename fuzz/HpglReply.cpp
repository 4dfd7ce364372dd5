// A cutter's reply to a plotter-language query ("!<letter>:<a>,<b>;"), read by the driver: any
// bytes the machine sends give a clear answer, and an accepted reply has the reply's shape.
#include <cstdint>
#include <string>

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reply as the port delivers it: a text up to its first zero byte.
  const std::string reply(reinterpret_cast<const char*>(data), size);
  static CDW_KoltDeviceHpglGeneric driver;
  int a = -1, b = -1;
  if (!driver.ParseReply(reply.c_str(), &a, &b)) {
    kolt::fuzz::Require(a == -1 && b == -1, "a refused reply leaves the values alone");
    return 0;
  }
  kolt::fuzz::Require(reply.size() >= 4 && reply[0] == '!' && reply[2] == ':',
                      "an accepted reply has its shape");
  return 0;
}

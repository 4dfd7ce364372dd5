// The D2XX route of the FTDI transport: the device list looks for the ids it is asked for (a
// machine maker's own, not only FTDI's defaults), and the line it sets up is the one the
// connection settings give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/transports/CDW_FtdiBase.h"
#include "devices/transports/CDW_FtdiDll.h"
#include "devices/transports/CDW_KoltDevice_GenericFtdi.h"
#include "platform/D2xx.h"

namespace {

// Records the line calls a route gets, in order.
class RecordingFtdiRoute : public CDW_FtdiBase {
 public:
  std::vector<std::string> calls;
  bool SetBaudRate(int baud) override { return Note("baud " + std::to_string(baud)); }
  bool SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) override {
    return Note("flow " + std::to_string(flow) + " " + std::to_string(xon) + " " + std::to_string(xoff));
  }
  bool SetDataCharacteristics(int bits, int stop, int parity) override {
    return Note("data " + std::to_string(bits) + " " + std::to_string(stop) + " " + std::to_string(parity));
  }
  bool SetTimeouts(int readMs, int writeMs) override {
    return Note("timeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
  }

 private:
  bool Note(const std::string& call) {
    calls.push_back(call);
    return true;
  }
};

}  // namespace

TEST(FtdiD2xx, TheLineFollowsTheSettings) {
  const struct Case {
    const char* label;
    int baud, dataBits, stopBits, parity, flow;
    std::vector<std::string> calls;
  } cases[] = {
      {"defaults", 38400, 8, 0, 0, 4, {"baud 38400", "data 8 0 0", "flow 1024 17 19", "timeouts 0 0"}},
      {"7E2 with RTS/CTS", 9600, 7, 2, 2, 1, {"baud 9600", "data 7 2 2", "flow 256 17 19", "timeouts 0 0"}},
      {"7O1 with DTR/DSR", 19200, 7, 0, 1, 2, {"baud 19200", "data 7 0 1", "flow 512 17 19", "timeouts 0 0"}},
      {"every handshake: XON/XOFF made last",
       115200,
       8,
       2,
       0,
       7,
       {"baud 115200", "data 8 2 0", "flow 512 17 19", "flow 256 17 19", "flow 1024 17 19", "timeouts 0 0"}},
      {"no handshake", 4800, 8, 0, 2, 0, {"baud 4800", "data 8 0 2", "timeouts 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TDW_ConnectionSettings settings;
    settings.baudRate = c.baud;
    settings.dataBits = static_cast<std::uint8_t>(c.dataBits);
    settings.stopBits = static_cast<std::uint8_t>(c.stopBits);
    settings.parity = c.parity;
    settings.flowControl = c.flow;
    RecordingFtdiRoute route;
    CDW_KoltDevice_GenericFtdi::SetUpD2xxLine(route, settings);
    EXPECT_EQ(route.calls, c.calls);
  }
}

TEST(FtdiD2xx, TheDeviceListLooksForTheIdsItIsAskedFor) {
  using namespace kolt::platform;
  // A maker's own pair joins the list's search even when no chip answers to it.
  CDW_FtdiDll d2xx;
  EXPECT_FALSE(d2xx.Find(0x1A2B, 0x3C4D, ""));
  DWORD vendor = 0;
  DWORD product = 0;
  ASSERT_EQ(FT_GetVIDPID(&vendor, &product), FT_OK);
  EXPECT_EQ(vendor, 0x1A2Bu);
  EXPECT_EQ(product, 0x3C4Du);

  // Asking again keeps one entry, and the pair set last is the one reported.
  EXPECT_EQ(FT_SetVIDPID(0x0403, 0x6015), FT_OK);
  EXPECT_EQ(FT_SetVIDPID(0x1A2B, 0x3C4D), FT_OK);
  ASSERT_EQ(FT_GetVIDPID(&vendor, &product), FT_OK);
  EXPECT_EQ(vendor, 0x1A2Bu);
  EXPECT_EQ(product, 0x3C4Du);

  EXPECT_EQ(FT_SetVIDPID(0x10000, 1), FT_INVALID_PARAMETER);
  EXPECT_EQ(FT_SetVIDPID(1, 0x10000), FT_INVALID_PARAMETER);
  EXPECT_EQ(FT_SetVIDPID(0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(FT_GetVIDPID(nullptr, &product), FT_INVALID_PARAMETER);

  // Without chips the list stays empty, whatever it looks for.
  DWORD listed = 99;
  const FT_STATUS status = FT_CreateDeviceInfoList(&listed);
  EXPECT_TRUE(status == FT_OK || status == FT_OTHER_ERROR) << status;
  EXPECT_EQ(listed, 0u);
}

// The one device operation the main window runs at a time: a driver made for it works on a worker
// thread while the main thread runs the please-wait window modally.
//
// Hand-over: the main thread fills the record under the lock before the worker starts. The worker
// takes what it needs under the lock, runs the operation, deletes the driver and clears it under the
// lock, then posts "done" to the main queue. The worker never touches the please-wait window: the
// main thread closes it when "done" arrives, and waits for the worker before the command returns.
// A driver in the record marks an operation as pending.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "windowing/CarbonTypes.h"

class CDW_KoltDevice;
class CDW_ProgressHUD;
class TDW_KoltDocument;

// The event the worker posts to the application when it has finished; its value is the run's serial.
inline constexpr std::uint32_t kDeviceOperationEventClass = FourCC("Tdev");
inline constexpr std::uint32_t kDeviceOperationDone = FourCC("done");

struct TDW_DeviceOperationRecord {
  std::mutex lock;
  // Under the lock.
  std::int32_t operation = 0;             // 0, 1 or 2
  CDW_KoltDevice* driver = nullptr;       // the record's until the worker deletes it
  TDW_KoltDocument* document = nullptr;   // not owned
  CDW_ProgressHUD* pleaseWait = nullptr;  // not owned; read by the main thread only
  std::uint32_t serial = 0;               // which run a "done" belongs to
  // The connection test's outcome (CDW_KoltDevice::ConnectionProbe) and the machine's reply.
  std::int32_t probe = 0;
  std::string answer;
  // Main thread only.
  std::thread worker;
};

// The worker's body: opens the driver for control and runs the recorded operation (the connection
// test, operation 2, opens and closes by itself and leaves its outcome in the record), deletes the
// driver and posts "done" with the run's serial.
void DeviceOperationThread(TDW_DeviceOperationRecord* record);

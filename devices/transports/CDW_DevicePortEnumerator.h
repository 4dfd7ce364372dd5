// The port lists the settings panes offer: serial ports (also for the usb and parallel types) and
// printer queues. Lists belong to the caller; discovery never fails, it only adds nothing.
// Main thread; ListPrinterQueues blocks while lpstat runs.
#pragma once

#include <string>

#include "devices/transports/TDW_DevicePort.h"

class CDW_DevicePortEnumerator {
 public:
  // Type printer lists printer queues, every other type serial ports; true. The reserved
  // arguments are not read. Callers clear the list first.
  bool ListPorts(void* reserved, TDW_DevicePortList& list, int reservedNumber, int portType);
};

// Serial records numbered 1, 2, 3 ... in discovery order; a path already listed is not added again
// but still takes its number.
bool ListSerialPorts(TDW_DevicePortList& list);
// Printer records (port 999, path and name = queue name) from "lpstat -p -d"; true.
bool ListPrinterQueues(TDW_DevicePortList& list);
// The queue names of lpstat output: in each line, the token after the first token "printer".
void AddPrinterQueuesFromLpstat(const std::string& output, TDW_DevicePortList& list);

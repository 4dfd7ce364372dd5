/*
 * Fills a caller's list with port records from two sources: serial ports reported by platform
 * discovery, and printer queues parsed from the text lpstat prints. ListPorts picks the source by
 * port type, and the queue route runs the command before handing its output to the parser. Both
 * sources add through AddUnique and answer true even when they found nothing.
 */
#include "devices/transports/CDW_DevicePortEnumerator.h"

#include <memory>
#include <sstream>

#include "devices/transports/SerialLine.h"
#include "platform/ProcessSpawn.h"
#include "platform/UsbDiscovery.h"

bool CDW_DevicePortEnumerator::ListPorts(void*, TDW_DevicePortList& list, int, int portType) {
  if (portType == kPortPrinter) return ListPrinterQueues(list);
  return ListSerialPorts(list);
}

bool ListSerialPorts(TDW_DevicePortList& list) {
  int count = 0;
  for (const kolt::platform::SerialPortInfo& info :
       kolt::platform::ListSerialPortInfo(GetSerialDiscoveryRoots())) {
    // Skipped before the count moves, so a port without a callout path uses up no number: of three
    // ports whose second has none, the others become 1 and 2.
    if (info.calloutPath.empty()) continue;
    count += 1;
    auto record = std::make_unique<TDW_DevicePort>();
    record->type = kPortSerial;
    record->port = count;
    record->path.SetText(info.calloutPath.c_str());
    record->name.SetText(info.productName.c_str());
    list.AddUnique(std::move(record));
  }
  return true;
}

void AddPrinterQueuesFromLpstat(const std::string& output, TDW_DevicePortList& list) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream tokens(line);
    std::string token;
    bool afterPrinter = false;
    while (tokens >> token) {
      if (afterPrinter) {
        auto record = std::make_unique<TDW_DevicePort>();
        record->type = kPortPrinter;
        record->port = kPrinterQueuePortNumber;
        record->path.SetText(token.c_str());
        record->name.SetText(token.c_str());
        list.AddUnique(std::move(record));
        break;
      }
      // Tested after the branch above, so the name is taken on the next pass: "printer Foo is
      // idle" yields Foo, and a line without that word adds nothing.
      afterPrinter = token == "printer";
    }
  }
}

bool ListPrinterQueues(TDW_DevicePortList& list) {
  kolt::platform::ProcessResult result;
  if (kolt::platform::RunProcess({"lpstat", "-p", "-d"}, result))
    AddPrinterQueuesFromLpstat(result.output, list);
  return true;
}

// The main window's device operations: the current cutter's driver runs one control operation on a
// worker thread while the please-wait window runs modally on the main thread.
#include <memory>
#include <string>

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/TDW_PortChoices.h"
#include "framework/Alerts.h"
#include "framework/CDW_KoltPleaseWaitDialog.h"
#include "windowing/CarbonEvents.h"
#include "workspace/commands/TDW_DeviceOperationRecord.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr std::int32_t kDeviceCommandsLastOperation = 2;
// Device > Machine > Test Connection: the model's test exchange, whose outcome the window reports.
constexpr std::int32_t kDeviceCommandsTestConnection = 2;

// Main thread: the worker's "done" closes the please-wait window of its own run.
struct DeviceCommandsDoneContext {
  TDW_DeviceOperationRecord* record;
  std::uint32_t serial;
};

OSStatus DeviceCommandsDoneHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  const auto* context = static_cast<const DeviceCommandsDoneContext*>(userData);
  std::uint32_t serial = 0;
  if (GetEventClass(event) != kDeviceOperationEventClass || GetEventKind(event) != kDeviceOperationDone ||
      GetEventParameter(event, kWorkerEventValue, typeUInt32, nullptr, sizeof serial, nullptr, &serial) != noErr ||
      serial != context->serial)
    return CallNextEventHandler(next, event);
  CDW_ProgressHUD* pleaseWait = nullptr;
  {
    std::lock_guard<std::mutex> guard(context->record->lock);
    pleaseWait = context->record->pleaseWait;
  }
  // On the main thread Close ends the window at once, or as soon as it is up.
  if (pleaseWait != nullptr) pleaseWait->Close();
  return noErr;
}

bool DeviceCommandsRun(CDW_KoltDevice& driver, std::int32_t operation) {
  switch (operation) {
    case 0:
      return driver.ControlOperation0();
    case 1:
      return driver.ControlOperation1();
    default:
      return driver.ControlOperation2();
  }
}

// How the message names the connection: the port's label, else the connection type (a USB cutter
// is looked for by its model's ids).
std::string DeviceCommandsPortText(CDW_KoltCutter* cutter) {
  CDW_KoltCutterSettings* settings = cutter != nullptr ? cutter->GetSettings() : nullptr;
  if (settings == nullptr) return "USB";
  const TDW_DevicePort* port = settings->GetCurrentPortRecord();
  if (port->HasPath()) {
    char label[128];
    port->FormatLabel(label, sizeof label);
    return label;
  }
  for (const TDW_PortChoices::ConnectionKind& kind : TDW_PortChoices::ConnectionKinds())
    if (kind.portType == settings->currentPortType) return kind.text;
  return "USB";
}

}  // namespace

void DeviceOperationThread(TDW_DeviceOperationRecord* record) {
  CDW_KoltDevice* driver = nullptr;
  TDW_KoltDocument* document = nullptr;
  std::int32_t operation = 0;
  std::uint32_t serial = 0;
  {
    std::lock_guard<std::mutex> guard(record->lock);
    driver = record->driver;
    document = record->document;
    operation = record->operation;
    serial = record->serial;
  }
  std::int32_t probe = CDW_KoltDevice::kProbeNotFound;
  std::string answer;
  if (driver != nullptr) {
    if (operation == kDeviceCommandsTestConnection) {
      probe = driver->ProbeConnection(document, answer);
    } else {
      driver->OpenForControl(document, 0);
      DeviceCommandsRun(*driver, operation);
    }
    delete driver;
  }
  {
    std::lock_guard<std::mutex> guard(record->lock);
    record->driver = nullptr;
    record->probe = probe;
    record->answer = answer;
  }
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kDeviceOperationEventClass, kDeviceOperationDone, GetCurrentEventTime(), 0, &event) !=
      noErr)
    return;
  SetEventParameter(event, kWorkerEventValue, typeUInt32, sizeof serial, &serial);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

void CDW_KoltWorkspaceUI::RunDeviceCommand(std::int32_t operation, std::int32_t argument) {
  (void)argument;
  RunDeviceOperation(operation);
}

bool CDW_KoltWorkspaceUI::IsDeviceOperationPending() {
  if (deviceOperation_.worker.joinable()) return true;
  std::lock_guard<std::mutex> guard(deviceOperation_.lock);
  return deviceOperation_.driver != nullptr;
}

std::int32_t CDW_KoltWorkspaceUI::RunDeviceOperation(std::int32_t operation) {
  if (operation < 0 || operation > kDeviceCommandsLastOperation) return 0;
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) {
    ShowCutterManager();
    return 0;
  }
  // One record, one worker: a command that arrives while the please-wait window still runs (every
  // operation, not only the third) would overwrite the record under a running worker.
  if (IsDeviceOperationPending()) return 0;
  CDW_KoltDevice* driver = cutter->CreateDevice();
  if (driver == nullptr) return 0;
  const std::string port = DeviceCommandsPortText(cutter);

  auto pleaseWait = std::make_unique<CDW_ProgressHUD>();
  DeviceCommandsDoneContext context{&deviceOperation_, 0};
  // Without the handler nothing would close the window: nothing starts.
  const EventTypeSpec doneType{kDeviceOperationEventClass, kDeviceOperationDone};
  EventHandlerRef handler = nullptr;
  if (InstallApplicationEventHandler(DeviceCommandsDoneHandler, 1, &doneType, &context, &handler) != noErr) {
    delete driver;
    return 0;
  }
  {
    std::lock_guard<std::mutex> guard(deviceOperation_.lock);
    deviceOperation_.operation = operation;
    deviceOperation_.driver = driver;
    deviceOperation_.document = GetDocument();
    deviceOperation_.pleaseWait = pleaseWait.get();
    context.serial = ++deviceOperation_.serial;
  }
  deviceOperation_.worker = std::thread(DeviceOperationThread, &deviceOperation_);

  TDW_ProgressHudParams params;
  params.ownerWindow = GetWindow();
  params.parentWindow = GetWindow();
  pleaseWait->Show(params);
  // The window may have ended before the worker (Cancel, or no window at all): the worker touches
  // nothing of it, and the command returns only once the worker is done with the driver.
  deviceOperation_.worker.join();
  std::int32_t probe = CDW_KoltDevice::kProbeNotFound;
  std::string answer;
  {
    std::lock_guard<std::mutex> guard(deviceOperation_.lock);
    deviceOperation_.pleaseWait = nullptr;
    deviceOperation_.document = nullptr;
    probe = deviceOperation_.probe;
    answer = deviceOperation_.answer;
  }
  RemoveEventHandler(handler);
  if (operation == kDeviceCommandsTestConnection) ReportConnectionTest(probe, answer, port);
  return 1;
}

void CDW_KoltWorkspaceUI::ReportConnectionTest(std::int32_t probe, const std::string& answer, const std::string& port) {
  switch (probe) {
    case CDW_KoltDevice::kProbeAnswered:
      if (answer.empty()) {
        MessageBoxByIdMain(GetWindow(), kConnectionTestTitleText, kConnectionAnsweredText, port.c_str());
      } else {
        MessageBoxByIdMain(GetWindow(), kConnectionTestTitleText, kConnectionAnsweredWithText, port.c_str(),
                           answer.c_str());
      }
      break;
    case CDW_KoltDevice::kProbeNoAnswer:
      MessageBoxByIdMain(GetWindow(), kConnectionTestTitleText, kConnectionNoAnswerText, port.c_str());
      break;
    case CDW_KoltDevice::kProbeSent:
      MessageBoxByIdMain(GetWindow(), kConnectionTestTitleText, kConnectionSentText, port.c_str());
      break;
    default:
      MessageBoxByIdMain(GetWindow(), kConnectionTestTitleText, kConnectionNotFoundText, port.c_str());
      break;
  }
}

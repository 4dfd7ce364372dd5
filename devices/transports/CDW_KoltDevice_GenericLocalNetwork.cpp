/*
 * Packs a cut job into an XML document and sends it as one framed message to a service on the
 * local network, and also offers the network's print servers to the rest of the program. A job
 * runs through Open, any number of Writes, FinishJob and Close. Write only adds to a temporary
 * file; the data goes out in FinishJob, over the connection that Open made. Work on the shared
 * server objects is handed to the loop thread, and results come back through variables captured by
 * reference. The print server directory uses a separate server, so its connections do not disturb
 * the device connection.
 */
#include "devices/transports/CDW_KoltDevice_GenericLocalNetwork.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "base/xml/CDW_XmlWriter.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/CDW_PrintServerDirectory.h"
#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"

namespace {

CDW_LocalNetworkServer* LocalNetworkDevicesServer() { return GetLocalNetworkServers().devices.server.get(); }

// One frame's header and payload, sent as two pieces as the receiver expects them.
bool LocalNetworkSendFrame(CDW_LocalNetworkServer* server, const char* name, const std::string& payload) {
  // The header carries the name and the payload's byte count: an auth payload of 5 bytes gives
  // "cmd:auth;5;". The count lets the receiver tell where the payload ends, so it must be the size
  // of exactly what follows.
  const std::string header = std::string("cmd:") + name + ";" + std::to_string(payload.size()) + ";";
  if (server->Send(header.data(), header.size()) != static_cast<long>(header.size())) return false;
  // An empty payload ends the frame at its header, so there is no second send whose result of 0
  // would look like a failure.
  return payload.empty() || server->Send(payload.data(), payload.size()) > 0;
}

}  // namespace

CDW_KoltDevice_GenericLocalNetwork::CDW_KoltDevice_GenericLocalNetwork(CDW_KoltCutter* cutter)
    : CDW_KoltDevice_GenericBase(cutter) {}

// The call names the class because virtual dispatch in a destructor does not reach a derived class
// anyway.
CDW_KoltDevice_GenericLocalNetwork::~CDW_KoltDevice_GenericLocalNetwork() { CDW_KoltDevice_GenericLocalNetwork::Close(); }

// Closes the writer without writing the closing root tag, so what stays on disk is an unfinished
// document. With no writer it does nothing, which lets Open and Close call it at any time.
void CDW_KoltDevice_GenericLocalNetwork::DropDocument() {
  if (!writer_) return;
  writer_->Close();
  writer_.reset();
}

bool CDW_KoltDevice_GenericLocalNetwork::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  DropDocument();
  const std::string serviceName = port_.path.GetText();
  const std::string password = settings.text.GetText();
  bool connected = false;
  // The lambda holds references to locals of this function, so this depends on RunOnLoopThread
  // returning only when the work is done. A return inside the lambda leaves connected false, and
  // that is how each failure reaches the caller.
  const bool ran = local_link::RunOnLoopThread([&] {
    CDW_LocalNetworkServer* server = LocalNetworkDevicesServer();
    if (server == nullptr) return;
    // The service record goes when its owner stops offering it; the connection may outlive it.
    if (server->currentService != nullptr || server->connected) server->Disconnect(server->currentService);
    CDW_LocalNetworkService* service = server->services.FindByName(serviceName.c_str());
    if (service == nullptr) return;
    service->password = password.c_str();
    if (!server->Connect(service)) return;
    // A receiver takes cut jobs only from a peer that paired on the connection.
    if (!password.empty()) {
      CDW_KoltLocalNetworkCommand_Auth auth;
      if (!auth.Compute(password.c_str(), 0) || !LocalNetworkSendFrame(server, "auth", auth.GetPayload())) {
        // The connection is already up at this point, so a failed pairing has to take it down
        // again before Open reports failure.
        server->Disconnect(service);
        return;
      }
    }
    connected = true;
  });
  if (!ran || !connected) return false;
  // The document is started only once the connection stands, so an unreachable receiver costs no
  // temporary file.
  if (!sessionPath_.SetToTemporaryItem("cutsession.xml", true)) return false;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  writer_ = std::make_unique<CDW_XmlWriter>();
  if (!writer_->Open(sessionPath_, options, true)) {
    // Write takes a set writer_ to mean an open document, so a writer that failed to open must not
    // stay.
    writer_.reset();
    return false;
  }
  // Opens the root element that FinishJob closes; the cutter's description goes in first, ahead of
  // the data lines that Write adds.
  writer_->WriteRaw("<kolt_cut_session>\n");
  if (cutter_ != nullptr) cutter_->WriteXml(*writer_);
  return true;
}

bool CDW_KoltDevice_GenericLocalNetwork::Write(const void* data, int length, int& written) {
  written = 0;
  // A null pointer is accepted with length 0, and a negative length is refused before it can reach
  // the encoder.
  if (!writer_ || length < 0 || (data == nullptr && length > 0)) return false;
  writer_->WriteRaw("<data c=\"");
  // Base64 keeps control bytes and quotes in the driver's data from breaking the XML attribute;
  // the three bytes "IN;" are SU47 in that encoding.
  writer_->WriteBase64(data, length);
  writer_->WriteRaw("\" />\n");
  written = length;
  return true;
}

bool CDW_KoltDevice_GenericLocalNetwork::Read(void*, int, int& read) {
  read = 0;
  return false;
}

bool CDW_KoltDevice_GenericLocalNetwork::FinishJob() {
  if (writer_) {
    writer_->WriteRaw("</kolt_cut_session>");
    // The file is read back below, so the writer must be closed first to get its last bytes onto
    // disk. If closing fails, nothing is sent.
    const bool closed = writer_->Close();
    writer_.reset();
    if (!closed) return false;
  }
  // Without an open writer the call starts here, so a repeat after a failed send uses the same
  // document while the file exists.
  std::ifstream file(sessionPath_.GetPosixText(), std::ios::binary);
  if (!file) return false;
  const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (document.empty()) return false;
  bool sent = false;
  const bool ran = local_link::RunOnLoopThread([&] {
    CDW_LocalNetworkServer* server = LocalNetworkDevicesServer();
    sent = server != nullptr && LocalNetworkSendFrame(server, "cutjob", document);
  });
  return ran && sent;
}

bool CDW_KoltDevice_GenericLocalNetwork::Close() {
  DropDocument();
  bool hasServer = false;
  local_link::RunOnLoopThread([&] {
    CDW_LocalNetworkServer* server = LocalNetworkDevicesServer();
    hasServer = server != nullptr;
    if (server != nullptr && (server->currentService != nullptr || server->connected))
      server->Disconnect(server->currentService);
  });
  // The result tells whether there was a devices server, not whether a connection had to be ended.
  return hasServer;
}

// ---- the print servers of the registry ----

namespace {

class LocalNetworkPrintServerDirectory : public CDW_PrintServerDirectory {
 public:
  // Each service becomes an AirPrint port record with the service name as its path and the list
  // index as its port number. Resolve later takes a service name, not that index.
  void ListServices(TDW_DevicePortList& list) override {
    local_link::RunOnLoopThread([&] {
      ListLocalNetworkServices(GetLocalNetworkServers().printServers, [&](const char* name, int index) {
        auto record = std::make_unique<TDW_DevicePort>();
        record->Reset(kPortAirPrint);
        record->path = name;
        record->port = index;
        list.AddUnique(std::move(record));
      });
    });
  }

  bool Resolve(const char* serviceName, const CDW_String& password, std::string& address) override {
    bool resolved = false;
    // Name and password are turned into local strings before the switch to the loop thread; a null
    // name becomes an empty one.
    const std::string name = serviceName != nullptr ? serviceName : "";
    const std::string secret = password.GetText();
    local_link::RunOnLoopThread([&] {
      CDW_LocalNetworkServer* server = GetLocalNetworkServers().printServers.server.get();
      if (server == nullptr) return;
      if (server->currentService != nullptr || server->connected) server->Disconnect(server->currentService);
      CDW_LocalNetworkService* service = server->services.FindByName(name.c_str());
      if (service == nullptr) return;
      service->password = secret.c_str();
      CDW_LocalNetworkServer_ResolvedService record;
      if (!server->Resolve(service, &record)) return;
      address = record.address.GetText();
      // A resolve that succeeds but yields no address still counts as a failure, since the caller
      // would have nothing to connect to.
      resolved = !address.empty();
    });
    return resolved;
  }

  long Send(const std::uint8_t* data, std::size_t length) override {
    // Stays 0 when there is no print server or the lambda does not run.
    long sent = 0;
    local_link::RunOnLoopThread([&] {
      CDW_LocalNetworkServer* server = GetLocalNetworkServers().printServers.server.get();
      if (server != nullptr) sent = server->Send(data, length);
    });
    return sent;
  }

  void Disconnect() override {
    local_link::RunOnLoopThread([&] {
      CDW_LocalNetworkServer* server = GetLocalNetworkServers().printServers.server.get();
      if (server != nullptr && (server->currentService != nullptr || server->connected))
        server->Disconnect(server->currentService);
    });
  }
};

}  // namespace

void InstallLocalNetworkPrintServerDirectory() {
  // Static because the registered pointer is used after this function returns. A directory that is
  // already installed is kept, so a repeated call changes nothing.
  static LocalNetworkPrintServerDirectory directory;
  if (GetPrintServerDirectory() == nullptr) SetPrintServerDirectory(&directory);
}

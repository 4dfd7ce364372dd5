/*
 * Passes calls from the local-network server down to the Bonjour service object it owns, and
 * carries that object's delegate messages back up as the server's event operations. Init has to
 * supply the receiving server and InitWithProtocol has to create the service object before Start
 * can succeed. Until then calls down return false or 0 or do nothing, and messages up are not
 * forwarded. Discovered services become records in the server's own list, which is changed before
 * the matching event is raised.
 */
#include "network/CDWNS_BonjourServerHandler.h"

#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"

CDWNS_BonjourServerHandler::~CDWNS_BonjourServerHandler() {
  // The service object is destroyed as a member after this body has run, so it is detached first;
  // nothing it reports while closing then reaches a handler that is already being torn down.
  if (server_) server_->SetDelegate(nullptr);
}

bool CDWNS_BonjourServerHandler::Init(CDW_LocalNetworkServerBonjour* server) {
  if (server == nullptr) return false;
  wifiServer_ = server;
  return true;
}

bool CDWNS_BonjourServerHandler::InitWithProtocol(const char* type) {
  isRunning_ = false;
  if (type == nullptr || *type == '\0') return false;
  server_ = std::make_unique<CDWNS_BonjourServer>(type);
  server_->SetDelegate(this);
  return true;
}

bool CDWNS_BonjourServerHandler::Start() {
  if (!server_) return false;
  int error = 0;
  isRunning_ = server_->Start(&error);
  // A logged code of 0 means that registering the service failed; socket and bind failures set
  // their own codes.
  if (!isRunning_) local_link::Log("error = ServerErrorDomain %d", error);
  return isRunning_;
}

void CDWNS_BonjourServerHandler::Stop() {
  if (server_) server_->Stop();
  isRunning_ = false;
}

bool CDWNS_BonjourServerHandler::ResolveService(CDW_LocalNetworkService* service,
                                                CDW_LocalNetworkServer_ResolvedService* resolved) {
  // Records made by AddService carry only a name, type and port, so they stop here: without a
  // platform service there is nothing to resolve.
  if (!server_ || service == nullptr || !service->platformService) return false;
  return server_->ResolveRemoteService(service->platformService, resolved);
}

bool CDWNS_BonjourServerHandler::ConnectTo(CDW_LocalNetworkService* service) {
  if (!server_ || service == nullptr || !service->platformService) return false;
  return server_->ConnectToRemoteService(service->platformService);
}

void CDWNS_BonjourServerHandler::Disconnect(CDW_LocalNetworkService*) {
  if (!server_) return;
  // The service argument is ignored because the service object holds one connection at a time.
  // CloseConnection also publishes again, so the server can be found afterwards.
  server_->DisconnectRemoteService();
  server_->CloseConnection();
}

long CDWNS_BonjourServerHandler::SendData(const void* bytes, std::size_t length) {
  return server_ ? server_->SendData(bytes, length) : 0;
}

void CDWNS_BonjourServerHandler::CloseConnection() {
  if (server_) server_->CloseConnection();
}

void CDWNS_BonjourServerHandler::ServerRemoteConnectionComplete(CDWNS_BonjourServer*) {
  local_link::Log("Connected to service");
  if (wifiServer_) wifiServer_->OnConnected();
}

void CDWNS_BonjourServerHandler::ServerStopped(CDWNS_BonjourServer*) {
  local_link::Log("Disconnected from service");
  if (wifiServer_) wifiServer_->OnStopped();
}

void CDWNS_BonjourServerHandler::ServerDidNotStart(CDWNS_BonjourServer*, const std::string& error) {
  local_link::Log("Server did not start %s", error.c_str());
  isRunning_ = false;
  if (wifiServer_) wifiServer_->OnDidNotStart();
}

void CDWNS_BonjourServerHandler::ServerDidAcceptData(CDWNS_BonjourServer*, const std::uint8_t* data, std::size_t length) {
  // The data may hold a credential: only its size is written.
  local_link::Log("Server did accept data (%zu bytes)", length);
  if (wifiServer_) wifiServer_->OnData(data, length);
}

void CDWNS_BonjourServerHandler::ServerLostConnection(CDWNS_BonjourServer*, const std::string& error) {
  local_link::Log("Lost connection%s%s", error.empty() ? "" : ": ", error.c_str());
  if (wifiServer_) wifiServer_->OnLostConnection();
}

void CDWNS_BonjourServerHandler::ServiceAdded(const std::shared_ptr<CDWNS_NetService>& service, bool) {
  if (!wifiServer_ || !service) return;
  local_link::Log("Added a service: %s", service->name.c_str());
  // A service seen again (on another interface) keeps its one record.
  const CDW_LocalNetworkServiceList& list = wifiServer_->services;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i)->platformService && list.GetAt(i)->platformService->SameAs(*service)) return;
  // The list owns the record once it is added, so the pointer handed to OnServiceAdded is valid
  // only while the service stays listed.
  auto* record = new CDW_LocalNetworkService;
  record->platformService = service;
  record->name = service->name.c_str();
  record->type = service->type.c_str();
  wifiServer_->services.Add(record);
  wifiServer_->OnServiceAdded(record);
}

void CDWNS_BonjourServerHandler::ServiceRemoved(const std::shared_ptr<CDWNS_NetService>& service, bool) {
  if (!wifiServer_ || !service) return;
  local_link::Log("Removed a service: %s", service->name.c_str());
  CDW_LocalNetworkService* current = wifiServer_->currentService;
  // This has to be worked out before the removal, which frees the record that current may point
  // to. Services are compared by name, type and domain, so the message may bring a different
  // object from the stored one.
  const bool wasCurrent = current != nullptr && current->platformService && current->platformService->SameAs(*service);
  // A service without a record ends here, so the server hears of a removal only when its list
  // really changed.
  if (!wifiServer_->services.RemoveByPlatformService(service.get())) return;
  if (wasCurrent) wifiServer_->currentService = nullptr;
  wifiServer_->OnServiceRemoved();
}

void CDWNS_BonjourServerHandler::ServerDataSent(CDWNS_BonjourServer*, std::size_t length) {
  if (wifiServer_) wifiServer_->OnDataSent(length);
}

void CDWNS_BonjourServerHandler::ServerCanWrite(CDWNS_BonjourServer*) {
  if (wifiServer_) wifiServer_->OnCanWrite();
}

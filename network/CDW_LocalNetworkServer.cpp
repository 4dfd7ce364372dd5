/*
 * Holds the list of discovered services, the event side common to local-network servers, the
 * Bonjour server and the process-wide registry of servers. Calls on the Bonjour server go down to
 * its handler, and events come back through the On operations, which update the connection state
 * and then call the callback if one is set. The registry's start functions only create a server
 * for its service type; listening and publishing begin with the server's own Start. The registry
 * and the print-server type are single shared objects.
 */
#include "network/CDW_LocalNetworkServer.h"

#include <cstring>
#include <mutex>

#include "network/CDWNS_BonjourServerHandler.h"

// ---- service list ----

bool CDW_LocalNetworkServiceList::Add(CDW_LocalNetworkService* service) {
  // The list takes ownership of the record it is given, and erasing an entry later frees it.
  if (service == nullptr) return false;
  items_.emplace_back(service);
  return true;
}

CDW_LocalNetworkService* CDW_LocalNetworkServiceList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& item : items_)
    if (std::strcmp(item->name.GetText(), name) == 0) return item.get();
  return nullptr;
}

// Matches by name, type and domain, so the argument need not be the object stored in the record;
// records without a platform service are passed over. At most one record is removed, and pointers
// to it must not be used afterwards.
bool CDW_LocalNetworkServiceList::RemoveByPlatformService(const CDWNS_NetService* service) {
  if (service == nullptr) return false;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->platformService && (*it)->platformService->SameAs(*service)) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

bool CDW_LocalNetworkServiceList::RemoveByNameAndType(const char* name, const char* type) {
  if (name == nullptr || type == nullptr) return false;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    // Both texts must match exactly, including case. If two records share them, only the one added
    // first goes.
    if (std::strcmp((*it)->name.GetText(), name) == 0 && std::strcmp((*it)->type.GetText(), type) == 0) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

// ---- server base ----

bool CDW_LocalNetworkServer::Init(const char*) { return false; }

// Sends the characters without the terminating zero, so the receiver has to find the end of the
// text by other means.
long CDW_LocalNetworkServer::SendText(const char* text) {
  if (text == nullptr) return 0;
  return Send(text, std::strlen(text));
}

void CDW_LocalNetworkServer::OnConnected() {
  // The fields change before the callback runs, so a callback that reads them sees the new state.
  // The events that end a connection keep the same order.
  connected = true;
  state = 2;
  if (events.connected) events.connected(events.userData);
}

void CDW_LocalNetworkServer::OnStopped() {
  connected = false;
  state = 0;
  if (events.stopped) events.stopped(events.userData);
}

void CDW_LocalNetworkServer::OnDidNotStart() {
  connected = false;
  state = 0;
  if (events.didNotStart) events.didNotStart(events.userData);
}

void CDW_LocalNetworkServer::OnLostConnection() {
  connected = false;
  state = 0;
  if (events.lostConnection) events.lostConnection(events.userData);
}

void CDW_LocalNetworkServer::OnData(const void* bytes, std::size_t length) {
  if (events.data) events.data(bytes, length, events.userData);
}

void CDW_LocalNetworkServer::OnCanWrite() {
  if (events.canWrite) events.canWrite(events.userData);
}

void CDW_LocalNetworkServer::OnDataSent(std::size_t length) {
  if (events.dataSent) events.dataSent(length, events.userData);
}

void CDW_LocalNetworkServer::OnServiceAdded(CDW_LocalNetworkService* service) {
  if (events.serviceAdded) events.serviceAdded(service, events.userData);
}

void CDW_LocalNetworkServer::OnServiceRemoved() {
  if (events.serviceRemoved) events.serviceRemoved(events.userData);
}

// ---- the Bonjour flavour ----

CDW_LocalNetworkServerBonjour::CDW_LocalNetworkServerBonjour() : handler_(std::make_unique<CDWNS_BonjourServerHandler>()) {
  handler_->Init(this);
}

CDW_LocalNetworkServerBonjour::~CDW_LocalNetworkServerBonjour() {
  // The handler's service object reports to this server while it stops: it goes first.
  handler_.reset();
}

bool CDW_LocalNetworkServerBonjour::Init(const char* serviceType) { return handler_->InitWithProtocol(serviceType); }

bool CDW_LocalNetworkServerBonjour::Start(void* window, int) {
  ownerWindow = window;
  // Starting a running server restarts it: the old run is stopped first, so that two listening
  // sockets and two published services never stand side by side.
  if (handler_->IsRunning()) handler_->Stop();
  return handler_->Start();
}

bool CDW_LocalNetworkServerBonjour::Stop() {
  handler_->Stop();
  return true;
}

bool CDW_LocalNetworkServerBonjour::IsRunning() { return handler_->IsRunning(); }

bool CDW_LocalNetworkServerBonjour::Resolve(CDW_LocalNetworkService* service,
                                            CDW_LocalNetworkServer_ResolvedService* resolved) {
  return handler_->ResolveService(service, resolved);
}

bool CDW_LocalNetworkServerBonjour::Connect(CDW_LocalNetworkService* service) {
  // A failed attempt leaves currentService as it was. Connecting pumps the loop while it waits, so
  // events can be delivered before this call returns.
  if (!handler_->ConnectTo(service)) return false;
  currentService = service;
  return true;
}

bool CDW_LocalNetworkServerBonjour::Disconnect(CDW_LocalNetworkService* service) {
  handler_->Disconnect(service);
  // Null stands for whichever service is current. The handler does not look at the argument and
  // ends the one connection there is.
  if (service == currentService || service == nullptr) currentService = nullptr;
  return true;
}

long CDW_LocalNetworkServerBonjour::Send(const void* bytes, std::size_t length) { return handler_->SendData(bytes, length); }

void CDW_LocalNetworkServerBonjour::CloseConnection() { handler_->CloseConnection(); }

void CDW_LocalNetworkServerBonjour::HoldInput(bool hold) {
  // Before Init has created a service object there is nothing to hold and the request is lost. It
  // also has to be repeated for every new connection, which starts unheld.
  if (CDWNS_BonjourServer* server = handler_->GetServer()) server->HoldInput(hold);
}

void CDW_LocalNetworkServerBonjour::KeepConnection(bool keep) {
  if (CDWNS_BonjourServer* server = handler_->GetServer()) server->KeepConnection(keep);
}

std::string CDW_LocalNetworkServerBonjour::GetPeerAddress() const {
  CDWNS_BonjourServer* server = handler_->GetServer();
  return server != nullptr ? server->GetPeerAddress() : std::string();
}

// Adds a record by hand, without a platform service and without raising an event. Resolve and
// Connect refuse such a record, and only removal by name and type can take it out again.
bool CDW_LocalNetworkServerBonjour::AddService(const char* name, const char* type, int port) {
  auto* record = new CDW_LocalNetworkService;
  record->name = name;
  record->type = type;
  record->port = port;
  return services.Add(record);
}

// Returns true even when no record matched, so the result does not tell whether anything was
// removed.
bool CDW_LocalNetworkServerBonjour::RemoveService(const char* name, const char* type) {
  services.RemoveByNameAndType(name, type);
  return true;
}

// Gives 0 while there is no service object or it has not been given a port yet.
int CDW_LocalNetworkServerBonjour::GetListeningPort() const {
  CDWNS_BonjourServer* server = handler_->GetServer();
  return server != nullptr ? server->GetPort() : 0;
}

std::string CDW_LocalNetworkServerBonjour::GetPublishedName() const {
  CDWNS_BonjourServer* server = handler_->GetServer();
  return server != nullptr ? server->GetName() : std::string();
}

// ---- the registry ----

namespace {

std::string& RegistryPrintServerType() {
  static std::string type = kPrintServerServiceTypeDefault;
  return type;
}

bool RegistryStart(TDW_LocalNetworkServerHolder& holder, const char* type) {
  // An existing server is kept as it is and the type is not looked at, so repeated start calls are
  // harmless to a live connection.
  if (holder.server) return true;
  return CreateLocalNetworkServer(holder, {0, type});
}

}  // namespace

TDW_LocalNetworkServerRegistry& GetLocalNetworkServers() {
  static TDW_LocalNetworkServerRegistry registry;
  return registry;
}

bool StartMobileLinkServer(TDW_LocalNetworkServerRegistry& registry) {
  return RegistryStart(registry.mobileLink, kMobileLinkServiceType);
}

bool StartPrintServerBrowser(TDW_LocalNetworkServerRegistry& registry) {
  return RegistryStart(registry.printServers, RegistryPrintServerType().c_str());
}

// Uses the same service type as the mobile link but a separate holder, so the two have their own
// service objects, lists and connections.
bool StartLocalDevicesServer(TDW_LocalNetworkServerRegistry& registry) {
  return RegistryStart(registry.devices, kMobileLinkServiceType);
}

bool CreateLocalNetworkServer(TDW_LocalNetworkServerHolder& holder, const TDW_LocalNetworkServerKind& kind) {
  // Kind 0 is the only one that can be built; for any other the holder keeps what it had.
  if (kind.kind != 0) return false;
  auto server = std::make_unique<CDW_LocalNetworkServerBonjour>();
  const bool ok = server->Init(kind.type);
  // A server already in the holder is destroyed by this assignment, so pointers taken from the
  // holder earlier must be dropped before calling.
  holder.server = std::move(server);
  return ok;
}

void DeleteLocalNetworkServer(TDW_LocalNetworkServerHolder& holder) { holder.server.reset(); }

// Empties the holders but keeps the registry itself, so a second call does nothing and the start
// functions can create servers again later.
void DestroyLocalNetworkServers() {
  TDW_LocalNetworkServerRegistry& registry = GetLocalNetworkServers();
  DeleteLocalNetworkServer(registry.mobileLink);
  DeleteLocalNetworkServer(registry.devices);
  DeleteLocalNetworkServer(registry.printServers);
}

// Copies the text, and ignores null or empty. A browser that already exists keeps its old type;
// the new one counts when the next browser is created, after the old one has been deleted.
void SetPrintServerServiceType(const char* type) {
  if (type != nullptr && *type != '\0') RegistryPrintServerType() = type;
}

// The pointer leads into the shared string, so it must not be kept across a call of
// SetPrintServerServiceType, which may move or overwrite the characters.
const char* GetPrintServerServiceType() { return RegistryPrintServerType().c_str(); }

// The platform-neutral local-network server: start, stop, resolve, connect, send, the services
// found by browsing, and an event table through which the owner learns of connections, data and
// services. CDW_LocalNetworkServerBonjour is its Bonjour flavour (on dns_sd), and the process-wide
// registry holds the three servers: the mobile link, the local-network devices and the print
// servers.
//
// Threading: the servers live on the link's loop thread (main thread). Callers on other threads
// (the cut worker's transports) go through the Call... functions, which marshal to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"

class CDWNS_NetService;

// One discovered service. The platform service is shared with the Bonjour bridge.
class CDW_LocalNetworkService {
 public:
  virtual ~CDW_LocalNetworkService() = default;

  std::shared_ptr<CDWNS_NetService> platformService;
  CDW_String name;
  CDW_String password;
  CDW_String type;
  int port = 0;
};

struct CDW_LocalNetworkServer_ResolvedService {
  CDW_String name;
  CDW_String address;
  int port = 0;
};

// Owned records in order of discovery.
class CDW_LocalNetworkServiceList {
 public:
  bool Add(CDW_LocalNetworkService* service);
  CDW_LocalNetworkService* FindByName(const char* name) const;
  bool RemoveByPlatformService(const CDWNS_NetService* service);
  bool RemoveByNameAndType(const char* name, const char* type);
  void Clear() { items_.clear(); }
  int GetCount() const { return static_cast<int>(items_.size()); }
  CDW_LocalNetworkService* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<CDW_LocalNetworkService>> items_;
};

// The owner's callbacks; user data first, a null callback is skipped.
struct EVENT_CALLBACKS {
  void* userData = nullptr;
  void (*connected)(void* userData) = nullptr;
  void (*stopped)(void* userData) = nullptr;
  void (*didNotStart)(void* userData) = nullptr;
  void (*data)(const void* bytes, std::size_t length, void* userData) = nullptr;
  void (*canWrite)(void* userData) = nullptr;
  void (*dataSent)(std::size_t length, void* userData) = nullptr;
  void (*lostConnection)(void* userData) = nullptr;
  void (*serviceAdded)(CDW_LocalNetworkService* service, void* userData) = nullptr;
  void (*serviceRemoved)(void* userData) = nullptr;
};

class CDW_LocalNetworkServer {
 public:
  CDW_LocalNetworkServer() = default;
  CDW_LocalNetworkServer(const CDW_LocalNetworkServer&) = delete;
  CDW_LocalNetworkServer& operator=(const CDW_LocalNetworkServer&) = delete;
  virtual ~CDW_LocalNetworkServer() = default;

  virtual bool Init(const char* serviceType);
  // Listens, publishes and browses. mode 2: the mobile link and devices, 1: print servers.
  virtual bool Start(void* ownerWindow, int mode) = 0;
  virtual bool Stop() = 0;
  virtual bool IsRunning() { return false; }
  // Resolves the service into an address and port; waits at most 11 seconds.
  virtual bool Resolve(CDW_LocalNetworkService* service, CDW_LocalNetworkServer_ResolvedService* resolved) = 0;
  // Resolves and opens a stream to the service; waits at most 11 seconds.
  virtual bool Connect(CDW_LocalNetworkService* service) = 0;
  virtual bool Disconnect(CDW_LocalNetworkService* service) = 0;
  // The bytes written: all of them, or 0 when the stream cannot take them.
  virtual long Send(const void* bytes, std::size_t length) = 0;
  long SendText(const char* text);
  // Ends the current connection (an accepted peer or a connected service); the server keeps
  // listening and publishes again.
  virtual void CloseConnection() {}
  // Stops and restarts reading from the current connection (its bytes wait in the stream).
  virtual void HoldInput(bool) {}
  // While kept, a newcomer is turned away instead of ending the current connection.
  virtual void KeepConnection(bool) {}
  // The current peer's numeric address; empty when unknown.
  virtual std::string GetPeerAddress() const { return {}; }
  virtual void HookA() {}
  virtual void HookB() {}

  virtual void OnConnected();
  virtual void OnStopped();
  virtual void OnDidNotStart();
  virtual void OnLostConnection();
  virtual void OnData(const void* bytes, std::size_t length);
  virtual void OnCanWrite();
  virtual void OnDataSent(std::size_t length);
  virtual void OnServiceAdded(CDW_LocalNetworkService* service);
  virtual void OnServiceRemoved();

  EVENT_CALLBACKS events;
  int state = 0;  // 2 while a connection is up
  CDW_LocalNetworkServiceList services;
  bool connected = false;
  CDW_LocalNetworkService* currentService = nullptr;  // not owned
};

class CDWNS_BonjourServerHandler;

class CDW_LocalNetworkServerBonjour : public CDW_LocalNetworkServer {
 public:
  CDW_LocalNetworkServerBonjour();
  ~CDW_LocalNetworkServerBonjour() override;

  bool Init(const char* serviceType) override;
  // A running server is stopped before it starts again.
  bool Start(void* ownerWindow, int mode) override;
  bool Stop() override;
  bool IsRunning() override;
  bool Resolve(CDW_LocalNetworkService* service, CDW_LocalNetworkServer_ResolvedService* resolved) override;
  bool Connect(CDW_LocalNetworkService* service) override;
  bool Disconnect(CDW_LocalNetworkService* service) override;
  long Send(const void* bytes, std::size_t length) override;
  void CloseConnection() override;
  void HoldInput(bool hold) override;
  void KeepConnection(bool keep) override;
  std::string GetPeerAddress() const override;
  virtual bool AddService(const char* name, const char* type, int port);
  virtual bool RemoveService(const char* name, const char* type);

  // The TCP port the server listens on; 0 while it does not.
  int GetListeningPort() const;
  // The name the service was published under (the directory may have changed it).
  std::string GetPublishedName() const;
  CDWNS_BonjourServerHandler* GetHandler() const { return handler_.get(); }

  void* ownerWindow = nullptr;

 private:
  std::unique_ptr<CDWNS_BonjourServerHandler> handler_;
};

// ---- the registry ----

struct TDW_LocalNetworkServerHolder {
  std::unique_ptr<CDW_LocalNetworkServer> server;
};

struct TDW_LocalNetworkServerRegistry {
  TDW_LocalNetworkServerHolder mobileLink;
  TDW_LocalNetworkServerHolder devices;
  TDW_LocalNetworkServerHolder printServers;
};

struct TDW_LocalNetworkServerKind {
  int kind;  // 0 Bonjour
  const char* type;
};

inline constexpr char kMobileLinkServiceType[] = "_koltmobile._tcp";
// The type network USB print servers are browsed under; a setting of the program.
inline constexpr char kPrintServerServiceTypeDefault[] = "_koltprint._tcp";

TDW_LocalNetworkServerRegistry& GetLocalNetworkServers();
// Makes the holder's server when missing; true when it exists afterwards.
bool StartMobileLinkServer(TDW_LocalNetworkServerRegistry& registry);
bool StartPrintServerBrowser(TDW_LocalNetworkServerRegistry& registry);
// The devices server (the peers cut sessions are sent to); made when missing.
bool StartLocalDevicesServer(TDW_LocalNetworkServerRegistry& registry);
bool CreateLocalNetworkServer(TDW_LocalNetworkServerHolder& holder, const TDW_LocalNetworkServerKind& kind);
void DeleteLocalNetworkServer(TDW_LocalNetworkServerHolder& holder);
void DestroyLocalNetworkServers();
// Appends one port record per service (path = name, port number = index): done by the caller's
// adder, which gets the name and index. False without a server.
template <typename Adder>
bool ListLocalNetworkServices(const TDW_LocalNetworkServerHolder& holder, Adder add) {
  if (!holder.server) return false;
  const CDW_LocalNetworkServiceList& list = holder.server->services;
  for (int i = 0; i < list.GetCount(); ++i) add(list.GetAt(i)->name.GetText(), i);
  return true;
}
// The print-server type browsed from now on (default kPrintServerServiceTypeDefault).
void SetPrintServerServiceType(const char* type);
const char* GetPrintServerServiceType();

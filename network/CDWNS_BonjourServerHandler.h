// The bridge between a local-network server and its Bonjour service object: it owns the service
// object, is its delegate, and turns the delegate messages into the server's event operations
// (adding and removing the discovered services' records on the way).
//
// Threading: the loop thread of the link.
#pragma once

#include <memory>
#include <string>

#include "network/CDWNS_BonjourServer.h"

class CDW_LocalNetworkServerBonjour;
class CDW_LocalNetworkService;
struct CDW_LocalNetworkServer_ResolvedService;

class CDWNS_BonjourServerHandler : public CDWNS_BonjourServerDelegate {
 public:
  CDWNS_BonjourServerHandler() = default;
  ~CDWNS_BonjourServerHandler() override;

  // The server the events go to; false for null.
  bool Init(CDW_LocalNetworkServerBonjour* server);
  bool InitWithProtocol(const char* type);
  bool IsRunning() const { return isRunning_; }
  bool Start();
  void Stop();
  bool ResolveService(CDW_LocalNetworkService* service, CDW_LocalNetworkServer_ResolvedService* resolved);
  bool ConnectTo(CDW_LocalNetworkService* service);
  void Disconnect(CDW_LocalNetworkService* service);
  long SendData(const void* bytes, std::size_t length);
  void CloseConnection();
  CDWNS_BonjourServer* GetServer() const { return server_.get(); }

  void ServerRemoteConnectionComplete(CDWNS_BonjourServer* server) override;
  void ServerStopped(CDWNS_BonjourServer* server) override;
  void ServerDidNotStart(CDWNS_BonjourServer* server, const std::string& error) override;
  void ServerDidAcceptData(CDWNS_BonjourServer* server, const std::uint8_t* data, std::size_t length) override;
  void ServerLostConnection(CDWNS_BonjourServer* server, const std::string& error) override;
  void ServiceAdded(const std::shared_ptr<CDWNS_NetService>& service, bool moreComing) override;
  void ServiceRemoved(const std::shared_ptr<CDWNS_NetService>& service, bool moreComing) override;
  void ServerDataSent(CDWNS_BonjourServer* server, std::size_t length) override;
  void ServerCanWrite(CDWNS_BonjourServer* server) override;

 private:
  std::unique_ptr<CDWNS_BonjourServer> server_;
  bool isRunning_ = false;
  CDW_LocalNetworkServerBonjour* wifiServer_ = nullptr;  // not owned
};

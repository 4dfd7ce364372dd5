// The Bonjour service object of the local-network link on dns_sd: a listening TCP socket whose
// port the system chooses, the published service, browsing of the same type, resolving a found
// service (name to host to address) and one TCP connection (accepted or opened) at a time. The
// bridge CDWNS_BonjourServerHandler owns one and turns its delegate messages into the server's
// events.
//
// Threading: the loop thread of the link; resolve and connect pump that loop while they wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"

typedef struct _DNSServiceRef_t* DNSServiceRef;
struct CDW_LocalNetworkServer_ResolvedService;

// A service as the directory reports it.
class CDWNS_NetService {
 public:
  std::string name;
  std::string type;
  std::string domain;
  std::uint32_t interfaceIndex = 0;

  bool SameAs(const CDWNS_NetService& other) const {
    return name == other.name && type == other.type && domain == other.domain;
  }
};

class CDWNS_BonjourServer;

class CDWNS_BonjourServerDelegate {
 public:
  virtual ~CDWNS_BonjourServerDelegate() = default;
  virtual void ServerRemoteConnectionComplete(CDWNS_BonjourServer* server) = 0;
  virtual void ServerStopped(CDWNS_BonjourServer* server) = 0;
  virtual void ServerDidNotStart(CDWNS_BonjourServer* server, const std::string& error) = 0;
  virtual void ServerDidAcceptData(CDWNS_BonjourServer* server, const std::uint8_t* data, std::size_t length) = 0;
  virtual void ServerLostConnection(CDWNS_BonjourServer* server, const std::string& error) = 0;
  virtual void ServiceAdded(const std::shared_ptr<CDWNS_NetService>& service, bool moreComing) = 0;
  virtual void ServiceRemoved(const std::shared_ptr<CDWNS_NetService>& service, bool moreComing) = 0;
  virtual void ServerDataSent(CDWNS_BonjourServer* server, std::size_t length) = 0;
  virtual void ServerCanWrite(CDWNS_BonjourServer* server) = 0;
};

class CDWNS_BonjourServer {
 public:
  // Error codes of start, in the "ServerErrorDomain".
  enum : int { kErrorBind = 1, kErrorSocket = 3, kErrorNoSpace = 4, kErrorNothingWritten = 5 };
  enum Status : int { kIdle = 0, kResolving = 1, kOpening = 2, kDone = 3, kFailed = 4 };
  // A resolve or connect that neither succeeds nor fails in this time gives up.
  static constexpr int kResolveTimeoutMs = 11000;
  // The time-out in force (kResolveTimeoutMs unless changed, as tests do); 0 or less restores it.
  static void SetResolveTimeoutMs(int milliseconds);
  static int GetResolveTimeoutMs();
  // A send that makes no progress for this long fails.
  static constexpr int kSendStallMs = 30000;

  CDWNS_BonjourServer(const std::string& domain, const std::string& protocol, const std::string& name);
  explicit CDWNS_BonjourServer(const std::string& protocol) : CDWNS_BonjourServer("", protocol, "") {}
  CDWNS_BonjourServer() : CDWNS_BonjourServer("_Server._tcp.") {}
  CDWNS_BonjourServer(const CDWNS_BonjourServer&) = delete;
  CDWNS_BonjourServer& operator=(const CDWNS_BonjourServer&) = delete;
  ~CDWNS_BonjourServer();

  void SetDelegate(CDWNS_BonjourServerDelegate* delegate) { delegate_ = delegate; }

  // Listens on a port the system chooses and publishes; false with the error code (kErrorSocket,
  // kErrorBind) or 0 when the service could not be registered.
  bool Start(int* errorCode);
  void Stop();
  void StopBrowser();
  // All the bytes or 0 (no connection, no space yet, or the stream failed).
  long SendData(const void* bytes, std::size_t length);
  bool ResolveRemoteService(const std::shared_ptr<CDWNS_NetService>& service,
                            CDW_LocalNetworkServer_ResolvedService* resolved);
  bool ConnectToRemoteService(const std::shared_ptr<CDWNS_NetService>& service);
  void DisconnectRemoteService();
  // Ends the current connection and publishes again.
  void CloseConnection();
  // While held, nothing more is read from the connection (the peer's bytes wait in the stream);
  // a new connection starts unheld.
  void HoldInput(bool hold);
  // While kept, a newcomer is turned away (accepted and closed at once) instead of replacing the
  // current connection; a new connection starts unkept.
  void KeepConnection(bool keep) { keepConnection_ = keep; }
  // The numeric address of the connected peer; empty without a connection.
  const std::string& GetPeerAddress() const { return peerAddress_; }

  const std::string& GetName() const { return name_; }
  const std::string& GetProtocol() const { return protocol_; }
  std::uint16_t GetPort() const { return port_; }
  int GetStatus() const { return statusCode_; }
  bool IsConnected() const { return streamFd_ >= 0; }

  // dns_sd replies (called from the C callbacks).
  void OnRegistered(int error, const char* name, const char* type, const char* domain);
  void OnBrowsed(unsigned flags, std::uint32_t interfaceIndex, int error, const char* name, const char* type,
                 const char* domain);
  void OnResolved(int error, std::uint32_t interfaceIndex, const char* host, std::uint16_t port);
  void OnAddress(int error, std::uint32_t interfaceIndex, std::uint16_t type, std::uint16_t length, const void* data);

 private:
  bool PublishNetService();
  void SearchForServicesOfType();
  void StopNetService();
  bool Wait();
  void StopResolve();
  void RemoteServiceResolved(const std::string& address, std::uint32_t interfaceIndex);
  void ConnectedToSocket(int fd, const std::string& peerAddress);
  void StreamEvent(int fd, unsigned events);
  void StreamHasBytes();
  void StreamEncounteredEnd();
  void StreamEncounteredError(const std::string& error);
  void StopStreams();
  void WatchStream(bool wantWritable);
  void AcceptEvent();
  void ConnectEvent(int fd, unsigned events);

  std::string domain_;
  std::string protocol_;
  std::string name_;
  std::uint16_t port_ = 0;
  std::uint8_t payloadSize_ = 128;
  int listenFd_ = -1;
  DNSServiceRef netService_ = nullptr;  // the published service
  int streamFd_ = -1;                   // both streams of the connection
  int connectingFd_ = -1;
  std::string connectingAddress_;
  std::string peerAddress_;
  bool inputHeld_ = false;
  bool keepConnection_ = false;
  bool inputStreamReady_ = false;
  bool outputStreamReady_ = false;
  bool outputStreamHasSpace_ = false;
  bool streamWritable_ = false;
  CDWNS_BonjourServerDelegate* delegate_ = nullptr;
  DNSServiceRef browser_ = nullptr;
  std::shared_ptr<CDWNS_NetService> currentlyResolvingService_;
  DNSServiceRef resolveRef_ = nullptr;
  DNSServiceRef addressRefs_[2] = {nullptr, nullptr};
  int addressFailures_ = 0;
  std::uint16_t resolvedPort_ = 0;
  std::shared_ptr<CDWNS_NetService> localService_;
  CDW_LocalNetworkServer_ResolvedService* resolvedServiceData_ = nullptr;
  int statusCode_ = kIdle;
};

/*
 * Offers a TCP service through DNS-SD, browses for services of the same type and holds one peer
 * connection at a time. Start opens a listening socket and registers it; the registration reply
 * starts the browser, whose findings go to the delegate. A connection comes in through AcceptEvent
 * or goes out through resolve, address query and connect, and both ways end in ConnectedToSocket,
 * which withdraws the registration until the peer leaves. Callbacks run from local_link's loop and
 * report progress through statusCode_, which Wait polls while it pumps that loop. Delegates may
 * close the connection from inside a callback, so code that goes on afterwards compares streamFd_
 * again.
 */
#include "network/CDWNS_BonjourServer.h"

#include <arpa/inet.h>
#include <dns_sd.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "network/CDW_LocalNetworkServer.h"
#include "network/DnsSdCalls.h"
#include "network/LocalLinkLoop.h"

namespace {

// Bytes read from the connection before they are handed on, so that a peer that keeps sending
// cannot hold the loop.
constexpr std::size_t kBonjourReadLimit = std::size_t{1} << 20;

constexpr std::uint16_t kBonjourTypeA = 1;
constexpr std::uint16_t kBonjourTypeAAAA = 28;

void BonjourWatchRef(DNSServiceRef ref) {
  if (ref == nullptr) return;
  // The daemon's replies arrive on this socket. processResult reads them and calls the matching
  // reply function, so a reference that is not watched would never deliver anything.
  const int fd = GetDnsSdCalls().refSockFd(ref);
  local_link::Watch(fd, local_link::kWatchReadable, [ref](int, unsigned) { GetDnsSdCalls().processResult(ref); });
}

void BonjourDropRef(DNSServiceRef& ref) {
  if (ref == nullptr) return;
  // The watch goes first, since deallocating closes the socket and its number could then be reused
  // for another descriptor. Setting the reference to null makes a second drop harmless.
  local_link::Unwatch(GetDnsSdCalls().refSockFd(ref));
  GetDnsSdCalls().refDeallocate(ref);
  ref = nullptr;
}

void DNSSD_API BonjourRegisterReply(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType error, const char* name,
                                    const char* type, const char* domain, void* context) {
  static_cast<CDWNS_BonjourServer*>(context)->OnRegistered(error, name, type, domain);
}

void DNSSD_API BonjourBrowseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                  DNSServiceErrorType error, const char* name, const char* type, const char* domain,
                                  void* context) {
  static_cast<CDWNS_BonjourServer*>(context)->OnBrowsed(flags, interfaceIndex, error, name, type, domain);
}

void DNSSD_API BonjourResolveReply(DNSServiceRef, DNSServiceFlags, uint32_t interfaceIndex, DNSServiceErrorType error,
                                   const char*, const char* host, uint16_t port, uint16_t, const unsigned char*,
                                   void* context) {
  // DNS-SD passes ports in network byte order; from here on they are kept in host order, as port_
  // is.
  static_cast<CDWNS_BonjourServer*>(context)->OnResolved(error, interfaceIndex, host, ntohs(port));
}

void DNSSD_API BonjourQueryReply(DNSServiceRef, DNSServiceFlags, uint32_t interfaceIndex, DNSServiceErrorType error,
                                 const char*, uint16_t type, uint16_t, uint16_t length, const void* data, uint32_t,
                                 void* context) {
  static_cast<CDWNS_BonjourServer*>(context)->OnAddress(error, interfaceIndex, type, length, data);
}

// A peer that vanished without closing (a phone that left the network) is found out within
// about a minute, so that a kept connection does not keep newcomers away for good.
void BonjourKeepAlive(int fd) {
  // With these values a silent peer is probed after 30 seconds and then three times at 10 second
  // intervals: 30 + 3 * 10 = 60 seconds until the connection fails.
  const int on = 1, idle = 30, interval = 10, count = 3;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// Gives the numeric form of an IPv4 or IPv6 address, and an empty string for another family. The
// buffer is sized for IPv6 text, the longer of the two.
std::string BonjourAddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* bytes = nullptr;
  if (address.ss_family == AF_INET) bytes = &reinterpret_cast<const sockaddr_in&>(address).sin_addr;
  if (address.ss_family == AF_INET6) bytes = &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
  if (bytes == nullptr || inet_ntop(address.ss_family, bytes, text, sizeof text) == nullptr) return {};
  return text;
}

// DNS-SD takes null, not an empty string, as the request for its default name or domain. The
// pointer belongs to the argument and is valid only as long as that string is unchanged.
const char* BonjourTextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

std::atomic<int> bonjourResolveTimeoutMs{CDWNS_BonjourServer::kResolveTimeoutMs};

}  // namespace

void CDWNS_BonjourServer::SetResolveTimeoutMs(int milliseconds) {
  // The limit is shared by all servers in the process. Zero or a negative value restores the
  // default. Wait reads it once at its start, so a change does not affect a wait already under
  // way.
  bonjourResolveTimeoutMs = milliseconds > 0 ? milliseconds : kResolveTimeoutMs;
}

int CDWNS_BonjourServer::GetResolveTimeoutMs() { return bonjourResolveTimeoutMs; }

CDWNS_BonjourServer::CDWNS_BonjourServer(const std::string& domain, const std::string& protocol, const std::string& name)
    : domain_(domain), protocol_(protocol), name_(name) {}

CDWNS_BonjourServer::~CDWNS_BonjourServer() {
  // Without a delegate, Stop cannot report to an object that may be going away too. The watches
  // hold this pointer, so they have to be removed before the members are gone.
  delegate_ = nullptr;
  Stop();
  StopBrowser();
  if (connectingFd_ >= 0) {
    local_link::Unwatch(connectingFd_);
    close(connectingFd_);
  }
}

// ---- starting and publishing ----

bool CDWNS_BonjourServer::Start(int* errorCode) {
  if (errorCode) *errorCode = 0;
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    if (errorCode) *errorCode = kErrorSocket;
    return false;
  }
  const int yes = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system choose a free port. getsockname reads the choice back below, and port_
  // then carries it into the registration.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 4) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    if (errorCode) *errorCode = kErrorBind;
    return false;
  }
  port_ = ntohs(address.sin_port);
  local_link::Watch(listenFd_, local_link::kWatchReadable, [this](int, unsigned) { AcceptEvent(); });
  // True from Start means that the socket listens and the request was handed over. A registration
  // that is rejected later arrives in OnRegistered and reaches the delegate as ServerDidNotStart.
  if (!PublishNetService()) {
    local_link::Unwatch(listenFd_);
    close(listenFd_);
    listenFd_ = -1;
    port_ = 0;
    return false;
  }
  // Replies that are ready now (the registration) are taken before answering.
  local_link::Pump(0);
  return true;
}

// Also used to offer the service again after a peer has left, so an earlier registration is
// dropped first. name_ may by then hold the name the directory granted, which is then asked for
// again.
bool CDWNS_BonjourServer::PublishNetService() {
  StopNetService();
  const DNSServiceErrorType error =
      GetDnsSdCalls().registerService(&netService_, 0, 0, BonjourTextOrNull(name_), protocol_.c_str(),
                                      BonjourTextOrNull(domain_), nullptr, htons(port_), 0, nullptr,
                                      BonjourRegisterReply, this);
  if (error != kDNSServiceErr_NoError) {
    netService_ = nullptr;
    local_link::Log("Service could not be registered: %d", static_cast<int>(error));
    return false;
  }
  BonjourWatchRef(netService_);
  return true;
}

void CDWNS_BonjourServer::OnRegistered(int error, const char* name, const char* type, const char* domain) {
  if (error != kDNSServiceErr_NoError) {
    StopNetService();
    if (delegate_) delegate_->ServerDidNotStart(this, "registration error " + std::to_string(error));
    return;
  }
  // The directory may have renamed the service to make it unique.
  if (name != nullptr) name_ = name;
  auto service = std::make_shared<CDWNS_NetService>();
  service->name = name_;
  service->type = type != nullptr ? type : protocol_;
  service->domain = domain != nullptr ? domain : "local.";
  localService_ = service;
  // Browsing waits for the registration because OnBrowsed recognises our own service by name_,
  // which is final only now.
  SearchForServicesOfType();
}

void CDWNS_BonjourServer::SearchForServicesOfType() {
  // A running browser already reports every service of the type; a new one would report them again.
  if (browser_ != nullptr) return;
  const DNSServiceErrorType error =
      GetDnsSdCalls().browse(&browser_, 0, 0, protocol_.c_str(), "local", BonjourBrowseReply, this);
  if (error != kDNSServiceErr_NoError) {
    // A null browser_ lets the next successful registration try again.
    browser_ = nullptr;
    local_link::Log("Browsing failed: %d", static_cast<int>(error));
    return;
  }
  BonjourWatchRef(browser_);
}

void CDWNS_BonjourServer::OnBrowsed(unsigned flags, std::uint32_t interfaceIndex, int error, const char* name,
                                    const char* type, const char* domain) {
  if (error != kDNSServiceErr_NoError || name == nullptr) return;
  auto service = std::make_shared<CDWNS_NetService>();
  service->name = name;
  service->type = type != nullptr ? type : "";
  service->domain = domain != nullptr ? domain : "";
  service->interfaceIndex = interfaceIndex;
  const bool moreComing = (flags & kDNSServiceFlagsMoreComing) != 0;
  // A reply without the Add flag reports that the service has gone. moreComing tells the delegate
  // that further replies are queued, so it can put off redrawing.
  if (flags & kDNSServiceFlagsAdd) {
    if (service->name == name_) return;  // our own service
    if (delegate_) delegate_->ServiceAdded(service, moreComing);
    return;
  }
  // The service being resolved has disappeared, so its queries are dropped along with it.
  if (currentlyResolvingService_ && currentlyResolvingService_->SameAs(*service)) {
    StopResolve();
    currentlyResolvingService_.reset();
  }
  if (localService_ && localService_->SameAs(*service)) localService_.reset();
  if (delegate_) delegate_->ServiceRemoved(service, moreComing);
}

void CDWNS_BonjourServer::StopNetService() { BonjourDropRef(netService_); }

// ---- stopping ----

void CDWNS_BonjourServer::Stop() {
  // The registration is withdrawn before the socket closes, so that peers are not sent to a dead
  // port. The browser keeps running; StopBrowser ends it. The delegate hears of the stop last,
  // when port_ and the stream are already cleared.
  StopNetService();
  if (listenFd_ >= 0) {
    local_link::Unwatch(listenFd_);
    close(listenFd_);
    listenFd_ = -1;
  }
  port_ = 0;
  StopStreams();
  if (delegate_) delegate_->ServerStopped(this);
}

void CDWNS_BonjourServer::StopBrowser() {
  BonjourDropRef(browser_);
  localService_.reset();
  StopResolve();
  currentlyResolvingService_.reset();
}

// Abandons an attempt that is still resolving or connecting. An established stream is not touched;
// CloseConnection ends that.
void CDWNS_BonjourServer::DisconnectRemoteService() {
  StopResolve();
  currentlyResolvingService_.reset();
  if (connectingFd_ >= 0) {
    local_link::Unwatch(connectingFd_);
    close(connectingFd_);
    connectingFd_ = -1;
  }
  statusCode_ = kIdle;
}

void CDWNS_BonjourServer::CloseConnection() {
  if (streamFd_ < 0) return;
  local_link::Log("Connection closed");
  StopStreams();
  if (delegate_) delegate_->ServerLostConnection(this, "");
  // The delegate may have called Stop in the callback above, so the service is offered again only
  // if the listening socket is still open.
  if (listenFd_ >= 0) PublishNetService();
}

// ---- resolving and connecting ----

void CDWNS_BonjourServer::StopResolve() {
  BonjourDropRef(resolveRef_);
  BonjourDropRef(addressRefs_[0]);
  BonjourDropRef(addressRefs_[1]);
}

bool CDWNS_BonjourServer::ResolveRemoteService(const std::shared_ptr<CDWNS_NetService>& service,
                                               CDW_LocalNetworkServer_ResolvedService* resolved) {
  // While this pointer is set, OnAddress fills in the structure and finishes instead of opening a
  // connection. It is cleared after the call because the structure belongs to the caller.
  resolvedServiceData_ = resolved;
  const bool ok = ConnectToRemoteService(service);
  resolvedServiceData_ = nullptr;
  return ok;
}

// Blocks in Wait until the attempt succeeds, fails or times out. A null service just cancels the
// resolve in progress and returns false.
bool CDWNS_BonjourServer::ConnectToRemoteService(const std::shared_ptr<CDWNS_NetService>& service) {
  StopResolve();
  currentlyResolvingService_ = service;
  if (!service) return false;
  statusCode_ = kResolving;
  addressFailures_ = 0;
  const DNSServiceErrorType error =
      GetDnsSdCalls().resolve(&resolveRef_, 0, service->interfaceIndex, service->name.c_str(), service->type.c_str(),
                              service->domain.c_str(), BonjourResolveReply, this);
  if (error != kDNSServiceErr_NoError) {
    resolveRef_ = nullptr;
    currentlyResolvingService_.reset();
    statusCode_ = kFailed;
    return false;
  }
  BonjourWatchRef(resolveRef_);
  return Wait();
}

bool CDWNS_BonjourServer::Wait() {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the deadline right when the system time is changed.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(GetResolveTimeoutMs());
  while (statusCode_ != kDone && statusCode_ != kFailed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    // Pump runs the callbacks that move statusCode_ on. It gets at most a second at a time: with
    // 3500 ms left and nothing happening, the slices are 1000, 1000, 1000 and 500.
    local_link::Pump(static_cast<int>(left < 1000 ? left : 1000));
  }
  if (statusCode_ == kDone) return true;
  // Given up or failed: nothing of this resolve stays running.
  StopResolve();
  currentlyResolvingService_.reset();
  if (connectingFd_ >= 0) {
    local_link::Unwatch(connectingFd_);
    close(connectingFd_);
    connectingFd_ = -1;
  }
  if (statusCode_ != kFailed) local_link::Log("Resolve timed out");
  statusCode_ = kFailed;
  return false;
}

void CDWNS_BonjourServer::OnResolved(int error, std::uint32_t interfaceIndex, const char* host, std::uint16_t port) {
  // One answer is enough, and a resolve left open would go on reporting changes.
  BonjourDropRef(resolveRef_);
  if (error != kDNSServiceErr_NoError || host == nullptr) {
    currentlyResolvingService_.reset();
    statusCode_ = kFailed;
    return;
  }
  resolvedPort_ = port;
  // IPv4 and IPv6 addresses are asked for side by side, and the first usable answer wins in
  // OnAddress.
  const std::uint16_t types[2] = {kBonjourTypeA, kBonjourTypeAAAA};
  for (int i = 0; i < 2; ++i) {
    const DNSServiceErrorType queried =
        GetDnsSdCalls().queryRecord(&addressRefs_[i], 0, interfaceIndex, host, types[i], kDNSServiceClass_IN,
                                    BonjourQueryReply, this);
    if (queried != kDNSServiceErr_NoError) {
      addressRefs_[i] = nullptr;
      ++addressFailures_;
    } else {
      BonjourWatchRef(addressRefs_[i]);
    }
  }
  // The counter is shared with OnAddress. If the A query cannot be started (1) and the AAAA query
  // is answered with an error (2), the attempt fails; a single failure leaves the other query its
  // chance.
  if (addressFailures_ >= 2) statusCode_ = kFailed;
}

void CDWNS_BonjourServer::OnAddress(int error, std::uint32_t interfaceIndex, std::uint16_t type, std::uint16_t length,
                                    const void* data) {
  // An answer that comes after the choice was made, or after a failure, must not start a second
  // connection.
  if (statusCode_ != kResolving) return;
  char text[INET6_ADDRSTRLEN] = {};
  // The record data is the raw address, 4 bytes for A and 16 for AAAA; another length is ignored
  // and does not count as a failure.
  const bool v4 = type == kBonjourTypeA && length == 4;
  const bool v6 = type == kBonjourTypeAAAA && length == 16;
  if (error != kDNSServiceErr_NoError || data == nullptr || (!v4 && !v6) ||
      inet_ntop(v4 ? AF_INET : AF_INET6, data, text, sizeof text) == nullptr) {
    if (error != kDNSServiceErr_NoError && ++addressFailures_ >= 2) statusCode_ = kFailed;
    return;
  }
  // Drops the other address query as well, so that one attempt leads to one connection.
  StopResolve();
  local_link::Log("Found service at %s, %d", text, static_cast<int>(resolvedPort_));
  if (resolvedServiceData_ != nullptr) {
    resolvedServiceData_->address = text;
    resolvedServiceData_->port = resolvedPort_;
    resolvedServiceData_->name = name_.c_str();
    statusCode_ = kDone;
    return;
  }
  RemoteServiceResolved(text, interfaceIndex);
}

void CDWNS_BonjourServer::RemoteServiceResolved(const std::string& address, std::uint32_t interfaceIndex) {
  statusCode_ = kOpening;
  sockaddr_storage storage{};
  socklen_t size = 0;
  int family = AF_INET;
  // A colon occurs in IPv6 text and not in dotted IPv4 text, so it decides the family.
  if (address.find(':') == std::string::npos) {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(resolvedPort_);
    inet_pton(AF_INET, address.c_str(), &in->sin_addr);
    size = sizeof *in;
  } else {
    family = AF_INET6;
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(resolvedPort_);
    // A link-local IPv6 address is ambiguous without its interface, so the one that delivered the
    // answer is given as the scope.
    in6->sin6_scope_id = interfaceIndex;
    inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr);
    size = sizeof *in6;
  }
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    statusCode_ = kFailed;
    return;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&storage), size) == 0) {
    ConnectedToSocket(fd, address);
    return;
  }
  // On a non-blocking socket EINPROGRESS is the normal case: the socket turns writable when the
  // attempt has ended, and ConnectEvent takes over. Other errors end the attempt here.
  if (errno != EINPROGRESS) {
    close(fd);
    statusCode_ = kFailed;
    return;
  }
  connectingFd_ = fd;
  connectingAddress_ = address;
  local_link::Watch(fd, local_link::kWatchWritable, [this](int watched, unsigned events) { ConnectEvent(watched, events); });
}

void CDWNS_BonjourServer::ConnectEvent(int fd, unsigned) {
  local_link::Unwatch(fd);
  // From here the descriptor belongs to this method, so the clean-up in Wait or the destructor
  // cannot close it a second time.
  connectingFd_ = -1;
  int failure = 0;
  socklen_t size = sizeof failure;
  // Writable means that the attempt is over, not that it succeeded; SO_ERROR holds the outcome.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
    close(fd);
    statusCode_ = kFailed;
    return;
  }
  ConnectedToSocket(fd, connectingAddress_);
}

// ---- the connection ----

void CDWNS_BonjourServer::AcceptEvent() {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  if (keepConnection_ && streamFd_ >= 0 && !inputHeld_) {
    // The kept peer may have gone already, its end not yet read: what it sent is taken first.
    pollfd current{streamFd_, POLLIN, 0};
    // The zero timeout makes this a mere check. StreamHasBytes may find the end of the old
    // connection and reset streamFd_, which is why the condition is tested again below.
    if (poll(&current, 1, 0) == 1) StreamHasBytes();
  }
  if (keepConnection_ && streamFd_ >= 0) {
    // A newcomer does not cut off the peer that is kept (a paired one, perhaps in mid-frame).
    local_link::Log("Connection refused: the current one is kept");
    close(fd);
    return;
  }
  local_link::Log("Connection accepted");
  BonjourKeepAlive(fd);
  // Without keepConnection_ the newcomer takes the place of the current peer, whose socket is
  // closed by StopStreams.
  ConnectedToSocket(fd, BonjourAddressText(address));
}

void CDWNS_BonjourServer::ConnectedToSocket(int fd, const std::string& peerAddress) {
  // Closes the previous stream and clears the hold and keep flags, so both must be set anew for
  // each connection. It also empties peerAddress_, so the argument must not refer to that member.
  StopStreams();
  streamFd_ = fd;
  peerAddress_ = peerAddress;
  inputStreamReady_ = outputStreamReady_ = true;
  outputStreamHasSpace_ = true;
  WatchStream(false);
  // While connected the service is not offered to others.
  StopNetService();
  statusCode_ = kDone;
  if (delegate_) delegate_->ServerRemoteConnectionComplete(this);
  // The first callback may already have closed or replaced the connection; the new stream is
  // reported as writable only if it is still the current one.
  if (streamFd_ == fd && delegate_) delegate_->ServerCanWrite(this);
}

void CDWNS_BonjourServer::WatchStream(bool wantWritable) {
  if (streamFd_ < 0) return;
  // While input is held, unread bytes stay in the socket, and TCP slows the sender once the
  // buffers are full. If nothing is left to wait for, the watch is removed altogether.
  const unsigned events = (inputHeld_ ? 0u : local_link::kWatchReadable) | (wantWritable ? local_link::kWatchWritable : 0u);
  if (events == 0) {
    local_link::Unwatch(streamFd_);
    return;
  }
  local_link::Watch(streamFd_, events, [this](int fd, unsigned events) { StreamEvent(fd, events); });
}

void CDWNS_BonjourServer::HoldInput(bool hold) {
  if (inputHeld_ == hold) return;
  inputHeld_ = hold;
  // This also drops the interest in writability; SendData asks for it again on its next pass.
  WatchStream(false);
}

void CDWNS_BonjourServer::StreamEvent(int fd, unsigned events) {
  if (fd != streamFd_) return;
  if (events & local_link::kWatchWritable) streamWritable_ = true;
  // An error is handled by reading too, because recv returns the cause that is reported to the
  // delegate.
  if (events & (local_link::kWatchReadable | local_link::kWatchError)) StreamHasBytes();
}

void CDWNS_BonjourServer::StreamHasBytes() {
  const int fd = streamFd_;
  std::vector<std::uint8_t> data;
  std::uint8_t piece[16384];
  bool ended = false;
  std::string failure;
  // The limit is tested before each read, so the last piece may pass it: at 1048575 bytes another
  // 16384 can still be added. What remains stays in the socket for a later call.
  while (data.size() < kBonjourReadLimit && !inputHeld_) {
    const ssize_t got = recv(fd, piece, sizeof piece, 0);
    if (got > 0) {
      data.insert(data.end(), piece, piece + got);
      continue;
    }
    if (got == 0) ended = true;
    else if (errno == EINTR) continue;
    else if (errno != EAGAIN && errno != EWOULDBLOCK) failure = std::strerror(errno);
    break;
  }
  if (!data.empty()) {
    local_link::Log("Received %zu bytes", data.size());
    // The bytes are delivered before an end or failure is reported, so a peer's last message is
    // not lost when it closes straight after sending.
    if (delegate_) delegate_->ServerDidAcceptData(this, data.data(), data.size());
  }
  // The delegate may have closed the connection.
  if (streamFd_ != fd) return;
  if (!failure.empty()) StreamEncounteredError(failure);
  else if (ended) StreamEncounteredEnd();
}

void CDWNS_BonjourServer::StreamEncounteredEnd() {
  local_link::Log("Connection ended");
  // The stream is closed before the delegate is told, so the delegate already finds the server
  // without a connection.
  StopStreams();
  if (delegate_) delegate_->ServerLostConnection(this, "");
  // The next peer can find the service again.
  if (listenFd_ >= 0) PublishNetService();
}

void CDWNS_BonjourServer::StreamEncounteredError(const std::string& error) {
  local_link::Log("Connection failed: %s", error.c_str());
  if (delegate_) delegate_->ServerLostConnection(this, error);
  // Unlike a normal end, a failure stops the whole server, listening socket included. The delegate
  // gets ServerLostConnection and then ServerStopped, and Start is needed before peers can connect
  // again.
  Stop();
  statusCode_ = kFailed;
}

// Does not inform the delegate; callers do that in their own order. Without a stream it just
// resets the state, so it can be called repeatedly.
void CDWNS_BonjourServer::StopStreams() {
  if (streamFd_ >= 0) {
    local_link::Unwatch(streamFd_);
    close(streamFd_);
    streamFd_ = -1;
  }
  peerAddress_.clear();
  inputHeld_ = keepConnection_ = false;
  inputStreamReady_ = outputStreamReady_ = outputStreamHasSpace_ = false;
}

// Sends the whole buffer and returns its length, or returns 0. After a 0 part of the data may have
// gone out already. The call pumps the loop while it waits, so other callbacks can run and the
// buffer must stay valid throughout.
long CDWNS_BonjourServer::SendData(const void* bytes, std::size_t length) {
  if (!outputStreamHasSpace_ || streamFd_ < 0 || (bytes == nullptr && length > 0)) return 0;
  const int fd = streamFd_;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  std::size_t sent = 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point progress = Clock::now();
  while (sent < length) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
    // would end the process.
    const ssize_t wrote = send(fd, data + sent, length - sent, MSG_NOSIGNAL);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
      progress = Clock::now();
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    // The limit counts from the last bytes accepted, not from the start, so a slow peer that keeps
    // taking data is not given up.
    if (Clock::now() - progress > std::chrono::milliseconds(kSendStallMs)) break;
    // The loop keeps running while the peer drains the stream (it may be served by this loop).
    streamWritable_ = false;
    WatchStream(true);
    local_link::Pump(1000);
    // A callback during the pump closed or replaced the connection; the rest must not go to
    // another peer.
    if (streamFd_ != fd) return 0;
    // A socket with free space is writable all the time, so leaving this interest on would keep
    // waking the loop.
    WatchStream(false);
  }
  if (sent < length) {
    local_link::Log("Send failed after %zu of %zu bytes", sent, length);
    return 0;
  }
  if (delegate_) delegate_->ServerDataSent(this, sent);
  return static_cast<long>(sent);
}

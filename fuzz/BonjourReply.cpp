// The replies of the service directory to the local-network server: browse results (services
// added and removed), resolve answers (host and port) and address records, as the input scripts
// them. An in-process directory stands in for the system's: nothing leaves the process, and the
// server is given its registration reply instead of listening on a socket.
//
// Input: a script of steps, each a step byte then its fields (texts end at a zero byte; a text
// of a single 0xFF byte is null). Every directory request made must be released by the end.
#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "network/CDWNS_BonjourServer.h"
#include "network/CDWNS_BonjourServerHandler.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/DnsSdCalls.h"
#include "network/LocalLinkLoop.h"

struct _DNSServiceRef_t {
  int fd = -1;
  std::deque<std::function<void()>> pending;
};

namespace {

// The input, read field by field; past its end every field reads as zero.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }
  // A text up to a zero byte (or the end); a lone 0xFF is null.
  bool Text(std::string& out) {
    out.clear();
    while (at_ < size_ && data_[at_] != 0) out += static_cast<char>(data_[at_++]);
    if (at_ < size_) ++at_;
    return out != "\xff";
  }
  std::string Bytes(std::size_t count) {
    std::string out;
    while (count-- > 0 && at_ < size_) out += static_cast<char>(data_[at_++]);
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

Script* gScript = nullptr;
std::set<DNSServiceRef> gRefs;
DNSServiceBrowseReply gBrowseReply = nullptr;
DNSServiceRef gBrowseRef = nullptr;
void* gBrowseContext = nullptr;

DNSServiceErrorType ScriptError() {
  const std::uint8_t code = gScript->Byte();
  return code < 200 ? kDNSServiceErr_NoError
                    : static_cast<DNSServiceErrorType>(kDNSServiceErr_Unknown - (code - 200));
}

DNSServiceRef NewRef() {
  auto* ref = new _DNSServiceRef_t;
  ref->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  gRefs.insert(ref);
  return ref;
}

void Queue(DNSServiceRef ref, std::function<void()> call) {
  ref->pending.push_back(std::move(call));
  const std::uint64_t one = 1;
  (void)!write(ref->fd, &one, sizeof one);
}

DNSServiceErrorType DNSSD_API ScriptRegister(DNSServiceRef*, DNSServiceFlags, uint32_t, const char*,
                                             const char*, const char*, const char*, uint16_t, uint16_t,
                                             const void*, DNSServiceRegisterReply, void*) {
  return kDNSServiceErr_Unknown;  // publishing is not part of this target
}

DNSServiceErrorType DNSSD_API ScriptBrowse(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char*,
                                           const char*, DNSServiceBrowseReply reply, void* context) {
  *out = NewRef();
  gBrowseRef = *out;
  gBrowseReply = reply;
  gBrowseContext = context;
  return kDNSServiceErr_NoError;
}

DNSServiceErrorType DNSSD_API ScriptResolve(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char*,
                                            const char*, const char*, DNSServiceResolveReply reply,
                                            void* context) {
  if (gScript->Byte() == 0xFF) return kDNSServiceErr_Unknown;
  DNSServiceRef ref = NewRef();
  const DNSServiceErrorType error = ScriptError();
  const std::uint32_t interfaceIndex = gScript->Byte();
  std::string host;
  const bool hasHost = gScript->Text(host);
  const std::uint16_t port = gScript->Word();
  Queue(ref, [=] {
    reply(ref, 0, interfaceIndex, error, "full.name.", hasHost ? host.c_str() : nullptr, htons(port), 0,
          nullptr, context);
  });
  *out = ref;
  return kDNSServiceErr_NoError;
}

DNSServiceErrorType DNSSD_API ScriptQuery(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char* host,
                                          uint16_t rrtype, uint16_t rrclass, DNSServiceQueryRecordReply reply,
                                          void* context) {
  if (gScript->Byte() == 0xFF) return kDNSServiceErr_Unknown;
  DNSServiceRef ref = NewRef();
  const std::string name = host != nullptr ? host : "";
  // Up to three scripted records, then an error, so that every query ends.
  const int records = gScript->Byte() % 4;
  for (int i = 0; i <= records; ++i) {
    const bool last = i == records;
    const DNSServiceErrorType error = last ? kDNSServiceErr_Unknown : ScriptError();
    const std::uint8_t typeChoice = last ? 0 : gScript->Byte();
    const std::uint16_t type = typeChoice < 128   ? rrtype
                               : typeChoice < 192 ? typeChoice - 128
                                                  : kDNSServiceType_AAAA;
    const std::uint8_t length = last ? 0 : gScript->Byte() % 24;
    const std::string bytes = last ? std::string() : gScript->Bytes(length);
    const bool hasData = !last && bytes.size() == length;
    Queue(ref, [=] {
      // A copy of exactly the record's length, so that a read past it is caught.
      std::unique_ptr<char[]> record(new char[bytes.size() + 1]);
      std::memcpy(record.get(), bytes.data(), bytes.size());
      reply(ref, kDNSServiceFlagsAdd, 1, error, name.c_str(), type, rrclass, length,
            hasData ? record.get() : nullptr, 120, context);
    });
  }
  *out = ref;
  return kDNSServiceErr_NoError;
}

int DNSSD_API ScriptSockFd(DNSServiceRef ref) { return ref != nullptr ? ref->fd : -1; }

DNSServiceErrorType DNSSD_API ScriptProcess(DNSServiceRef ref) {
  std::uint64_t count = 0;
  while (read(ref->fd, &count, sizeof count) > 0) {
  }
  // One reply per call, as the system's library gives them; the rest keep the descriptor ready.
  if (ref->pending.empty()) return kDNSServiceErr_NoError;
  std::function<void()> call = std::move(ref->pending.front());
  ref->pending.pop_front();
  if (!ref->pending.empty()) {
    const std::uint64_t one = 1;
    (void)!write(ref->fd, &one, sizeof one);
  }
  call();
  return kDNSServiceErr_NoError;
}

void DNSSD_API ScriptDeallocate(DNSServiceRef ref) {
  if (ref == nullptr) return;
  kolt::fuzz::Require(gRefs.erase(ref) == 1, "a request is released once");
  if (ref == gBrowseRef) {
    gBrowseRef = nullptr;
    gBrowseReply = nullptr;
  }
  close(ref->fd);
  delete ref;
}

const TDW_DnsSdCalls kScriptCalls = {&ScriptRegister, &ScriptBrowse,  &ScriptResolve,   &ScriptQuery,
                                     &ScriptSockFd,   &ScriptProcess, &ScriptDeallocate};

void Run(Script& script) {
  CDW_LocalNetworkServerBonjour server;
  kolt::fuzz::Require(server.Init("_koltlink._tcp."), "the server takes its type");
  CDWNS_BonjourServer* service = server.GetHandler()->GetServer();
  for (int steps = 0; !script.AtEnd() && steps < 64; ++steps) {
    switch (script.Byte() % 5) {
      case 0: {  // the registration reply, which starts browsing
        const DNSServiceErrorType error = ScriptError();
        std::string name, type, domain;
        const bool hasName = script.Text(name), hasType = script.Text(type), hasDomain = script.Text(domain);
        service->OnRegistered(error, hasName ? name.c_str() : nullptr, hasType ? type.c_str() : nullptr,
                              hasDomain ? domain.c_str() : nullptr);
        break;
      }
      case 1: {  // a browse result
        const DNSServiceFlags flags = script.Byte();
        const std::uint32_t interfaceIndex = script.Byte();
        const DNSServiceErrorType error = ScriptError();
        std::string name, type, domain;
        const bool hasName = script.Text(name), hasType = script.Text(type), hasDomain = script.Text(domain);
        if (gBrowseReply == nullptr) break;
        Queue(gBrowseRef, [=] {
          gBrowseReply(gBrowseRef, flags, interfaceIndex, error, hasName ? name.c_str() : nullptr,
                       hasType ? type.c_str() : nullptr, hasDomain ? domain.c_str() : nullptr,
                       gBrowseContext);
        });
        local_link::Pump(0);
        break;
      }
      case 2: {  // resolving a listed service to an address, never connecting
        const int count = server.services.GetCount();
        if (count == 0) break;
        CDW_LocalNetworkService* record = server.services.GetAt(script.Byte() % count);
        CDW_LocalNetworkServer_ResolvedService resolved;
        if (server.Resolve(record, &resolved)) {
          in6_addr address;
          kolt::fuzz::Require(inet_pton(AF_INET, resolved.address.GetText(), &address) == 1 ||
                                  inet_pton(AF_INET6, resolved.address.GetText(), &address) == 1,
                              "a resolved service has an address");
        }
        break;
      }
      case 3:
        service->StopBrowser();
        break;
      default:
        local_link::Pump(0);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    SetDnsSdCalls(&kScriptCalls);
    // A resolve the script leaves unanswered must not hold the run for long.
    CDWNS_BonjourServer::SetResolveTimeoutMs(200);
    return true;
  }();
  (void)installed;
  Script script(data, size);
  gScript = &script;
  Run(script);
  gScript = nullptr;
  kolt::fuzz::Require(gRefs.empty(), "every directory request is released");
  return 0;
}

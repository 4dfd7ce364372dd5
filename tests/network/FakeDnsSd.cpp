/*
 * Puts functions working on an in-process directory in place of the dns_sd calls. Registering,
 * browsing, resolving and querying each return a new ref and queue their replies on it; queuing
 * makes the ref's descriptor readable, and the replies run when the code under test calls
 * FakeProcess. Services and refs live in fakeDirectory and active browsers in fakeBrowsers, both
 * shared by the calls and the FakeDnsSd object. One FakeDnsSd has to exist before a call is made,
 * and only one at a time.
 */
#include "tests/network/FakeDnsSd.h"

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "network/DnsSdCalls.h"

// Completes the struct that dns_sd.h only declares, so it has to stay in the global namespace
// under this name.
struct _DNSServiceRef_t {
  int fd = -1;
  // Replies in the order they were queued, waiting for FakeProcess.
  std::deque<std::function<void()>> pending;
  std::string browseType;  // set for browsers
};

namespace kolt::test {
namespace {

// The type is kept without its trailing dot and the port in host order; callers convert at the
// edges.
struct FakeService {
  DNSServiceRef owner = nullptr;  // null for services of "other hosts"
  std::string name, type;
  int port = 0;
};

struct FakeDirectory {
  std::vector<FakeService> services;
  // Refs handed out and not yet deallocated; the destructor frees what a test left here.
  std::set<DNSServiceRef> refs;
  FakeDnsSd::AddressMode addressMode = FakeDnsSd::kIPv4;
  bool resolveSilently = false;
};

FakeDirectory* fakeDirectory = nullptr;

// Drops trailing dots, so "_a._tcp." and "_a._tcp" compare equal; null becomes an empty type.
std::string FakeType(const char* type) {
  std::string text = type != nullptr ? type : "";
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

DNSServiceRef FakeNewRef() {
  auto* ref = new _DNSServiceRef_t;
  // Non-blocking, because FakeProcess reads until nothing is left and would otherwise hang there.
  ref->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  fakeDirectory->refs.insert(ref);
  return ref;
}

void FakeQueue(DNSServiceRef ref, std::function<void()> call) {
  ref->pending.push_back(std::move(call));
  // Adding one to the eventfd counter makes the descriptor readable, which wakes a loop waiting on
  // it.
  const std::uint64_t one = 1;
  (void)!write(ref->fd, &one, sizeof one);
}

struct FakeBrowser {
  DNSServiceBrowseReply reply;
  void* context;
};
std::vector<std::pair<DNSServiceRef, FakeBrowser>> fakeBrowsers;

// Queues the news for browsers of the same type. The strings are copied into the closure, as the
// service may be gone when the reply runs.
void FakeAnnounce(const FakeService& service, bool added) {
  for (auto& entry : fakeBrowsers) {
    DNSServiceRef ref = entry.first;
    if (ref->browseType != service.type) continue;
    const FakeBrowser b = entry.second;
    const std::string name = service.name, type = service.type + ".";
    FakeQueue(ref, [ref, b, name, type, added] {
      // A browse reply without the Add flag means that the service went away.
      b.reply(ref, added ? kDNSServiceFlagsAdd : 0, 1, kDNSServiceErr_NoError, name.c_str(), type.c_str(), "local.",
              b.context);
    });
  }
}

DNSServiceErrorType DNSSD_API FakeRegister(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char* name,
                                           const char* regtype, const char*, const char*, uint16_t port, uint16_t,
                                           const void*, DNSServiceRegisterReply reply, void* context) {
  FakeService service;
  service.type = FakeType(regtype);
  std::string base = name != nullptr && *name ? name : "kolt-test-host";
  service.name = base;
  // Finds a free name within the type: with "Desk" and "Desk (2)" taken, a third "Desk" becomes
  // "Desk (3)". The same name under another type is no clash.
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const FakeService& other : fakeDirectory->services)
      taken = taken || (other.name == service.name && other.type == service.type);
    if (!taken) break;
    service.name = base + " (" + std::to_string(n) + ")";
  }
  service.port = ntohs(port);
  DNSServiceRef ref = FakeNewRef();
  service.owner = ref;
  fakeDirectory->services.push_back(service);
  const std::string finalName = service.name, type = service.type + ".";
  FakeQueue(ref, [ref, reply, context, finalName, type] {
    reply(ref, kDNSServiceFlagsAdd, kDNSServiceErr_NoError, finalName.c_str(), type.c_str(), "local.", context);
  });
  // Reaches the browsers that exist now; later ones find the service in the directory when
  // FakeBrowse runs.
  FakeAnnounce(service, true);
  *out = ref;
  return kDNSServiceErr_NoError;
}

DNSServiceErrorType DNSSD_API FakeBrowse(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char* regtype,
                                         const char*, DNSServiceBrowseReply reply, void* context) {
  DNSServiceRef ref = FakeNewRef();
  ref->browseType = FakeType(regtype);
  fakeBrowsers.push_back({ref, FakeBrowser{reply, context}});
  for (const FakeService& service : fakeDirectory->services) {
    if (service.type != ref->browseType) continue;
    const std::string name = service.name, type = service.type + ".";
    FakeQueue(ref, [ref, reply, context, name, type] {
      reply(ref, kDNSServiceFlagsAdd, 1, kDNSServiceErr_NoError, name.c_str(), type.c_str(), "local.", context);
    });
  }
  *out = ref;
  return kDNSServiceErr_NoError;
}

DNSServiceErrorType DNSSD_API FakeResolve(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char* name,
                                          const char* regtype, const char*, DNSServiceResolveReply reply,
                                          void* context) {
  DNSServiceRef ref = FakeNewRef();
  for (const FakeService& service : fakeDirectory->services) {
    // Without a match nothing is queued, yet the call still succeeds, so the caller sees a resolve
    // that stays unanswered.
    if (service.name != name || service.type != FakeType(regtype) || fakeDirectory->resolveSilently) continue;
    const uint16_t port = htons(static_cast<uint16_t>(service.port));
    FakeQueue(ref, [ref, reply, context, port] {
      reply(ref, 0, 1, kDNSServiceErr_NoError, "full.name.", "loopback-host.local.", port, 0, nullptr, context);
    });
    break;
  }
  *out = ref;
  return kDNSServiceErr_NoError;
}

DNSServiceErrorType DNSSD_API FakeQuery(DNSServiceRef* out, DNSServiceFlags, uint32_t, const char*, uint16_t rrtype,
                                        uint16_t, DNSServiceQueryRecordReply reply, void* context) {
  DNSServiceRef ref = FakeNewRef();
  const FakeDnsSd::AddressMode mode = fakeDirectory->addressMode;
  // Each mode answers one record type; kSilent matches neither, so both queries stay open.
  if ((rrtype == kDNSServiceType_A && mode == FakeDnsSd::kIPv4) ||
      (rrtype == kDNSServiceType_AAAA && mode == FakeDnsSd::kIPv6Only)) {
    FakeQueue(ref, [ref, reply, context, rrtype] {
      // Large enough for either family. It lives only during the reply, which must copy what it
      // wants to keep.
      unsigned char address[16] = {};
      if (rrtype == kDNSServiceType_A) inet_pton(AF_INET, "127.0.0.1", address);
      else inet_pton(AF_INET6, "::1", address);
      reply(ref, kDNSServiceFlagsAdd, 1, kDNSServiceErr_NoError, "loopback-host.local.", rrtype, kDNSServiceClass_IN,
            rrtype == kDNSServiceType_A ? 4 : 16, address, 120, context);
    });
  }
  *out = ref;
  return kDNSServiceErr_NoError;
}

int DNSSD_API FakeSockFd(DNSServiceRef ref) { return ref != nullptr ? ref->fd : -1; }

DNSServiceErrorType DNSSD_API FakeProcess(DNSServiceRef ref) {
  std::uint64_t count = 0;
  while (read(ref->fd, &count, sizeof count) > 0) {
  }
  // The queue is emptied before the replies run, so one queued meanwhile waits for the next call.
  // The closures are held locally, so deallocating the ref in a reply does not destroy the running
  // one.
  std::deque<std::function<void()>> calls;
  calls.swap(ref->pending);
  for (auto& call : calls) call();
  return kDNSServiceErr_NoError;
}

void DNSSD_API FakeDeallocate(DNSServiceRef ref) {
  // Once the fake is destroyed its refs are already freed, so a late deallocation must do nothing.
  if (ref == nullptr || fakeDirectory == nullptr) return;
  // The browser goes first, otherwise the announcements below could queue replies on the ref being
  // freed.
  for (auto it = fakeBrowsers.begin(); it != fakeBrowsers.end();) it = it->first == ref ? fakeBrowsers.erase(it) : it + 1;
  for (auto it = fakeDirectory->services.begin(); it != fakeDirectory->services.end();) {
    if (it->owner == ref) {
      // Copied because erase destroys the element that the announcement still needs.
      const FakeService gone = *it;
      it = fakeDirectory->services.erase(it);
      FakeAnnounce(gone, false);
    } else {
      ++it;
    }
  }
  fakeDirectory->refs.erase(ref);
  close(ref->fd);
  delete ref;
}

const TDW_DnsSdCalls kFakeDnsSdCalls = {&FakeRegister, &FakeBrowse, &FakeResolve,   &FakeQuery,
                                        &FakeSockFd,   &FakeProcess, &FakeDeallocate};

}  // namespace

FakeDnsSd::FakeDnsSd() {
  fakeDirectory = new FakeDirectory;
  SetDnsSdCalls(&kFakeDnsSdCalls);
}

FakeDnsSd::~FakeDnsSd() {
  // The calls are taken out before the state they work on is freed.
  SetDnsSdCalls(nullptr);
  for (DNSServiceRef ref : fakeDirectory->refs) {
    close(ref->fd);
    delete ref;
  }
  fakeBrowsers.clear();
  delete fakeDirectory;
  fakeDirectory = nullptr;
}

void FakeDnsSd::SetAddressMode(AddressMode mode) { fakeDirectory->addressMode = mode; }
void FakeDnsSd::SetResolveSilently(bool silent) { fakeDirectory->resolveSilently = silent; }

void FakeDnsSd::Publish(const std::string& name, const std::string& type, int port) {
  // The null owner keeps FakeDeallocate from withdrawing the service. Unlike FakeRegister, a
  // duplicate name is not renamed.
  FakeService service{nullptr, name, FakeType(type.c_str()), port};
  fakeDirectory->services.push_back(service);
  FakeAnnounce(service, true);
}

// Removes one published service per call and leaves registered ones alone; an unknown name changes
// nothing.
void FakeDnsSd::Unpublish(const std::string& name, const std::string& type) {
  for (auto it = fakeDirectory->services.begin(); it != fakeDirectory->services.end(); ++it) {
    if (it->owner == nullptr && it->name == name && it->type == FakeType(type.c_str())) {
      const FakeService gone = *it;
      fakeDirectory->services.erase(it);
      FakeAnnounce(gone, false);
      return;
    }
  }
}

int FakeDnsSd::GetRefCount() const { return static_cast<int>(fakeDirectory->refs.size()); }

}  // namespace kolt::test

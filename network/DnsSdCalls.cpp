#include "network/DnsSdCalls.h"

#include <dlfcn.h>

#include <atomic>

#include "platform/LateLibrary.h"

namespace {

// Without the library every request fails at once, as one the Avahi daemon does not answer.
template <class Function>
struct Refusal;
template <class... Args>
struct Refusal<DNSServiceErrorType (*)(DNSServiceRef*, Args...)> {
  static DNSServiceErrorType Call(DNSServiceRef* ref, Args...) {
    if (ref != nullptr) *ref = nullptr;
    return kDNSServiceErr_Unknown;
  }
};

const TDW_DnsSdCalls kDnsSdUnavailable = {
    Refusal<decltype(&DNSServiceRegister)>::Call,
    Refusal<decltype(&DNSServiceBrowse)>::Call,
    Refusal<decltype(&DNSServiceResolve)>::Call,
    Refusal<decltype(&DNSServiceQueryRecord)>::Call,
    [](DNSServiceRef) { return -1; },
    [](DNSServiceRef) -> DNSServiceErrorType { return kDNSServiceErr_BadReference; },
    [](DNSServiceRef) {},
};

// Avahi's compatibility library, with the Avahi client and D-Bus libraries under it, is loaded
// with the first Bonjour request instead of at every start.
const TDW_DnsSdCalls& SystemCalls() {
  static const TDW_DnsSdCalls* calls = []() -> const TDW_DnsSdCalls* {
    static TDW_DnsSdCalls loaded{};
    const bool all = LoadLateLibrary("libdns_sd.so.1",
                                     LateCall{"DNSServiceRegister", loaded.registerService},
                                     LateCall{"DNSServiceBrowse", loaded.browse},
                                     LateCall{"DNSServiceResolve", loaded.resolve},
                                     LateCall{"DNSServiceQueryRecord", loaded.queryRecord},
                                     LateCall{"DNSServiceRefSockFD", loaded.refSockFd},
                                     LateCall{"DNSServiceProcessResult", loaded.processResult},
                                     LateCall{"DNSServiceRefDeallocate", loaded.refDeallocate});
    return all ? &loaded : &kDnsSdUnavailable;
  }();
  return *calls;
}

std::atomic<const TDW_DnsSdCalls*> dnsSdInstalled{nullptr};

}  // namespace

const TDW_DnsSdCalls& GetDnsSdCalls() {
  const TDW_DnsSdCalls* calls = dnsSdInstalled.load();
  return calls != nullptr ? *calls : SystemCalls();
}

void SetDnsSdCalls(const TDW_DnsSdCalls* calls) { dnsSdInstalled.store(calls); }

#include "network/DnsSdCalls.h"

#include <atomic>

namespace {

const TDW_DnsSdCalls kDnsSdSystemCalls = {
    &DNSServiceRegister,    &DNSServiceBrowse,        &DNSServiceResolve,       &DNSServiceQueryRecord,
    &DNSServiceRefSockFD,   &DNSServiceProcessResult, &DNSServiceRefDeallocate,
};

std::atomic<const TDW_DnsSdCalls*> dnsSdInstalled{nullptr};

}  // namespace

const TDW_DnsSdCalls& GetDnsSdCalls() {
  const TDW_DnsSdCalls* calls = dnsSdInstalled.load();
  return calls != nullptr ? *calls : kDnsSdSystemCalls;
}

void SetDnsSdCalls(const TDW_DnsSdCalls* calls) { dnsSdInstalled.store(calls); }

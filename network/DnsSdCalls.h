// The dns_sd calls the Bonjour service object makes, behind one table so that another
// implementation (an in-process directory) can stand in for the system's.
#pragma once

#include <dns_sd.h>

struct TDW_DnsSdCalls {
  decltype(&DNSServiceRegister) registerService;
  decltype(&DNSServiceBrowse) browse;
  decltype(&DNSServiceResolve) resolve;
  decltype(&DNSServiceQueryRecord) queryRecord;
  decltype(&DNSServiceRefSockFD) refSockFd;
  decltype(&DNSServiceProcessResult) processResult;
  decltype(&DNSServiceRefDeallocate) refDeallocate;
};

// The table in use: Avahi's compatibility library (loaded at the first call; calls that fail
// when it cannot be loaded) unless another was set.
const TDW_DnsSdCalls& GetDnsSdCalls();
// Null restores the system's calls. The table must outlive its use.
void SetDnsSdCalls(const TDW_DnsSdCalls* calls);

// An in-process service directory standing in for the dns_sd calls: services registered in this
// process are browsed, resolved to the loopback host and its address, with real descriptors the
// link's loop waits on. No packet leaves the machine.
#pragma once

#include <string>

namespace kolt::test {

class FakeDnsSd {
 public:
  enum AddressMode { kIPv4, kIPv6Only, kSilent };

  FakeDnsSd();   // installs itself
  ~FakeDnsSd();  // restores the system's calls

  void SetAddressMode(AddressMode mode);
  // Resolves of services that are not registered get no answer at all.
  void SetResolveSilently(bool silent);
  // Adds (or removes) a service as another host would publish it; port in host order.
  void Publish(const std::string& name, const std::string& type, int port);
  void Unpublish(const std::string& name, const std::string& type);
  int GetRefCount() const;
};

}  // namespace kolt::test

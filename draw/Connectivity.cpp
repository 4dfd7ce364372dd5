/*
 * Checks the address, turns it into a URL and reports the result of a single blocking GET request.
 */
#include "draw/Connectivity.h"

#include <cctype>
#include <cstring>
#include <string>

#include "base/CDW_HttpRequest.h"

namespace {

constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 5000;

// A host name or address with an optional port: letters, digits, '.', '-', ':' only.
bool IsPlainHost(const char* host) {
  // 253 characters is the longest DNS name in text form.
  if (host[0] == '\0' || host[0] == '-' || std::strlen(host) > 253) return false;
  for (const char* p = host; *p != '\0'; ++p) {
    // isalnum is undefined for negative values, which a plain char can hold.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return false;
  }
  return true;
}

}  // namespace

bool PingTest(const char* host) {
  if (host == nullptr) return false;
  std::string url;
  if (std::strncmp(host, "http://", 7) == 0 || std::strncmp(host, "https://", 8) == 0) {
    if (!IsValidHttpUrl(host)) return false;
    url = host;
  } else {
    if (!IsPlainHost(host)) return false;
    url = std::string("https://") + host + "/";
  }
  CDW_HttpRequest request(CDW_String(url.c_str()), CDW_HttpRequest::kMethodGet);
  request.SetTimeouts(kConnectTimeoutMs, kTotalTimeoutMs);
  return request.Send(true);
}

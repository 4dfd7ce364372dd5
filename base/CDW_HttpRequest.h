// One HTTP request that returns the whole response body. Only http and https URLs are served;
// certificates and host names are verified, every request has a connect and a total time-out, and
// an answer with a status other than 2xx is a failure. Blocking; one request per object at a time,
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_String.h"

class CDW_HttpRequest {
 public:
  enum : std::int32_t { kMethodGet = 0, kMethodPost = 1 };
  // Responses are read and grown in steps of this many bytes.
  static constexpr std::int32_t kChunkSize = 1024000;
  // Longer responses fail rather than exhaust memory.
  static constexpr std::int32_t kMaxResponseLength = 1 << 30;

  CDW_HttpRequest(const CDW_String& url, std::int32_t method);
  explicit CDW_HttpRequest(std::int32_t method);
  // The URL is the localized string with that id.
  CDW_HttpRequest(int urlStringId, std::int32_t method);
  ~CDW_HttpRequest();
  CDW_HttpRequest(const CDW_HttpRequest&) = delete;
  CDW_HttpRequest& operator=(const CDW_HttpRequest&) = delete;

  void SetUrl(const CDW_String& url) { url_ = url; }
  // The body and header fields of a POST. A header with a line break, or a name that is not a
  // token, is refused (false).
  void SetBody(const void* bytes, std::int32_t length);
  bool AddHeader(const char* name, const char* value);
  // Time-outs in milliseconds; the defaults are 15 s to connect and 300 s in all.
  void SetTimeouts(long connectMs, long totalMs);

  // With wait: GET or POST by the method. Without wait nothing is sent and the result is false.
  bool Send(bool wait);
  // True with a 2xx answer. Failing before the server answered keeps the previous response;
  // failing after it (a status other than 2xx, a time-out, a broken transfer) leaves none.
  bool Get();
  // As Get, and a 2xx answer without a body is false with the previous response kept.
  bool Post();

  const std::uint8_t* GetResponseData() const { return response_; }
  std::int32_t GetResponseLength() const { return responseLength_; }
  std::int32_t GetResponseCapacity() const { return responseCapacity_; }
  // Drops the headers, the response and the body.
  void Clear();

 private:
  bool Perform(bool post);

  CDW_String url_;
  std::uint8_t* response_ = nullptr;
  std::int32_t responseCapacity_ = 0;
  std::int32_t responseLength_ = 0;
  std::vector<std::uint8_t> body_;
  std::int32_t method_ = kMethodGet;
  std::vector<std::pair<std::string, std::string>> headers_;
  long connectTimeoutMs_ = 15000;
  long totalTimeoutMs_ = 300000;
};

// True for an absolute http or https URL made only of the characters a URL may hold.
bool IsValidHttpUrl(const char* url);
// "scheme://host[:port]" of a URL, without user name, password, path or query: what may be logged.
std::string UrlOriginForLog(const char* url);

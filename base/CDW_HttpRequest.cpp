/*
 * Sends one blocking HTTP GET or POST through libcurl and keeps the body of a 2xx answer in
 * memory. Perform checks the URL, sets up a fresh easy handle and lets libcurl feed the body to a
 * local Receiver, whose buffer passes to the request only after success. The libcurl functions are
 * reached through a table that is loaded once per process. Failures go to stderr with the URL cut
 * down to its origin, which keeps passwords and query texts out of the log.
 */
#include "base/CDW_HttpRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/LateLibrary.h"

namespace {

// libcurl and the TLS, LDAP, SSH and Kerberos libraries under it are loaded with the first
// request instead of at every start, ahead of the first window. Null when it cannot be loaded:
// the request then fails as one that could not start.
struct CurlCalls {
  // decltype takes the signatures from curl's header without calling the functions, so the
  // compiler still checks calls made through the pointers.
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The static's initialiser runs once, even when several threads send their first request together.
// A failed load is kept as well, so later requests fail without another attempt.
const CurlCalls* Curl() {
  static const CurlCalls* calls = []() -> const CurlCalls* {
    static CurlCalls loaded;
    const bool all = LoadLateLibrary("libcurl.so.4",
                                     LateCall{"curl_global_init", loaded.globalInit},
                                     LateCall{"curl_easy_init", loaded.easyInit},
                                     LateCall{"curl_easy_setopt", loaded.easySetopt},
                                     LateCall{"curl_easy_perform", loaded.easyPerform},
                                     LateCall{"curl_easy_getinfo", loaded.easyGetinfo},
                                     LateCall{"curl_easy_cleanup", loaded.easyCleanup},
                                     LateCall{"curl_slist_append", loaded.slistAppend},
                                     LateCall{"curl_slist_free_all", loaded.slistFreeAll});
    if (!all) return nullptr;
    // Must run before the first easy handle is made; the enclosing initialiser sees to that.
    loaded.globalInit(CURL_GLOBAL_DEFAULT);
    return &loaded;
  }();
  return calls;
}

bool IsUrlCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of the list, so a zero byte has to be excluded
  // separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool IsTokenCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// The response being received, grown by the request's rule.
struct Receiver {
  // Owned until Perform takes it over and sets it to null; otherwise the destructor frees it.
  std::uint8_t* data = nullptr;
  std::int32_t capacity = 0;
  std::int32_t length = 0;
  std::vector<std::uint8_t> chunk;  // bytes not yet appended, up to one chunk
  // Set when Append refuses bytes, which also happens when memory runs out.
  bool tooLong = false;

  ~Receiver() { delete[] data; }

  bool Append(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return true;
    // Compares with the room left, so the sum below cannot exceed the maximum.
    if (count > static_cast<std::size_t>(CDW_HttpRequest::kMaxResponseLength - length)) return false;
    const auto needed = static_cast<std::int32_t>(length + count);
    if (needed > capacity) {
      // One spare chunk saves every second allocation: the first full chunk allocates two, the
      // second fits, the third allocates four. The sum is taken in 64 bits so that it cannot
      // overflow near the maximum.
      const std::int64_t grown = std::int64_t{needed} + CDW_HttpRequest::kChunkSize;
      auto* bigger = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(grown)];
      if (!bigger) return false;
      if (length) std::memcpy(bigger, data, static_cast<std::size_t>(length));
      delete[] data;
      data = bigger;
      capacity = static_cast<std::int32_t>(grown);
    }
    std::memcpy(data + length, bytes, count);
    length = needed;
    return true;
  }
  bool Flush() {
    const bool ok = Append(chunk.data(), chunk.size());
    chunk.clear();
    return ok;
  }

  // libcurl's write callback. Bytes collect in chunk and move on only when it is full; the rest
  // waits for the Flush in Perform. A result other than the delivered count makes libcurl end the
  // transfer with an error.
  static std::size_t Write(char* bytes, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<Receiver*>(self);
    const std::size_t total = size * count;
    std::size_t done = 0;
    while (done < total) {
      const std::size_t take = std::min(total - done, CDW_HttpRequest::kChunkSize - r->chunk.size());
      r->chunk.insert(r->chunk.end(), bytes + done, bytes + done + take);
      done += take;
      if (r->chunk.size() == static_cast<std::size_t>(CDW_HttpRequest::kChunkSize) && !r->Flush()) {
        r->tooLong = true;
        return 0;  // stops the transfer
      }
    }
    return total;
  }
};

void LogFailure(const std::string& url, const char* what, long code) {
  std::fprintf(stderr, "HTTP request to %s failed: %s %ld\n", UrlOriginForLog(url.c_str()).c_str(), what, code);
}

}  // namespace

bool IsValidHttpUrl(const char* url) {
  if (!url) return false;
  const std::size_t n = std::strlen(url);
  const char* rest = nullptr;
  if (n > 7 && strncasecmp(url, "http://", 7) == 0) rest = url + 7;
  else if (n > 8 && strncasecmp(url, "https://", 8) == 0) rest = url + 8;
  if (!rest || *rest == '/' || *rest == '?' || *rest == '#') return false;  // no host
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!IsUrlCharacter(c)) return false;
    // A "%" near the end reads no further than the terminator: that is no hex digit, and the &&
    // then stops.
    if (c == '%' && !(std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                      std::isxdigit(static_cast<unsigned char>(url[i + 2]))))
      return false;
  }
  return true;
}

// From user:pw@host:8443/a?b=1 after the scheme, only host:8443 remains. Text without "://" is not
// repeated at all, as its parts cannot be told apart.
std::string UrlOriginForLog(const char* url) {
  if (!url) return {};
  const std::string text(url);
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos) return "(unparsed URL)";
  const std::size_t authorityStart = schemeEnd + 3;
  std::size_t authorityEnd = text.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = text.size();
  std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);  // user name and password
  return text.substr(0, authorityStart) + authority;
}

CDW_HttpRequest::CDW_HttpRequest(const CDW_String& url, std::int32_t method) : url_(url), method_(method) {}

CDW_HttpRequest::CDW_HttpRequest(std::int32_t method) : method_(method) {}

CDW_HttpRequest::CDW_HttpRequest(int urlStringId, std::int32_t method) : method_(method) {
  url_.LoadResourceString(urlStringId);
}

CDW_HttpRequest::~CDW_HttpRequest() { Clear(); }

void CDW_HttpRequest::SetBody(const void* bytes, std::int32_t length) {
  body_.clear();
  if (bytes && length > 0) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    body_.assign(b, b + length);
  }
}

// A line break in the value would start another header line, so it is refused. A repeated name
// adds a second entry.
bool CDW_HttpRequest::AddHeader(const char* name, const char* value) {
  if (!name || !*name || !value) return false;
  for (const char* p = name; *p; ++p)
    if (!IsTokenCharacter(static_cast<unsigned char>(*p))) return false;
  for (const char* p = value; *p; ++p)
    if (*p == '\r' || *p == '\n') return false;
  headers_.emplace_back(name, value);
  return true;
}

void CDW_HttpRequest::SetTimeouts(long connectMs, long totalMs) {
  // At least 1 ms, since libcurl reads 0 as no total limit and as its own default for connecting.
  connectTimeoutMs_ = std::max(1L, connectMs);
  totalTimeoutMs_ = std::max(1L, totalMs);
}

bool CDW_HttpRequest::Send(bool wait) {
  if (!wait) return false;
  if (method_ == kMethodGet) return Get();
  if (method_ == kMethodPost) return Post();
  return false;
}

bool CDW_HttpRequest::Get() { return Perform(false); }
bool CDW_HttpRequest::Post() { return Perform(true); }

// The URL, method and timeouts stay, so the request can be filled and sent again.
void CDW_HttpRequest::Clear() {
  headers_.clear();
  body_.clear();
  delete[] response_;
  response_ = nullptr;
  responseCapacity_ = 0;
  responseLength_ = 0;
}

bool CDW_HttpRequest::Perform(bool post) {
  const std::string url = url_.ToStdString();
  if (!IsValidHttpUrl(url.c_str())) return false;
  const CurlCalls* calls = Curl();
  if (!calls) return false;
  CURL* curl = calls->easyInit();
  if (!curl) return false;

  Receiver received;
  curl_slist* headerList = nullptr;
  bool listOk = true;
  for (const auto& [name, value] : headers_) {
    const std::string line = name + ": " + value;
    curl_slist* grown = calls->slistAppend(headerList, line.c_str());
    // A failed append leaves the old list valid, so headerList keeps it for freeing; listOk then
    // prevents the transfer.
    if (!grown) listOk = false;
    else headerList = grown;
  }
  calls->easySetopt(curl, CURLOPT_URL, url.c_str());
  calls->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so a 3xx answer ends as a failed status. setopt is variadic, so
  // these numbers must be passed as long.
  calls->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  calls->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  calls->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  calls->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  calls->easySetopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
  // Keeps libcurl from using signals for its timeouts, which would disturb other threads.
  calls->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  calls->easySetopt(curl, CURLOPT_WRITEFUNCTION, &Receiver::Write);
  calls->easySetopt(curl, CURLOPT_WRITEDATA, &received);
  if (post) {
    calls->easySetopt(curl, CURLOPT_POST, 1L);
    calls->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    // libcurl does not copy the body, so body_ must stay unchanged until the transfer ends. A null
    // pointer would make it ask a read callback, hence the empty string.
    calls->easySetopt(curl, CURLOPT_POSTFIELDS, body_.empty() ? "" : reinterpret_cast<const char*>(body_.data()));
    calls->easySetopt(curl, CURLOPT_HTTPHEADER, headerList);
  }

  const CURLcode result = listOk ? calls->easyPerform(curl) : CURLE_OUT_OF_MEMORY;
  long status = 0;
  calls->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  calls->slistFreeAll(headerList);
  calls->easyCleanup(curl);

  const bool flushed = !received.tooLong && received.Flush();
  const bool answered = status != 0;
  bool ok = result == CURLE_OK && flushed && status >= 200 && status < 300;
  if (result != CURLE_OK) LogFailure(url, "CURL Err:", static_cast<long>(result));
  else if (!flushed) LogFailure(url, "response longer than", kMaxResponseLength);
  else if (!ok) LogFailure(url, "status", status);

  if (ok && post && received.length == 0) return false;  // nothing came back: the old response stays
  // Without any answer, as when connecting fails, the old response stays. An answer such as 404
  // passes this line, drops the old response and still returns false.
  if (!ok && !answered) return false;
  delete[] response_;
  response_ = nullptr;
  responseCapacity_ = responseLength_ = 0;
  if (ok) {
    response_ = received.data;
    responseCapacity_ = received.capacity;
    responseLength_ = received.length;
    // The buffer now belongs to response_; without this the Receiver's destructor would free it.
    received.data = nullptr;
  }
  return ok;
}

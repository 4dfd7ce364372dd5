/*
 * Asks a server for its current version and compares it with the program's. CheckForUpdate runs
 * the steps in order: optional ping, query address, GET, parsing of the answer into the record.
 * TDW_UpdateCheckTask runs that function on a thread; the worker writes its result and then sets
 * done_, so record_ and answered_ should be read after done_ is seen true.
 */
#include "framework/TDW_UpdateCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CDW_HttpRequest.h"
#include "draw/Connectivity.h"

bool BuildUpdateQuery(TDW_UpdateCheck& record, const char* server, std::uint32_t productCode) {
  if (!server || !IsValidHttpUrl(server)) return false;
  // Trailing slashes are dropped so that the path appended below, which begins with one, does not
  // produce a double slash.
  std::string address = server;
  while (!address.empty() && address.back() == '/') address.pop_back();
  char code[16];
  // Product code 238 is sent as 6000. The sum is unsigned 32-bit, at most ten digits, so it fits
  // the buffer.
  std::snprintf(code, sizeof code, "%u", productCode + 5762u);
  address += std::string("/swupdate/swvers.php?pcd=") + code;
  record.queryAddress.SetText(address.c_str());
  return true;
}

bool ParseUpdateAnswer(TDW_UpdateCheck& record, const std::uint8_t* bytes, std::int32_t length) {
  if (!bytes || length <= 0) return false;
  // Only the first line can hold the version; it is read from a bounded, terminated copy.
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::min(length, 64)));
  text = text.substr(0, text.find_first_of("\r\n", 0));
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string majorText = text.substr(0, dot);
  std::string minorText = text.substr(dot + 1);
  // Anything from a second dot on is ignored: "12.5.3" gives major 12 and minor 5.
  minorText = minorText.substr(0, minorText.find('.'));
  if (minorText.empty()) return false;
  record.serverMajor = static_cast<std::int32_t>(std::atol(majorText.c_str()));
  record.serverMinor = static_cast<std::int32_t>(std::atol(minorText.c_str()));
  return true;
}

bool CheckForUpdate(TDW_UpdateCheck& record, const char* server, const char* pingHost, std::uint32_t productCode,
                    std::int32_t major, std::int32_t minor) {
  // A failed ping returns before the record is reset, so the caller's record keeps its earlier
  // contents.
  if (pingHost && *pingHost && !PingTest(pingHost)) return false;
  record = TDW_UpdateCheck();
  record.programMajor = major;
  record.programMinor = minor;
  if (!BuildUpdateQuery(record, server, productCode)) return false;
  CDW_HttpRequest request(record.queryAddress, CDW_HttpRequest::kMethodGet);
  request.SetTimeouts(kUpdateConnectTimeoutMs, kUpdateTotalTimeoutMs);
  if (!request.Send(true)) return false;
  return ParseUpdateAnswer(record, request.GetResponseData(), request.GetResponseLength());
}

bool IsUpdateAvailable(const TDW_UpdateCheck& record) {
  // The minors compare as numbers: program 3.4 against server 3.10 is an update, since 4 < 10. A
  // different major, higher or lower, reports none.
  return record.serverMajor == record.programMajor && record.programMinor < record.serverMinor;
}

TDW_UpdateCheckTask::~TDW_UpdateCheckTask() {
  // Destroying a joinable std::thread ends the program, and the worker still writes to this
  // object's members, so the join must come before they are destroyed.
  if (worker_.joinable()) worker_.join();
}

bool TDW_UpdateCheckTask::Start(const char* server, const char* pingHost, std::uint32_t productCode,
                                std::int32_t major, std::int32_t minor) {
  // A finished worker stays joinable until the destructor joins it, so one object carries out one
  // check; a further Start returns false even after IsDone.
  if (worker_.joinable() || !server || !IsValidHttpUrl(server)) return false;
  // Both texts are set before the thread starts, because the worker reads them from the members.
  server_.SetText(server);
  pingHost_.SetText(pingHost ? pingHost : "");
  done_.store(false);
  answered_ = false;
  worker_ = std::thread([this, productCode, major, minor] {
    TDW_UpdateCheck record;
    const bool answered = CheckForUpdate(record, server_.GetText(), pingHost_.GetText(), productCode, major, minor);
    record_ = record;
    answered_ = answered;
    done_.store(true);  // publishes record_ and answered_ to the main thread
  });
  return true;
}

// The start-up check for a newer version on the maker's update server.
//
// The server's address is a setting (TDW_AppSettings::updateServer, http or https). The query is a
// plain GET of "<server>/swupdate/swvers.php?pcd=<product code + 5762>" answered with "major.minor"
// text. Every network step has short time-outs, and start-up runs the check on a worker thread
// (TDW_UpdateCheckTask) so that the interface never waits on the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/CDW_String.h"

struct TDW_UpdateCheck {
  std::int32_t programMajor = 0, programMinor = 0;
  std::int32_t serverMajor = 0, serverMinor = 0;
  CDW_String queryAddress;
};

// The connect and total time-outs of the query, milliseconds.
inline constexpr long kUpdateConnectTimeoutMs = 3000;
inline constexpr long kUpdateTotalTimeoutMs = 5000;

// "<server>/swupdate/swvers.php?pcd=<code + 5762>"; false (nothing set) when the server address is
// not a valid http or https URL.
bool BuildUpdateQuery(TDW_UpdateCheck& record, const char* server, std::uint32_t productCode);
// Reads "major.minor" from an answer; false when either number is missing.
bool ParseUpdateAnswer(TDW_UpdateCheck& record, const std::uint8_t* bytes, std::int32_t length);
// The whole check: the connectivity test against pingHost (skipped when it is empty), then the
// query. True when the server answered with a version. Blocks for at most about ten seconds.
bool CheckForUpdate(TDW_UpdateCheck& record, const char* server, const char* pingHost, std::uint32_t productCode,
                    std::int32_t major, std::int32_t minor);
// Same major version and a smaller program minor than the server's.
bool IsUpdateAvailable(const TDW_UpdateCheck& record);

// One check on a worker thread. Start returns at once; IsDone and the result are read on the main
// thread; the destructor waits for the worker (its time-outs bound that wait).
class TDW_UpdateCheckTask {
 public:
  TDW_UpdateCheckTask() = default;
  ~TDW_UpdateCheckTask();
  TDW_UpdateCheckTask(const TDW_UpdateCheckTask&) = delete;
  TDW_UpdateCheckTask& operator=(const TDW_UpdateCheckTask&) = delete;

  // False when a check is running already or the server address is not an http or https URL.
  bool Start(const char* server, const char* pingHost, std::uint32_t productCode, std::int32_t major,
             std::int32_t minor);
  bool IsRunning() const { return worker_.joinable() && !done_.load(); }
  bool IsDone() const { return done_.load(); }
  // Once done: whether the server answered and reports a newer version.
  bool IsNewerVersionReported() const { return done_.load() && answered_ && IsUpdateAvailable(record_); }
  const TDW_UpdateCheck& GetRecord() const { return record_; }

 private:
  std::thread worker_;
  std::atomic<bool> done_{false};
  bool answered_ = false;
  TDW_UpdateCheck record_;
  CDW_String server_, pingHost_;
};

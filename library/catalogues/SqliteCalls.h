// SQLite is loaded when the first catalogue opens, after the first window, instead of at every start.
#pragma once

#include <sqlite3.h>

struct SqliteCalls {
  decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
  decltype(&sqlite3_bind_text) bindText = nullptr;
  decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
  decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
  decltype(&sqlite3_close) close = nullptr;
  decltype(&sqlite3_column_bytes) columnBytes = nullptr;
  decltype(&sqlite3_column_count) columnCount = nullptr;
  decltype(&sqlite3_column_int) columnInt = nullptr;
  decltype(&sqlite3_column_int64) columnInt64 = nullptr;
  decltype(&sqlite3_column_text) columnText = nullptr;
  decltype(&sqlite3_config) config = nullptr;
  decltype(&sqlite3_errcode) errcode = nullptr;
  decltype(&sqlite3_exec) exec = nullptr;
  decltype(&sqlite3_extended_result_codes) extendedResultCodes = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_open_v2) openV2 = nullptr;
  decltype(&sqlite3_prepare_v2) prepareV2 = nullptr;
  decltype(&sqlite3_reset) reset = nullptr;
  decltype(&sqlite3_step) step = nullptr;
};

// The calls, loaded on the first use; null when the library or one of its calls is missing (no
// catalogue then opens).
const SqliteCalls* LoadSqliteCalls();

// Only for a catalogue that holds an open database, which implies the calls were loaded.
inline const SqliteCalls& Sqlite() { return *LoadSqliteCalls(); }

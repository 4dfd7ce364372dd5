/*
 * Fills one process-wide table of SQLite functions from the shared library at run time, so that
 * callers reach SQLite through pointers.
 */
#include "library/catalogues/SqliteCalls.h"

#include "platform/LateLibrary.h"

const SqliteCalls* LoadSqliteCalls() {
  // The initialiser runs once, on the first call, and its result is kept for the rest of the run.
  // That includes a failure: a library that could not be loaded is not tried again.
  static const SqliteCalls* calls = []() -> const SqliteCalls* {
    static SqliteCalls loaded;
    const bool all = LoadLateLibrary(
        "libsqlite3.so.0", LateCall{"sqlite3_bind_int64", loaded.bindInt64},
        LateCall{"sqlite3_bind_text", loaded.bindText}, LateCall{"sqlite3_busy_timeout", loaded.busyTimeout},
        LateCall{"sqlite3_clear_bindings", loaded.clearBindings}, LateCall{"sqlite3_close", loaded.close},
        LateCall{"sqlite3_column_bytes", loaded.columnBytes},
        LateCall{"sqlite3_column_count", loaded.columnCount},
        LateCall{"sqlite3_column_int", loaded.columnInt},
        LateCall{"sqlite3_column_int64", loaded.columnInt64},
        LateCall{"sqlite3_column_text", loaded.columnText}, LateCall{"sqlite3_config", loaded.config},
        LateCall{"sqlite3_errcode", loaded.errcode}, LateCall{"sqlite3_exec", loaded.exec},
        LateCall{"sqlite3_extended_result_codes", loaded.extendedResultCodes},
        LateCall{"sqlite3_finalize", loaded.finalize}, LateCall{"sqlite3_open_v2", loaded.openV2},
        LateCall{"sqlite3_prepare_v2", loaded.prepareV2}, LateCall{"sqlite3_reset", loaded.reset},
        LateCall{"sqlite3_step", loaded.step});
    // A partly filled table is not handed out, so callers test one pointer instead of each
    // function.
    return all ? &loaded : nullptr;
  }();
  return calls;
}

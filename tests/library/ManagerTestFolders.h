// What the catalogue and manager tests share: a private folder set (HOME and the XDG folders of
// the test, the program's data folders made in it) and the sqlite3 command-line tool as an
// independent reader and writer of the catalogue files.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/TDW_AppData.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace kolt::test {

class LibraryFolderSet {
 public:
  LibraryFolderSet() {
    record_ = GetOrCreateAppData(0);
    FillAppDataPaths(*record_);
    CreateAppDataFolders(*record_);
    for (const char* name : {"", "/Library", "/Patterns", "/Mats"}) mkdir((Shared() + name).c_str(), 0700);
  }

  // A folder of the record, without a trailing '/'.
  std::string Folder(int index) const {
    std::string text = record_->paths[index].GetPosixText();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  std::string Shared(const char* name = "") const {
    const std::string base = Folder(kAppFolderShared);
    return *name ? base + "/" + name : base;
  }
  std::string ProgramData(const std::string& file) const { return Folder(kAppFolderProgramData) + "/" + file; }
  std::string Favorites(const std::string& file) const { return Folder(kAppFolderFavorites) + "/" + file; }
  std::string TrashFiles() const { return home_.File("data") + "/Trash/files"; }
  TDW_AppData* record() const { return record_; }

 private:
  StartupTestHome home_;
  TDW_AppData* record_ = nullptr;
};

// Runs the sqlite3 tool on a database and answers its rows, each a list of column texts; the
// statement is passed as one argument (no shell). A failure of the tool fails the test.
inline std::vector<std::vector<std::string>> Sqlite(const std::string& database, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return rows;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {"sqlite3", "-batch", "-bail", "-ascii", database, sql};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "sqlite3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  if (spawned != 0) {
    ADD_FAILURE() << "sqlite3 could not be started";
    return rows;
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 failed on: " << sql;
  std::vector<std::string> row(1);
  for (char c : text) {
    if (c == '\x1e') {
      rows.push_back(row);
      row.assign(1, std::string());
    } else if (c == '\x1f') {
      row.emplace_back();
    } else {
      row.back() += c;
    }
  }
  return rows;
}

// The first column of every row.
inline std::vector<std::string> SqliteColumn(const std::string& database, const std::string& sql) {
  std::vector<std::string> values;
  for (const auto& row : Sqlite(database, sql)) values.push_back(row.empty() ? std::string() : row[0]);
  return values;
}

}  // namespace kolt::test

// The design catalogue on its two heavy paths, each beside the sqlite3 tool doing the same work in
// one transaction (the goal: at most twice the tool's time):
// - building the catalogue of a folder of 5,000 design files (listing, one entry and one row per
//   file, all rows in one transaction);
// - searching 100,000 rows for a text in titles and keywords, title hits first.
// Everything lives in a private temporary folder set; HOME and the XDG folders point into it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/TDW_AppData.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"

extern char** environ;

namespace {

constexpr int kBenchFiles = 5000;
constexpr int kBenchRows = 100000;

// A private home for the whole run, removed at exit. The name is never freed: the exit handler
// that removes the folder runs after the destructors of statics made before it was registered.
const std::string& BenchHome() {
  static const std::string* home = new std::string([] {
    char pattern[] = "/tmp/kolt-catalogue-bench-XXXXXX";
    std::string made = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("HOME", made.c_str(), 1);
    setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (made + "/Documents").c_str(), 1);
    std::filesystem::create_directories(made + "/data");
    std::filesystem::create_directories(made + "/Documents");
    std::atexit([] { std::filesystem::remove_all(BenchHome()); });
    TDW_AppData* record = GetOrCreateAppData(0);
    FillAppDataPaths(*record);
    CreateAppDataFolders(*record);
    return made;
  }());
  return *home;
}

// Runs the sqlite3 tool with its output thrown away; false when it failed.
bool RunSqliteTool(const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<std::string> args = {"sqlite3", "-batch", "-bail"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "sqlite3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string BenchQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

const char* kBenchCreate =
    "CREATE TABLE IF NOT EXISTS files (fname TEXT NOT NULL, path TEXT NOT NULL, flags INTEGER NOT NULL DEFAULT 0,"
    " file_id INTEGER NOT NULL DEFAULT 0, title TEXT NOT NULL DEFAULT '', category TEXT NOT NULL DEFAULT '',"
    " keywords TEXT NOT NULL DEFAULT '', type TEXT NOT NULL DEFAULT '', PRIMARY KEY (fname, path, title));"
    "CREATE INDEX IF NOT EXISTS files_file_id ON files (file_id);\n";

// The design files of the build benchmarks, made once.
const std::string& BenchDesignFolder() {
  static const std::string folder = [] {
    const std::string made = BenchHome() + "/designs";
    std::filesystem::create_directories(made);
    for (int i = 0; i < kBenchFiles; ++i) {
      std::ofstream(made + "/design " + std::to_string(i) + ".svg")
          << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"" << i % 50 + 1 << "\" height=\"4\"/></svg>";
    }
    return made;
  }();
  return folder;
}

void BM_CatalogueBuildFromFiles(benchmark::State& state) {
  const std::string folder = BenchDesignFolder();
  const std::string data = BenchHome() + "/build";
  std::filesystem::create_directories(data);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(data + "/Library.dat");
    state.ResumeTiming();
    TDW_KoltCatalogueSet catalogues;
    catalogues.Get(kKoltLibraryDesigns)->OpenInFolder(CDW_FilePath(data.c_str()));
    CDW_KoltMyLibraryManager_MyLibrary manager(nullptr, &catalogues);
    manager.Open();
    manager.ScanFolder(CDW_FilePath(folder.c_str()), false);
  }
  state.SetItemsProcessed(state.iterations() * kBenchFiles);
}
BENCHMARK(BM_CatalogueBuildFromFiles)->Unit(benchmark::kMillisecond);

// The same rows written by the tool from a script: one transaction, the same table.
void BM_CatalogueBuildBySqliteTool(benchmark::State& state) {
  const std::string folder = BenchDesignFolder();
  const std::string data = BenchHome() + "/tool-build";
  std::filesystem::create_directories(data);
  const std::string script = data + "/build.sql";
  {
    std::ofstream out(script);
    out << "BEGIN;\n" << kBenchCreate;
    for (int i = 0; i < kBenchFiles; ++i) {
      const std::string name = "design " + std::to_string(i) + ".svg";
      out << "INSERT OR REPLACE INTO files VALUES (" << BenchQuote(name) << ", " << BenchQuote(folder)
          << ", 0, 0, " << BenchQuote("design " + std::to_string(i)) << ", '', '', 'svg');\n";
    }
    out << "COMMIT;\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(data + "/Library.dat");
    state.ResumeTiming();
    if (!RunSqliteTool({data + "/Library.dat"}, script)) state.SkipWithError("sqlite3 failed");
  }
  state.SetItemsProcessed(state.iterations() * kBenchFiles);
}
BENCHMARK(BM_CatalogueBuildBySqliteTool)->Unit(benchmark::kMillisecond);

// A catalogue of 100,000 rows, one in a hundred titled with the searched word and one in a
// hundred carrying it as a keyword.
const std::string& BenchSearchFolder() {
  static const std::string data = [] {
    const std::string made = BenchHome() + "/search";
    std::filesystem::create_directories(made);
    const std::string script = made + "/fill.sql";
    {
      std::ofstream out(script);
      out << "BEGIN;\n" << kBenchCreate;
      for (int i = 0; i < kBenchRows; ++i) {
        const std::string title = (i % 100 == 7 ? "Wild rose " : "Design ") + std::to_string(i);
        const std::string keywords = i % 100 == 42 ? "garden rose red" : "shape line";
        out << "INSERT INTO files VALUES (" << BenchQuote(std::string("d").append(std::to_string(i)) + ".svg")
            << ", '/bench/designs', 0, " << i << ", " << BenchQuote(title) << ", 'Flowers', "
            << BenchQuote(keywords) << ", 'svg');\n";
      }
      out << "COMMIT;\n";
    }
    RunSqliteTool({made + "/Library.dat"}, script);
    return made;
  }();
  return data;
}

void BM_CatalogueSearchRows(benchmark::State& state) {
  const std::string data = BenchSearchFolder();
  TDW_KoltFilesCatalogue catalogue("Library");
  if (!catalogue.OpenInFolder(CDW_FilePath(data.c_str()))) state.SkipWithError("no catalogue");
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<TDW_KoltCatalogueRow> rows;
    catalogue.SearchRows("rose", rows);
    found = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows found"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kBenchRows);
}
BENCHMARK(BM_CatalogueSearchRows)->Unit(benchmark::kMillisecond);

void BM_CatalogueSearchBySqliteTool(benchmark::State& state) {
  const std::string data = BenchSearchFolder();
  const std::string query =
      "SELECT fname, path, flags, file_id, title, category, keywords, type FROM files"
      " WHERE title LIKE '%rose%' ESCAPE '\\' OR keywords LIKE '%rose%' ESCAPE '\\'"
      " ORDER BY CASE WHEN title LIKE '%rose%' ESCAPE '\\' THEN 0 ELSE 1 END, rowid";
  for (auto _ : state) {
    if (!RunSqliteTool({data + "/Library.dat", "BEGIN; " + query + "; COMMIT;"}, ""))
      state.SkipWithError("sqlite3 failed");
  }
  state.SetItemsProcessed(state.iterations() * kBenchRows);
}
BENCHMARK(BM_CatalogueSearchBySqliteTool)->Unit(benchmark::kMillisecond);

}  // namespace

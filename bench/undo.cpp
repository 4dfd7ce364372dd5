// One undo step on a page of 2,500, 10,000 and 40,000 shapes: recording a whole-page snapshot step
// (the page written before and after the edit) and undoing it (the page read back from its file),
// beside saving the same page as a project file in the same run; the first undo after the page was
// built beside later ones; and the same move recorded as an item step (the moved object's
// matrices only) and undone from its record. Prints the undo / save ratio of each size last.
// Goals: a snapshot undo at most 1.0x the save; the first undo at most 1.3x a later one. The page
// after an undo must write what it wrote before the edit (a run where it does not is an error).
// The history's disk use per step: a page of 40,000 shapes like a user's (circles, stars and rounded
// squares, filled and stroked), all selected and nudged with the arrow key as the arrow tool
// records it; prints the bytes the step files take per step beside the project file's size, and
// the time of one step.
// --quick: the smallest page only, one run each.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "canvas/tools/ShapeBuilders.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

constexpr int kItemShapes = 10000;
constexpr int kColumns = 100;

// The undo folders go into a private runtime folder of this run, removed at the end.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder() {
    char pattern[] = "/tmp/kolt_bench_undo_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) path_ = made;
    if (!path_.empty()) setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateRuntimeFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }

 private:
  std::string path_;
};

CDW_KoltObjectShape* GridSquare(int i) {
  auto* shape = new CDW_KoltObjectShape();
  const double x = (i % kColumns) * 30.0;
  const double y = (i / kColumns) * 30.0;
  const double rect[4] = {x, y, x + 20, y + 20};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

struct BigDocument {
  explicit BigDocument(int count) : shapes(count) {
    RegisterUndoHistory();
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
    for (int i = 0; i < shapes; ++i) page->AddObject(GridSquare(i), 0, nullptr);
    document->GetUndoManager()->SetLimit(50);
  }

  // The main window's protocol around one edit: a shape moves.
  void CommitMove(int i) {
    CDW_KoltObject* shape = page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % shapes)];
    const auto move = [&] { shape->Translate(0.1, 0, kTransformStore); };
    Commit(1, move, [](CDW_UndoAction_Kolt*) {});
  }

  // The same move as the move tools record it: an item step holding one transform item.
  void CommitItemMove(int i) {
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.Clear();
    selection.Add(page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % shapes)], false, false);
    Commit(
        0,
        [&] {
          selection.SaveTransformState();
          selection.NudgeRight(0.1);
          selection.EndTransform();
        },
        [&](CDW_UndoAction_Kolt* step) {
          selection.RecordTransformUndo(step);
          step->StoreItems();
        });
  }

  // One step of the mode around edit; record runs once the edit changed something.
  template <class Edit, class Record>
  void Commit(int mode, Edit edit, Record record) {
    CDW_UndoManager_Kolt* manager = document->GetUndoManager();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document.get(), "Move", 0);
    step->BeginPageSnapshot(mode);
    edit();
    if (GetChangeCounter(true) == 0) {
      delete step;
      return;
    }
    record(step);
    step->EndPageSnapshot(mode);
    manager->AddStep(step);
  }

  int shapes;
  PrivateRuntimeFolder folder;
  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
};

using CommitOne = void (BigDocument::*)(int);

// The page as a snapshot writes it, without the outline masks that every write draws anew.
std::string PageText(BigDocument& big) {
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  options.header = false;
  if (!writer.OpenMemory(options)) return std::string();
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = big.document.get();
  vrun.WriteOptions() = 3;
  vrun.WritePage(big.page, writer);
  const std::string text(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool masked = false;
    for (const char* name : {" emx=\"", " s=\"", " pts=\""}) {
      if (text[i] != ' ') break;
      const std::size_t length = std::strlen(name);
      if (text.compare(i, length, name) != 0) continue;
      const std::size_t end = text.find('"', i + length);
      if (end == std::string::npos) break;
      i = end + 1;
      masked = true;
      break;
    }
    if (!masked) out += text[i++];
  }
  return out;
}

void CommitSteps(benchmark::State& state, int shapes, CommitOne commit) {
  BigDocument big(shapes);
  int i = 0;
  for (auto _ : state) (big.*commit)(i++);
}

// Only the undo is timed; the redo puts the step back for the next round. A snapshot step must
// give back the page as it was (an item step also gives back the selection of the moved object).
void UndoStep(benchmark::State& state, int shapes, CommitOne commit, int shape) {
  BigDocument big(shapes);
  const bool snapshot = commit == &BigDocument::CommitMove;
  const std::string before = snapshot ? PageText(big) : std::string();
  (big.*commit)(shape);
  CDW_UndoManager_Kolt* manager = big.document->GetUndoManager();
  for (auto _ : state) {
    if (!manager->Undo()) state.SkipWithError("undo failed");
    state.PauseTiming();
    manager->Redo();
    state.ResumeTiming();
  }
  if (!manager->Undo() || (snapshot && PageText(big) != before))
    state.SkipWithError("the page after the undo differs");
}

// The first undo of a page just built (its objects made one by one, not read from a file).
void FirstUndoStep(benchmark::State& state, int shapes) {
  for (auto _ : state) {
    state.PauseTiming();
    auto big = std::make_unique<BigDocument>(shapes);
    big->CommitMove(0);
    state.ResumeTiming();
    if (!big->document->GetUndoManager()->Undo()) state.SkipWithError("undo failed");
    state.PauseTiming();
    big.reset();
    state.ResumeTiming();
  }
}

// Saving the page as a project file, as File > Save does.
void SavePage(benchmark::State& state, int shapes) {
  BigDocument big(shapes);
  char pattern[] = "/tmp/kolt_bench_save_XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) {
    state.SkipWithError("no file to save to");
    return;
  }
  close(fd);
  for (auto _ : state) {
    CDW_KoltVrunV4 writer;
    if (!writer.Write(CDW_FilePath(pattern), big.document.get(), kVrunSaveNoPreview))
      state.SkipWithError("save failed");
  }
  std::remove(pattern);
}

// A shape like a user's: a circle, a five-pointed star or a rounded square, filled and stroked.
CDW_KoltObjectShape* UserShape(int i) {
  auto* shape = new CDW_KoltObjectShape();
  const double x = (i % 200) * 30.0;
  const double y = (i / 200) * 30.0;
  const double box[4] = {x, y, x + 24, y + 24};
  CDW_KoltPathList* paths = shape->GetPathList();
  switch (i % 3) {
    case 0:
      paths->AddCircle(box);
      break;
    case 1: {
      CDW_KoltPathList star;
      kolt_shapes::AddStar(star, 5, 0.5);
      CDW_KoltPath* contour = star.PathAt(0);
      const int count = contour != nullptr ? contour->NodeCount() : 0;
      for (int n = 0; n < count; ++n) {
        const CDW_KoltPathNode* node = contour->NodeAt(n);
        if (node->kind != CDW_KoltPathNode::kAnchor) continue;
        const double px = x + node->x * 0.25, py = y + node->y * 0.25;
        if (paths->currentPath == nullptr)
          paths->MoveTo(px, py, CDW_KoltPathList::kEndCloseIfEndsMeet);
        else
          paths->LineTo(px, py);
      }
      paths->EndPath(CDW_KoltPathList::kEndClose);
      break;
    }
    default:
      paths->AddRoundedRect(box, 4);
      break;
  }
  shape->UpdateBounds();
  shape->SetFillType(kFillColor);
  shape->SetFillColor((static_cast<std::uint32_t>(i) * 2654435761u) & 0xffffff);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(0x202020);
  shape->SetStrokeWidth(1.5);
  return shape;
}

std::uintmax_t FolderBytes(const std::string& folder, bool autosave) {
  std::uintmax_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool isAutosave = name.rfind("_koltauto", 0) == 0 || name.rfind("_sa_", 0) == 0;
    if (isAutosave != autosave || !entry.is_regular_file(error)) continue;
    total += entry.file_size(error);
  }
  return total;
}

// Select All + one arrow-key nudge per iteration, recorded as the arrow tool records it. The
// counters give the bytes of the history's files per step (autosave files apart) and the size of
// the project file of the same page.
void NudgeAllStep(benchmark::State& state, int shapes) {
  PrivateRuntimeFolder folder;
  RegisterUndoHistory();
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  for (int i = 0; i < shapes; ++i) page->AddObject(UserShape(i), 0, nullptr);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->SetLimit(50);
  const std::string history = manager->GetProcessFolder().GetPosixText();
  int steps = 0;
  for (auto _ : state) {
    page->SelectAll(true);
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.PushTopLevelMatrices();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Move", 0);
    step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    selection.SaveTransformState();
    selection.NudgeRight(0.1);
    if (GetChangeCounter(true) != 0) {
      selection.RecordTransformUndo(step);
      step->StoreItems();
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      manager->AddStep(step);
      ++steps;
    } else {
      delete step;
    }
    selection.EndTransform();
  }
  if (steps == 0) return;
  state.counters["history_bytes_per_step"] = static_cast<double>(FolderBytes(history, false)) / steps;
  state.counters["autosave_bytes"] = static_cast<double>(FolderBytes(history, true));
  char pattern[] = "/tmp/kolt_bench_nudge_XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) {
    close(fd);
    CDW_KoltVrunV4 writer;
    if (writer.Write(CDW_FilePath(pattern), &document, kVrunSaveNoPreview)) {
      std::error_code error;
      state.counters["project_bytes"] = static_cast<double>(std::filesystem::file_size(pattern, error));
    }
    std::remove(pattern);
  }
  if (!manager->Undo()) state.SkipWithError("the last step could not be undone");
}

// Shows the runs as --benchmark_format asks and keeps each run's time for the ratios printed at
// the end.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(bool json) {
    if (json) {
      shown_ = std::make_unique<benchmark::JSONReporter>();
    } else {
      shown_ = std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_Tabular);
    }
  }
  bool ReportContext(const Context& context) override {
    shown_->SetOutputStream(&GetOutputStream());
    shown_->SetErrorStream(&GetErrorStream());
    return shown_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) failed = true;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override { shown_->Finalize(); }

  std::map<std::string, double> times;
  bool failed = false;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  bool json = false;
  for (int i = 1; i < argc; ++i) json = json || std::strcmp(argv[i], "--benchmark_format=json") == 0;
  std::vector<int> sizes = {2500, 10000, 40000};
  if (quick) sizes = {2500};
  const auto add = [&](const std::string& name, auto&& fn) {
    benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(name.c_str(), fn);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
    if (quick) bench->Iterations(1);
    return bench;
  };
  // The figures the ratios are made of are medians of three repetitions: on a shared machine one
  // round of the largest page (one or two iterations) can take twice as long as the next.
  const auto sideBySide = [&](const std::string& name, auto&& fn) {
    benchmark::internal::Benchmark* bench = add(name, fn);
    if (!quick) bench->Repetitions(3)->ReportAggregatesOnly(true);
  };
  for (const int shapes : sizes) {
    const std::string n = std::to_string(shapes);
    sideBySide("BM_SavePage/" + n, [shapes](benchmark::State& state) { SavePage(state, shapes); });
    sideBySide("BM_UndoSnapshotStep/" + n,
               [shapes](benchmark::State& state) { UndoStep(state, shapes, &BigDocument::CommitMove, 0); });
    sideBySide("BM_FirstUndoSnapshotStep/" + n,
               [shapes](benchmark::State& state) { FirstUndoStep(state, shapes); });
  }
  // The recording of steps and the item steps, on the middle page (the smallest with --quick).
  const int items = quick ? sizes.front() : kItemShapes;
  const std::string n = std::to_string(items);
  add("BM_CommitSnapshotStep/" + n,
      [items](benchmark::State& state) { CommitSteps(state, items, &BigDocument::CommitMove); });
  add("BM_CommitItemStep/" + n,
      [items](benchmark::State& state) { CommitSteps(state, items, &BigDocument::CommitItemMove); });
  add("BM_UndoItemStep/" + n,
      [items](benchmark::State& state) { UndoStep(state, items, &BigDocument::CommitItemMove, items / 2); });

  // The history's disk use of a big page; a handful of steps, each a full-page snapshot.
  const int nudged = quick ? sizes.front() : 40000;
  add("BM_NudgeAllStep/" + std::to_string(nudged),
      [nudged](benchmark::State& state) { NudgeAllStep(state, nudged); })
      ->Iterations(quick ? 2 : 8);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(json);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // After JSON output the summary goes to the error stream, so that the output stays one document.
  std::FILE* summary = json ? stderr : stdout;
  std::string last;
  for (const int shapes : sizes) {
    const std::string n = std::to_string(shapes);
    const double save = reporter.times["BM_SavePage/" + n], undo = reporter.times["BM_UndoSnapshotStep/" + n];
    const double first = reporter.times["BM_FirstUndoSnapshotStep/" + n];
    if (save <= 0 || undo <= 0 || first <= 0) continue;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "%6d shapes  save %8.1f ms  undo %8.1f ms (%4.2fx the save, goal 1.0)  first undo %8.1f ms (%4.2fx a "
        "later one, goal 1.3)  %s",
        shapes, save, undo, undo / save, first, first / undo,
        undo <= save && first <= 1.3 * undo ? "ok" : "MISSED");
    std::fprintf(summary, "%s\n", line);
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "ratio %.2fx (snapshot undo / save, %d shapes)", undo / save, shapes);
    last = ratio;
  }
  if (!last.empty()) std::fprintf(summary, "%s\n", last.c_str());
  return reporter.failed ? 1 : 0;
}

#include "document/undo/TDW_KoltAutosave.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/OSServices.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoFolders.h"
#include "document/undo/UndoXml.h"
#include "platform/ProcessList.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/SafeProjectFile.h"
#include "project/VrunPageSlices.h"

namespace {

constexpr char kIndexPrefix[] = "_koltauto_";
constexpr char kPagePrefix[] = "_sa_";

// Index and page names end in the same process number and hold no counter, so each autosave
// replaces the files of the one before.
std::string IndexName() { return kIndexPrefix + std::to_string(static_cast<int>(GetParentProcessId())); }

std::string PageFileName(std::int32_t pageId) {
  // The longest name, with two ten-digit negative numbers, takes 27 characters and fits easily.
  char name[64];
  std::snprintf(name, sizeof name, "%s%d_%d", kPagePrefix, pageId, static_cast<int>(GetParentProcessId()));
  return name;
}

// A page file name as this program writes it: "_sa_", digits (a leading "-" allowed), "_", digits.
// Anything else, and above all a name with a folder in it, is never opened.
bool IsPageFileName(const std::string& name) {
  if (name.compare(0, sizeof kPagePrefix - 1, kPagePrefix) != 0) return false;
  std::size_t i = sizeof kPagePrefix - 1;
  // Two rounds, one per number. In _sa_-3_4711 the first round skips the minus, takes 3 and steps
  // over the underscore; the second takes 4711 and ends at the end of the name.
  for (int part = 0; part < 2; ++part) {
    if (i < name.size() && name[i] == '-') ++i;
    const std::size_t start = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    // Ten digits are enough for any 32-bit number.
    if (i == start || i - start > 10) return false;
    if (part == 0) {
      if (i >= name.size() || name[i] != '_') return false;
      ++i;
    }
  }
  return i == name.size();
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The path text without its trailing separators.
std::string Trimmed(const CDW_FilePath& path) {
  std::string text = path.GetPosixText();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

struct TDW_KoltAutosave::Pending {
  const void* writer = nullptr;  // the writer it was handed to
  bool done = false;             // guarded by that writer's mutex
  bool failed = false;           // any file not replaced
  bool indexFailed = false;      // the index among them
};

namespace {

// One thread for the autosaves of every document: it flushes, renames and syncs what the interface
// thread wrote, job after job in the order they came. At the end of the program it finishes what
// it holds before the program goes.
class BackgroundWriter {
 public:
  struct Job {
    std::vector<TDW_PendingReplace> files;
    std::size_t indexAt = SIZE_MAX;  // which of files is the index
    std::shared_ptr<TDW_KoltAutosave::Pending> pending;
  };

  // The writer of this process: a child made by fork starts its own (the parent's thread is not in
  // it, and neither its lock nor its jobs are touched).
  static BackgroundWriter& Get() {
    Holder& holder = TheHolder();
    if (holder.writer == nullptr || holder.pid != ::getpid()) {
      holder.writer = new BackgroundWriter;
      holder.pid = ::getpid();
    }
    return *holder.writer;
  }
  // The writer, when it is this process's.
  static BackgroundWriter* Current(const void* writer) {
    Holder& holder = TheHolder();
    return writer != nullptr && writer == holder.writer && holder.pid == ::getpid() ? holder.writer : nullptr;
  }

  void Submit(Job job) {
    job.pending->writer = this;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }

  void Wait(const TDW_KoltAutosave::Pending& pending) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return pending.done; });
  }

  void WaitAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
  }

 private:
  struct Holder {
    BackgroundWriter* writer = nullptr;
    pid_t pid = 0;
    ~Holder() {
      if (writer == nullptr || pid != ::getpid()) return;
      writer->Stop();
      delete writer;
      writer = nullptr;
    }
  };

  static Holder& TheHolder() {
    static Holder holder;
    return holder;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left to do
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      bool failed = false, indexFailed = false;
      for (std::size_t i = 0; i < job.files.size(); ++i) {
        if (job.files[i].Finish()) continue;
        failed = true;
        if (i == job.indexAt) indexFailed = true;
      }
      lock.lock();
      busy_ = false;
      job.pending->failed = failed;
      job.pending->indexFailed = indexFailed;
      job.pending->done = true;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::thread thread_;
  bool busy_ = false;
  bool stopping_ = false;
};

}  // namespace

// ---- sliced writes ------------------------------------------------------------------------------

struct TDW_KoltAutosave::Slicing {
  bool allPages = false;
  std::vector<std::int32_t> pageIds;  // the pages to write, in page order
  std::vector<CDW_FilePath> paths;    // their files
  std::size_t nextPage = 0;
  std::unique_ptr<TDW_SafeProjectFile> file;  // the page being written, if any
  std::unique_ptr<CDW_KoltVrunV4> format;
  TDW_VrunPageSlices slices;
  std::vector<TDW_PendingReplace> files;  // the pages written whole
  std::uint64_t changes = 0;              // the manager's change count at the start
  std::uint64_t input = 0;                // the user's input count at the start
  bool waitingForInputRest = false;       // the user's input threw the last attempt away
};

namespace {

TDW_AutosaveIdleHooks gIdleHooks;
bool gTurnScheduled = false;

std::vector<TDW_KoltAutosave*>& SlicedWrites() {
  static std::vector<TDW_KoltAutosave*> list;
  return list;
}

void ScheduleTurn(int delayMilliseconds) {
  if (gIdleHooks.schedule == nullptr || gTurnScheduled) return;
  gTurnScheduled = true;
  gIdleHooks.schedule(delayMilliseconds);
}

std::uint64_t InputCount() { return gIdleHooks.inputCount != nullptr ? gIdleHooks.inputCount() : 0; }

void Unlist(TDW_KoltAutosave* autosave) {
  auto& list = SlicedWrites();
  list.erase(std::remove(list.begin(), list.end(), autosave), list.end());
}

}  // namespace

void TDW_KoltAutosave::SetIdleHooks(const TDW_AutosaveIdleHooks& hooks) {
  gIdleHooks = hooks;
  gTurnScheduled = false;
  if (!SlicedWrites().empty()) ScheduleTurn(0);
}

void TDW_KoltAutosave::RunIdleTurn() {
  gTurnScheduled = false;
  const std::vector<TDW_KoltAutosave*> list = SlicedWrites();
  int delay = -1;
  for (TDW_KoltAutosave* autosave : list) {
    auto& current = SlicedWrites();
    if (std::find(current.begin(), current.end(), autosave) == current.end() || autosave->slicing == nullptr)
      continue;
    if (!autosave->WriteSlice(gIdleHooks.sliceMicroseconds)) continue;
    const int wanted = autosave->slicing->waitingForInputRest ? gIdleHooks.inputRestMilliseconds : 0;
    delay = delay < 0 ? wanted : std::min(delay, wanted);
  }
  if (delay >= 0) ScheduleTurn(delay);
}

void TDW_KoltAutosave::StartSlicedWrite(TDW_KoltDocument* document, bool allPages) {
  // What the writer holds of the write before goes first: files are never renamed out of order,
  // and an index it could not replace is written again by this one.
  WaitForWriter();
  slicing = std::make_unique<Slicing>();
  slicing->allPages = allPages;
  slicing->changes = manager->GetChangeCount();
  slicing->input = InputCount();
  if (document->PageCount() != pagesWritten) ListPageFiles(document);
  auto add = [&](TDW_KoltPage* page) {
    CDW_FilePath* path = page != nullptr ? GetFilePathListItem(pageFiles, document->IndexOfPage(page)) : nullptr;
    if (path == nullptr) return;
    slicing->pageIds.push_back(page->GetId());
    slicing->paths.push_back(*path);
  };
  if (allPages) {
    for (int i = 0; i < document->PageCount(); ++i) add(document->PageAt(i));
  } else {
    add(document->GetCurrentPage());
  }
  auto& list = SlicedWrites();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void TDW_KoltAutosave::AbandonSlicedWrite() {
  slicing.reset();
  Unlist(this);
}

bool TDW_KoltAutosave::WriteSlice(std::int64_t microseconds) {
  TDW_KoltDocument* document = manager != nullptr ? manager->GetDocument() : nullptr;
  if (slicing == nullptr || document == nullptr) {
    AbandonSlicedWrite();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  if (manager->GetChangeCount() != slicing->changes) {
    StartSlicedWrite(document, slicing->allPages);
  } else if (InputCount() != slicing->input) {
    // The user is at work: what was written may be stale, and the next input may well change the
    // page again. Start over once the input has rested.
    StartSlicedWrite(document, slicing->allPages);
    slicing->waitingForInputRest = true;
    return true;
  }
  slicing->waitingForInputRest = false;
  for (;;) {
    Slicing& state = *slicing;
    if (state.file == nullptr) {
      if (state.nextPage >= state.pageIds.size()) break;
      TDW_KoltPage* page = document->FindPageById(state.pageIds[state.nextPage]);
      auto file = std::make_unique<TDW_SafeProjectFile>();
      if (page == nullptr || !file->Begin(state.paths[state.nextPage])) {
        ++state.nextPage;
        continue;
      }
      state.format = std::make_unique<CDW_KoltVrunV4>(-1);
      state.format->document = document;
      state.format->WriteOptions() = 3;
      CDW_XmlWriter& writer = file->GetWriter();
      writer.WriteRaw("<kolt_auto_page p=\"");
      writer << page->GetPageIndex();
      writer.WriteRaw("\">\n");
      state.slices.Begin(page->GetId());
      state.file = std::move(file);
    }
    const TDW_VrunPageSlices::Result result =
        state.slices.WriteSome(*state.format, document, state.file->GetWriter(), deadline);
    if (result == TDW_VrunPageSlices::kLost) {
      // The page changed under a change nobody counted: begin again from what it is now.
      StartSlicedWrite(document, state.allPages);
      return true;
    }
    if (result == TDW_VrunPageSlices::kDone) {
      state.file->GetWriter().WriteRaw("\n</kolt_auto_page>\n");
      TDW_PendingReplace replace;
      if (state.file->CloseForReplace(replace)) state.files.push_back(std::move(replace));
      state.file.reset();
      state.format.reset();
      ++state.nextPage;
    }
    if (std::chrono::steady_clock::now() >= deadline) return true;
  }
  // Every page is whole: the index after them, all to the writer as one job.
  std::unique_ptr<Slicing> done = std::move(slicing);
  Unlist(this);
  WaitForWriter();
  BackgroundWriter::Job job;
  job.files = std::move(done->files);
  const std::int32_t count = document->PageCount();
  if (count != pagesWritten) {
    ListPageFiles(document);
    job.indexAt = job.files.size();
    if (WriteIndex(document, job.files))
      pagesWritten = count;
    else
      job.indexAt = SIZE_MAX;
  }
  if (!job.files.empty()) {
    pending = std::make_shared<Pending>();
    job.pending = pending;
    BackgroundWriter::Get().Submit(std::move(job));
  }
  return false;
}

void TDW_KoltAutosave::FinishSlicedWrite() {
  if (slicing == nullptr) return;
  // Input since the start may have changed the page uncounted: then the whole page again.
  TDW_KoltDocument* document = manager != nullptr ? manager->GetDocument() : nullptr;
  if (document != nullptr && InputCount() != slicing->input) StartSlicedWrite(document, slicing->allPages);
  while (slicing != nullptr) WriteSlice(std::int64_t{1} << 40);
}

TDW_KoltAutosave::~TDW_KoltAutosave() {
  AbandonSlicedWrite();
  WaitForWriter();
}

bool TDW_KoltAutosave::WaitForPendingWrites() {
  FinishSlicedWrite();
  return WaitForWriter();
}

bool TDW_KoltAutosave::WaitForWriter() {
  if (pending == nullptr) return true;
  // A job of the process this one was forked from is not this process's to wait for.
  if (BackgroundWriter* writer = BackgroundWriter::Current(pending->writer)) writer->Wait(*pending);
  const bool replaced = pending->done && !pending->failed;
  // As when the index could not be written at all: the next write tries it again.
  if (pending->done && pending->indexFailed) pagesWritten = -1;
  pending.reset();
  return replaced;
}

void TDW_KoltAutosave::WaitForAllPendingWrites() {
  while (!SlicedWrites().empty()) {
    TDW_KoltAutosave* autosave = SlicedWrites().front();
    autosave->FinishSlicedWrite();
    Unlist(autosave);
  }
  BackgroundWriter::Get().WaitAll();
}

// May be called again: the old index path is cleared first, so without folders it stays empty
// rather than pointing into the previous manager's folder.
void TDW_KoltAutosave::Bind(CDW_UndoManager_Kolt* owner) {
  manager = owner;
  indexFile = CDW_FilePath();
  if (owner != nullptr && owner->HasFolders())
    indexFile.SetToFolderItem(IndexName().c_str(), owner->GetProcessFolder());
}

// ---- writing ------------------------------------------------------------------------------------

bool TDW_KoltAutosave::Write(TDW_KoltDocument* document, int flags) {
  if (document == nullptr || manager == nullptr || !manager->HasFolders()) return false;
  if (slicing != nullptr) {
    if (slicing->allPages) flags |= kWriteAllPages;
    AbandonSlicedWrite();
  }
  if (gIdleHooks.schedule != nullptr && document == manager->GetDocument() &&
      (flags & (kWriteAllPages | kWriteCurrentPage)) != 0) {
    StartSlicedWrite(document, (flags & kWriteAllPages) != 0);
    ScheduleTurn(0);
    return true;
  }
  // What the writer holds of the write before goes first: files are never renamed out of order,
  // and an index it could not replace is written again here.
  WaitForPendingWrites();
  bool complete = true;
  const std::int32_t count = document->PageCount();
  const bool newIndex = count != pagesWritten;
  if (newIndex) ListPageFiles(document);
  // Every file is replaced whole by a rename, the page files before the index that names them:
  // whenever the program ends, the folder holds the previous autosave or the new one.
  BackgroundWriter::Job job;
  if ((flags & kWriteCurrentPage) != 0) {
    TDW_KoltPage* page = document->GetCurrentPage();
    CDW_FilePath* path =
        page != nullptr ? GetFilePathListItem(pageFiles, document->IndexOfPage(page)) : nullptr;
    if (path != nullptr && !WritePageTemporary(page, document, *path, job.files)) complete = false;
  } else if ((flags & kWriteAllPages) != 0) {
    for (int i = 0; i < count; ++i) {
      CDW_FilePath* path = GetFilePathListItem(pageFiles, i);
      if (path != nullptr && !WritePageTemporary(document->PageAt(i), document, *path, job.files)) complete = false;
    }
  }
  if (newIndex) {
    // An index that could not be written is tried again by the next write.
    job.indexAt = job.files.size();
    if (WriteIndex(document, job.files)) {
      pagesWritten = count;
    } else {
      job.indexAt = SIZE_MAX;
      complete = false;
    }
  }
  if (!job.files.empty()) {
    pending = std::make_shared<Pending>();
    job.pending = pending;
    BackgroundWriter::Get().Submit(std::move(job));
  }
  return complete;
}

// Entry i must belong to page i, as Write uses the page's position to find its file.
void TDW_KoltAutosave::ListPageFiles(TDW_KoltDocument* document) {
  ClearFilePathList(pageFiles);
  for (int i = 0; i < document->PageCount(); ++i) {
    CDW_FilePath path;
    path.SetToFolderItem(PageFileName(document->PageAt(i)->GetId()).c_str(), manager->GetProcessFolder());
    AddToFilePathList(pageFiles, path);
  }
}

bool TDW_KoltAutosave::WriteIndex(TDW_KoltDocument* document, std::vector<TDW_PendingReplace>& files) {
  TDW_SafeProjectFile file;
  if (!file.Begin(indexFile)) return false;
  CDW_XmlWriter& writer = file.GetWriter();
  writer.WriteRaw("<kolt_auto p=\"");
  writer << document->PageCount();
  writer.WriteRaw("\">\n");
  for (int i = 0; i < document->PageCount(); ++i) {
    TDW_KoltPage* page = document->PageAt(i);
    writer.WriteRaw("<page f=\"");
    writer.WriteEscapedText(PageFileName(page->GetId()).c_str(), true);
    writer.WriteRaw(page == document->GetCurrentPage() ? "\" current=\"true\"/>\n" : "\"/>\n");
  }
  writer.WriteRaw("</kolt_auto>\n");
  TDW_PendingReplace replace;
  if (!file.CloseForReplace(replace)) return false;
  files.push_back(std::move(replace));
  return true;
}

bool TDW_KoltAutosave::WritePageTemporary(TDW_KoltPage* page, TDW_KoltDocument* document,
                                          const CDW_FilePath& path, std::vector<TDW_PendingReplace>& files) {
  if (page == nullptr) return false;
  TDW_SafeProjectFile file;
  if (!file.Begin(path)) return false;
  CDW_XmlWriter& writer = file.GetWriter();
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = document;
  vrun.WriteOptions() = 3;
  writer.WriteRaw("<kolt_auto_page p=\"");
  writer << page->GetPageIndex();
  writer.WriteRaw("\">\n");
  vrun.WritePage(page, writer);
  writer.WriteRaw("\n</kolt_auto_page>\n");
  TDW_PendingReplace replace;
  if (!file.CloseForReplace(replace)) return false;
  files.push_back(std::move(replace));
  return true;
}

bool TDW_KoltAutosave::WritePageFile(TDW_KoltPage* page, TDW_KoltDocument* document,
                                     const CDW_FilePath& path) {
  std::vector<TDW_PendingReplace> files;
  return WritePageTemporary(page, document, path, files) && files.back().Finish();
}

// ---- recovery -----------------------------------------------------------------------------------

bool TDW_KoltAutosave::FindOrphanedAutosaves(FilePathList& list) {
  if (manager == nullptr || !manager->HasFolders()) return false;
  WaitForAllPendingWrites();
  FilePathList items;
  if (!manager->GetRootFolder().ListFolder(items)) return false;
  bool any = false;
  for (CDW_FilePath* item : items.items) {
    const std::string name = item->GetFileNameText(false);
    std::int32_t pid = 0;
    std::uint64_t startTime = 0;
    if (!kolt_undo_folders::ParseInstanceFolderName(name, pid, startTime) || pid == 0) continue;
    if (item->IsAlias() || !item->IsFolder()) continue;
    if (kolt_undo_folders::IsLiveInstanceFolder(name)) continue;
    bool found = false;
    SearchIndexFiles(*item, list, 0, found);
    if (found) {
      any = true;
    } else {
      item->DeleteContents(true);
      item->DeleteFolder(false);
    }
  }
  return any;
}

void TDW_KoltAutosave::SearchIndexFiles(const CDW_FilePath& folder, FilePathList& list, int depth,
                                        bool& found) {
  // Index files lie in a document's folder inside the instance's folder (or, from older
  // instances, directly in it).
  FilePathList items;
  if (!folder.ListFolder(items)) return;
  for (CDW_FilePath* item : items.items) {
    if (item->IsAlias()) continue;
    const std::string name = item->GetFileNameText(false);
    if (item->IsFolder()) {
      // Goes down one level only: from the instance's folder at depth 0 into its document folders
      // at depth 1.
      if (depth == 0) SearchIndexFiles(*item, list, depth + 1, found);
    } else if (StartsWith(name, kIndexPrefix)) {
      AddToFilePathList(list, *item);
      found = true;
    }
  }
}

bool TDW_KoltAutosave::InstanceFolderOf(const CDW_FilePath& path, std::string& name) const {
  if (manager == nullptr || !manager->HasFolders()) return false;
  // The added slash keeps a sibling such as ru2 from passing as something inside ru.
  const std::string root = Trimmed(manager->GetRootFolder()) + "/";
  const std::string text = path.GetPosixText();
  if (text.compare(0, root.size(), root) != 0) return false;
  const std::string rest = text.substr(root.size());
  // For the root /t/ru and the path /t/ru/4711_99/doc1/_koltauto_12, rest is
  // 4711_99/doc1/_koltauto_12 and name becomes 4711_99.
  name = rest.substr(0, rest.find('/'));
  // Dot components could lead out of the folder that the text seems to name, so such paths are
  // refused. The caller's name may already be filled in when false is returned.
  if (name.empty() || name == "." || name == ".." || rest.find("/../") != std::string::npos ||
      rest.find("/./") != std::string::npos)
    return false;
  std::int32_t pid = 0;
  std::uint64_t startTime = 0;
  return kolt_undo_folders::ParseInstanceFolderName(name, pid, startTime) && pid != 0;
}

bool TDW_KoltAutosave::Read(TDW_KoltDocument* document, const CDW_FilePath& indexPath,
                            TDW_AutosaveReadReport* reportOut) {
  TDW_AutosaveReadReport local;
  TDW_AutosaveReadReport& report = reportOut != nullptr ? *reportOut : local;
  report = TDW_AutosaveReadReport();
  std::string instance;
  if (document == nullptr || !InstanceFolderOf(indexPath, instance) || indexPath.IsAlias()) return false;
  WaitForAllPendingWrites();
  CDW_XmlReader index;
  if (!index.LoadFile(indexPath)) return false;
  indexPath.GetParentFolder(recoveredFolder);
  CDW_XmlNode record;
  if (!kolt_undo_xml::FirstChildOfRoot(index, "kolt_auto", record)) return false;
  report.indexRead = true;
  {
    CDW_XmlAttributes attributes;
    CDW_XmlNode count;
    CDW_String text;
    if (record.GetAttributes(attributes) && attributes.Get("p", count) && count.GetText(text, nullptr)) {
      const long listed = std::strtol(text.GetText(), nullptr, 10);
      if (listed > 0 && listed < 1000000) report.pagesListed = static_cast<std::int32_t>(listed);
    }
  }

  std::vector<TDW_KoltPage*> recovered;
  std::int32_t entries = 0;
  kolt_undo_xml::ForEachChildElement(record, [&](const CDW_XmlNode& entry, const char* name) {
    if (std::strcmp(name, "page") != 0) return true;
    ++entries;
    CDW_XmlAttributes attributes;
    CDW_XmlNode file;
    CDW_String fileName;
    if (!entry.GetAttributes(attributes) || !attributes.Get("f", file) || !file.GetText(fileName, nullptr)) {
      report.unreadFiles.emplace_back();
      return true;
    }
    const std::string given = fileName.GetText();
    if (!IsPageFileName(given)) {
      report.unreadFiles.push_back(given);
      return true;
    }
    CDW_FilePath pagePath;
    pagePath.SetToFolderItem(fileName.GetText(), recoveredFolder);
    kolt_undo_xml::WorkingFileReader pageFile;
    CDW_XmlNode pageRecord;
    if (pagePath.IsAlias() || !pageFile.LoadRecord(pagePath, "kolt_auto_page", pageRecord)) {
      report.unreadFiles.push_back(given);
      return true;
    }
    bool read = false;
    kolt_undo_xml::ForEachChildElement(pageRecord,
                                       [&](const CDW_XmlNode& pageElement, const char* elementName) {
                                         if (std::strcmp(elementName, "page") != 0) return true;
                                         auto* page = new TDW_KoltPage(document);
                                         CDW_KoltVrunV4 vrun(-1);
                                         vrun.document = document;
                                         if (vrun.ReadPage(page, pageElement)) {
                                           recovered.push_back(page);
                                           read = true;
                                           return false;
                                         }
                                         delete page;
                                         return true;
                                       });
    if (!read) report.unreadFiles.push_back(given);
    return true;
  });
  report.pagesListed = std::max(report.pagesListed, entries);
  report.pagesRead = static_cast<std::int32_t>(recovered.size());
  if (recovered.empty()) return false;
  document->DeleteAllPages();
  for (TDW_KoltPage* page : recovered) document->AddPage(page);
  // What a crashed run left was never saved: closing or replacing it must ask first.
  if (CDW_UndoManager_Kolt* owner = document->GetUndoManager()) owner->MarkModifiedWithoutStep();
  return true;
}

bool TDW_KoltAutosave::IsInOrphanedFolder(const CDW_FilePath& path) const {
  std::string name;
  return InstanceFolderOf(path, name) && !kolt_undo_folders::IsLiveInstanceFolder(name);
}

bool TDW_KoltAutosave::RemoveOrphanedFolder(const CDW_FilePath& indexPath) {
  std::string name;
  if (!InstanceFolderOf(indexPath, name) || kolt_undo_folders::IsLiveInstanceFolder(name)) return false;
  WaitForAllPendingWrites();
  CDW_FilePath folder;
  folder.SetToFolderItem(name.c_str(), manager->GetRootFolder());
  if (!folder.Exists()) return true;
  if (folder.IsAlias() || !folder.IsFolder()) return false;
  const bool emptied = folder.DeleteContents(true);
  return folder.DeleteFolder(false) && emptied;
}

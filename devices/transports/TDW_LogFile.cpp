/*
 * Appends formatted lines to a log file whose name and creation are settled as late as possible.
 * Open, SetFile and RequestDatedName mostly set flags; PrepareFile acts on them at the next Write,
 * so a log that is never written to is not renamed. Append collects lines in memory until a Write
 * has the file open. Close may save a dated copy, and it runs before a new path is set because it
 * still needs the old one.
 */
#include "devices/transports/TDW_LogFile.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/ProcessList.h"

namespace {

std::string FormatText(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves `args` for the
  // second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return {};
  // One byte more for the terminator, cut off again below: for abc the count is 3, the buffer 4
  // and the result 3 long.
  std::string text(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(needed));
  return text;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LogCopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[8192];
  std::size_t count;
  while (ok && (count = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, count, out) == count;
  std::fclose(in);
  // Buffered bytes may reach the disk only at the close, so a failing close means the copy failed.
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  return ok;
}

bool CreateEmpty(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  return std::fclose(file) == 0;
}

}  // namespace

bool TDW_LogFile::Open(const CDW_FilePath& path, bool create) {
  Close();
  // Cleared after Close, which may just have set it for the old file; the new file gets its own
  // chance to be kept.
  copySaved_ = false;
  path_ = path.GetPosixText();
  startFresh_ = dated_ = datePending_ = false;
  if (!create || path_.empty()) return true;
  return CreateEmpty(path_);
}

bool TDW_LogFile::SetFile(const CDW_FilePath& path) {
  Close();
  copySaved_ = false;
  path_ = path.GetPosixText();
  startFresh_ = true;
  dated_ = datePending_ = false;
  return true;
}

void TDW_LogFile::RequestDatedName() {
  // Once the log has its dated name, further requests do nothing until Open or SetFile names a
  // file again.
  if (!dated_) datePending_ = true;
}

std::string TDW_LogFile::DatedPath(const std::string& path, int year, int month, int day, int hour, int minute,
                                   int second) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // Ignores a dot in a folder name and one that begins the file name. In /a.b/log the last dot is
  // at 2 and the name starts at 5, so the stamp goes to the end.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "_%d-%d-%d-%d-%d-%d", year, month, day, hour, minute, second);
  // A name without an extension gets no trailing dot.
  return path.substr(0, dot) + stamp + path.substr(dot);
}

bool TDW_LogFile::PrepareFile() {
  if (path_.empty()) return false;
  bool create = false;
  if (startFresh_) {
    startFresh_ = false;
    create = true;
  }
  if (datePending_) {
    datePending_ = false;
    dated_ = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // localtime_r counts years from 1900 and months from 0, hence the two additions.
    const std::string dated = DatedPath(path_, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                        local.tm_min, local.tm_sec);
    if (!IsRegularFile(path_)) {
      create = true;
      path_ = dated;
    } else if (std::rename(path_.c_str(), dated.c_str()) == 0) {
      // The earlier log carries on under the dated name; a fresh start would throw it away.
      create = false;
      path_ = dated;
    }  // a log that cannot be moved keeps its name rather than lose the lines written so far
  }
  if (create) CreateEmpty(path_);
  // Without a fresh start or dating nothing is created, so a path given to Open with create false
  // takes lines only if the file already exists.
  return IsRegularFile(path_);
}

void TDW_LogFile::KeepOnClose() {
  if (!copySaved_) keepOnClose_ = true;
}

void TDW_LogFile::Close() {
  if (!keepOnClose_) return;
  // Cleared first, so an explicit Close followed by the destructor saves one copy, not two.
  keepOnClose_ = false;
  if (path_.empty() || !IsRegularFile(path_)) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string copy = DatedPath(path_, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
  // Only a successful copy counts as saved; after a failed one KeepOnClose can ask again.
  copySaved_ = copy != path_ && LogCopyFile(path_, copy);
}

void TDW_LogFile::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteArgs(format, args);
  va_end(args);
}

void TDW_LogFile::WriteArgs(const char* format, va_list args) {
  if (format == nullptr || !PrepareFile()) return;
  FILE* file = std::fopen(path_.c_str(), "a");
  if (file == nullptr) return;
  const std::string message = FormatText(format, args);
  // Reached only with the file open, so lines waiting from Append survive a Write that found no
  // file.
  if (!pending_.empty()) {
    std::fputs(pending_.c_str(), file);
    pending_.clear();
  }
  std::fprintf(file, "%s\n", message.c_str());
  std::fclose(file);
}

void TDW_LogFile::Append(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendArgs(format, args);
  va_end(args);
}

void TDW_LogFile::AppendArgs(const char* format, va_list args) {
  if (format == nullptr) return;
  pending_ += FormatText(format, args);
  pending_ += '\n';
}

std::uint32_t TDW_LogFile::StartTiming() {
  tickMark_ = TickCount();
  return tickMark_;
}

void TDW_LogFile::LogElapsed(bool reset) {
  const std::uint32_t now = TickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x20 is 48
  // ticks, or 0.8 seconds.
  const float seconds = static_cast<float>(now - tickMark_) / 60.0f;
  // Write adds its own line break, so an empty line follows the time.
  Write("%f sec\n", static_cast<double>(seconds));
  if (reset) tickMark_ = now;
}

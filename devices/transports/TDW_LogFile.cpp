#include "devices/transports/TDW_LogFile.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string FormatText(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return {};
  std::string text(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(needed));
  return text;
}

}  // namespace

void TDW_LogFile::SetFile(const CDW_FilePath& path) {
  path_ = path.GetPosixText();
  enabled_ = !path_.empty();
}

void TDW_LogFile::Write(const char* format, ...) {
  if (!enabled_ || format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string line = FormatText(format, args);
  va_end(args);
  FILE* file = std::fopen(path_.c_str(), "a");
  if (file == nullptr) return;
  std::fputs(pending_.c_str(), file);
  pending_.clear();
  line += '\n';
  std::fputs(line.c_str(), file);
  std::fclose(file);
}

void TDW_LogFile::AddPending(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  pending_ += FormatText(format, args);
  va_end(args);
  pending_ += '\n';
}

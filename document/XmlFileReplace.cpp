/*
 * Replaces an XML file through a temporary one, and offers helpers for number text and file-name
 * checks.
 */
#include "document/XmlFileReplace.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/xml/CDW_XmlWriter.h"

namespace {
std::atomic<unsigned> gXmlReplaceCounter{0};
}  // namespace

bool WriteXmlFileReplacing(const CDW_FilePath& path, const std::function<void(CDW_XmlWriter&)>& body) {
  const std::string target = path.GetPosixText();
  if (target.empty()) return false;
  // The process id and counter keep simultaneous writes to one target apart; staying in the
  // target's directory keeps the rename within one file system.
  const std::string temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" +
                                std::to_string(gXmlReplaceCounter.fetch_add(1));
  bool written = false;
  {
    // The inner block destroys the writer before the file is renamed or removed.
    CDW_XmlWriter writer;
    TDW_XmlFileOptions options;
    InitXmlFileOptions(options);
    if (writer.Open(CDW_FilePath(temporary.c_str()), options, true)) {
      if (body) body(writer);
      written = writer.Close();
    }
  }
  std::error_code error;
  if (written) {
    std::filesystem::rename(temporary, target, error);
    if (!error) return true;
  }
  // Reached after a failed open, write or rename; the error code overload keeps a missing
  // temporary from throwing.
  std::filesystem::remove(temporary, error);
  return false;
}

std::string FormatSixDigits(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0.0) return "0";  // no "-0"
  char buffer[64];
  // Large and tiny values get an exponent: 1234567 becomes "1.23457e+06".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

bool IsSingleFileNameComponent(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\0') return false;
  }
  return true;
}

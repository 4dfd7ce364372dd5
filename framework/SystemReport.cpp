#include "framework/SystemReport.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "platform/ProcessSpawn.h"
#include "platform/SystemInfo.h"
#include "platform/SystemInfoVolumes.h"
#include "platform/UsbDiscovery.h"

namespace {
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 11;
constexpr const char* kSecretKeys[] = {"password", "passwd", "pwd", "token", "secret", "apikey", "api_key", "auth"};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// "scheme://user:password@host" -> "scheme://***@host".
std::string RedactUrlCredentials(std::string text) {
  std::size_t from = 0;
  while ((from = text.find("://", from)) != std::string::npos) {
    const std::size_t start = from + 3;
    std::size_t end = start;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '/' &&
           text[end] != '?' && text[end] != '#')
      ++end;
    const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at != std::string::npos && at >= start && at < end) {
      text.replace(start, at - start, "***");
      end = start + 3 + (end - at);
    }
    from = end;
  }
  return text;
}

// "password=x", "token: x" -> the value blanked up to the next blank, quote, '&' or ';'.
std::string RedactSettings(std::string text) {
  const std::string lower = Lower(text);
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const char* key : kSecretKeys) {
    const std::string k = key;
    for (std::size_t p = lower.find(k); p != std::string::npos; p = lower.find(k, p + 1)) {
      std::size_t q = p + k.size();
      while (q < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[q])) || lower[q] == '_')) ++q;
      while (q < lower.size() && lower[q] == ' ') ++q;
      if (q >= lower.size() || (lower[q] != '=' && lower[q] != ':')) continue;
      ++q;
      while (q < lower.size() && (lower[q] == ' ' || lower[q] == '"' || lower[q] == '\'')) ++q;
      std::size_t e = q;
      while (e < lower.size() && !std::isspace(static_cast<unsigned char>(lower[e])) && lower[e] != '&' &&
             lower[e] != ';' && lower[e] != '"' && lower[e] != '\'' && lower[e] != ',')
        ++e;
      if (e > q) spans.emplace_back(q, e);
    }
  }
  std::sort(spans.begin(), spans.end());
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    if (it + 1 != spans.rend() && (it + 1)->second > it->first) continue;  // overlaps the previous one
    text.replace(it->first, it->second - it->first, "***");
  }
  return text;
}

void WriteBlock(FILE* file, const char* const* arguments) {
  std::fprintf(file, "\n%s\n", RunReportCommand(arguments).c_str());
}

void WriteVolumes(FILE* file) {
  const std::vector<kolt::platform::MountedVolume> volumes = kolt::platform::ListMountedVolumes();
  std::fprintf(file, "Total volumes: %d\n", int(volumes.size()));
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    struct statvfs st {};
    double freeGiB = 0, totalGiB = 0;
    if (statvfs(volumes[i].mountPoint.c_str(), &st) == 0) {
      freeGiB = kolt::platform::BytesToGiB(std::uint64_t(st.f_bavail) * st.f_frsize);
      totalGiB = kolt::platform::BytesToGiB(std::uint64_t(st.f_blocks) * st.f_frsize);
    }
    // Volume indexes count from 1, so the first volume prints as B.
    const char letter = char(65 + std::min<std::size_t>(i + 1, 25));
    std::fprintf(file, "%d: %c; (%f, %f), %s\n", int(i), letter, freeGiB, totalGiB, volumes[i].mountPoint.c_str());
  }
}

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}
}  // namespace

std::string RedactSecrets(const std::string& text) { return RedactSettings(RedactUrlCredentials(text)); }

std::string RunReportCommand(const char* const* arguments) {
  std::vector<std::string> args;
  for (const char* const* a = arguments; a && *a; ++a) args.emplace_back(*a);
  kolt::platform::ProcessResult result;
  if (args.empty() || !kolt::platform::RunProcess(args, result)) return {};
  return RedactSecrets(result.output);
}

void WriteSystemSection(FILE* file, const TDW_SystemReportSources& sources) {
  char version[64] = "";
  ::GetOSVersionText(version, sizeof version);
  std::fprintf(file, "\n[SYSTEM]\n");
  std::fprintf(file, "System: %s; %d;%d\n", version, ::GetOSMajorVersion(),
               ::GetOSMinorVersion());
  std::fprintf(file, ::IsOS64Bit() ? "OS64\n" : "OS32\n");
  std::fprintf(file, "HW: %f Ghz\n", ::GetCpuSpeedGHz());
  std::fprintf(file, "CPU: %d\n", int(::GetCpuType()));
  std::fprintf(file, "Processors: %d\n", ::GetProcessorCount());
  std::fprintf(file, "RAM: %d MB\n", ::GetRamSizeMB());
  std::fprintf(file, "\n[HOST]\n");
  std::ifstream hosts(sources.hostsFile);
  for (std::string line; std::getline(hosts, line);) {
    if (line.size() > 255) line.resize(255);
    if (!line.empty() && line[0] == '#') continue;
    std::fprintf(file, "%s\n", RedactSecrets(line).c_str());
  }
  int width = 0, height = 0;
  ::GetMainScreenSize(&width, &height);
  std::fprintf(file, "\n[SCREEN]\n");
  std::fprintf(file, "Screen: %d, %d\n", width, height);
  std::fprintf(file, "Screen Depth: %d\n", ::GetMainScreenDepth());
  std::fprintf(file, "\n[DRIVE]\n");
  WriteVolumes(file);
}

void WriteDataSection(FILE* file, const TDW_SystemReportData& data) {
  std::fprintf(file, "\n[DATA]\n");
  if (!data.hasCutter) {
    std::fprintf(file, "CUTTER: NA\n");
    return;
  }
  const std::string maker = MakeValidUtf8(data.cutterMaker.data(), data.cutterMaker.size());
  const std::string model = MakeValidUtf8(data.cutterModel.data(), data.cutterModel.size());
  std::fprintf(file, "CUTTER: %s, %s\n", maker.c_str(), model.c_str());
  std::fprintf(file, "MAT: %f x %f, %s\n", data.matHeight, data.matWidth, data.matVertical ? "V" : "H");
}

void WriteFtdiSection(FILE* file) { std::fprintf(file, "\n[FTDI]\n"); }

void WriteComSection(FILE* file) { std::fprintf(file, "\n[COM]\n"); }

void WritePrinterSection(FILE* file) {
  std::fprintf(file, "\n[USBPRINT]\n");
  const char* const lpinfo[] = {"lpinfo", "-h", "127.0.0.1:631", "-v", nullptr};
  WriteBlock(file, lpinfo);
  const char* const lpstat[] = {"lpstat", "-p", "-d", nullptr};
  WriteBlock(file, lpstat);
}

void WriteUsbSection(FILE* file, const TDW_SystemReportSources& sources) {
  std::fprintf(file, "\n[MAC USB]\n");
  const char* const ls[] = {"ls", sources.devFolder.c_str(), nullptr};
  std::fprintf(file, "\nDev: %s\n", RunReportCommand(ls).c_str());
  // The USB devices as the kernel lists them: vendor and product ids and the product name.
  std::vector<std::string> names;
  if (DIR* dir = opendir(sources.usbFolder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string base = sources.usbFolder + "/" + name + "/";
    const std::string vendor = ReadLine(base + "idVendor"), product = ReadLine(base + "idProduct");
    if (vendor.empty() || product.empty()) continue;
    std::fprintf(file, "USB: %s:%s %s\n", vendor.c_str(), product.c_str(), RedactSecrets(ReadLine(base + "product")).c_str());
  }
}

void WriteSerialSection(FILE* file) {
  std::fprintf(file, "\n[MAC USB IO]\n");
  for (const kolt::platform::SerialPortInfo& port : kolt::platform::ListSerialPortInfo()) {
    std::fprintf(file, "Dev: %s\n", port.calloutPath.c_str());
    if (!port.productName.empty()) std::fprintf(file, "Product: %s\n", port.productName.c_str());
    if (port.vendorId) std::fprintf(file, "vid: %d\n", port.vendorId);
    if (port.productId) std::fprintf(file, "pid: %d\n", port.productId);
  }
}

bool WriteSystemReport(const char* path, const TDW_SystemReportData& data, const TDW_SystemReportSources& sources) {
  if (!path) return false;
  FILE* file = std::fopen(path, "w");
  if (!file) return false;
  std::fprintf(file, "KOLT: %d;%d\n", kVersionMajor, kVersionMinor);
  CDW_FilePath app, desktop;
  app.SetToApplicationFolder();
  desktop.SetToDesktop();
  std::fprintf(file, "[App]: %s\n", app.GetPathText().c_str());
  std::fprintf(file, "[Desktop] %s\n", desktop.GetPathText().c_str());
  WriteSystemSection(file, sources);
  WriteDataSection(file, data);
  WriteFtdiSection(file);
  WriteComSection(file);
  WritePrinterSection(file);
  WriteUsbSection(file, sources);
  WriteSerialSection(file);
  return std::fclose(file) == 0;
}

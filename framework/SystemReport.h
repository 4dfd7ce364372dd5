// The system report "KOLT_SysInfo.txt" that a user sends to support: the program's version and
// folders, the operating system, hardware, hosts, screen, volumes, the current cutter and mat,
// printers, device nodes, USB devices and serial ports. Outside commands run without a shell, with
// their arguments kept apart; user names, passwords and tokens in their output (and in the hosts
// file) are blanked before anything reaches the file. Main thread.
#pragma once

#include <cstdio>
#include <string>

// What the report says of the current job: the cutter (none when hasCutter is false) and the mat
// of the current document (height first, as the document answers it).
struct TDW_SystemReportData {
  bool hasCutter = false;
  std::string cutterMaker;
  std::string cutterModel;
  double matHeight = 0;
  double matWidth = 0;
  bool matVertical = false;
};

// Where the report looks; tests point these at fixtures.
struct TDW_SystemReportSources {
  std::string hostsFile = "/etc/hosts";
  std::string devFolder = "/dev";
  std::string usbFolder = "/sys/bus/usb/devices";
};

void WriteSystemSection(FILE* file, const TDW_SystemReportSources& sources = {});
void WriteDataSection(FILE* file, const TDW_SystemReportData& data);
void WriteFtdiSection(FILE* file);
void WriteComSection(FILE* file);
void WritePrinterSection(FILE* file);
void WriteUsbSection(FILE* file, const TDW_SystemReportSources& sources = {});
void WriteSerialSection(FILE* file);

// Writes the whole report anew at the path; false when the file cannot be created.
bool WriteSystemReport(const char* path, const TDW_SystemReportData& data, const TDW_SystemReportSources& sources = {});

// Blanks credentials: the user part of "scheme://user:password@host" and the values of
// password/passwd/pwd/token/secret/key/auth settings ("name=value", "name: value").
std::string RedactSecrets(const std::string& text);
// Runs the program with its arguments (no shell) and answers its standard output, secrets
// blanked; empty when it cannot be started.
std::string RunReportCommand(const char* const* arguments);

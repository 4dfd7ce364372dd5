/*
 * Finds running programs by walking the process list and reducing each process to a program code.
 * FindPrograms asks MatchProcess for each id, which fetches the executable's name and passes it to
 * MatchProgramName for the table lookup. Zero means no match at every level, so no table entry may
 * use it as its code.
 */
#include "project/CDW_KoltProcess.h"

#include "platform/ProcessEnumeration.h"
#include "platform/ProcessList.h"

// Built on the first call and kept, so the reference stays valid. Two names share code 5, and one
// flag therefore enables both.
const std::vector<TDW_KoltProgramEntry>& KoltProgramTable() {
  // The process names of the maker's programs. Keep the README's list in step with this one.
  static const std::vector<TDW_KoltProgramEntry> table = {
      {"kolt2", 2},           {"kolt3", 3},           {"koltdesign", 4},    {"koltcut", 5},
      {"koltcutter", 5},      {"koltstudio", 6},      {"koltmaker", 7},     {"koltengrave", 8},
      {"koltlite", 9},        {"koltbeam", 10},       {"koltbeamlite", 11}, {"koltprint", 12},
      {"koltfonts", 13},      {"koltlibrary", 14},    {"koltupdate", 15},   {"koltsetup", 16},
      {"kolthelper", 17},
  };
  return table;
}

std::int32_t GetCurrentProcessId() { return GetOwnProcessId(); }

std::int32_t MatchProgramName(const std::string& name, std::uint32_t flags) {
  for (const TDW_KoltProgramEntry& entry : KoltProgramTable()) {
    // Code 5 has the flag 1 << 4 = 16, so "koltcut" is found with flags 16 and skipped with flags
    // 2, which enables only code 2.
    if ((flags & KoltProgramFlag(entry.code)) == 0) continue;
    if (name == entry.name) return entry.code;
  }
  return 0;
}

std::int32_t MatchProcess(std::int32_t pid, std::uint32_t flags) {
  ProcessSerialNumber process;
  // A process may end between being listed and being looked up; it then simply matches nothing.
  if (GetProcessForPID(pid, &process) != noErr) return 0;
  std::string name;
  if (CopyProcessExecutableName(process, name) != noErr) return 0;
  return MatchProgramName(name, flags);
}

bool FindPrograms(CDW_KoltProcessList& list, std::uint32_t flags) {
  ProcessSerialNumber process;
  // kNoProcess makes GetNextProcess start at the beginning of the list.
  process.pid = kNoProcess;
  while (GetNextProcess(&process) == noErr) {
    std::int32_t pid = 0;
    if (GetProcessPID(&process, &pid) != noErr) continue;
    const std::int32_t code = MatchProcess(pid, flags);
    // Entries are added to what the list already holds, so a second search into the same list
    // repeats them unless it is cleared first.
    if (code != 0) list.push_back(std::make_unique<CDW_KoltProcess>(pid, code));
  }
  return true;
}

void ClearProcessList(CDW_KoltProcessList& list) { list.clear(); }

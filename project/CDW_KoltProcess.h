// The running programs this program knows by name: its own process id, and which running processes
// are one of the programs of the program table (kolt process codes 2 to 17), chosen by a flag word
// in which bit N - 1 enables code N. The hand-over looks for the version-2 product (code 2); the
// undo history names its folder after the own id. The names of the table are kept in
// CDW_KoltProcess.cpp (and listed in the README); code 10 is "koltbeam", this program.
//
// Processes are matched by the file name of the executable they run, compared case-sensitively;
// a process whose executable cannot be read (another user's) matches nothing. Every answer is a
// snapshot. Main thread (no state is kept, but callers own the lists they pass).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One running process that matched an enabled entry of the program table.
class CDW_KoltProcess {
 public:
  CDW_KoltProcess(std::int32_t pid, std::int32_t program) : pid(pid), program(program) {}
  virtual ~CDW_KoltProcess() = default;

  std::int32_t pid = 0;
  std::int32_t program = 0;  // the program code of the matching entry, 2 to 17
};

// Owning list, in the order in which the processes were enumerated (by id).
using CDW_KoltProcessList = std::vector<std::unique_ptr<CDW_KoltProcess>>;

// Program codes with a meaning of their own, and the flag words that look for them.
inline constexpr std::int32_t kKoltProgramVersion2 = 2;
inline constexpr std::int32_t kKoltProgramThisEdition = 10;
inline constexpr std::uint32_t KoltProgramFlag(std::int32_t code) { return 1u << (code - 1); }

// The POSIX id of this program's process.
std::int32_t GetCurrentProcessId();
// The code of the first enabled entry whose name equals name exactly, or 0.
std::int32_t MatchProgramName(const std::string& name, std::uint32_t flags);
// The code of the process with that id, or 0 when it does not run, its executable cannot be read
// or it matches no enabled entry.
std::int32_t MatchProcess(std::int32_t pid, std::uint32_t flags);
// Appends one entry for every running process that matches an enabled entry; always true (an empty
// list means that no enabled program runs).
bool FindPrograms(CDW_KoltProcessList& list, std::uint32_t flags);
// Destroys every entry and empties the list.
void ClearProcessList(CDW_KoltProcessList& list);

// The program table, for the README and the tests: entry i's name and code.
struct TDW_KoltProgramEntry {
  const char* name;
  std::int32_t code;
};
const std::vector<TDW_KoltProgramEntry>& KoltProgramTable();

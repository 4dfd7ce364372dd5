// Tables of PostScript programs and the operand stack each leaves, run through the interpreter
// and, where it is installed, through Ghostscript as the reference.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "tests/postscript/PsTestSupport.h"

// One row: the program and the stack it leaves, written as Ghostscript's `==` prints the stack
// gathered into an array ("[1 (a) /n]"), or "error N" for the error code it ends with.
struct PsOperatorCase {
  const char* program;
  const char* expected;
  // Where the interpreter departs from PostScript on purpose (or Ghostscript's integers are
  // wider), what Ghostscript gives instead: "error /name" for an error without a code here.
  const char* reference = nullptr;
  // An operator the row needs besides the family under test; the row is skipped while it is not
  // in systemdict.
  const char* needs = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const PsOperatorCase& row) { return out << row.program; }

// A value as Ghostscript's `==` prints it.
inline std::string PsPrinted(const CDW_PostscriptVM_Object* object) {
  if (object == nullptr) return "?";
  switch (object->type) {
    case kPsTypeBoolean:
      return object->IntValue() ? "true" : "false";
    case kPsTypeInt:
      return std::to_string(object->IntValue());
    case kPsTypeReal: {
      char text[64];
      std::snprintf(text, sizeof text, "%g", object->RealValue());
      std::string printed = text;
      if (printed.find_first_of(".en") == std::string::npos) printed += ".0";
      return printed;
    }
    case kPsTypeName:
      return (object->executable ? "" : "/") + object->text;
    case kPsTypeNull:
      return "null";
    case kPsTypeMark:
      return "-mark-";
    case kPsTypeOperator:
      return "--" + object->text + "--";
    case kPsTypeDict:
      return "-dict-";
    case kPsTypeArray: {
      auto* array = static_cast<const CDW_PostscriptVM_Object_Array*>(object);
      std::string text = object->executable ? "{" : "[";
      for (std::int32_t i = 0; i < array->Length(); ++i)
        text += (i ? " " : "") + PsPrinted(array->ElementAt(i));
      return text + (object->executable ? "}" : "]");
    }
    case kPsTypeString: {
      std::string text = "(";
      for (unsigned char byte : object->NameText()) {
        if (byte == '(' || byte == ')' || byte == '\\') {
          text += '\\';
          text += static_cast<char>(byte);
        } else if (byte < 32 || byte >= 127) {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", byte);
          text += octal;
        } else {
          text += static_cast<char>(byte);
        }
      }
      return text + ")";
    }
    default:
      return "-type" + std::to_string(object->type) + "-";
  }
}

inline std::string PsStackPrinted(const CDW_PostscriptVM_Stack& stack) {
  std::string text = "[";
  for (std::int32_t i = 0; i < stack.Count(); ++i) {
    if (i) text += ' ';
    text += PsPrinted(stack.At(i));
  }
  return text + "]";
}

// The file a program runs as: a header that ends at once, then the program.
inline std::string PsProgramFile(const std::string& program) {
  return "%!PS-Adobe-3.0\n%%EndComments\n" + program + "\n%%EOF\n";
}

// Runs the program; the stack it leaves, or "error N" when the run ended with an error code.
inline std::string RunPsProgram(const std::string& program, std::size_t memoryLimit = 0) {
  PsTextFile file(PsProgramFile(program));
  CDW_PostscriptVM_Context context;
  if (memoryLimit != 0) context.SetMemoryLimit(memoryLimit);
  if (!context.Run(file.get())) return "error " + std::to_string(context.errorCode);
  return PsStackPrinted(context.operandStack);
}

// Whether systemdict of a run registers `name`.
inline bool PsSystemDictHas(const char* name) {
  static std::map<std::string, bool> known;
  const auto found = known.find(name);
  if (found != known.end()) return found->second;
  PsTextFile file(PsProgramFile(std::string("systemdict /") + name + " known"));
  CDW_PostscriptVM_Context context;
  const bool has = context.Run(file.get()) && context.operandStack.Count() == 1 &&
                   context.operandStack.At(0)->type == kPsTypeBoolean &&
                   context.operandStack.At(0)->IntValue() == 1;
  known[name] = has;
  return has;
}

inline bool GhostscriptAvailable() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

// How a program runs in Ghostscript: inside stopped, or as the file itself when input data
// follows its operators (so it cannot run inside a procedure).
enum class PsGhostscriptStyle { kStopped, kInline };

// Everything Ghostscript prints, standard error included, for the file text.
inline std::string PsGhostscriptOutput(const std::string& text) {
  char path[] = "/tmp/psoperatortableXXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return "no temporary file";
  const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(descriptor);
  std::string output;
  if (written) {
    const std::string command = std::string("gs -q -dNODISPLAY -dSAFER -dBATCH -dNOPAUSE ") + path + " 2>&1";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      std::array<char, 4096> buffer;
      std::size_t got = 0;
      while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
      pclose(pipe);
    }
  }
  std::remove(path);
  return output;
}

// What one program printed, as the rows write it: the stack as PsStackPrinted prints ours, or
// "error N" for an error with a code here. A program that runs inline gives "error" for any
// failure.
inline std::string PsGhostscriptAnswer(std::string output, PsGhostscriptStyle style) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (style == PsGhostscriptStyle::kInline) return !output.empty() && output[0] == '[' ? output : "error";
  if (output.empty() || output[0] != '/') return output;
  static const std::map<std::string, int> kCodes = {
      {"/typecheck", 2},  {"/stackunderflow", 3},  {"/dictstackunderflow", 3}, {"/rangecheck", 6},
      {"/limitcheck", 6}, {"/VMerror", 6},         {"/stackoverflow", 6},      {"/dictstackoverflow", 6},
      {"/undefined", 7},  {"/undefinedresult", 6},
  };
  const auto code = kCodes.find(output);
  return code != kCodes.end() ? "error " + std::to_string(code->second) : "error " + output;
}

// What Ghostscript leaves for the program, run in a process of its own.
inline std::string RunGhostscript(const std::string& program,
                                  PsGhostscriptStyle style = PsGhostscriptStyle::kStopped) {
  const std::string text =
      style == PsGhostscriptStyle::kInline
          ? program + "\ncount array astore == quit\n"
          : "{ " + program +
                "\n} stopped { $error /errorname get == } { count array astore == } ifelse quit\n";
  return PsGhostscriptAnswer(PsGhostscriptOutput(text), style);
}

// Whether a row reaches past what isolates it in a shared run, and so needs a process of its
// own: quit ends the interpreter; countexecstack and execstack see the frames that run the row;
// setglobal opens global VM, which restore leaves as it is; the font cache (cachestatus,
// setcachelimit, setcacheparams) keeps its limits and entries outside VM. A row that holds the
// shared run's markers runs alone too.
inline bool PsRowNeedsOwnGhostscript(const std::string& program) {
  static const std::set<std::string> kOutsideTheRow = {
      "quit", "countexecstack", "execstack", "setglobal", "cachestatus", "setcachelimit", "setcacheparams"};
  if (program.find("%%row") != std::string::npos) return true;
  std::string token;
  for (const char c : program + " ") {
    if (std::isspace(static_cast<unsigned char>(c)) || std::strchr("()<>[]{}/%", c) != nullptr) {
      if (kOutsideTheRow.count(token) != 0) return true;
      token.clear();
    } else {
      token += c;
    }
  }
  return false;
}

// One row of a shared run. As in a run of its own, it starts on empty operand and dictionary
// stacks inside stopped and prints its answer, here between markers of its own. A save comes
// before it, and after it a procedure that clears the stacks, restores VM and the graphics state
// and puts back the random seed the row started with (the generator lives outside VM). That
// procedure is built before the row runs, so nothing of it stands in the row's dictionaries or on
// its operand stack. An inline row is read through a filter that ends at its marker, so that
// input it leaves unread does not run as the next row.
inline std::string PsGhostscriptRowText(std::size_t index, const std::string& program,
                                        PsGhostscriptStyle style) {
  const std::string row = std::to_string(index);
  const std::string report =
      "{ $error /errorname get == } { count array astore == } /ifelse load /clear load "
      "/cleardictstack load ";
  const std::string ends = "(\\n%%row " + row + " ends\\n) /print load /flush load ";
  std::string text = "(\\n%%row " + row + " begins\\n) print flush\nsave rrand ";
  if (style == PsGhostscriptStyle::kInline) {
    text += "currentfile 0 (%%row " + row + " data ends) /SubFileDecode filter\n";
    text += "[ 1 index /cvx load /stopped load " + report + "counttomark 1 add index /flushfile load " + ends;
    text += "counttomark 2 add index /srand load counttomark 3 add index /restore load ]\n";
    text += "cvx 4 1 roll pop pop pop exec\n" + program + "\n%%row " + row + " data ends\n";
  } else {
    text += "{ " + program + "\n}\n[ exch /stopped load " + report + ends;
    text += "counttomark 1 add index /srand load counttomark 2 add index /restore load ]\n";
    text += "cvx 3 1 roll pop pop exec\n";
  }
  return text;
}

// What Ghostscript leaves for each program. One process runs every row it can isolate; a row that
// needs a process of its own gets one. A row that ends the shared run before its answer (text
// that does not scan ends the file) runs alone, and the rows after it share a run again.
inline std::vector<std::string> RunGhostscriptTable(std::span<const std::string> programs,
                                                    PsGhostscriptStyle style = PsGhostscriptStyle::kStopped) {
  std::vector<std::string> answers(programs.size());
  std::vector<std::size_t> shared;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (PsRowNeedsOwnGhostscript(programs[i]))
      answers[i] = RunGhostscript(programs[i], style);
    else
      shared.push_back(i);
  }
  while (!shared.empty()) {
    std::string text;
    for (const std::size_t i : shared) text += PsGhostscriptRowText(i, programs[i], style);
    const std::string output = PsGhostscriptOutput(text + "quit\n");
    std::vector<std::size_t> unanswered;
    for (const std::size_t i : shared) {
      const std::string row = std::to_string(i);
      const std::string begins = "\n%%row " + row + " begins\n", ends = "\n%%row " + row + " ends\n";
      const std::size_t begin = output.find(begins);
      const std::size_t end = begin == std::string::npos ? begin : output.find(ends, begin + begins.size());
      if (end == std::string::npos)
        unanswered.push_back(i);
      else
        answers[i] =
            PsGhostscriptAnswer(output.substr(begin + begins.size(), end - begin - begins.size()), style);
    }
    if (!unanswered.empty()) {
      answers[unanswered.front()] = RunGhostscript(programs[unanswered.front()], style);
      unanswered.erase(unanswered.begin());
    }
    shared = std::move(unanswered);
  }
  return answers;
}

// Checks every row against the interpreter.
inline void ExpectPsTable(std::span<const PsOperatorCase> rows) {
  for (const PsOperatorCase& row : rows) {
    if (row.needs != nullptr && !PsSystemDictHas(row.needs)) continue;
    EXPECT_EQ(RunPsProgram(row.program), row.expected) << row.program;
  }
}

// Checks every row against Ghostscript, the table through one process: what it gives must be what
// the row expects, or the departure the row records.
inline void ExpectPsTableMatchesGhostscript(std::span<const PsOperatorCase> rows) {
  if (!GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  std::vector<std::string> programs;
  for (const PsOperatorCase& row : rows) programs.emplace_back(row.program);
  const std::vector<std::string> ghostscript = RunGhostscriptTable(programs);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PsOperatorCase& row = rows[i];
    EXPECT_EQ(ghostscript[i], row.reference != nullptr ? row.reference : row.expected) << row.program;
  }
}

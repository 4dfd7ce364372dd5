// Helpers of the graphics operator tests: stacks compared number by number within a tolerance
// (Ghostscript prints single-precision reals), and a run that records what reaches the paint
// callbacks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "postscript/TDW_PsPath.h"
#include "tests/postscript/PsOperatorTable.h"

// The tokens of a printed stack: brackets and braces on their own, other tokens split at spaces.
inline std::vector<std::string> PsGraphicsTokens(const std::string& printed) {
  std::vector<std::string> tokens;
  std::string token;
  auto flush = [&] {
    if (!token.empty()) tokens.push_back(token);
    token.clear();
  };
  for (char c : printed) {
    if (c == '[' || c == ']' || c == '{' || c == '}') {
      flush();
      tokens.emplace_back(1, c);
    } else if (c == ' ' || c == '\n') {
      flush();
    } else {
      token += c;
    }
  }
  flush();
  return tokens;
}

// Whether two printed stacks agree: the same tokens, numbers within `tolerance`.
inline bool PsGraphicsStacksAgree(const std::string& a, const std::string& b, double tolerance) {
  const std::vector<std::string> left = PsGraphicsTokens(a), right = PsGraphicsTokens(b);
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    char* endLeft = nullptr;
    char* endRight = nullptr;
    const double x = std::strtod(left[i].c_str(), &endLeft);
    const double y = std::strtod(right[i].c_str(), &endRight);
    const bool numbers = !left[i].empty() && *endLeft == '\0' && !right[i].empty() && *endRight == '\0';
    if (numbers ? std::fabs(x - y) > tolerance : left[i] != right[i]) return false;
  }
  return true;
}

// The program as both interpreters run it: Ghostscript's device space made default user space,
// which is what the interpreter's device space is.
inline std::string PsGraphicsProgram(const char* program) {
  return std::string("matrix setmatrix\n") + program;
}

inline void ExpectPsGraphicsTable(std::span<const PsOperatorCase> rows, double tolerance) {
  for (const PsOperatorCase& row : rows) {
    if (row.needs != nullptr && !PsSystemDictHas(row.needs)) continue;
    const std::string ours = RunPsProgram(PsGraphicsProgram(row.program));
    EXPECT_TRUE(PsGraphicsStacksAgree(ours, row.expected, tolerance))
        << row.program << "\n  gives    " << ours << "\n  expected " << row.expected;
  }
}

inline void ExpectPsGraphicsTableMatchesGhostscript(std::span<const PsOperatorCase> rows, double tolerance,
                                                    PsGhostscriptStyle style = PsGhostscriptStyle::kStopped) {
  if (!GhostscriptAvailable()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  std::vector<std::string> programs;
  for (const PsOperatorCase& row : rows) programs.push_back(PsGraphicsProgram(row.program));
  const std::vector<std::string> ghostscript = RunGhostscriptTable(programs, style);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PsOperatorCase& row = rows[i];
    const std::string& reference = ghostscript[i];
    const char* expected = row.reference != nullptr ? row.reference : row.expected;
    EXPECT_TRUE(PsGraphicsStacksAgree(reference, expected, tolerance))
        << row.program << "\n  Ghostscript gives " << reference << "\n  the row expects  " << expected;
  }
}

// One call of a paint callback: "color r g b", "fill", "stroke" with the path as it arrived.
struct PsPaintCall {
  std::string kind;
  double rgb[3] = {0, 0, 0};
  std::vector<TDW_PsSubpath> subpaths;
  TDW_PsPaintRole role = kPsPaintAlone;
  const TDW_PsPath* path = nullptr;
};

struct PsPaintRecord {
  std::vector<PsPaintCall> calls;
  bool result = false;
  std::int32_t errorCode = 0;
  std::string stack;
  std::size_t pathPointsAfter = 0;
};

inline void PsRecordPath(const char* kind, TDW_PsPath* painted, void* user) {
  PsPaintCall call;
  call.kind = kind;
  call.subpaths = painted->subpaths;
  call.role = painted->paintRole;
  call.path = painted;
  static_cast<PsPaintRecord*>(user)->calls.push_back(call);
}

// Runs the program with recording paint callbacks.
inline PsPaintRecord RunPsPainting(const std::string& program) {
  PsPaintRecord record;
  PsTextFile file(PsProgramFile(program));
  CDW_PostscriptVM_Context context;
  context.userData = &record;
  context.colorCallback = [](double r, double g, double b, void* user) {
    PsPaintCall call;
    call.kind = "color";
    call.rgb[0] = r;
    call.rgb[1] = g;
    call.rgb[2] = b;
    static_cast<PsPaintRecord*>(user)->calls.push_back(call);
  };
  context.fillPathCallback = [](TDW_PsPath* painted, void* user) { PsRecordPath("fill", painted, user); };
  context.strokePathCallback = [](TDW_PsPath* painted, void* user) { PsRecordPath("stroke", painted, user); };
  record.result = context.Run(file.get());
  record.errorCode = context.errorCode;
  record.stack = PsStackPrinted(context.operandStack);
  record.pathPointsAfter = context.gstateStack.Current()->path.PointCount();
  return record;
}

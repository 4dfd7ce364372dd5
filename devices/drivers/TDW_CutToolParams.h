// The process-wide drag-knife parameters of the job being prepared: one set for tool index 1 and
// one for every other tool index, plus the overcut style. The driver's job preparation fills them
// right before the command list of a job is built; the list's append step reads them.
//
// Threading: one table for the whole program, written and read on the send worker thread of one
// job at a time; two jobs must never be prepared at the same time. Not locked.
#pragma once

#include <cstdint>

struct TDW_CutToolSet {
  double bladeOffset = 28;     // device units
  double overcutLength = 56;   // device units
  bool compensationOn = true;
  bool overcutOn = true;
};

struct TDW_CutToolParams {
  TDW_CutToolSet tool0;  // every tool index but 1
  TDW_CutToolSet tool1;  // tool index 1
  std::int32_t OvercutStyle = 0;  // 1: extend both ends; otherwise re-cut the start of closed paths

  // The set used for a tool index.
  TDW_CutToolSet& ForTool(std::int32_t toolIndex) { return toolIndex == 1 ? tool1 : tool0; }
  // Back to the values in force before any job.
  void Reset() { *this = TDW_CutToolParams(); }

  // The one table of the program.
  static TDW_CutToolParams& Shared();
};

// One run of the PostScript interpreter over one file: the stacks, the scanner, the callbacks
// through which painted paths leave, and the loop that reads and executes the file. A context
// and everything it holds belong to the thread that runs it; a run keeps no state outside its
// context, so separate contexts may run on separate threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "postscript/CDW_PostscriptVM_Memory.h"
#include "postscript/CDW_PostscriptVM_ResourceCategories.h"
#include "postscript/CDW_PostscriptVM_Scanner.h"
#include "postscript/CDW_PostscriptVM_Stack.h"
#include "postscript/TDW_PostscriptVM_GStateStack.h"

struct TDW_PsPath;
class CDW_PostscriptVM_Object;
class CDW_PostscriptVM_Object_Dict;

enum TDW_PostscriptVM_Error : std::int32_t {
  kPsErrorNone = 0,
  kPsErrorType = 2,       // an operand of the wrong type; "]" without "["
  kPsErrorMissing = 3,    // a missing operand, or the input ended
  kPsErrorRange = 6,      // an index, count or limit of the run exceeded
  kPsErrorUndefined = 7,  // an undefined key
  kPsErrorQuit = 8,       // quit: the run ends normally
  kPsErrorExit = 9,
  kPsErrorStop = 10,
  kPsErrorDictStackOverflow = 11,  // dictstackoverflow: begin beyond the dictionary stack's depth
};

// Values of the header comments.
struct TDW_PostscriptVM_Header {
  std::int32_t boundingBox[4] = {0, 0, 0, 0};  // lower-left x, y, upper-right x, y
  double hiResBoundingBox[4] = {0, 0, 0, 0};
};

class CDW_PostscriptVM_Context {
 public:
  // Steps a run may take beyond one for each token of the file and kStepsPerPaintedPoint for each
  // point it paints or has in the path it builds: procedure sets spend steps in proportion to what
  // they draw (a traced page about a hundred per point), so the budget grows with the drawing,
  // while an endless loop that draws nothing ends within seconds. A file without loops never runs out, however long it is.
  static constexpr std::int64_t kDefaultStepLimit = 10'000'000;
  static constexpr std::int64_t kStepsPerPaintedPoint = 1000;
  // The longest a run may take; no real file comes near it. A loop that keeps painting ends here
  // at the latest, and so does anything the caller cancels.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};
  // How deep procedures may run inside each other.
  static constexpr std::int32_t kMaxNesting = 1000;

  using ColorCallback = void (*)(double red, double green, double blue, void* userData);
  using PathCallback = void (*)(TDW_PsPath* path, void* userData);

  CDW_PostscriptVM_Context();
  CDW_PostscriptVM_Context(const CDW_PostscriptVM_Context&) = delete;
  CDW_PostscriptVM_Context& operator=(const CDW_PostscriptVM_Context&) = delete;
  // Releases everything the run still holds; values left on the operand stack are emptied too.
  ~CDW_PostscriptVM_Context();

  void* userData = nullptr;  // handed to every callback
  ColorCallback colorCallback = nullptr;
  PathCallback strokePathCallback = nullptr;
  PathCallback fillPathCallback = nullptr;
  PathCallback compoundBeginCallback = nullptr;
  PathCallback compoundEndCallback = nullptr;
  std::int32_t cacheLimit = 13003;
  std::int32_t dictOpen = 0;  // 1 while a "<<" waits for its ">>"

 private:
  // Declared before everything that holds values, so that it is destroyed after them.
  CDW_PostscriptVM_Memory memory_;

 public:
  CDW_PostscriptVM_Stack operandStack;
  CDW_PostscriptVM_DictStack dictStack;
  TDW_PostscriptVM_GStateStack gstateStack;
  CDW_PostscriptVM_HalftoneStack halftoneStack;
  CDW_PostscriptVM_ResourceCategories categories;
  CDW_PostscriptVM_Scanner scanner;
  TDW_PostscriptVM_Header header;
  bool globalMode = false;
  bool packing = false;
  bool running = false;
  bool stopRequested = false;
  bool exitRequested = false;
  // Set once the run showed text (show and its relatives, charpath), which paints nothing here.
  bool textShown = false;
  std::int32_t errorCode = 0;
  std::int32_t randomState = 1;  // rand and srand: the run's own generator, 1 at the start
  std::int64_t stepLimit = kDefaultStepLimit;
  std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
  // When set, the run ends (cut short) soon after the flag turns true, from any thread.
  const std::atomic<bool>* cancelFlag = nullptr;

  // Opens the file byte for byte and runs it; false when it cannot be opened.
  bool RunFile(const std::string& path);
  // The whole run over an open file (not closed here): Start, then Continue.
  bool Run(std::FILE* file);
  // Reads the header and sets up the standard dictionaries; false when the file is not
  // PostScript or its header could not be read.
  bool Start(std::FILE* file);
  // The main loop up to the end of the run. True when the run ended normally (the end of the
  // document, quit, or a step that failed without a code); false when it ended with an error code.
  bool Continue();
  // The most memory the run's values may hold.
  void SetMemoryLimit(std::size_t bytes) { memory_.SetLimit(bytes); }

  void SetError(std::int32_t code) { errorCode = code; }
  // For handlers that recover from an error so that later steps do not see it.
  void ClearError() { errorCode = 0; }

  // The execution step; takes over the caller's reference to `token`.
  bool ExecuteToken(CDW_PostscriptVM_Object* token);
  // The execution step of an executable name that a procedure holds (no reference changes hands;
  // the name is not touched once its value runs): as ExecuteToken of a new reference to it.
  bool ExecuteHeldName(CDW_PostscriptVM_Object* name);
  // Handles one structured comment; takes over the reference.
  bool HandleComment(CDW_PostscriptVM_Object* comment);
  // Reads the header comments up to %%EndComments or the first name.
  bool ReadHeader();

  // Counts one step against the run's budget; false, with code 6, once the step budget, the
  // run's memory or a stack limit is exceeded. Loops call it once per turn, so that a loop with an
  // empty body also ends.
  bool CountStep() {
    // Below the ceiling (the next look at the clock, or the budget as last worked out: it only
    // grows) a step needs no further work: whatever passes another limit (the memory, a stack,
    // a cut) sets the ceiling to 0.
    if (++steps_ < stepCeiling_) return true;
    return CountStepSlow();
  }
  // True when n more steps would all pass CountStep without a look at the limits; PassSteps
  // then counts them at once.
  bool StepsPass(std::int64_t n) const { return steps_ + n < stepCeiling_; }
  void PassSteps(std::int64_t n) { steps_ += n; }
  // Painting operators report the points they hand over; each widens the step budget.
  void CountPaintedPoints(std::size_t points) { paintedPoints_ += static_cast<std::int64_t>(points); }
  // True when the run was ended by one of its limits (steps, time, memory, stack depth, the
  // receiver's own) or by the cancel flag rather than by the file: what it painted is a part.
  bool CutShort() const { return cutShort_; }
  // Ends the run at its next step as cut short, with code 6.
  void CutShortNow() {
    cutShort_ = true;
    stepCeiling_ = 0;
    SetError(kPsErrorRange);
  }
  // Enters one more level of procedure; false, with code 6, beyond kMaxNesting. Each successful
  // call is paired with LeaveNested.
  bool EnterNested();
  void LeaveNested() { --nesting_; }
  // True when EnterNested would succeed.
  bool CanNest() const { return nesting_ < kMaxNesting; }

  // A new unnamed (or named) dictionary numbered within this run.
  CDW_PostscriptVM_Object_Dict* NewDict(const std::string& name = std::string());
  std::int32_t NextDictSerial() { return ++dictSerial_; }
  const CDW_PostscriptVM_Memory& Memory() const { return memory_; }

 private:
  // CountStep's full check of every limit.
  bool CountStepSlow();
  void EndRun();
  bool LimitsExceeded();
  std::int64_t StepBudget() const {
    return stepLimit + scanner.TokensRead() + (paintedPoints_ + buildingAllowance_) * kStepsPerPaintedPoint;
  }
  bool ExecuteMark(CDW_PostscriptVM_Object* mark);

  std::int64_t steps_ = 0;
  std::int64_t stepCeiling_ = 0;  // CountStep's fast path holds below it
  std::int64_t paintedPoints_ = 0;
  std::int64_t buildingAllowance_ = 0;  // points of the path being built, counted as painted
  std::chrono::steady_clock::time_point deadline_{};
  bool cutShort_ = false;
  std::int32_t nesting_ = 0;
  std::int32_t dictSerial_ = 0;
};

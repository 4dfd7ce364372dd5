#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

const PsOperatorCase kLoopCases[] = {
    {"1 1 3 { } for 3 -1 1 { } for", "[1 2 3 3 2 1]"},
    {"1 1 0 { 9 } for", "[]"},
    {"0 0.5 1 { } for 1.5 1 3 { } for", "[0.0 0.5 1.0 1.5 2.5]"},
    // The control value is counted wide enough not to wrap at the 32-bit limit.
    {"2147483646 1 2147483647 { } for", "[2147483646 2147483647]"},
    {"3 { 1 } repeat 0 { 1 } repeat", "[1 1 1]"},
    // Kept: a negative count runs no pass.
    {"-2 { 1 } repeat", "[]", "error 6"},
    {"1 2 (a) { } for", "error 2"},
    {"1 1 3 5 for", "error 2"},
    {"{ } repeat", "error 3"},
    {"true { 1 } if false { 1 } if false { 1 } { 2 } ifelse", "[1 2]"},
    {"1 { 2 } if", "error 2"},
    {"true 3 { 2 } ifelse", "error 2"},
    {"/p { 10 } def /p load exec (abc) exec /p cvx exec 5 exec", "[10 (abc) 10 5]"},
};

// exit ends the innermost loop at once, and only that one.
const PsOperatorCase kExitCases[] = {
    {"{ 1 exit 2 } loop", "[1]"},
    {"1 1 3 { dup 2 eq { exit } if } for", "[1 2]"},
    {"{ { exit } loop 5 exit } loop", "[5]"},
    {"1 1 5 { dup 3 gt { exit } if 4 { dup } repeat pop pop pop pop } for", "[1 2 3 4]"},
    {"4 { 5 { 1 exit } repeat 2 } repeat", "[1 2 1 2 1 2 1 2]"},
    {"[1 2 3] { dup 2 eq { exit } if } forall 9", "[1 2 9]"},
    {"{ { exit } exec 3 } loop 4", "[4]"},
    {"0 { 1 add dup 5 eq { exit } if } loop", "[5]"},
    {"exit", "error 9", "error /invalidexit"},
};

const PsOperatorCase kStopCases[] = {
    {"{ 1 stop 2 } stopped", "[1 true]"},
    {"{ 1 } stopped { 2 3 add } stopped", "[1 false 5 false]"},
    {"{ 1 1 3 { stop } for } stopped", "[1 true]"},
    {"{ { stop } loop } stopped", "[true]"},
    {"{ 1 } exec { exec } stopped", "[1 false]"},
    // Popped operands are not put back, so only the answer stays.
    {"{ 1 0 idiv } stopped", "[true]", "[1 0 true]"},
    // A caught error does not linger: a later stopped whose body completes answers false.
    {"{ 1 0 idiv } stopped { 1 } stopped", "[true 1 false]", "[1 0 true 1 false]"},
    // Kept: for, repeat and exec end quietly after a failing body.
    {"1 1 3 { 1 0 idiv } for 8", "[1 8]", "error 6"},
    {"{ 1 0 idiv 2 } exec 3", "[3]", "error 6"},
    {"{ 1 1 3 { 1 0 idiv } for } stopped", "[1 true]", "[1 1 0 true]"},
    {"1 quit 2", "[1]", ""},
    {"countexecstack", "[0]", "[41]"},
    {"2 array execstack", "[[]]", "error 6"},
    {"(x) execstack", "error 2"},
};

std::int32_t RunErrorCode(const std::string& program, std::int64_t stepLimit, bool* ok = nullptr) {
  PsTextFile file(PsProgramFile(program));
  CDW_PostscriptVM_Context context;
  context.stepLimit = stepLimit;
  const bool result = context.Run(file.get());
  if (ok != nullptr) *ok = result;
  return context.errorCode;
}

}  // namespace

TEST(PsControlOperators, LoopsGiveTheirTableStacks) { ExpectPsTable(kLoopCases); }
TEST(PsControlOperators, LoopsMatchGhostscript) { ExpectPsTableMatchesGhostscript(kLoopCases); }
TEST(PsControlOperators, ExitGivesItsTableStacks) { ExpectPsTable(kExitCases); }
TEST(PsControlOperators, ExitMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kExitCases); }
TEST(PsControlOperators, StopGivesItsTableStacks) { ExpectPsTable(kStopCases); }
TEST(PsControlOperators, StopMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kStopCases); }

TEST(PsControlOperators, ExitPassesThroughStoppedToItsLoop) {
  // The reference catches the exit in stopped and loops for ever; here the loop ends.
  EXPECT_EQ(RunPsProgram("{ { exit } stopped } loop 7"), "[7]");
}

TEST(PsControlOperators, EndlessLoopsEndWithAnErrorWithinTheBudget) {
  struct Row {
    const char* program;
  } rows[] = {{"{ } loop"},
              {"1 0 1 { pop } for"},
              {"1.0 0 1 { pop } for"},
              {"{ { } loop } stopped pop"},
              {"1 1 2147483647 { pop { } loop } for"},
              {"2147483647 { { 1 0 idiv } exec } repeat"},
              {"{ 1 pop } loop"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    bool ok = true;
    EXPECT_EQ(RunErrorCode(row.program, 200000, &ok), kPsErrorRange);
    EXPECT_FALSE(ok);
  }
}

TEST(PsControlOperators, DeepRecursionEndsWithAnError) {
  for (const char* program : {"/f { f } def f", "/f { 1 f } def f", "/f { true { f } if } def f"}) {
    SCOPED_TRACE(program);
    bool ok = true;
    EXPECT_EQ(RunErrorCode(program, CDW_PostscriptVM_Context::kDefaultStepLimit, &ok), kPsErrorRange);
    EXPECT_FALSE(ok);
  }
  // Recursion through exec, which survives its body, still ends.
  EXPECT_EQ(RunPsProgram("/f { { f } exec } def f 5"), "[5]");
}

TEST(PsControlOperators, CaughtErrorsLeaveNoCode) {
  bool ok = false;
  EXPECT_EQ(RunErrorCode("{ 1 0 idiv } stopped pop { stop } stopped pop { pop } stopped pop", 1000000, &ok),
            kPsErrorNone);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RunErrorCode("1 1 3 { dup 2 eq { exit } if } for clear", 1000000, &ok), kPsErrorNone);
  EXPECT_TRUE(ok);
}

TEST(PsControlOperators, QuitEndsTheRunNormally) {
  bool ok = false;
  EXPECT_EQ(RunErrorCode("1 quit 2 undefinedname pop pop pop", 1000000, &ok), kPsErrorQuit);
  EXPECT_TRUE(ok);
  // Neither stopped nor a surviving loop holds it back.
  EXPECT_EQ(RunPsProgram("{ quit } stopped 3"), "[]");
  EXPECT_EQ(RunPsProgram("1 1 3 { quit } for 4"), "[1]");
  EXPECT_EQ(RunPsProgram("{ quit } exec 4"), "[]");
}

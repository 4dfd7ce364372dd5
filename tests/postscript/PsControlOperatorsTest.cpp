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

// Procedures that call procedures by name.
const PsOperatorCase kCallCases[] = {
    // Procedures calling each other by name, deeper than the frames of one run (each chain runs
    // twice: the second time every name's lookup is remembered): each runs to its end and its
    // caller goes on after the call.
    {"/p20 { 20 } def /p19 { 19 p20 -19 } def /p18 { 18 p19 -18 } def /p17 { 17 p18 -17 } def /p16 { 16 p17 "
     "-16 } def /p15 { 15 p16 -15 } def /p14 { 14 p15 -14 } def /p13 { 13 p14 -13 } def /p12 { 12 p13 -12 } "
     "def /p11 { 11 p12 -11 } def /p10 { 10 p11 -10 } def /p9 { 9 p10 -9 } def /p8 { 8 p9 -8 } def /p7 { 7 "
     "p8 -7 } def /p6 { 6 p7 -6 } def /p5 { 5 p6 -5 } def /p4 { 4 p5 -4 } def /p3 { 3 p4 -3 } def /p2 { 2 p3 "
     "-2 } def /p1 { 1 p2 -1 } def /p0 { 0 p1 0 } def p0 clear p0",
     "[0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 -19 -18 -17 -16 -15 -14 -13 -12 -11 -10 -9 -8 -7 "
     "-6 -5 -4 -3 -2 -1 0]"},
    // A failure at the bottom ends every procedure above it, up to stopped or the run.
    {"/q20 { stop } def /q19 { 19 q20 -19 } def /q18 { 18 q19 -18 } def /q17 { 17 q18 -17 } def /q16 { 16 "
     "q17 -16 } def /q15 { 15 q16 -15 } def /q14 { 14 q15 -14 } def /q13 { 13 q14 -13 } def /q12 { 12 q13 "
     "-12 } def /q11 { 11 q12 -11 } def /q10 { 10 q11 -10 } def /q9 { 9 q10 -9 } def /q8 { 8 q9 -8 } def /q7 "
     "{ 7 q8 -7 } def /q6 { 6 q7 -6 } def /q5 { 5 q6 -5 } def /q4 { 4 q5 -4 } def /q3 { 3 q4 -3 } def /q2 { "
     "2 q3 -2 } def /q1 { 1 q2 -1 } def /q0 { 0 q1 0 } def { q0 } stopped clear { q0 } stopped",
     "[0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 true]"},
    {"/r20 { 1 0 idiv } def /r19 { 19 r20 -19 } def /r18 { 18 r19 -18 } def /r17 { 17 r18 -17 } def /r16 { "
     "16 r17 -16 } def /r15 { 15 r16 -15 } def /r14 { 14 r15 -14 } def /r13 { 13 r14 -13 } def /r12 { 12 r13 "
     "-12 } def /r11 { 11 r12 -11 } def /r10 { 10 r11 -10 } def /r9 { 9 r10 -9 } def /r8 { 8 r9 -8 } def /r7 "
     "{ 7 r8 -7 } def /r6 { 6 r7 -6 } def /r5 { 5 r6 -5 } def /r4 { 4 r5 -4 } def /r3 { 3 r4 -3 } def /r2 { "
     "2 r3 -2 } def /r1 { 1 r2 -1 } def /r0 { 0 r1 0 } def { r0 } stopped clear r0",
     "error 6"},
    // exit leaves the procedures it is called in, up to its loop.
    {"/e3 { exit } def /e2 { 2 e3 99 } def /e1 { 1 e2 98 } def { e1 97 } loop { e1 97 } loop 5",
     "[1 2 1 2 5]"},
    // A procedure may redefine itself while it runs; the run in progress goes on.
    {"/s { /s { 2 } def 1 } def /w { s } def w w /s { /s { 3 } def 4 } def w w", "[1 2 4 3]"},
    {"/c { dup 0 gt { 1 sub c } if } def 40 c 40 c", "[0 0]"},
    // Procedures of one operator, called by name from a procedure that runs them many times
    // (procedure sets define roll, copy and pop so): results, failures and the caller's steps
    // after them as the calls' own runs give them (each program's first runs call through a
    // frame, the later ones do the operator in place; the rows fail when they differ). Kept:
    // a failing operator takes its operands, as it does everywhere here.
    {"/R { roll } def /K { copy } def /P { pop } def /X { exch } def /D { dup } def /A { add } def "
     "/t { 1 2 3 3 1 R 2 K P X D A } def t t t",
     "[3 1 1 4 3 1 1 4 3 1 1 4]"},
    {"/R /roll load 1 array astore cvx def /t { 1 2 3 3 -1 R } def t t t", "[2 3 1 2 3 1 2 3 1]"},
    {"/P { pop } def /t { P 5 } def { t } stopped { t } stopped { t } stopped", "[5 5 false]"},
    {"/P { pop } def /t { 1 P P 5 } def { t } stopped { t } stopped clear 7 t", "[5]"},
    {"/P { pop } def /t { 0 { 1 add dup 4 eq { exit } if 1 2 P P } loop } def t t t", "[4 4 4]"},
    // Kept: an executable array that is not a procedure goes on after a failing step; stopped
    // still sees the error.
    {"/Q /add load 1 array astore cvx def /t { (a) 1 Q 5 } def { t } stopped { t } stopped { t } stopped",
     "[5 true 5 true 5 true]", "[(a) 1 true (a) 1 true (a) 1 true]"},
    {"/R { roll } def /t { (a) (b) 2 1 R } def t t t", "[(b) (a) (b) (a) (b) (a)]"},
    {"/R { roll } def /t { 1 2 (x) 1 R } def { t } stopped { t } stopped { t } stopped",
     "[1 2 true 1 2 true 1 2 true]", "[1 2 (x) 1 true 1 2 (x) 1 true 1 2 (x) 1 true]"},
    // The operator inside changes, and the name inside follows its definitions.
    {"/R { roll } def /t { 1 2 3 3 1 R } def t t t clear /R load 0 /exch load put t", "[1 2 3 1 3]"},
    {"/o /add load def /F { o } def /t { 2 3 F } def t t t clear /o /mul load def t /o { sub } def t",
     "[6 -1]"},
    {"/F { o } def /o /add load def /t { 2 3 F } def t t t clear 1 dict begin /o /sub load def t end t",
     "[-1 5]"},
    // Integers before a call of roll or copy, by the operator's name or a procedure of one, done
    // with the call as one step once the procedure's elements are read from slots (its third
    // run): the results, and the failures with the operands the operators leave, of the steps
    // done one by one.
    {"/R { roll } def /K { copy } def /t { 1 2 3 3 1 R 2 K 1 K 4 -1 roll 3 copy } def t t t clear t",
     "[3 1 1 2 2 2 2 2 2]"},
    {"/t { 1 2 3 3 1 roll 2 copy } def t t t clear t", "[3 1 2 1 2]"},
    {"/R { roll } def /t { 1 5 1 R } def { t } stopped clear { t } stopped clear { t } stopped", "[1 true]",
     "[1 5 1 true]"},
    {"/K { copy } def /t { 1 3 K } def { t } stopped clear { t } stopped clear { t } stopped", "[1 true]",
     "[1 3 true]"},
    {"/t { 1 2 3 -1 copy } def { t } stopped clear { t } stopped clear { t } stopped", "[1 2 3 true]",
     "[1 2 3 -1 true]"},
    // What a remembered call runs changes with the value under its name: an operator replaced by
    // another, a procedure of one operator by another procedure.
    {"/o /roll load def /R { o } def /t { 1 2 3 3 1 R } def t t t clear /o /exch load def t", "[1 2 3 1 3]"},
    {"/R { roll } def /t { 1 2 3 3 1 R } def t t t clear /R { exch } def t", "[1 2 3 1 3]"},
    {"/x /add load def /t { 1 2 x } def t t t /x /sub load def t", "[3 3 3 -1]"},
    // Names read outside procedures follow their definitions.
    {"/a { 1 } def a a /a { 2 } def a a", "[1 1 2 2]"},
};

// Procedures changed after they ran (each runs twice first, as a procedure set's would): a run
// sees every change to its elements, through the procedure itself, an interval sharing them, or
// copy, putinterval and astore, and while the procedure runs; a copy is a procedure of its own;
// names in a procedure follow their definitions.
const PsOperatorCase kChangedProcedureCases[] = {
    {"/p { 1 2 } def p p /p load 0 5 put p", "[1 2 1 2 5 2]"},
    {"/p { 1 dup } def p p clear /p load 1 7 put p", "[1 7]"},
    {"/p { 1 2 3 } def p p clear /p load 2 /add load put p", "[3]"},
    {"/p { 1 2 add } bind def p p clear /p load 2 /sub cvx put p", "[-1]"},
    {"/p { 1 2 3 } def p p clear /p load 1 2 getinterval dup 0 8 put exec p", "[8 3 1 8 3]"},
    {"/p { 1 2 3 } def p p clear /p load 1 [5 6] putinterval p", "[1 5 6]"},
    {"/p { 0 0 } def p p clear 4 5 /p load astore pop p", "[4 5]"},
    {"/p { 1 2 } def p p clear [7 8] /p load copy pop p", "[7 8]"},
    {"/p { 1 2 } def p p clear /q /p load dup length array copy cvx def /q load 0 9 put p q", "[1 2 9 2]"},
    {"/p [ 1 /dup cvx ] cvx def p p clear /p load 0 3 put p", "[3 3]"},
    // The running procedure changes its own last element before it reaches it.
    {"/p { /p load 8 3 -1 roll put 1 0 } def 5 p 6 p 7 p", "[1 5 1 6 1 7]"},
    // ... or a procedure it calls does, by name or as the body of if, and the run goes on after it.
    {"/n 5 def /q { /p load 3 n put /n n 1 add def } def /p { 1 q 2 0 } def p p clear p", "[1 2 7]"},
    {"/n 5 def /p { 1 true { /p load 5 n put /n n 1 add def } if 2 0 } def p p clear p", "[1 2 7]"},
    // A name redefined under its key while the procedure that calls it runs.
    {"/a { 1 } def /p { a /a { 2 } def a } def p p", "[1 2 2 2]"},
    {"/a { 1 } def /p { a } def p p 1 dict begin /a { 2 } def p end p", "[1 1 2 1]"},
    {"/a 1 def /p { a } def p p clear currentdict /a undef /a 2 def p", "[2]"},
    {"/r { roll } bind def /p { 1 2 3 3 1 r } def p p clear /r { exch } def p", "[1 2 3 1 3]"},
    // A name whose value is an operator, then another, a procedure, and an operator again.
    {"/x /add load def /p { 1 2 x } def p p /x /sub load def p /x { mul } def p /x /add load def p",
     "[3 3 -1 2 3]"},
    {"/x /add load def /p { 1 2 x } def p p userdict /x undef /x /mul load def p", "[3 3 2]"},
};

// Operators as procedures run them, each procedure run twice (the second run reads its
// elements from the slots made by the first): results, errors and the operands left are those of
// the operators run one by one.
const PsOperatorCase kOperatorsInProcedureCases[] = {
    {"/t { 2147483647 1 add } def t t", "[2.14748e+09 2.14748e+09]", "[2147483648 2147483648]"},
    {"/t { 3 4 mul 1.5 2 mul 2 0.5 add 7 cvx 1 sub 5 2.5 sub } def t t", "[12 3.0 2.5 6 2.5 12 3.0 2.5 6 2.5]"},
    {"/t { 65536 65536 mul -2147483648 1 sub } def t", "[4.29497e+09 -2.14748e+09]", "[4294967296 -2147483649]"},
    {"/t { 1 (a) add } def t", "error 2"},
    {"/t { true 1 add } def t", "error 2"},
    {"/t { add } def 1 t", "error 3"},
    {"/t { 1 exch } def t", "error 3"},
    {"/t { pop } def t", "error 3"},
    {"/t { 1 2 exch 3 4 pop (s) pop } def t t", "[2 1 3 2 1 3]"},
    {"/t { 1 2 3 3 1 roll 1 2 3 3 -1 roll 1 2 3 3 7 roll } def t t", "[3 1 2 2 3 1 3 1 2 3 1 2 2 3 1 3 1 2]"},
    {"/t { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 17 1 roll } def t",
     "[1 18 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17]"},
    {"/t { 1 2 3 (x) 1 roll } def t", "error 2"},
    {"/t { 7 2 div 1.5 0.5 div -7 abs -2.5 abs 3 neg -1.5 neg } def t t",
     "[3.5 3.0 7 2.5 -3 1.5 3.5 3.0 7 2.5 -3 1.5]"},
    {"/t { -2147483648 abs -2147483648 neg } def t", "[2.14748e+09 2.14748e+09]", "[2147483648 2147483648]"},
    {"/t { 1 2 lt 2 2 le 3 2.5 gt 2.0 2 ge 2 1 lt 1.5 1 le } def t t",
     "[true true true true false false true true true true false false]"},
    {"/t { (a) (b) lt } def t", "[true]"},
    {"/t { 1 (b) le } def t", "error 2"},
    {"/t { (x) abs } def t", "error 2"},
    {"/t { neg } def t", "error 3"},
    {"/t { 1 dup 2 3 2 copy 4 0 copy } def t t", "[1 1 2 3 2 3 4 1 1 2 3 2 3 4]"},
    {"/t { (s) dup 1 2 2 copy pop pop } def t", "[(s) (s) 1 2]"},
    {"/t { 1 2 5 copy } def t", "error 3"},
    {"/t { 1 2 -1 copy } def t", "error 6"},
    {"/t { dup } def t", "error 3"},
    {"/t { true { 1 } if false { 2 } if true { 3 } { 4 } ifelse false { 5 } { 6 } ifelse } def t t",
     "[1 3 6 1 3 6]"},
    {"/t { 1 { 2 } if } def t", "error 2"},
    {"/t { true [ 2 ] if } def t", "error 2"},
    // A failure in the body of if ends the procedure around it.
    {"/t { true { 1 0 idiv 2 } if 3 } def { t } stopped { t } stopped", "[true true]", "[1 0 true 1 0 true]"},
    {"/t { 0 { 1 add dup 3 eq { exit } if } loop } def t t", "[3 3]"},
    // Executable arrays that are not procedures as the bodies of if and ifelse.
    {"/t { true [ 1 /dup cvx ] cvx if false { 0 } [ 2 /dup cvx ] cvx ifelse } def t t", "[1 1 2 2 1 1 2 2]"},
    {"/t { 1 2 lt { (y) } { (n) } ifelse } bind def t t", "[(y) (y)]"},
    // Marks, arrays and literal names as procedures run them.
    {"/t { [ 1 2 ] /a [ ] } def t t t", "[[1 2] /a [] [1 2] /a [] [1 2] /a []]"},
    {"/t { 1 ] } def t t", "error 2", "error /unmatchedmark"},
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
TEST(PsControlOperators, CallsGiveTheirTableStacks) { ExpectPsTable(kCallCases); }
TEST(PsControlOperators, ChangedProceduresGiveTheirTableStacks) { ExpectPsTable(kChangedProcedureCases); }
TEST(PsControlOperators, OperatorsInProceduresGiveTheirTableStacks) { ExpectPsTable(kOperatorsInProcedureCases); }
TEST(PsControlOperators, OperatorsInProceduresMatchGhostscript) {
  ExpectPsTableMatchesGhostscript(kOperatorsInProcedureCases);
}
TEST(PsControlOperators, ChangedProceduresMatchGhostscript) {
  ExpectPsTableMatchesGhostscript(kChangedProcedureCases);
}
TEST(PsControlOperators, CallsMatchGhostscript) { ExpectPsTableMatchesGhostscript(kCallCases); }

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

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/postscript/PsOperatorTable.h"

namespace {

const PsOperatorCase kBasicCases[] = {
    {"2 3 add", "[5]"},
    {"2 3.0 add", "[5.0]"},
    {"2.5 -1 sub 4 2 mul", "[3.5 8]"},
    {"7 2 div 6 3 div", "[3.5 2.0]"},
    // Integer results that leave 32 bits become reals; Ghostscript's integers are 64-bit.
    {"2147483647 1 add", "[2.14748e+09]", "[2147483648]"},
    {"-2147483648 1 sub", "[-2.14748e+09]", "[-2147483649]"},
    {"65536 65536 mul", "[4.29497e+09]", "[4294967296]"},
    {"2147483647 1 add 2147483647 sub", "[1.0]", "[1]"},
    {"-2147483648 neg", "[2.14748e+09]", "[2147483648]"},
    {"-2147483648 abs", "[2.14748e+09]", "[2147483648]"},
    {"-3 abs -2.5 abs 7 neg -0.5 neg", "[3 2.5 -7 0.5]"},
    {"7 2 idiv -7 2 idiv 10 3 idiv", "[3 -3 3]"},
    {"-7 2 mod 7 -2 mod 10 3 mod", "[-1 1 1]"},
    {"1 0 idiv", "error 6"},
    {"1 0 mod", "error 6"},
    {"-2147483648 -1 idiv", "error 6", "[2147483648]"},
    {"-2147483648 -1 mod", "error 6", "[0]"},
    // Kept: a zero divisor gives an infinity; idiv and mod truncate reals.
    {"1 0 div 0 gt", "[true]", "error 6"},
    {"7.9 2 idiv", "[3]", "error 2"},
    {"-7.5 2 mod", "[-1]", "error 2"},
    {"1 (a) add", "error 2"},
    {"add", "error 3"},
    {"1 add", "error 3"},
};

const PsOperatorCase kRoundingCases[] = {
    {"3 ceiling 3 floor 3 round 3 truncate", "[3 3 3 3]"},
    {"3.5 ceiling -3.5 ceiling 3.5 floor -3.5 floor", "[4.0 -3.0 3.0 -4.0]"},
    {"2.5 round -2.5 round -2.7 round 0.49 round", "[3.0 -2.0 -3.0 0.0]"},
    {"3.7 truncate -3.7 truncate -2.7 truncate", "[3.0 -3.0 -2.0]"},
    // Reals beyond 32 bits keep their size.
    {"1e10 truncate", "[1e+10]"},
    {"-5e12 round 5e12 floor", "[-5e+12 5e+12]"},
    {"(a) floor", "error 2"},
};

const PsOperatorCase kFunctionCases[] = {
    {"4 sqrt 2.25 sqrt", "[2.0 1.5]"},
    {"100 log 1 ln 2 10 exp 2 -1 exp", "[2.0 0.0 1024.0 0.5]"},
    {"90 sin 60 cos 0 cos 30 sin 450 sin", "[1.0 0.5 1.0 0.5 1.0]"},
    {"0 1 atan 1 0 atan -1 0 atan 0 -1 atan 1 1 atan", "[0.0 90.0 270.0 180.0 45.0]"},
    // Results that are not numbers are out of range rather than a NaN that reaches a path.
    {"-1 sqrt", "error 6"},
    {"0 ln", "error 6"},
    {"-10 log", "error 6"},
    {"-8 0.5 exp", "error 6"},
    // Kept: both operands 0 give the angle 0.
    {"0 0 atan", "[0.0]", "error 6"},
    {"1 (a) atan", "error 2"},
};

// The generator of the run: Ghostscript's sequence, seeded the same in every run.
const PsOperatorCase kRandomCases[] = {
    {"rrand rand rand", "[1 16807 282475249]"},
    {"100 srand rrand rand rrand", "[100 1680700 1680700]"},
    {"0 srand rrand -5 srand rrand 2147483647 srand rrand", "[1 6 2147483646]"},
    {"(x) srand", "error 2"},
};

}  // namespace

TEST(PsArithmeticOperators, BasicGivesItsTableStacks) { ExpectPsTable(kBasicCases); }
TEST(PsArithmeticOperators, BasicMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kBasicCases); }
TEST(PsArithmeticOperators, RoundingGivesItsTableStacks) { ExpectPsTable(kRoundingCases); }
TEST(PsArithmeticOperators, RoundingMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kRoundingCases); }
TEST(PsArithmeticOperators, FunctionsGiveTheirTableStacks) { ExpectPsTable(kFunctionCases); }
TEST(PsArithmeticOperators, FunctionsMatchGhostscript) { ExpectPsTableMatchesGhostscript(kFunctionCases); }
TEST(PsArithmeticOperators, RandomGivesItsTableStacks) { ExpectPsTable(kRandomCases); }
TEST(PsArithmeticOperators, RandomMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kRandomCases); }

TEST(PsArithmeticOperators, RandomNumbersAreTheRunsOwn) {
  const std::string first = RunPsProgram("rand rand rand");
  // The process's generator, seeded and drawn from elsewhere, changes nothing.
  std::srand(12345);
  (void)std::rand();
  EXPECT_EQ(RunPsProgram("rand rand rand"), first);
  // Reseeding one run leaves the next run's sequence as it was.
  EXPECT_EQ(RunPsProgram("77 srand rand pop"), "[]");
  EXPECT_EQ(RunPsProgram("rand rand rand"), first);
}

// The stack operators and the operators that read and write elements of composite values.
#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

// Each row holds a program and the stack it must leave, bottom first, or the error that ends it; a
// third field gives the reference's result where that differs. The rows show code 2 for an operand
// of the wrong type, 3 for too few operands and 6 for a value out of range. Roll reduces its shift
// modulo the count: with three values a shift of 4 acts as 1 and -7 as -1. A count above what is
// left on the stack gives 3, but a negative one gives 6. The 17- and 16-value rows pop all but the
// bottom value to show which one the roll put there.
const PsOperatorCase kStackCases[] = {
    {"1 2 3 3 1 roll", "[3 1 2]"},
    {"1 2 3 3 -1 roll", "[2 3 1]"},
    {"1 2 3 3 4 roll", "[3 1 2]"},
    {"1 2 3 3 -7 roll", "[2 3 1]"},
    {"1 2 0 1 roll", "[1 2]"},
    {"1 2 2 0 roll", "[1 2]"},
    {"1 2 5 1 roll", "error 3"},
    {"1 2 3 4 1 roll", "error 3"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 17 1 roll 16 { pop } repeat", "[17]"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 16 -1 roll 15 { pop } repeat", "[2]"},
    {"1 2 -1 1 roll", "error 6"},
    {"1 2 (x) 1 roll", "error 2"},
    {"1 2 2 /j roll", "error 2"},
    {"1 roll", "error 3"},
    {"1 2 3 2 copy", "[1 2 3 2 3]"},
    {"1 2 0 copy", "[1 2]"},
    {"1 2 5 copy", "error 3"},
    {"1 -1 copy", "error 6"},
    {"[1 2] dup 1 copy 0 9 put", "[[9 2] [9 2]]"},
    {"1.0 dup 1 copy", "[1.0 1.0 1.0]"},
    // Inside a procedure, copy of values and of composites (still shared).
    {"{1 (a) 2.5 3 copy} exec", "[1 (a) 2.5 1 (a) 2.5]"},
    {"{[1 2] 7 2 copy pop 0 9 put} exec", "[[9 2] 7]"},
    {"{1 2 3 4 5 5 copy} exec", "[1 2 3 4 5 1 2 3 4 5]"},
    {"1 dup", "[1 1]"},
    {"[1 2] dup 0 9 put", "[[9 2]]"},
    {"dup", "error 3"},
    {"1 2 exch", "[2 1]"},
    {"1 exch", "error 3"},
    {"1 2 3 1 index", "[1 2 3 2]"},
    {"1 2 3 0 index", "[1 2 3 3]"},
    {"1 2 5 index", "error 3"},
    {"1 2 -1 index", "error 6"},
    {"1 (a) index", "error 2"},
    {"1 2 3 1.0 index", "error 2"},
    {"1 2 3 3.0 1 roll", "error 2"},
    {"1 2 clear", "[]"},
    {"1 2 count", "[1 2 2]"},
    {"count", "[0]"},
    {"1 2 pop", "[1]"},
    {"pop", "error 3"},
    {"1 pop pop", "error 3"},
    {"mark", "[-mark-]"},
    {"1 mark 2 3 counttomark", "[1 -mark- 2 3 2]"},
    {"mark counttomark", "[-mark- 0]"},
    {"[ 1 << 2 counttomark", "[-mark- 1 -mark- 2 1]"},
    {"1 mark 2 3 cleartomark", "[1]"},
    {"1 mark 2 [ 3 cleartomark", "[1 -mark- 2]"},
    // Kept: without a mark counttomark counts the whole stack and cleartomark empties it.
    {"1 2 counttomark", "[1 2 2]", "error /unmatchedmark"},
    {"1 2 cleartomark", "[]", "error /unmatchedmark"},
};

// A real never serves as an index, even a whole one such as 1.0, yet as a dictionary key 1.0 and 1
// are the same entry, so the second put replaces (a) with (b) and the length stays 1. Names and
// strings likewise meet as keys. An interval may start at the very end if it is empty, while (abc)
// 2 2 would reach 4 in a string of 3. Intervals share their elements with the source, so
// putinterval must cope with overlap: 1 2 3 moved up one place gives 1 1 2 3, where a plain
// forward copy would smear to 1 1 1 1.
const PsOperatorCase kCompositeCases[] = {
    // Strings hand out bytes 0 to 255, whatever their value.
    {"(abc) 1 get", "[98]"},
    {"(\xe9) 0 get", "[233]"},
    {"(a\xff) 1 get", "[255]"},
    {"(abc) 3 get", "error 6"},
    {"(abc) -1 get", "error 6"},
    {"(abc) /a get", "error 2"},
    {"[1 2 3] 1 get", "[2]"},
    {"[1 2 3] 1.0 get", "error 2"},
    {"(ab) 0 65.0 put", "error 2"},
    {"[1 2] 0.0 5 put", "error 2"},
    {"[1 2 3] 3 get", "error 6"},
    {"[(x) 2] 0 get", "[(x)]"},
    {"<< /a 1 >> /a get", "[1]"},
    {"<< /a << /b 2 >> >> /a get /b get", "[2]"},
    {"<< 1 (one) >> 1.0 get", "[(one)]"},
    {"<< (k) 1 >> /k get", "[1]"},
    {"<< /k 1 >> (k) get", "[1]"},
    {"5 1 get", "error 2"},
    {"1 get", "error 3"},
    // Kept: a key a dictionary lacks, or a null container, reads as null.
    {"<< /a 1 >> /b get", "[null]", "error 7"},
    {"null 1 get", "[null]", "error 2"},
    {"3 array dup 1 (x) put", "[[null (x) null]]"},
    {"3 array dup 3 1 put", "error 6"},
    {"3 array dup -1 1 put", "error 6"},
    {"(abc) dup 0 65 put", "[(Abc)]"},
    {"(abc) dup 2 255 put 2 get", "[255]"},
    {"(abc) dup 0 256 put", "error 6"},
    {"(abc) dup 0 -1 put", "error 6"},
    {"(abc) dup 0 (A) put", "error 2"},
    {"(abc) dup 3 65 put", "error 6"},
    {"1 dict dup 5 (v) put dup 7 (w) put length", "[2]"},
    {"1 dict dup 1 (a) put dup 1.0 (b) put dup length exch 1 get", "[1 (b)]"},
    {"1 dict dup null 1 put", "error 2"},
    {"5 1 2 put", "error 2"},
    {"1 2 put", "error 3"},
    {"[1 2 3] length", "[3]"},
    {"(abcd) length", "[4]"},
    {"/abc length", "[3]"},
    {"<< /a 1 /b 2 >> length", "[2]"},
    {"5 length", "error 2"},
    {"(abcd) 1 2 getinterval", "[(bc)]"},
    {"(abc) 0 3 getinterval", "[(abc)]"},
    {"[1 2 3] 0 0 getinterval", "[[]]"},
    {"[1 2 3] 3 0 getinterval", "[[]]"},
    {"{1 2 3} 1 2 getinterval", "[{2 3}]"},
    {"(abc) 1.0 1 getinterval", "error 2"},
    {"[1 2 3] 1.0 [5] putinterval", "error 2"},
    {"(abc) 2 2 getinterval", "error 6"},
    {"(abc) 1 -1 getinterval", "error 6"},
    {"(abc) -1 1 getinterval", "error 6"},
    {"5 0 1 getinterval", "error 2"},
    {"[1 2 3] dup 1 2 getinterval 0 9 put", "[[1 9 3]]"},
    {"(abc) dup 1 1 getinterval 0 88 put", "[(aXc)]"},
    {"(abcde) dup 1 (XY) putinterval", "[(aXYde)]"},
    {"(abc) dup 3 () putinterval", "[(abc)]"},
    {"(abc) 1 (xyz) putinterval", "error 6"},
    {"(abc) -1 (x) putinterval", "error 6"},
    {"[1 2 3] 1 5 putinterval", "error 2"},
    {"[1 2 3] 1 (ab) putinterval", "error 2"},
    {"[1 2 3 4] dup 2 [8 9] putinterval", "[[1 2 8 9]]"},
    {"[1 2 3 4] dup dup 1 exch 0 3 getinterval putinterval", "[[1 1 2 3]]"},
    {"(abc) (xyz12) copy", "[(abc)]"},
    {"(abc) (xyz12) dup 3 1 roll copy pop", "[(abc12)]"},
    {"(abc) (a) copy", "error 6"},
    {"[1 2] (ab) copy", "error 2"},
    {"[1 2] [3 4 5] copy", "[[1 2]]"},
    {"<< /a 1 >> << /b 2 >> copy length", "[2]"},
    {"5 (a) copy", "error 2"},
    {"1 2 3 2.0 copy", "error 2"},
    {"[1 2 3] {} forall", "[1 2 3]"},
    {"(ab) {} forall", "[97 98]"},
    {"(\xe9) {} forall", "[233]"},
    {"<< /b 2 /a 1 >> {} forall", "[/a 1 /b 2]"},
    {"<< (k) 1 >> {} forall", "[/k 1]"},
    {"<< 5 (a) >> {} forall", "[5 (a)]"},
    {"[] {} forall", "[]"},
    {"[1 2 3] 5 forall", "error 2"},
    {"5 {} forall", "error 2"},
    {"{} forall", "error 3"},
    // The dictionary may change under forall: the entries it had at the start are visited.
    {"/d << /a 1 >> def d { pop pop d /z 0 put } forall d length", "[2]"},
    // Kept: a failing pass does not end forall.
    {"[1 2] { pop pop } forall 7", "[7]", "error 3"},
    {"[1 2 3 4] { dup 2 eq { exit } if } forall", "[1 2]", nullptr, "exit"},
    {"[[1 2] [3 4]] { { dup 1 eq { exit } if } forall } forall", "[1 3 4]", nullptr, "exit"},
};

// Checks this interpreter alone against the second field of each row.
TEST(PsStackOperators, GiveTheirTableStacks) { ExpectPsTable(kStackCases); }

// Checks the expected values themselves against the reference, so a wrong expectation cannot hide
// behind a matching implementation. Rows with a third field differ on purpose: 1 2 counttomark
// leaves 1 2 2 here but is /unmatchedmark there.
TEST(PsStackOperators, TableMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kStackCases); }

// The rows that leave a loop early name exit in their fourth field, with nullptr before it because
// the reference gives the same stack.
TEST(PsCompositeOperators, GiveTheirTableStacks) { ExpectPsTable(kCompositeCases); }

// The null results for a missing key and a null container are departures, so those rows carry the
// reference's error as well.
TEST(PsCompositeOperators, TableMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kCompositeCases); }

// Limits of a run end the run with code 6, never the process.
TEST(PsStackOperators, StackLimitEndsTheRunWithARangeError) {
  // The aload leaves 400000 nulls and the array itself, 400001 entries, so the count is covered
  // and code 3 does not apply. The copy would need 800002 entries, and that is what must be
  // refused.
  EXPECT_EQ(RunPsProgram("400000 array aload 400001 copy"), "error 6");
  // Here the growth comes from aload alone: 400000 entries remain after the pop, and the second
  // aload would bring them to 800001. A limit checked only in copy would miss this.
  EXPECT_EQ(RunPsProgram("400000 array aload pop 400000 array aload"), "error 6");
}

// Uses a context directly instead of a table row, because the error code and the exit flag have to
// be read after the run.
TEST(PsStackOperators, ExitInsideForallStaysThere) {
  if (!PsSystemDictHas("exit")) GTEST_SKIP() << "exit is not registered";
  PsTextFile file(PsProgramFile("[1 2 3] { exit } forall 5"));
  CDW_PostscriptVM_Context context;
  ASSERT_TRUE(context.Run(file.get()));
  // The first pass pushes 1 and exits, so 2 and 3 are not pushed; the 5 shows that the program
  // goes on after the loop.
  EXPECT_EQ(PsStackPrinted(context.operandStack), "[1 5]");
  EXPECT_EQ(context.errorCode, 0);
  // The loop has to use up the exit request. One still pending at the end of the program would not
  // show in the printed stack.
  EXPECT_FALSE(context.exitRequested);
}

}  // namespace

/*
 * Checks the font operators through one table of short programs, run in this interpreter and also
 * against Ghostscript. No text is set, so show and its relatives only have to take their operands
 * and leave the rest of the stack alone.
 */
#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

// A third column gives Ghostscript's answer where it differs. In the cache limit case the roll
// moves the last of seven values to the bottom and six pops leave just that one, 500 from 500.7.
const PsOperatorCase kFontCases[] = {
    {"5 /Helvetica findfont 12 scalefont setfont", "[5]"},
    {"(abc) stringwidth", "[0.0 0.0]"},
    {"FontDirectory type StandardEncoding length", "[dicttype 256]"},
    {"cachestatus", "[1000 10000 1101 11001 1202 12002 13003]", "[0 1000000 0 200 0 5000 10000]"},
    {"500.7 setcachelimit cachestatus 7 1 roll 6 { pop } repeat", "[500]", "error 2"},
    // Kept: no text is set, so no font stands behind these results.
    {"StandardEncoding 65 get", "[/.notdef]", "[/A]"},
    {"currentfont", "[null]", "[-dict-]"},
    {"/F 1 dict definefont", "[null]", "error /invalidfont"},
    {"/Helvetica findfont [1 0 0 1 0 0] makefont", "[null]", "[-dict-]"},
    {"(x) show 1 2 (x) ashow 1 2 65 (x) widthshow 1 2 65 3 4 (x) awidthshow 9", "[9]",
     "error /nocurrentpoint"},
    {"{ } (x) kshow { } (x) cshow (x) [1] xshow (x) [1] yshow (x) [1 2] xyshow 9", "[9]",
     "error /nocurrentpoint"},
    {"(x) true charpath 9", "[9]", "error /nocurrentpoint"},
    {"1 2 3 4 setcacheparams 1 2 3 4 5 6 setcachedevice 9", "[9]", "error /unmatchedmark"},
    {"1 2 3 4 5 6 7 8 9 setcachedevice2", "error 3", "error 7"},
    {"stringwidth", "error 3"},
    {"1 2 ashow", "error 3"},
};

}  // namespace

TEST(PsFontOperators, GiveTheirTableStacks) { ExpectPsTable(kFontCases); }
TEST(PsFontOperators, MatchGhostscript) { ExpectPsTableMatchesGhostscript(kFontCases); }

TEST(PsFontOperators, ShortOperandsLeaveNothingBehind) {
  // setcachedevice2 with nine operands takes all nine before it fails.
  PsTextFile file(PsProgramFile("1 2 3 4 5 6 7 8 9 setcachedevice2"));
  CDW_PostscriptVM_Context context;
  EXPECT_FALSE(context.Run(file.get()));
  // The table compares only the error for this program, so the emptied stack needs a test of its
  // own.
  EXPECT_EQ(context.errorCode, kPsErrorMissing);
  EXPECT_EQ(context.operandStack.Count(), 0);
}

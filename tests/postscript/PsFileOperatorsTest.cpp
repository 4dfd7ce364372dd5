/*
 * Checks the file operators by running short programs and comparing the stack they leave, or the
 * error code, with a table. One table holds results that Ghostscript must share; the other holds
 * answers particular to this interpreter, which does no real input or output, and is checked only
 * against itself.
 */
#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

// Error 3 marks a missing operand: closefile finds an empty stack, and filter finds a name without
// a data source.
const PsOperatorCase kFileCases[] = {
    {"currentfile type", "[filetype]"},
    {"(a) /ASCIIHexDecode filter type", "[filetype]"},
    {"(a) 1 dict /ASCIIHexDecode filter type", "[filetype]"},
    {"(a) 0 (x) /SubFileDecode filter type", "[filetype]"},
    {"/ASCIIHexDecode filter", "error 3"},
    {"closefile", "error 3"},
};

// Values of this interpreter: it opens, reads and prints nothing.
const PsOperatorCase kOwnValueCases[] = {
    {"currentfile 3 string readhexstring", "[() false]"},
    {"currentfile 3 string readstring", "[() false]"},
    {"currentfile 3 string readline", "[() false]"},
    {"currentfile read", "[false]"},
    {"(x) (r) file dup type exch closefile", "[filetype]"},
    {"flush 1 pstack stack", "[1]"},
    {"currentfile dup bytesavailable exch fileposition", "[0 0]"},
    {"currentfile 65 write currentfile (ab) writestring currentfile (ab) writehexstring 7", "[7]"},
    {"currentfile flushfile currentfile resetfile (x) run 7", "[7]"},
    {"1 2 = 3 4 == (abc) print true echo", "[1 3]"},
    {"1 2 pstack pop", "[1]"},
    {"currentfile (ab) readhexstring pop", "[()]"},
    {"readline", "error 3"},
    {"=", "error 3"},
};

}  // namespace

TEST(PsFileOperators, GiveTheirTableStacks) { ExpectPsTable(kFileCases); }
TEST(PsFileOperators, MatchGhostscript) { ExpectPsTableMatchesGhostscript(kFileCases); }
TEST(PsFileOperators, GiveTheirOwnValues) { ExpectPsTable(kOwnValueCases); }

// Comparison, boolean and bitwise operators.
#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

// Numbers compare by value across integer and real, so 1 equals 1.0, and strings and names compare
// by their text, so (abc) equals /abc. Arrays and dictionaries compare by identity: [1] dup eq is
// true, while two separately built [1] arrays differ. Mismatched types such as 1 and (1) give
// false, not an error; a missing operand gives error 3.
const PsOperatorCase kEqualityCases[] = {
    {"1 1.0 eq", "[true]"},
    {"1 2 eq", "[false]"},
    {"0.5 0.5 eq", "[true]"},
    {"(abc) /abc eq", "[true]"},
    {"(abc) (abc) eq", "[true]"},
    {"(abc) (abd) eq", "[false]"},
    {"(ab) (abc) eq", "[false]"},
    {"1 (1) eq", "[false]"},
    {"true true eq", "[true]"},
    {"false false eq", "[true]"},
    {"true false eq", "[false]"},
    {"true 1 eq", "[false]"},
    {"null null eq", "[true]"},
    {"null 0 eq", "[false]"},
    {"mark mark eq", "[true]"},
    {"[1] dup eq", "[true]"},
    {"[1] [1] eq", "[false]"},
    {"<< >> dup eq", "[true]"},
    {"<< >> << >> eq", "[false]"},
    {"/dup load dup eq", "[true]"},
    {"/dup load /exch load eq", "[false]"},
    {"1 2 ne", "[true]"},
    {"true true ne", "[false]"},
    {"(a) /a ne", "[false]"},
    {"1 eq", "error 3"},
    {"ne", "error 3"},
};

// Ordering is stricter than equality: two numbers or two strings compare, while a mixed pair, two
// names or two booleans give error 2. That covers (a) /b too, although eq accepts a string beside
// a name. A string that is a prefix of another is the smaller, so (a) comes before (ab).
const PsOperatorCase kOrderCases[] = {
    {"1 2 lt", "[true]"},
    {"2 2.0 ge", "[true]"},
    {"2 2.0 gt", "[false]"},
    {"1.5 1 gt", "[true]"},
    {"-1 0 le", "[true]"},
    {"(a) (b) lt", "[true]"},
    {"(b) (a) gt", "[true]"},
    {"(ab) (a) gt", "[true]"},
    {"(a) (a) ge", "[true]"},
    {"() (a) lt", "[true]"},
    // Bytes compare unsigned.
    {"(\xe9) (a) gt", "[true]"},
    {"1 (a) lt", "error 2"},
    {"(a) 1 lt", "error 2"},
    {"(a) /b lt", "error 2"},
    {"/a /b lt", "error 2"},
    {"true false gt", "error 2"},
    {"1 lt", "error 3"},
};

// A real operand gives error 2 even when it is whole, as in 5.0 not. A negative shift moves right
// and keeps the sign, so -8 by -40 ends at -1 and 8 by -40 at 0. A left shift keeps the low 32
// bits: 3 by 31 is hexadecimal 180000000, whose low half reads as -2147483648.
const PsOperatorCase kBitwiseCases[] = {
    {"12 10 and", "[8]"},
    {"12 10 or", "[14]"},
    {"12 10 xor", "[6]"},
    {"-1 255 and", "[255]"},
    {"true false and", "[false]"},
    {"true false or", "[true]"},
    {"true true xor", "[false]"},
    {"true 1 and", "error 2"},
    {"1 true and", "error 2"},
    {"3.7 1 or", "error 2"},
    {"1 3.7 xor", "error 2"},
    {"1 and", "error 3"},
    {"5 not", "[-6]"},
    {"-1 not", "[0]"},
    {"true not", "[false]"},
    {"5.0 not", "error 2"},
    {"not", "error 3"},
    {"true", "[true]"},
    {"false", "[false]"},
    {"1 4 bitshift", "[16]"},
    {"-8 -1 bitshift", "[-4]"},
    {"7 -1 bitshift", "[3]"},
    {"-8 -40 bitshift", "[-1]"},
    {"8 -40 bitshift", "[0]"},
    {"8 0 bitshift", "[8]"},
    {"1.0 1 bitshift", "error 2"},
    {"1 1.0 bitshift", "error 2"},
    {"1 bitshift", "error 3"},
    // Integers are 32 bits wide: what leaves them is gone (Ghostscript's are 64 bits).
    {"1 31 bitshift", "[-2147483648]", "[2147483648]"},
    {"1 32 bitshift", "[0]", "[4294967296]"},
    {"1 33 bitshift", "[0]", "[8589934592]"},
    {"3 31 bitshift", "[-2147483648]", "[6442450944]"},
};

// Each table feeds two tests, so a changed row has to hold for this interpreter and for
// Ghostscript; where they differ, the row's third string is Ghostscript's result.
TEST(PsRelationalOperators, EqualityGivesItsTableStacks) { ExpectPsTable(kEqualityCases); }
TEST(PsRelationalOperators, EqualityMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kEqualityCases); }
TEST(PsRelationalOperators, OrderGivesItsTableStacks) { ExpectPsTable(kOrderCases); }
TEST(PsRelationalOperators, OrderMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kOrderCases); }
TEST(PsRelationalOperators, BitwiseGivesItsTableStacks) { ExpectPsTable(kBitwiseCases); }
TEST(PsRelationalOperators, BitwiseMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kBitwiseCases); }

}  // namespace

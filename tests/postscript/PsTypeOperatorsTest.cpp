#include <gtest/gtest.h>

#include "postscript/operators/PsTypeOperators.h"
#include "tests/postscript/PsOperatorTable.h"

namespace {

const PsOperatorCase kAttributeCases[] = {
    {"1 type 1.0 type (a) type /a type {1} type [1] type null type true type mark type 1 dict type",
     "[integertype realtype stringtype nametype arraytype arraytype nulltype booleantype marktype dicttype]"},
    {"/add load type save type", "[operatortype savetype]"},
    {"(a) rcheck (a) wcheck {1} xcheck /a xcheck", "[true true true false]"},
    {"(abc) readonly dup rcheck exch wcheck", "[true false]"},
    {"{1} executeonly dup xcheck exch rcheck", "[true false]"},
    {"/x cvx xcheck /x cvx cvlit xcheck 3 cvx xcheck 3 xcheck", "[true false true false]"},
    {"{1 2} cvlit [1 2] cvx", "[[1 2] {1 2}]"},
    // An array held elsewhere too keeps its own flag; the executable one shares its elements.
    {"[1 2] dup cvx exch xcheck", "[{1 2} false]"},
    {"[1 2] dup cvx dup 0 9 put pop", "[[9 2]]"},
    {"/a [1 2] def a cvx pop a xcheck", "[false]"},
    {"[3] cvx exec [4] cvx cvlit", "[3 [4]]"},
    // The new flag keeps the value's access.
    {"[1 2] readonly cvx dup wcheck exch rcheck (ab) readonly cvx wcheck", "[false true false]"},
    {"{1} executeonly cvlit rcheck", "[false]"},
    // The value keeps its own flag: a procedure stored under a name still runs after cvlit of a
    // copy of it.
    {"/p { 7 } def /p load cvlit pop p", "[7]"},
    {"/add load cvlit pop 1 2 add", "[3]"},
    {"(abc) cvx xcheck 1 dict cvx xcheck null cvx xcheck", "[true true true]"},
    {"cvx", "error 3"},
    // Kept: cvlit on an empty stack is no error.
    {"cvlit", "[]", "error 3"},
    {"readonly", "error 3"},
};

const PsOperatorCase kConversionCases[] = {
    {"(42) cvi (3.7) cvi 3.9 cvi -3.9 cvi (1e3) cvi 5 cvi", "[42 3 3 -3 1000 5]"},
    {"7 cvr (2.5) cvr 3.5 cvr", "[7.0 2.5 3.5]"},
    {"1e20 cvi", "error 6"},
    {"/a cvi", "error 2"},
    {"(abc) cvn (abc) cvx cvn xcheck", "[/abc true]"},
    {"1.5 cvn", "error 2"},
    {"true cvn", "error 2"},
    {"/x cvn", "error 2"},
};

const PsOperatorCase kTextCases[] = {
    {"3 (abc) cvs -5 10 string cvs 0 5 string cvs", "[(3) (-5) (0)]"},
    {"true 10 string cvs /abc 10 string cvs /add load 10 string cvs (xy) 10 string cvs",
     "[(true) (abc) (add) (xy)]"},
    {"[1] 20 string cvs 1 dict 20 string cvs", "[(--nostringval--) (--nostringval--)]"},
    // The result is the written start of the string, which it shares.
    {"5 string dup 42 exch cvs pop", "[(42\\000\\000\\000)]"},
    // Kept: reals are written with six decimals.
    {"1.5 10 string cvs", "[(1.500000)]", "[(1.5)]"},
    // A string too short for the text is out of range and is not written past.
    {"true 2 string cvs", "error 6"},
    {"1e30 10 string cvs", "error 6", "[(1e+30)]"},
    {"3 10 cvs", "error 2"},
    {"255 16 10 string cvrs 255 8 10 string cvrs 255 2 10 string cvrs 35 36 5 string cvrs",
     "[(FF) (377) (11111111) (Z)]"},
    {"255.7 16 10 string cvrs -255 10 10 string cvrs", "[(FF) (-255)]"},
    // Negative numbers give their 32-bit two's complement; the reference's integers are 64-bit.
    {"-1 16 20 string cvrs", "[(FFFFFFFF)]", "[(FFFFFFFFFFFFFFFF)]"},
    {"255.5 10 10 string cvrs", "[(255.500000)]", "[(255.5)]"},
    {"255 1 10 string cvrs", "error 6"},
    {"255 37 10 string cvrs", "error 6"},
    {"1000 16 2 string cvrs", "error 6"},
    {"255 (a) 10 string cvrs", "error 2"},
};

}  // namespace

TEST(PsTypeOperators, AttributesGiveTheirTableStacks) { ExpectPsTable(kAttributeCases); }
TEST(PsTypeOperators, AttributesMatchGhostscript) { ExpectPsTableMatchesGhostscript(kAttributeCases); }
TEST(PsTypeOperators, ConversionsGiveTheirTableStacks) { ExpectPsTable(kConversionCases); }
TEST(PsTypeOperators, ConversionsMatchGhostscript) { ExpectPsTableMatchesGhostscript(kConversionCases); }
TEST(PsTypeOperators, TextGivesItsTableStacks) { ExpectPsTable(kTextCases); }
TEST(PsTypeOperators, TextMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kTextCases); }

TEST(PsTypeOperators, TextOfHugeRealsIsWhole) {
  // Six decimals of a real near the double limit run to more than 300 characters.
  auto* real = new CDW_PostscriptVM_Object_Real(-1.7e308);
  const std::string text = ps_type::TextOf(real);
  real->Release();
  EXPECT_EQ(text.size(), 317u);
  EXPECT_EQ(text.substr(text.size() - 7), ".000000");
  EXPECT_EQ(ps_type::DigitsInRadix(-1, 2), std::string(32, '1'));
  EXPECT_EQ(ps_type::DigitsInRadix(0, 16), "0");
}

// Dictionary operators and the dictionary stack.
#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

const PsOperatorCase kDictionaryCases[] = {
    {"5 dict begin /x 1 def currentdict end /x get", "[1]"},
    {"5 dict begin /x 1 def x end", "[1]"},
    {"/x 1 def 5 dict begin /x 2 def x end x", "[2 1]"},
    {"1 dict begin /a 1 def /b 2 def /c 3 def currentdict length end", "[3]"},
    {"5 dict begin end end end end end end", "error 3"},
    {"end end end end end", "error 3"},
    {"5 begin", "error 2"},
    {"begin", "error 3"},
    {"1.5 dict", "error 2"},
    {"-1 dict", "error 6"},
    {"2147483647 dict", "error 6"},
    {"dict", "error 3"},
    {"0 dict length", "[0]"},
    {"1 dict maxlength 0 ge", "[true]"},
    {"5 maxlength", "error 2"},
    // Keys: numbers by value, strings as names.
    {"1 (one) def 1.0 load", "[(one)]"},
    {"3 (v) def 4 (w) def 3 load 4 load", "[(v) (w)]"},
    {"(key) 1 def key", "[1]"},
    {"/k 2 def (k) load", "[2]"},
    {"<< 1 (a) >> 1.0 known", "[true]"},
    {"<< 5 (a) 7 (b) >> length", "[2]"},
    {"<< (k) 1 >> /k known", "[true]"},
    // Names that begin with a zero byte stay apart from the number keys spelt with one.
    {"(\\000#1) cvn (s) def 1 (n) def 1 load (\\000#1) cvn load", "[(n) (s)]"},
    {"(\\000a) cvn 5 def currentdict (\\000a) cvn known (\\000a) cvn where exch pop", "[true true]"},
    {"(\\000a) cvn 5 def currentdict (\\000a) get currentdict /a known", "[5 false]"},
    {"null 1 def", "error 2"},
    // Inside a procedure, with names and other keys, and too few operands.
    {"{/a 1 def /a 2.5 def a /b (s) def b /a load} exec", "[2.5 (s) 2.5]"},
    {"{5 /v def 5 load} exec", "[/v]"},
    {"{/n [1 2] cvx def n} exec", "[1 2]"},
    // Kept: a failing step ends only the exec that runs it.
    {"{/a def} exec", "[]", "error 3"},
    {"1 def", "error 3"},
    {"<< /a << /b << /c 3 >> >> >> /a get /b get /c get", "[3]"},
    {"<< /a [ 1 2 ] >> /a get", "[[1 2]]"},
    {"<< /a 1 /b >>", "error 6", "error 6"},
    {"userdict /a 1 put userdict /a known", "[true]"},
    {"userdict /a 1 put userdict /a undef userdict /a known", "[false]"},
    {"<< 1 (a) >> dup 1.0 undef length", "[0]"},
    {"userdict /nosuch undef", "[]"},
    {"5 /a undef", "error 2"},
    {"/a undef", "error 3"},
    {"5 /a known", "error 2"},
    {"/nosuchname load", "error 7"},
    {"load", "error 3"},
    {"/x 5 def /x load", "[5]"},
    {"/dup load", "[--dup--]"},
    {"/nosuchname where", "[false]"},
    {"/x 1 def /x where exch currentdict eq", "[true true]"},
    {"/dup where exch systemdict eq", "[true true]"},
    {"where", "error 3"},
    {"/x 1 def /x 2 store x", "[2]"},
    {"/x 1 def 5 dict begin /x 2 store end x", "[2]"},
    {"5 dict begin /yy 3 store end userdict /yy known", "[false]"},
    {"5 dict begin /yy 3 store currentdict /yy known end", "[true]"},
    {"1 (a) store 1.0 load", "[(a)]"},
    {"store", "error 3"},
    {"countdictstack 10 array dictstack length eq", "[true]"},
    {"10 array dictstack 0 get systemdict eq", "[true]"},
    {"2 array dictstack", "error 6"},
    {"5 dictstack", "error 2"},
    {"systemdict /dup known", "[true]"},
    {"userdict /dup known", "[false]"},
    {"systemdict userdict eq", "[false]"},
    {"globaldict shareddict eq", "[true]"},
    {"GlobalFontDirectory SharedFontDirectory eq", "[true]"},
    {"errordict pop $error pop", "[]"},
    {"<< >> setuserparams", "[]"},
    {"<< >> setpagedevice", "[]"},
    {"5 setuserparams", "error 2"},
    {"5 setpagedevice", "error 2"},
    {"setpagedevice", "error 3"},
    {"currentpagedevice pop currentsystemparams pop", "[]"},
    // Kept: the Illustrator dictionary stands above userdict, so that it is searched first.
    {"currentdict userdict eq", "[false]", "[true]"},
    // Kept: statusdict is systemdict, internaldict takes any operand, and begin runs a
    // procedure that leaves the dictionary it wants.
    {"statusdict systemdict eq", "[true]", "[false]"},
    {"0 internaldict pop", "[]", "error /invalidaccess"},
    {"{ 1 dict } begin /z 1 def currentdict /z known end", "[true]", "error 2"},
};

// A def without begin lands in the dictionary that is on top at the start, which is not userdict
// here. Rows that test userdict therefore put into it by name, and a new row that used def and
// then asked userdict for the key would get false.
TEST(PsDictionaryOperators, GiveTheirTableStacks) { ExpectPsTable(kDictionaryCases); }

// Where a row has a third text, that is the answer expected from Ghostscript, as with statusdict
// systemdict eq, true here and false there. A row with two texts claims that both agree, so
// changing its second text changes what is expected of Ghostscript too.
TEST(PsDictionaryOperators, TableMatchesGhostscript) { ExpectPsTableMatchesGhostscript(kDictionaryCases); }

}  // namespace

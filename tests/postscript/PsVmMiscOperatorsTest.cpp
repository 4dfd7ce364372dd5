#include <gtest/gtest.h>

#include "tests/postscript/PsOperatorTable.h"

namespace {

const PsOperatorCase kVmMiscCases[] = {
    {"null version type usertime type", "[null stringtype integertype]"},
    {"1 restore", "error 2"},
    {"restore", "error 3"},
    {"1 bind", "error 2"},
    {"bind", "error 3"},
    {"true setglobal currentglobal false setglobal currentglobal", "[true false]"},
    {"1 setglobal", "error 2"},
    // Kept: save and restore bracket only the graphics state, and any save restores one level.
    {"save /x 1 def restore x", "[1]", "error 7"},
    {"save save exch restore restore 5", "[5]", "error /invalidrestore"},
    // Kept: bind records nothing a program can see.
    {"{ moveto } bind", "[{moveto}]", "[{--moveto--}]"},
    {"/p { 1 } bind def /p load", "[{1}]"},
    // Fixed values of this interpreter.
    {"version", "[(1.0)]", "[(3010)]"},
    {"vmstatus usertime", "[0 0 1 0]", "error /vmstatus"},
    {"annotatepage 1", "[1]", "error 7"},
};

}  // namespace

TEST(PsVmMiscOperators, GiveTheirTableStacks) { ExpectPsTable(kVmMiscCases); }

TEST(PsVmMiscOperators, MatchGhostscript) {
  // vmstatus and usertime report the reference's own memory and clock.
  std::vector<PsOperatorCase> rows;
  for (const PsOperatorCase& row : kVmMiscCases)
    if (std::string(row.program).find("vmstatus") == std::string::npos) rows.push_back(row);
  ExpectPsTableMatchesGhostscript(rows);
}

TEST(PsVmMiscOperators, SaveAndRestoreBracketTheGraphicsState) {
  const PsOperatorCase rows[] = {
      {"save 5 setlinewidth currentlinewidth exch restore currentlinewidth", "[5.0 1.0]", nullptr,
       "currentlinewidth"},
      {"4 setlinewidth save 5 setlinewidth restore currentlinewidth", "[4.0]", nullptr, "currentlinewidth"},
      {"save save 3 setlinewidth exch restore currentlinewidth exch restore currentlinewidth", "[1.0 1.0]",
       nullptr, "currentlinewidth"},
      // A restore without a save leaves the graphics state as it is.
      {"2 setlinewidth save restore save restore currentlinewidth", "[2.0]", nullptr, "currentlinewidth"},
  };
  ExpectPsTable(rows);
}

/*
 * Feeds text to the scanner through in-memory files and compares the tokens that come back,
 * written out as text, with what is expected. ScannerTokens does the work for most tests: it
 * attaches a file to a context's scanner, reads until no token comes, and releases each token.
 * Tests that need state around the scan, such as dictionaries, the running flag or the error code,
 * pass in a context of their own. The tests for the header, raw bytes and decimals drive the
 * scanner by hand, because they mix token reads with other calls or check each value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"
#include "postscript/CDW_PostscriptVM_Scanner.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// Every token of the text, described, up to the first none.
std::string ScannerTokens(CDW_PostscriptVM_Context& context, const std::string& text) {
  // The file lives only as long as this call while the context may live on, so the scanner is
  // detached before returning; otherwise it would keep a closed file.
  PsTextFile file(text);
  context.scanner.Attach(file.get());
  std::string out;
  // A null token ends the loop both at the end of the text and where the scanner gives up, which
  // is why broken input such as an unclosed string gives an empty result.
  while (CDW_PostscriptVM_Object* token = context.scanner.ReadToken()) {
    out += (out.empty() ? "" : " | ") + DescribePs(token);
    token->Release();
  }
  context.scanner.Attach(nullptr);
  return out;
}

std::string ScannerTokens(const std::string& text) {
  CDW_PostscriptVM_Context context;
  return ScannerTokens(context, text);
}

// An operator without behavior of its own, enough to register under a name and be found by the
// scanner.
class ScannerMoveTo : public CDW_PostscriptVM_OperatorClass<ScannerMoveTo> {};

}  // namespace

TEST(PsScanner, Tokens) {
  struct Case {
    const char* input;
    const char* tokens;
  };
  // Integers outside 32 bits turn into reals: 2147483647 stays an int, 2147483648 does not. Text
  // that only resembles a number, such as 1e or 37#1, becomes a name. A malformed hex string or a
  // stray closing brace is skipped and scanning goes on, while a lone > or an unclosed string ends
  // the scan. Strings keep their backslashes at this stage, but line ends inside them become a
  // single \n.
  const Case cases[] = {
      {"16#1F 1.5e2 2#102 -7 +5", "int 31 | real 150 | name 2#102 | int -7 | int 5"},
      {"2147483647 2147483648 -2147483649 16#FFFFFFFF",
       "int 2147483647 | real 2147483648 | real -2147483649 | real 4294967295"},
      {"99999999999999999999999", "real 9.9999999999999992e+22"},
      // Either side of nine digits, signed, with leading zeros.
      {"999999999 -999999999 1000000000 -0 +0 007 -0000000012 0000000000123",
       "int 999999999 | int -999999999 | int 1000000000 | int 0 | int 0 | int 7 | int -12 | int 123"},
      {".5 -.5 5. 1e 1e999 inf nan 0x10 - 1E-2",
       "real 0.5 | real -0.5 | real 5 | name 1e | name 1e999 | name inf | name nan | name 0x10 | name - | "
       "real 0.01"},
      {"37#1 1#1 -16#F 16# 16#G", "name 37#1 | name 1#1 | name -16#F | name 16# | name 16#G"},
      {"(a(b)c) (a\\)b) (a\\\\)x", "string a(b)c | string a\\)b | string a\\\\ | name x"},
      {"(a\r\nb) (c\rd)", "string a\nb | string c\nd"},
      {"<48 65> <4G>", "hex 4865"},
      {"<~87cURD]i,\"Ebo80~> 1", "string 87cURD]i,\"Ebo80 | int 1"},
      {"<~ab\ncd~>x", "string abcd | name x"},
      {"<~never ends\n1 2 3", ""},
      {"abc>> [1 2]", "name abc | mark >> | mark [ | int 1 | int 2 | mark ]"},
      {"/Foo / Bar /(str) {1 {2} x}",
       "/name Foo | /name Bar | /name str | proc {int 1, proc {int 2}, name x}"},
      {"} 1 }} 2", "int 1 | int 2"},
      {"{1 <4G> 2}", "proc {int 1, int 2}"},
      {"a%comment\nb", "name a | comment comment | name b"},
      {"> 1", ""},
      {"(never closed", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScannerTokens(c.input), c.tokens) << c.input;
}

TEST(PsScanner, ImmediateNames) {
  CDW_PostscriptVM_Context context;
  context.dictStack.CreateStandardDicts(context);
  // The operator has to be registered before the scan, because names with two slashes are looked
  // up while they are read. //mo reaches moveto by its shortened name, //languagelevel gives the
  // stored value, and names not found stay executable names.
  context.dictStack.systemdict->Register("moveto", new ScannerMoveTo());
  EXPECT_EQ(ScannerTokens(context, "//moveto //mo //DeviceRGB //undefined //languagelevel"),
            "operator moveto | operator moveto | name DeviceRGB | name undefined | int 2");
  context.dictStack.Clear();
}

TEST(PsScanner, Comments) {
  struct Case {
    const char* input;
    const char* tokens;
  };
  // The number after dsc is the kind, with 1 for a structured comment that has no kind of its own.
  // Keywords must match whole, so %%EOFX gets 1 and not the 17 of %%EOF, though trailing dashes
  // after an %AI keyword are accepted. Arguments need a space after the keyword: %%Page:1 has
  // none. Without version digits, as in %AIx_Note, the line is an ordinary comment. A client
  // injection block is swallowed up to its end line, or to the end of the file if that line never
  // comes.
  const Case cases[] = {
      {"%%BoundingBox: 0 0 100.5 200\n", "dsc 1 %%BoundingBox: [int 0, int 0, real 100.5, int 200]"},
      {"%%Page: 1 2\n", "dsc 9 %%Page: [int 1, int 2]"},
      {"%%Page:1\n", "dsc 9 %%Page:1 []"},
      {"%%BeginResource: procset x\n", "dsc 5 %%BeginResource: [name procset, name x]"},
      {"%%EndComments\n%%EOF\n", "dsc 2 %%EndComments [] | dsc 17 %%EOF []"},
      {"%%Trailer\n%%PageTrailer\n%%EOFX\n%%AB\n",
       "dsc 13 %%Trailer [] | dsc 10 %%PageTrailer [] | dsc 1 %%EOFX [] | dsc 1 %%AB []"},
      {"%AI5_BeginLayer\n", "dsc 19 %AI5_BeginLayer []"},
      {"%AI5_Foo 1\n", "dsc 1 %AI5_Foo [int 1]"},
      {"%AI3_Begin_NonPrinting\n%AI3_End_NonPrinting--\n",
       "dsc 25 %AI3_Begin_NonPrinting [] | dsc 26 %AI3_End_NonPrinting-- []"},
      {"%AI9_EndLayer--\n%AI\n%AIx_Note\n", "dsc 20 %AI9_EndLayer-- [] | comment AI | comment AIx_Note"},
      {"%%Copyright: (c) 2020 Someone\n1", "dsc 1 %%Copyright: [string (c) 2020 Someone\n] | int 1"},
      // A comment's arguments end with its line, whatever is left open there.
      {"%%Title: (draft\n1 2\n", "dsc 1 %%Title: [] | int 1 | int 2"},
      {"%%Title: {a\nb}\n", "dsc 1 %%Title: [] | name b"},
      {"%ADOBeginClientInjection: x\n1 2\n3\n%ADOEndClientInjection: x\n4",
       "comment ADOBeginClientInjection: x | int 4"},
      {"%ADOBeginClientInjection: x\n1 2\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScannerTokens(c.input), c.tokens) << c.input;

  // Both output pointers may be null when only the kind is wanted.
  EXPECT_EQ(CDW_PostscriptVM_Object_CommentStructured::Classify("%%BeginProlog", nullptr, nullptr),
            kPsCommentBeginProlog);
  std::int32_t version = 0;
  std::string tag;
  // The digits after %AI give the version and the text after the underscore gives the tag, so
  // %AI11_EndPalette splits into 11 and EndPalette.
  EXPECT_EQ(CDW_PostscriptVM_Object_CommentStructured::Classify("%AI11_EndPalette", &version, &tag),
            kPsCommentEndPalette);
  EXPECT_EQ(version, 11);
  EXPECT_EQ(tag, "EndPalette");
}

TEST(PsScanner, EndOfFileCommentStopsTheRun) {
  CDW_PostscriptVM_Context context;
  // Set by hand, since no run is started here and the scan itself has to clear it. The comment
  // does so even inside a procedure, which is still read to its closing brace and returned.
  context.running = true;
  EXPECT_EQ(ScannerTokens(context, "{ 1 %%EOF\n 2 }"), "proc {int 1, dsc 17 %%EOF [], int 2}");
  EXPECT_FALSE(context.running);
}

TEST(PsScanner, HostileInputEndsTheScan) {
  const std::string deepProcs(100000, '{');
  const std::string deepNames(100000, '/');
  // Each input nests one construct very deeply: procedures, immediate names, and comments within
  // comment arguments. Coming back at all is the main result; the error code may be none or the
  // range error.
  for (const std::string& input : {deepProcs, deepNames, std::string("%%A ") + std::string(20000, '%')}) {
    CDW_PostscriptVM_Context context;
    ScannerTokens(context, input);
    EXPECT_TRUE(context.errorCode == 0 || context.errorCode == kPsErrorRange) << input.substr(0, 8);
  }
  CDW_PostscriptVM_Context context;
  // For open braces the outcome is pinned down: no partial procedure comes back, and the range
  // error is set.
  EXPECT_EQ(ScannerTokens(context, deepProcs), "");
  EXPECT_EQ(context.errorCode, kPsErrorRange);
}

TEST(PsScanner, Header) {
  struct Case {
    std::string input;
    bool found;
    const char* next;
  };
  // The length is passed explicitly because the literal contains zero bytes, which would otherwise
  // cut the string short. With the filler, 30 bytes stand before the header text.
  const std::string binary = std::string("\xC5\xD0\xD3\xC6\x1E\0\0\0", 8) + std::string(22, 'x');
  // The header is accepted after leading binary bytes or with a doubled percent sign, and at the
  // very end of the file without a line end. A bare %!PS is not enough, and a header on the second
  // line after another format's first line does not count.
  const Case cases[] = {
      {binary + "%!PS-Adobe-3.0 EPSF-3.0\r\n1", true, "int 1"},
      {"%!PS\n1", false, ""},
      {"%%!PS-Adobe-2.0\n2", true, "int 2"},
      {"%PDF-1.4\n%!PS-Adobe-3.0\n1", false, ""},
      {"%!PS-Adob", false, ""},
      {"%!PS-Adobe", true, ""},
  };
  for (const Case& c : cases) {
    CDW_PostscriptVM_Context context;
    PsTextFile file(c.input);
    context.scanner.Attach(file.get());
    EXPECT_EQ(context.scanner.CheckHeader(), c.found) << c.input;
    if (!c.found) continue;
    // Token reading has to resume after the header line, so the first case gives int 1 and nothing
    // of the header's own text.
    context.scanner.DropBuffered();
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    // A missing token is compared as an empty string here, not as the "none" that DescribePs would
    // give.
    EXPECT_EQ(token != nullptr ? DescribePs(token) : std::string(), c.next) << c.input;
    if (token != nullptr) token->Release();
  }
}

TEST(PsScanner, RawBytesFollowTheFile) {
  CDW_PostscriptVM_Context context;
  // The single space after image belongs to the token, so raw reading starts at the 1. The nine
  // bytes that follow must arrive unchanged, with \r\n kept as two bytes, unlike inside a string
  // token.
  PsTextFile file("image 12\r\n\r\n34\nx");
  context.scanner.Attach(file.get());
  CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
  EXPECT_EQ(DescribePs(token), "name image");
  token->Release();
  std::string raw;
  for (int i = 0; i < 9; ++i) raw.push_back(static_cast<char>(context.scanner.ReadRawByte()));
  EXPECT_EQ(raw, "12\r\n\r\n34\n");
  token = context.scanner.ReadToken();
  EXPECT_EQ(DescribePs(token), "name x");
  token->Release();
  EXPECT_EQ(context.scanner.ReadRawByte(), -1);
  context.scanner.Attach(nullptr);
}

TEST(PsScanner, DecimalsReadAsTheirNearestDouble) {
  // Short and long decimals, including ones no double holds exactly, near every digit count.
  std::vector<std::string> numbers = {"0.1", "-0.3", "+12.345", "123456789012.345", "0.000000000000001",
                                      "9999999999999.99", "999999999999999.9", "1234567890123456.7",
                                      "3.", ".7", "-.25", "0.30000000000000004", "1.000000000000001"};
  // A fixed seed makes the sequence the same on each run, so a failing number can be reproduced.
  std::uint64_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const int digits = 1 + static_cast<int>((state >> 33) % 17);
    // The point may stand before the first digit, between two digits or after the last, so it
    // ranges from 0 to digits inclusive. The loop writes it before digit d, and the last position
    // is added after the loop. With a point in each number, the scanner must return reals, even
    // for 3. with nothing behind it.
    const int point = static_cast<int>((state >> 40) % (digits + 1));
    std::string number = (state >> 60) % 2 != 0 ? "-" : "";
    std::uint64_t bits = state;
    for (int d = 0; d < digits; ++d) {
      if (d == point) number += '.';
      number += static_cast<char>('0' + bits % 10);
      bits = bits / 10 + (state >> 20);
    }
    if (point == digits) number += '.';
    numbers.push_back(number);
  }
  std::string text;
  for (const std::string& number : numbers) text += number + "\n";
  CDW_PostscriptVM_Context context;
  PsTextFile file(text);
  context.scanner.Attach(file.get());
  for (const std::string& number : numbers) {
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    ASSERT_NE(token, nullptr) << number;
    // from_chars does not accept a leading plus sign, so it is cut off before the expected value
    // is computed.
    const std::string_view digits = number[0] == '+' ? std::string_view(number).substr(1) : number;
    double expected = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    EXPECT_EQ(token->type, kPsTypeReal) << number;
    const double value = token->RealValue();
    // The bytes are compared instead of the values, so that -0.0 and 0.0 count as different and a
    // difference in the last bit is not missed.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << number << " read as " << value;
    token->Release();
  }
  context.scanner.Attach(nullptr);
}

TEST(PsScanner, LongLinesAndLineEndsAcrossReads) {
  // Lines and line ends that straddle the blocks the file is read in.
  const std::string longString(200000, 'a');
  std::string text = "(" + longString + ") 1";
  // Pads the text to one byte short of a multiple of 65536, which puts \r last in one block of
  // that size and \n first in the next. Here 200004 bytes grow to 262143, and \r takes the final
  // byte of the fourth block. The pair must still count as one line end.
  text += std::string(65535 - text.size() % 65536, ' ') + "\r\n2\r";
  text += std::string(70000, ' ') + "x\ry";
  EXPECT_EQ(ScannerTokens(text), "string " + longString + " | int 1 | int 2 | name x | name y");
}

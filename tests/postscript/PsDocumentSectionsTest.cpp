/*
 * Runs small PostScript documents built around section comments and checks which of their
 * instructions still take effect. Most cases pass through one helper, which puts a header before
 * the body, runs it in a fresh context and hands back the result, the error code and the remaining
 * operands as text for a table to compare. Another test starts a context by hand and gives comment
 * tokens straight to the section handler, because what it checks is the dictionary stack and not
 * the operands.
 */
#include <gtest/gtest.h>

#include <string>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_DocumentSections.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// What one run leaves behind. The code starts at -1, which no case expects, so a code that was
// never stored cannot match by accident.
struct SectionsRun {
  bool result = false;
  std::int32_t code = -1;
  std::string stack;
};

// The context is local to the call, so neither operands nor an error code can pass from one case
// to the next.
SectionsRun SectionsRunText(const std::string& body) {
  PsTextFile file("%!PS-Adobe-3.0\n%%EndComments\n" + body);
  CDW_PostscriptVM_Context context;
  SectionsRun run;
  run.result = context.Run(file.get());
  run.code = context.errorCode;
  // Index 0 is the oldest operand: pushing 1 and then 2 gives "int 1 | int 2", and an empty stack
  // gives an empty string.
  for (std::int32_t i = 0; i < context.operandStack.Count(); ++i)
    run.stack += (i ? " | " : "") + DescribePs(context.operandStack.At(i));
  return run;
}

}  // namespace

TEST(PsDocumentSections, SectionsRunRecoverAndSkip) {
  // "]" without "[" is an instruction that fails with code 2.
  struct Case {
    const char* what;
    const char* body;
    bool result;
    std::int32_t code;
    const char* stack;
  };
  // Setup and page differ in what a failure costs. In "1 ] 2 3 %%EndSetup 4" the bracket fails,
  // the 1 is dropped, 2 and 3 are passed over, and the run goes on after the end comment with code
  // 0 and only 4 on the stack. The same failure directly in a page ends the run with code 2.
  const Case cases[] = {
      {"a prolog runs to its end", "%%BeginProlog\n1\n%%EndProlog\n2\n%%EOF\n", true, 0, "int 1 | int 2"},
      {"%%EOF inside a prolog ends the run", "%%BeginProlog\n1\n%%EOF\n2\n", true, 0, "int 1"},
      {"a failing setup recovers after %%EndSetup", "%%BeginSetup\n1 ] 2\n3\n%%EndSetup\n4\n%%EOF\n", true, 0,
       "int 4"},
      {"recovery clears the code for later steps",
       "%%BeginSetup\n] \n%%EndSetup\n%%BeginProlog\n5\n%%EndProlog\n%%EOF\n", true, 0, "int 5"},
      {"recovery also stops at %%EndPageSetup", "%%BeginResource: procset x\n]\n6\n%%EndPageSetup\n7\n%%EOF\n",
       true, 0, "int 7"},
      {"a failing page ends the run", "%%Page: 1 1\n1 ] 2\n%%PageTrailer\n%%EOF\n", false, 2, ""},
      {"a page holds a recovering page setup",
       "%%Page: 1 1\n%%BeginPageSetup\n]\n5\n%%EndPageSetup\n6\n%%PageTrailer\n%%EOF\n", true, 0, "int 6"},
      {"a failing layer ends the run", "%AI5_BeginLayer\n8 ]\n%AI5_EndLayer--\n%%EOF\n", false, 2, ""},
      {"a layer runs to its end", "%AI5_BeginLayer\n8\n%AI5_EndLayer--\n9\n%%EOF\n", true, 0, "int 8 | int 9"},
      {"a raster block is never executed", "%AI5_BeginRaster\n] ] 1\n%AI5_EndRaster\n7\n%%EOF\n", true, 0,
       "int 7"},
      {"a non-printing block is skipped", "%AI5_Begin_NonPrinting\n]\n%AI5_End_NonPrinting--\n7\n%%EOF\n", true, 0,
       "int 7"},
      {"a palette is skipped", "%AI5_BeginPalette\n] 3\n%AI5_EndPalette\n7\n%%EOF\n", true, 0, "int 7"},
      {"%%EOF inside a skipped block ends the run", "%AI5_BeginRaster\n1\n%%EOF\n2\n", true, 0, ""},
      {"%%Trailer ends the run", "1\n%%Trailer\n2\n", true, 0, "int 1"},
      {"other comments change nothing", "%%Title: x\n%AI5_Note: y\n1\n%%EOF\n", true, 0, "int 1"},
      // An unfinished document is an error wherever the input ends.
      {"a page without its trailer", "%%Page: 1 1\n1 2\n", false, 3, "int 1 | int 2"},
      {"a raster block without its end", "%AI5_BeginRaster\n1 2\n", false, 3, ""},
      {"a setup that fails and never ends keeps its code", "%%BeginSetup\n]\n1\n", false, 2, ""},
  };
  for (const Case& c : cases) {
    const SectionsRun run = SectionsRunText(c.body);
    EXPECT_EQ(run.result, c.result) << c.what;
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.stack, c.stack) << c.what;
  }
}

TEST(PsDocumentSections, IncludedProcsetPushesANamedDictionary) {
  PsTextFile file("%!PS-Adobe-3.0\n%%EndComments\n%%IncludeResource: procset Adobe_level2 1.0 0\n"
                  "%%IncludeResource: font Times\n%%IncludeResource: procset\n");
  CDW_PostscriptVM_Context context;
  ASSERT_TRUE(context.Start(file.get()));
  // Counted after Start, so the test does not depend on how many dictionaries a started context
  // already holds.
  const std::int32_t before = context.dictStack.Count();
  // The scanner hands comments out as tokens, which lets the test drive the handler without
  // running the document.
  CDW_PostscriptVM_Object* comment = context.scanner.ReadToken();
  ASSERT_TRUE(TDW_PostscriptVM_DocumentSections::HandleComment(context, comment));
  ASSERT_EQ(context.dictStack.Count(), before + 1);
  EXPECT_EQ(context.dictStack.Peek(0)->text, "Adobe_level2");
  EXPECT_EQ(context.dictStack.Peek(0)->Length(), 0);
  // The second and third comments are read in file order; both must succeed and still leave the
  // stack as it was.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(TDW_PostscriptVM_DocumentSections::HandleComment(context, context.scanner.ReadToken()));
    EXPECT_EQ(context.dictStack.Count(), before + 1) << "a font or a procset without a name pushes nothing";
  }
}

TEST(PsDocumentSections, EndlesslyNestedSectionsEndWithAnError) {
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "%%BeginProlog\n";
  const SectionsRun run = SectionsRunText(body + "%%EOF\n");
  // Only failure with some nonzero code is required, so the nesting bound may change without
  // touching this test.
  EXPECT_FALSE(run.result);
  EXPECT_NE(run.code, 0);
}

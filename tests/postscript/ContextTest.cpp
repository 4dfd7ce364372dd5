/*
 * Runs small PostScript texts through the interpreter context and compares the result flag, the
 * error code and the operand stack written out as text. Most texts go through ContextRunText,
 * which starts a fresh context, adds the test operators and optional procedures or limits, and
 * then continues the run. The operators reach situations that plain text cannot easily produce,
 * such as failing without a code or changing a procedure while it runs. The later tests set limits
 * on steps, stack and memory and check where the run stops.
 */
#include <gtest/gtest.h>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// Lists the values from the bottom of the stack to the top, so "1 2" gives "int 1 | int 2", the
// order in which the text pushed them.
std::string ContextStack(const CDW_PostscriptVM_Context& context) {
  std::string text;
  for (std::int32_t i = 0; i < context.operandStack.Count(); ++i)
    text += (i ? " | " : "") + DescribePs(context.operandStack.At(i));
  return text;
}

// Test operators, registered in systemdict between Start and Continue.
class ContextQuit : public CDW_PostscriptVM_OperatorClass<ContextQuit> {
 public:
  // Quitting travels the same way as an error, through Fail, but the run still counts as
  // successful: "1 quit 2" gives true with kPsErrorQuit, and the 2 is never pushed.
  bool Execute(CDW_PostscriptVM_Context& context) override { return Fail(context, kPsErrorQuit); }
};

class ContextPop : public CDW_PostscriptVM_OperatorClass<ContextPop> {
 public:
  // Pop hands the stack's reference to the caller, so the operator has to release it. An empty
  // stack gives null, which becomes kPsErrorMissing.
  bool Execute(CDW_PostscriptVM_Context& context) override {
    CDW_PostscriptVM_Object* top = context.operandStack.Pop();
    if (top == nullptr) return Fail(context, kPsErrorMissing);
    top->Release();
    return true;
  }
};

class ContextGiveUp : public CDW_PostscriptVM_OperatorClass<ContextGiveUp> {
 public:
  // Stops the run without setting a code. The expected outcome is true with code 0, and the rest
  // of the text stays unread.
  bool Execute(CDW_PostscriptVM_Context&) override { return false; }
};

class ContextMoveTo : public CDW_PostscriptVM_OperatorClass<ContextMoveTo> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override {
    // Leaves a literal name as a trace, so a test can see that this operator ran when the text
    // only said "mo".
    context.operandStack.Push(new CDW_PostscriptVM_Object_Name("moved", false));
    return true;
  }
};

// proc loop: runs the procedure until the run's budget ends it.
class ContextLoop : public CDW_PostscriptVM_OperatorClass<ContextLoop> {
 public:
  // CountStep is asked before each pass, so even an empty body uses up the budget and the loop
  // ends. The popped reference keeps the procedure alive until the loop is done.
  bool Execute(CDW_PostscriptVM_Context& context) override {
    CDW_PostscriptVM_Object* proc = context.operandStack.Pop();
    if (proc == nullptr) return Fail(context, kPsErrorMissing);
    while (context.CountStep()) proc->Execute(context);
    proc->Release();
    return false;
  }
};

// Adds one to the integer on top, in place as operators may: only when nothing else holds it,
// otherwise into a copy.
class ContextBump : public CDW_PostscriptVM_OperatorClass<ContextBump> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override {
    CDW_PostscriptVM_Object* top = context.operandStack.Pop();
    if (top == nullptr) return Fail(context, kPsErrorMissing);
    // A number written in a procedure is also held by that procedure. Changing it in place would
    // alter the procedure, and its next run would start from the changed value. Share gives a
    // separate copy of such a simple value, and the popped reference to the original is then
    // returned.
    if (top->references > 1) {
      CDW_PostscriptVM_Object* copy = top->Share();
      top->Release();
      top = copy;
    }
    top->SetIntValue(top->IntValue() + 1);
    context.operandStack.Push(top);
    return true;
  }
};

// Stores the array on top into its own first element.
class ContextSelfRef : public CDW_PostscriptVM_OperatorClass<ContextSelfRef> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override {
    CDW_PostscriptVM_Object* top = context.operandStack.Pop();
    if (top == nullptr || top->type != kPsTypeArray) return Fail(context, kPsErrorType);
    // SetElement takes over the reference it is given, hence the Retain. After the Release below,
    // the array is held by its own element alone, a cycle that reference counting cannot free.
    static_cast<CDW_PostscriptVM_Object_Array*>(top)->SetElement(0, top->Retain());
    top->Release();
    return true;
  }
};

// Replaces userdict's qq while qq runs.
class ContextRedefine : public CDW_PostscriptVM_OperatorClass<ContextRedefine> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override {
    // Put drops userdict's reference to the procedure that is running at this moment. The run must
    // hold its own, or the elements after redefine would be read from freed storage.
    context.dictStack.userdict->Put("qq", new CDW_PostscriptVM_Object_Null());
    return true;
  }
};

// The flag and the code are kept apart because they do not follow from one another: quit gives
// true with a nonzero code, and a missing header gives false with code 0.
struct ContextRun {
  bool result;
  std::int32_t code;
  std::string stack;
};

// Runs the text with the test operators in systemdict and, optionally, procedures in userdict.
ContextRun ContextRunText(const std::string& text, void (*prepare)(CDW_PostscriptVM_Context&) = nullptr) {
  // The prepare function runs last before Continue, when the dictionaries exist and the body has
  // not been executed, so limits it sets apply to the whole body. If Start refuses the text,
  // neither the operators nor prepare are used and the stack comes back empty.
  CDW_PostscriptVM_Context context;
  PsTextFile file(text);
  bool result = context.Start(file.get());
  if (result) {
    const TDW_PostscriptVM_OperatorEntry entries[] = {
        {"quit", MakePostscriptOperator<ContextQuit>},
        {"pop", MakePostscriptOperator<ContextPop>},
        {"giveup", MakePostscriptOperator<ContextGiveUp>},
        {"moveto", MakePostscriptOperator<ContextMoveTo>},
        {"loop", MakePostscriptOperator<ContextLoop>},
        {"bump", MakePostscriptOperator<ContextBump>},
        {"selfref", MakePostscriptOperator<ContextSelfRef>},
        {"redefine", MakePostscriptOperator<ContextRedefine>},
    };
    EXPECT_TRUE(RegisterPostscriptOperators(*context.dictStack.systemdict, entries));
    if (prepare != nullptr) prepare(context);
    result = context.Continue();
  }
  // The stack is turned into text here because the context and its values are gone once the
  // function returns.
  return {result, context.errorCode, ContextStack(context)};
}

// A procedure of the scanned text, stored in userdict.
void ContextDefine(CDW_PostscriptVM_Context& context, const char* name, const char* body) {
  // A procedure in braces is one token to the scanner, so a single ReadToken returns the whole
  // body. Put takes over that reference; nothing is released here.
  PsTextFile file(body);
  CDW_PostscriptVM_Scanner scanner(context);
  scanner.Attach(file.get());
  context.dictStack.userdict->Put(name, scanner.ReadToken());
}

std::string ContextRepeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

TEST(PsContext, RunResults) {
  struct Case {
    const char* text;
    bool result;
    std::int32_t code;
    const char* stack;
  };
  // Some outcomes are easy to miss. A text without %%EOF fails with kPsErrorMissing but keeps what
  // it pushed, while %%Trailer ends the run successfully before the 2. A "]" without its "[" uses
  // up the operands and gives a type error. The marker must open the file, so the PDF line in
  // front makes Start fail.
  const Case cases[] = {
      {"1 2 3\n%%EOF\n", false, 0, ""},  // no header marker
      {"%!PS-Adobe-3.0\n%%EndComments\n1 2\n", false, kPsErrorMissing, "int 1 | int 2"},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 (a) foo /b\n%%EOF\n", true, 0,
       "int 1 | string a | name foo | /name b"},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 2 ]\n%%EOF\n", false, kPsErrorType, ""},
      {"%!PS-Adobe-3.0\n%%EndComments\n[ 1 [ 2 ] ]\n%%EOF\n", true, 0, "array [int 1, array [int 2]]"},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 %%Trailer\n2\n", true, 0, "int 1"},
      {"%!PS-Adobe-3.0\n%%EndComments\n(never closed\n%%EOF\n", false, kPsErrorMissing, ""},
      {"%PDF-1.5\n%!PS-Adobe-3.0\n%%EOF\n", false, 0, ""},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 quit 2\n%%EOF\n", true, kPsErrorQuit, "int 1"},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 pop pop 2\n%%EOF\n", false, kPsErrorMissing, ""},
      {"%!PS-Adobe-3.0\n%%EndComments\n1 giveup 2\n%%EOF\n", true, 0, "int 1"},
      {"%!PS-Adobe-3.0\n%%EndComments\nmo\n%%EOF\n", true, 0, "/name moved"},
  };
  for (const Case& c : cases) {
    const ContextRun run = ContextRunText(c.text);
    EXPECT_EQ(run.result, c.result) << c.text;
    EXPECT_EQ(run.code, c.code) << c.text;
    EXPECT_EQ(run.stack, c.stack) << c.text;
  }
}

TEST(PsContext, DictionaryConstruction) {
  struct Case {
    const char* text;
    bool result;
    const char* stack;
  };
  // Keys are compared by value across types: 1 and 1.0 are one key, and so are (k) and /k, so five
  // pairs leave three entries. A key without a value fails, whereas a ">>" with no "<<" is passed
  // over.
  const Case cases[] = {
      {"<< /a 1 /b 2 >>", true, "dict 2"},
      {"<< /a << /b 1 >> /c 2 >> zz", true, "dict 2 | name zz"},
      {"<< 1 (one) 1.0 (uno) 2 (two) (k) 3 /k 4 >>", true, "dict 3"},
      {"<< /a >>", false, ""},
      {">> 1", true, "int 1"},
      {"<< >>", true, "dict 0"},
  };
  for (const Case& c : cases) {
    const ContextRun run =
        ContextRunText(std::string("%!PS-Adobe-3.0\n%%EndComments\n") + c.text + "\n%%EOF\n");
    EXPECT_EQ(run.result, c.result) << c.text;
    EXPECT_EQ(run.stack, c.stack) << c.text;
  }

  CDW_PostscriptVM_Context context;
  PsTextFile file("%!PS-Adobe-3.0\n%%EndComments\n<< /a << /b 1 >> /c 2 >>\n%%EOF\n");
  ASSERT_TRUE(context.Run(file.get()));
  ASSERT_EQ(context.operandStack.Count(), 1);
  // Peek leaves the reference with the stack, and Get leaves it with the dictionary, so nothing is
  // released here. The cast relies on the count check above and on the text leaving a dictionary.
  auto* outer = static_cast<CDW_PostscriptVM_Object_Dict*>(context.operandStack.Peek(0));
  EXPECT_EQ(DescribePs(outer->Get("a")), "dict 1");
  EXPECT_EQ(DescribePs(outer->Get("c")), "int 2");
  EXPECT_EQ(DescribePs(static_cast<CDW_PostscriptVM_Object_Dict*>(outer->Get("a"))->Get("b")), "int 1");
}

TEST(PsContext, HeaderComments) {
  CDW_PostscriptVM_Context context;
  PsTextFile file(
      "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 1 2 30.7 (x)\r\n%%HiResBoundingBox: 1.5 2 30.7 40\r\n"
      "%%EndComments\r\n%%EOF\r\n");
  EXPECT_TRUE(context.Run(file.get()));
  // The plain box holds integers: 30.7 is cut to 30, not rounded to 31, and "(x)", which is no
  // number, gives 0. The high-resolution box keeps its fractions.
  const std::int32_t box[4] = {1, 2, 30, 0};
  const double hiRes[4] = {1.5, 2, 30.7, 40};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(context.header.boundingBox[i], box[i]);
    EXPECT_DOUBLE_EQ(context.header.hiResBoundingBox[i], hiRes[i]);
  }
}

// In RunResults the bare "mo" reaches the moveto operator. Here userdict has its own mo, which
// must be found first, so the stack shows 5 and no moved name.
TEST(PsContext, UserDefinitionsWinOverAliases) {
  const ContextRun run =
      ContextRunText("%!PS-Adobe-3.0\n%%EndComments\nmo\n%%EOF\n",
                     [](CDW_PostscriptVM_Context& context) { ContextDefine(context, "mo", "{ 5 }"); });
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.stack, "int 5");
}

TEST(PsContext, ProceduresKeepTheirValues) {
  const ContextRun run = ContextRunText("%!PS-Adobe-3.0\n%%EndComments\npp pp qq 1\n%%EOF\n",
                                        [](CDW_PostscriptVM_Context& context) {
                                          // Both runs of pp must give 2. If bump changed the
                                          // procedure's own 1, the second run would begin with 2.
                                          ContextDefine(context, "pp", "{ 1 bump }");
                                          // The 7 after redefine must still be pushed, although
                                          // userdict's qq is null by then.
                                          ContextDefine(context, "qq", "{ redefine 7 }");
                                        });
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.stack, "int 2 | int 2 | int 7 | int 1");

  // The interpreter's own operators that change a value in place: arithmetic that reuses an
  // operand nobody else holds, and the access operators. A procedure run twice gives the same
  // values both times.
  const ContextRun changed = ContextRunText("%!PS-Adobe-3.0\n%%EndComments\nnn nn rr rr\n%%EOF\n",
                                            [](CDW_PostscriptVM_Context& context) {
                                              ContextDefine(context, "nn", "{ 1 2 add 1.5 2 mul 5 neg }");
                                              // Here readonly acts on the procedure's own 4; the
                                              // sum must be 5 in both runs.
                                              ContextDefine(context, "rr", "{ 4 readonly 1 add }");
                                            });
  EXPECT_TRUE(changed.result);
  EXPECT_EQ(changed.stack, "int 3 | real 3 | int -5 | int 3 | real 3 | int -5 | int 5 | int 5");
}

TEST(PsContext, LimitsEndTheRunWithCode6) {
  struct Case {
    const char* what;
    std::string text;
    void (*prepare)(CDW_PostscriptVM_Context&);
  };
  // Memory limits are set relative to what is already in use, because starting the context takes
  // storage too. The string of 20,000 bytes then meets a spare 10,000. The loops get a small step
  // budget to keep the test short, while the recursion has to be stopped by the context's default
  // limits.
  const Case cases[] = {
      {"endless recursion", "rr", [](CDW_PostscriptVM_Context& c) { ContextDefine(c, "rr", "{ rr }"); }},
      {"loop with an empty body", "{} loop", [](CDW_PostscriptVM_Context& c) { c.stepLimit = 100000; }},
      {"loop pushing", "{ 1 } loop", [](CDW_PostscriptVM_Context& c) { c.stepLimit = 100000; }},
      {"operand stack", ContextRepeat("1 ", 200),
       [](CDW_PostscriptVM_Context& c) { c.operandStack.SetLimit(100); }},
      {"memory", "(" + std::string(20000, 'x') + ") 1",
       [](CDW_PostscriptVM_Context& c) { c.SetMemoryLimit(c.Memory().Used() + 10000); }},
  };
  for (const Case& c : cases) {
    const ContextRun run =
        ContextRunText("%!PS-Adobe-3.0\n%%EndComments\n" + c.text + "\n%%EOF\n", c.prepare);
    EXPECT_FALSE(run.result) << c.what;
    EXPECT_EQ(run.code, kPsErrorRange) << c.what;
  }
}

// A limit passed inside a step ends the run before the next step: what follows the overflow
// (here "clear 5") never runs.
TEST(PsContext, NothingRunsAfterALimitIsPassed) {
  struct Case {
    const char* what;
    std::string text;
    void (*prepare)(CDW_PostscriptVM_Context&);
    std::int32_t code;
  };
  // The operand stack cases push 101 values against a limit of 100, so the very last push is the
  // one that goes over. There is no later push to notice it, and the check after the step has to.
  const Case cases[] = {
      {"operand stack", ContextRepeat("1 ", 101),
       [](CDW_PostscriptVM_Context& c) { c.operandStack.SetLimit(100); }, kPsErrorRange},
      {"operand stack, inside a procedure", "ff",
       [](CDW_PostscriptVM_Context& c) {
         c.operandStack.SetLimit(100);
         ContextDefine(c, "ff", "{ 101 { 1 } repeat }");
       },
       kPsErrorRange},
      {"memory", "(" + std::string(20000, 'x') + ")",
       [](CDW_PostscriptVM_Context& c) { c.SetMemoryLimit(c.Memory().Used() + 10000); }, kPsErrorRange},
      {"memory, an array closed by ]", "[ " + ContextRepeat("1 ", 2000) + "]",
       [](CDW_PostscriptVM_Context& c) { c.SetMemoryLimit(c.Memory().Used() + 10000); }, kPsErrorRange},
      {"dictionary stack", ContextRepeat("0 dict begin ", CDW_PostscriptVM_DictStack::kMaxDepth), nullptr,
       kPsErrorDictStackOverflow},
  };
  for (const Case& c : cases) {
    const ContextRun run =
        ContextRunText("%!PS-Adobe-3.0\n%%EndComments\n" + c.text + " clear 5\n%%EOF\n", c.prepare);
    EXPECT_FALSE(run.result) << c.what;
    EXPECT_EQ(run.code, c.code) << c.what;
    // If the run went on, "clear 5" would wipe the overfull stack and leave exactly this text, so
    // it is the sign of a late stop.
    EXPECT_NE(run.stack, "int 5") << c.what;
  }
}

// A procedure run again keeps its elements as slots beside them; a run whose memory has no room
// for those (here room for the procedure's 1,000 elements, 64 bytes each, and little more) goes on
// reading the elements one by one, and changes to the procedure still show.
TEST(PsContext, ProceduresRunOnWithoutRoomForTheirSlots) {
  // The body has 499 pairs and the 7, 999 elements, so index 998 is the 7. The elements take 999 x
  // 64 = 63,936 of the 80,000 bytes, and a second set of that size does not fit. The first runs
  // are cleared away; then ff gives 7 and, after the put, 8.
  const ContextRun run = ContextRunText(
      "%!PS-Adobe-3.0\n%%EndComments\n/ff { " + ContextRepeat("1 pop ", 499) +
          "7 } def ff ff ff clear ff /ff load 998 8 put ff\n%%EOF\n",
      [](CDW_PostscriptVM_Context& c) { c.SetMemoryLimit(c.Memory().Used() + 80000); });
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.stack, "int 7 | int 8");
}

TEST(PsContext, StraightCodeNeverRunsOutOfSteps) {
  // The text has 10,000 tokens against a step limit of 100, so tokens read straight from the file
  // must not be charged to the budget that stops loops.
  const ContextRun run =
      ContextRunText("%!PS-Adobe-3.0\n%%EndComments\n" + ContextRepeat("1 pop ", 5000) + "\n%%EOF\n",
                     [](CDW_PostscriptVM_Context& c) { c.stepLimit = 100; });
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.code, 0);
}

// Each array has one element so that selfref has an index 0 to overwrite. The operator does not
// push the array back, so afterwards nothing outside the cycle refers to it.
TEST(PsContext, ValuesHoldingThemselvesAreFreed) {
  // The sanitizer's leak check fails this test if the cycle survives the context.
  const ContextRun run =
      ContextRunText("%!PS-Adobe-3.0\n%%EndComments\n[ 0 ] selfref [ 1 ] selfref\n%%EOF\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.code, 0);
}

/*
 * Runs short programs of Illustrator operators through the PostScript interpreter and compares
 * paints, operand stack, result and error code with expected text. AiRunText wraps a body in a
 * header and %%EOF, hooks up the callbacks, runs it and copies the outcome into an AiRun, which
 * outlives the interpreter. The callbacks share one AiRecorder through userData; it holds the
 * latest colour and adds it to the paint that follows, so the order of colour and paint calls
 * decides the expected lines. The last test works on the operator dictionary itself, without a
 * program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/TDW_PostscriptVM_GStateStack.h"
#include "postscript/TDW_PsPath.h"
#include "postscript/operators/PsIllustratorOperators.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// What reached the paint callbacks: "fill 0.2 0.2 0.2 c1 [0 0, 100 0, 100 100, 0 0]", controls
// marked with '*', one subpath per bracket.
struct AiRecorder {
  // Written by the colour callback and read by Record. It starts black, so a program that sets no
  // colour prints 0 0 0.
  double colour[3] = {0, 0, 0};
  std::vector<std::string> paints;

  static std::string Path(const TDW_PsPath& path) {
    std::string text;
    for (const TDW_PsSubpath& subpath : path.subpaths) {
      text += " [";
      for (std::size_t i = 0; i < subpath.points.size(); ++i) {
        // %g prints at most 13 characters, as in -1.23457e+308, so the separator, the mark, two
        // numbers and the space need 30 at most and fit.
        char point[64];
        std::snprintf(point, sizeof point, "%s%s%g %g", i ? ", " : "", subpath.points[i].control ? "*" : "",
                      subpath.points[i].x, subpath.points[i].y);
        text += point;
      }
      text += "]";
    }
    return text;
  }
  void Record(const char* kind, const TDW_PsPath& path) {
    char head[96];
    // %g rounds to six digits, so a tiny error in a channel does not show. The compound counter is
    // printed as it arrives; this recorder does not raise it, which is why both paths of a
    // compound read c1.
    std::snprintf(head, sizeof head, "%s %g %g %g c%d", kind, colour[0], colour[1], colour[2], path.compound);
    paints.push_back(head + Path(path));
  }
};

struct AiRun {
  bool result = false;
  std::int32_t code = -1;
  std::string stack;
  std::vector<std::string> paints;
};

AiRun AiRunText(const std::string& body) {
  PsTextFile file("%!PS-Adobe-3.0\n%%EndComments\n" + body + "\n%%EOF\n");
  CDW_PostscriptVM_Context context;
  AiRecorder recorder;
  context.userData = &recorder;
  // A colour call leaves no line of its own: 0.2 g shows up only in the next fill, as 0.2 0.2 0.2.
  context.colorCallback = [](double r, double g, double b, void* user) {
    auto* rec = static_cast<AiRecorder*>(user);
    rec->colour[0] = r;
    rec->colour[1] = g;
    rec->colour[2] = b;
  };
  context.fillPathCallback = [](TDW_PsPath* path, void* user) { static_cast<AiRecorder*>(user)->Record("fill", *path); };
  context.strokePathCallback = [](TDW_PsPath* path, void* user) {
    static_cast<AiRecorder*>(user)->Record("stroke", *path);
  };
  AiRun run;
  run.result = context.Run(file.get());
  run.code = context.errorCode;
  for (std::int32_t i = 0; i < context.operandStack.Count(); ++i)
    run.stack += (i ? " | " : "") + DescribePs(context.operandStack.At(i));
  run.paints = recorder.paints;
  return run;
}

std::string AiJoin(const std::vector<std::string>& lines) {
  std::string text;
  // The last line ends in a newline too, so expected text does as well, and no paints gives an
  // empty string.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(PsIllustratorOperators, PathsPaintsAndColours) {
  struct Case {
    const char* what;
    const char* body;
    const char* paints;
  };
  // In these rows lowercase s, b and f close the path before painting, seen as a repeated start
  // point, while S, B and F leave it open. g, k and Xa set the colour of fills; G, K and XA that
  // of strokes. 0 0 1 0 k, yellow ink alone, arrives as 1 1 0.
  const Case cases[] = {
      {"s closes, then strokes in the current colour", "0 0 m 100 0 l 100 100 l s",
       "stroke 0 0 0 c0 [0 0, 100 0, 100 100, 0 0]\n"},
      {"S strokes the open polyline", "0 0 m 100 0 L 100 100 l S", "stroke 0 0 0 c0 [0 0, 100 0, 100 100]\n"},
      {"b fills in the fill colour, then strokes the same path in the current colour",
       "0.2 g 0 G 0 0 m 10 0 l 10 10 l b",
       "fill 0.2 0.2 0.2 c0 [0 0, 10 0, 10 10, 0 0]\nstroke 0 0 0 c0 [0 0, 10 0, 10 10, 0 0]\n"},
      {"B leaves the path open", "1 g 0 0 m 10 0 l B",
       "fill 1 1 1 c0 [0 0, 10 0]\nstroke 0 0 0 c0 [0 0, 10 0]\n"},
      {"k sets the fill colour from CMYK, K the current colour", "0 0 1 0 k 0 0 0 1 K 0 0 m 1 1 l F 0 0 m 1 1 l S",
       "fill 1 1 0 c0 [0 0, 1 1]\nstroke 0 0 0 c0 [0 0, 1 1]\n"},
      {"Xa leaves the current colour to setrgbcolor", "1 0.5 0 Xa 0 0 1 setrgbcolor 0 0 m 1 1 l F 0 0 m 2 2 l S",
       "fill 1 0.5 0 c0 [0 0, 1 1]\nstroke 0 0 1 c0 [0 0, 2 2]\n"},
      {"XA sets the current colour", "0 1 0 XA 0 0 m 1 1 l S", "stroke 0 1 0 c0 [0 0, 1 1]\n"},
      {"colours are not clamped", "1.5 G 0 0 m 1 1 l S", "stroke 1.5 1.5 1.5 c0 [0 0, 1 1]\n"},
      {"y repeats the end point as second control", "0 0 m 10 0 20 20 y S",
       "stroke 0 0 0 c0 [0 0, *10 0, *20 20, 20 20]\n"},
      {"v takes the current point as first control", "0 0 m 10 0 20 20 v S",
       "stroke 0 0 0 c0 [0 0, *0 0, *10 0, 20 20]\n"},
      {"c and C are curveto", "0 0 m 1 2 3 4 5 6 c 7 8 9 10 11 12 C S",
       "stroke 0 0 0 c0 [0 0, *1 2, *3 4, 5 6, *7 8, *9 10, 11 12]\n"},
      {"h closes without painting; a line after it starts at the closed start", "0 0 m 5 0 l h H 0 5 l S",
       "stroke 0 0 0 c0 [0 0, 5 0, 0 0] [0 0, 0 5]\n"},
      {"N and n paint nothing and clear the path", "0 0 m 5 0 l N 1 1 m n 0 0 m 2 2 l S",
       "stroke 0 0 0 c0 [0 0, 2 2]\n"},
      {"the CTM applies", "2 2 scale 1 1 m 2 1 l S", "stroke 0 0 0 c0 [2 2, 4 2]\n"},
      // The receiver raises the counter; the operators only open and close the compound path.
      {"a compound path marks its painted paths", "*u 0 0 m 1 0 l 1 1 l f 5 5 m 6 5 l 6 6 l f *U 0 0 m 1 1 l F",
       "fill 0 0 0 c1 [0 0, 1 0, 1 1, 0 0]\nfill 0 0 0 c1 [5 5, 6 5, 6 6, 5 5]\nfill 0 0 0 c0 [0 0, 1 1]\n"},
      {"painting an empty path still calls back", "F", "fill 0 0 0 c0\n"},
      {"layers, flags and overprint leave no trace",
       "1 1 1 1 0 0 1 255 79 Lb (Layer 1) Ln 0 A 1 Ap 0 Ar 0 XR 0 D 0 O 0 R Np 1 w 0 j 0 J 4 M [] 0 d 1 i LB", ""},
  };
  for (const Case& c : cases) {
    const AiRun run = AiRunText(c.body);
    EXPECT_TRUE(run.result) << c.what << " code " << run.code;
    EXPECT_EQ(AiJoin(run.paints), c.paints) << c.what;
    // Operators with no visible effect must still take their operands off, or the values would be
    // left here.
    EXPECT_EQ(run.stack, "") << c.what;
  }
}

TEST(PsIllustratorOperators, OperandsTheyConsumeAndRefuse) {
  struct Case {
    const char* what;
    const char* body;
    bool result;
    std::int32_t code;
    const char* stack;
  };
  // Code 2 is a wrong type, code 3 too few operands. What was popped before the refusal is not put
  // back: 1 /x 1 Xa takes the upper 1 and the name and leaves the lower 1, while 10 0 v ends with
  // both numbers gone.
  const Case cases[] = {
      {"Lb takes nine operands", "0 1 2 3 4 5 6 7 8 9 Lb", true, 0, "int 0"},
      {"XI takes a matrix and twelve more", "[1 0 0 1 0 0] 1 2 3 4 5 6 7 8 9 10 11 12 XI", true, 0, ""},
      {"XI needs its matrix array at the bottom", "0 1 2 3 4 5 6 7 8 9 10 11 12 XI", false, 2, ""},
      {"Ln needs a string", "/name Ln", false, 2, ""},
      {"a short v sets code 3", "0 0 m 10 0 v", false, 3, ""},
      {"a short l sets code 3", "5 l", false, 3, ""},
      {"a short k sets code 3", "1 1 1 k", false, 3, ""},
      {"g refuses a string", "(x) g", false, 2, ""},
      {"Xa refuses a name; what lies below stays", "1 /x 1 Xa", false, 2, "int 1"},
      {"Lb short of operands", "1 2 Lb", false, 3, ""},
  };
  for (const Case& c : cases) {
    const AiRun run = AiRunText(c.body);
    EXPECT_EQ(run.result, c.result) << c.what;
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.stack, c.stack) << c.what;
  }
}

TEST(PsIllustratorOperators, ProgramDefinitionsAndTheDictionaryStack) {
  // A definition made while the dictionary is current replaces the native operator.
  AiRun run = AiRunText("/S { 1 } def 0 0 m 5 5 l S");
  // The run starts with the operator dictionary current, so def writes S there. The procedure
  // pushes 1 and the path is not painted.
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.stack, "int 1");
  EXPECT_TRUE(run.paints.empty());
  // A procset dictionary begun later is searched first.
  run = AiRunText("4 dict begin /F { 2 } def 0 0 m 5 5 l F end F");
  // The inner F pushed 2 and left the path alone; after end the native F is found again and fills
  // that same path.
  EXPECT_EQ(run.stack, "int 2");
  ASSERT_EQ(run.paints.size(), 1u);
  EXPECT_EQ(run.paints[0], "fill 0 0 0 c0 [0 0, 5 5]");
  // One end too many takes the dictionary off; "f" then reaches fill through its alias.
  run = AiRunText("end 0 0 moveto 5 0 lineto 5 5 lineto f");
  EXPECT_TRUE(run.result);
  // The native f would close the path; the missing repeat of the start point shows that it was not
  // the one that ran.
  EXPECT_EQ(AiJoin(run.paints), "fill 0 0 0 c0 [0 0, 5 0, 5 5]\n");
  EXPECT_EQ(run.stack, "");
}

TEST(PsIllustratorOperators, DictionaryNamesEveryOperatorAfterItsKey) {
  CDW_PostscriptVM_Context context;
  auto* dict = new CDW_PostscriptVM_Object_DictAi(1);
  ASSERT_TRUE(dict->Populate());
  EXPECT_EQ(dict->text, "systemai_dict");
  EXPECT_EQ(dict->Length(), 45);
  for (std::int32_t i = 0; i < dict->Length(); ++i) {
    std::string key;
    const CDW_PostscriptVM_Object* value = dict->EntryAt(i, &key);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, kPsTypeOperator) << key;
    // The text is how an operator knows which colour to set, so it must match the key it is filed
    // under.
    EXPECT_EQ(value->text, key);
  }
  // A copy made by Share has no name: it checks its operands and sets no colour.
  for (const char* name : {"g", "G"}) {
    CDW_PostscriptVM_Object* copy = dict->Get(name)->Share();
    context.operandStack.Push(new CDW_PostscriptVM_Object_Real(0.5));
    EXPECT_TRUE(copy->Execute(context));
    EXPECT_EQ(context.operandStack.Count(), 0);
    copy->Release();
  }
  // Both copies popped their 0.5, but it reached neither the fill colour nor the current colour.
  EXPECT_EQ(context.gstateStack.Current()->fillColor[0], 0);
  EXPECT_EQ(context.gstateStack.Current()->color[0], 0);
  dict->Release();
}

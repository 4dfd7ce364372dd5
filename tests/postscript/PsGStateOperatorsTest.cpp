// The graphics-state and colour operators, and the graphics-state stack under them.
#include <gtest/gtest.h>

#include "tests/postscript/PsGraphicsTestSupport.h"

namespace {

// The second column is what this interpreter leaves; a third one, where present, is Ghostscript's
// differing answer. For "0.2 0.4 0.6 0.1 setcmykcolor" red is (1 - 0.2) * (1 - 0.1) = 0.72 here,
// while adding black to the ink gives 1 - 0.3 = 0.7. Hue 1 is red again like hue 0, and with
// saturation 0 the brightness alone decides, so the hue of 0.5 has no effect. Surplus grestore
// calls are harmless, as "grestore grestore 7" shows. Error 2 stands for an operand of the wrong
// type and error 3 for a missing one.
const PsOperatorCase kGStateCases[] = {
    {"1 0 0 setrgbcolor currentcmykcolor", "[0.0 1.0 1.0 0.0]"},
    {"0 0 0 1 setcmykcolor currentrgbcolor", "[0.0 0.0 0.0]"},
    // Kept: black scales the other inks instead of adding to them.
    {"0.2 0.4 0.6 0.1 setcmykcolor currentrgbcolor", "[0.72 0.54 0.36]", "[0.7 0.5 0.3]"},
    {"0.5 setgray currentgray", "[0.5]"},
    {"1 0 0 setrgbcolor currenthsbcolor", "[0.0 1.0 1.0]"},
    {"0 1 1 sethsbcolor currentrgbcolor", "[1.0 0.0 0.0]"},
    {"1 1 1 sethsbcolor currentrgbcolor", "[1.0 0.0 0.0]"},
    {"0.5 0 0.3 sethsbcolor currentrgbcolor", "[0.3 0.3 0.3]"},
    {"/DeviceRGB setcolorspace 0.2 0.4 0.6 setcolor currentrgbcolor", "[0.2 0.4 0.6]"},
    {"/DeviceCMYK setcolorspace 1 0 0 0 setcolor currentrgbcolor", "[0.0 1.0 1.0]"},
    {"/DeviceCMYK setcolorspace 0 0 0 1 setcolor currentrgbcolor", "[0.0 0.0 0.0]"},
    // currentcolor gives the components setcolor takes back.
    {"/DeviceRGB setcolorspace 0.2 0.4 0.6 setcolor currentcolor", "[0.2 0.4 0.6]"},
    {"0.25 setgray currentcolor", "[0.25]"},
    {"/DeviceRGB setcolorspace 0.2 0.4 0.6 setcolor currentcolor 0 0 0 setrgbcolor setcolor currentrgbcolor",
     "[0.2 0.4 0.6]"},
    {"3 setlinewidth currentlinewidth", "[3.0]"},
    {"4 setmiterlimit currentmiterlimit", "[4.0]"},
    {"5 setflat currentflat", "[5.0]"},
    {"true setstrokeadjust currentstrokeadjust", "[true]"},
    {"3 setlinewidth initgraphics currentlinewidth", "[1.0]"},
    {"gsave 1 0 0 setrgbcolor grestore currentrgbcolor", "[0.0 0.0 0.0]"},
    {"gsave gsave gsave 1 setgray grestoreall currentgray", "[0.0]"},
    {"grestore grestore 7", "[7]"},
    {"gstate setgstate count", "[0]"},
    {"0.5 setgray gstate 1 setgray setgstate currentgray", "[0.5]"},
    {"gstate 0.5 setgray currentgstate 1 setgray setgstate currentgray", "[0.5]"},
    {"5 currentgstate", "error 2"},
    {"currentgstate", "error 3"},
    {"5 setgstate", "error 2"},
    {"true setoverprint", "[]"},
    {"1 setoverprint", "error 2"},
    {"{} settransfer currenttransfer currenttransfer eq", "[true]"},
    {"(x) settransfer", "error 2"},
    {"{} {} {} {} setcolortransfer [ currentcolortransfer ] length", "[4]"},
    {"{} {} {} 5 setcolortransfer", "error 2"},
    {"60 0 {pop} setscreen count", "[0]"},
    {"60 0 {pop} 60 0 {pop} 60 0 {pop} 60 0 {pop} setcolorscreen count", "[0]"},
    {"[ currentscreen ] length", "[3]"},
    {"[ currentcolorscreen ] length", "[12]"},
    {"<< /HalftoneType 1 /Frequency 60 /Angle 0 /SpotFunction {pop} >> sethalftone count", "[0]"},
    {"setgray", "error 3"},
    {"(a) setgray", "error 2"},
    {"1 (a) 0 setrgbcolor", "error 2"},
    {"1 0 0 setcmykcolor", "error 3"},
    {"[1 2] setdash", "error 2"},
    {"0 setdash", "error 3"},
    {"5 0 setdash", "error 2"},
    // Kept: dashes are not kept, caps and joins come back as reals.
    {"[3 1] 0 setdash currentdash", "[[] 0]", "[[3 1] 0]"},
    {"2 setlinecap currentlinecap", "[2.0]", "[2]"},
    {"1 setlinejoin currentlinejoin", "[1.0]", "[1]"},
    // Kept: the colour-space array carries the colour it was built with.
    {"/DeviceRGB setcolorspace currentcolorspace", "[[/DeviceRGB 0.0 0.0 0.0]]", "[[/DeviceRGB]]"},
};

// What only this interpreter answers: fixed screens and the halftone dictionary's operators.
const PsOperatorCase kGStateFixedCases[] = {
    {"currentscreen", "[60 0 null]"},
    {"currenthalftone begin Frequency HalftoneType Angle end", "[1 1 1]"},
    {"/Indexed setcolorspace 5 setcolor count", "[0]"},
    {"/Indexed setcolorspace currentcolorspace", "[[/Indexed 0 255 0]]"},
    {"/Separation setcolorspace currentcolorspace", "[[/Separation / /DeviceGray 0.0]]"},
    {"/Pattern setcolorspace 1 2 setcolor count", "[0]"},
    {"[/DeviceRGB] setcolorspace 0.5 0.5 0.5 setcolor currentgray", "[0.5]"},
    {"[] setcolorspace currentcolorspace", "[[/DeviceGray 0.0]]"},
    {"currentblackgeneration currentblackgeneration eq", "[true]"},
};

// Both tables are checked here, as both state what this interpreter must answer. The tolerance is
// needed because components such as 0.72 come out of floating-point arithmetic and need not match
// their decimal text exactly.
TEST(PsGStateOperators, Table) {
  ExpectPsGraphicsTable(kGStateCases, 1e-5);
  ExpectPsGraphicsTable(kGStateFixedCases, 1e-5);
}

TEST(PsGStateOperators, TableMatchesGhostscript) {
  // The fixed cases stay out: their screens, halftone entries and colour-space arrays are answers
  // of this interpreter alone, so Ghostscript has no reason to agree. The differing cases of the
  // shared table still take part through their third column.
  ExpectPsGraphicsTableMatchesGhostscript(kGStateCases, 1e-5);
}

TEST(PsGStateOperators, SavedStatesEndAtTheirBound) {
  // gsave in an endless loop ends at the saved-state bound, not when memory runs out.
  if (!PsSystemDictHas("loop")) GTEST_SKIP() << "loop is not registered";
  // Each turn saves one more state and none is ever restored, so the stack of saved states grows
  // until something stops it.
  const PsPaintRecord run = RunPsPainting("{ gsave } loop");
  EXPECT_FALSE(run.result);
  // The exact code matters: a plain failure could have another cause, while 6 is also what the
  // importer reports when a lowered output limit ends a painting loop.
  EXPECT_EQ(run.errorCode, 6);
}

}  // namespace

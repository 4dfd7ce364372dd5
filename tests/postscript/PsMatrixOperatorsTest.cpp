// The matrix operators: matrices, the CTM, and mapping points and distances.
#include <gtest/gtest.h>

#include "tests/postscript/PsGraphicsTestSupport.h"

namespace {

// Pairs short programs with the operand stack or error code each must end in, and two tests go
// through the same rows, one for the interpreter and one for Ghostscript. Matrices are six numbers
// [a b c d tx ty], and the newest change to the CTM applies to a point first: after 10 20
// translate 2 2 scale, the point 1 1 becomes 1*2+10 and 1*2+20, so 12 22. The distance forms leave
// out tx and ty. A matrix operand given to translate is overwritten whatever it held, and [1 2 2 4
// 0 0] has no inverse because 1*4-2*2 is 0.
const PsOperatorCase kMatrixCases[] = {
    {"matrix", "[[1.0 0.0 0.0 1.0 0.0 0.0]]"},
    {"10 20 translate 2 2 scale 1 1 transform", "[12.0 22.0]"},
    {"90 rotate 1 0 transform", "[0.0 1.0]"},
    {"10 20 translate 2 3 scale 1 1 dtransform", "[2.0 3.0]"},
    {"10 20 translate 2 2 scale 12 22 itransform", "[1.0 1.0]"},
    {"10 20 translate 2 4 scale 2 8 idtransform", "[1.0 2.0]"},
    {"1 2 [2 0 0 2 5 5] transform", "[7.0 9.0]"},
    {"7 9 [2 0 0 2 5 5] itransform", "[1.0 2.0]"},
    {"5 5 matrix translate", "[[1.0 0.0 0.0 1.0 5.0 5.0]]"},
    {"5 5 [9 9 9 9 9 9] translate", "[[1.0 0.0 0.0 1.0 5.0 5.0]]"},
    {"2 3 matrix scale", "[[2.0 0.0 0.0 3.0 0.0 0.0]]"},
    {"30 matrix rotate", "[[0.866025 0.5 -0.5 0.866025 0.0 0.0]]"},
    {"[1 0 0 1 10 0] [2 0 0 2 0 0] matrix concatmatrix", "[[2.0 0.0 0.0 2.0 20.0 0.0]]"},
    {"[2 0 0 2 0 0] matrix invertmatrix", "[[0.5 0.0 0.0 0.5 0.0 0.0]]"},
    {"[3 0 0 3 1 1] concat matrix currentmatrix", "[[3.0 0.0 0.0 3.0 1.0 1.0]]"},
    {"2 2 scale [1 0 0 1 5 0] concat 0 0 transform", "[10.0 0.0]"},
    {"[2 0 0 2 7 7] setmatrix matrix currentmatrix", "[[2.0 0.0 0.0 2.0 7.0 7.0]]"},
    {"[9 9 9 9 9 9] identmatrix", "[[1.0 0.0 0.0 1.0 0.0 0.0]]"},
    {"[1 2 3] identmatrix", "error 6"},
    {"5 identmatrix", "error 2"},
    {"identmatrix", "error 3"},
    {"[1 2 3] 5 5 3 -1 roll translate", "error 6"},
    {"1 scale", "error 3"},
    {"matrix rotate", "error 3"},
    {"1 [1 0 0 1 0 0] transform", "error 3"},
    {"matrix matrix 5 concatmatrix", "error 2"},
    {"[1 0 0 1 0 0] [1 2] matrix concatmatrix", "error 6"},
    {"[1 2 3] setmatrix", "error 6"},
    // A matrix that cannot be inverted is an error, never a garbage point.
    {"[1 2 2 4 0 0] matrix invertmatrix", "error 6"},
    {"0 0 scale 1 1 itransform", "error 6"},
    {"1 2 [1 2 2 4 0 0] idtransform", "error 6"},
    // Kept: setmatrix drops what lies above the matrix.
    {"[2 0 0 2 0 0] 5 setmatrix matrix currentmatrix", "[[2.0 0.0 0.0 2.0 0.0 0.0]]", "error 2"},
    // Kept: the default matrix is the identity, the interpreter's device space being user space.
    {"matrix defaultmatrix", "[[1.0 0.0 0.0 1.0 0.0 0.0]]", "[[1.0 0.0 0.0 -1.0 0.0 842.0]]"},
    {"2 2 scale initmatrix matrix currentmatrix", "[[1.0 0.0 0.0 1.0 0.0 0.0]]",
     "[[1.0 0.0 0.0 -1.0 0.0 842.0]]"},
};

// The tolerance is needed because expected values carry six digits: cos 30 is 0.8660254 but the
// row says 0.866025.
TEST(PsMatrixOperators, Table) { ExpectPsGraphicsTable(kMatrixCases, 1e-5); }

TEST(PsMatrixOperators, TableMatchesGhostscript) {
  // A row's third string, where present, is Ghostscript's differing answer, so a row without one
  // states a result both must give.
  ExpectPsGraphicsTableMatchesGhostscript(kMatrixCases, 1e-5);
}

}  // namespace

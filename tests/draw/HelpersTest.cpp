/*
 * Checks the free helper functions for random numbers, plane geometry, a connectivity test and the
 * help document. The geometry cases use small triangles and a horizontal segment so that results
 * can be worked out by hand, while the connectivity and help cases look at refusals only.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "base/CDW_FilePath.h"
#include "draw/Connectivity.h"
#include "draw/DrawHelpers.h"
#include "draw/HelpBook.h"

namespace {

TEST(Helpers, RandomInRangeCoversBothBounds) {
  std::srand(7);
  std::set<int> seen;
  // With 21 possible values, 2000 draws make a missing one practically impossible, so the set
  // shows that both bounds can be reached. The upper bound is the first argument.
  for (int i = 0; i < 2000; ++i) {
    const int value = RandomInRange(10, -10);
    ASSERT_GE(value, -10);
    ASSERT_LE(value, 10);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 21u);
  EXPECT_EQ(RandomInRange(5, 5), 5);
  EXPECT_EQ(RandomInRange(1, 3), 3) << "reversed bounds give the lower one";
  // The range spans 2^32 values, more than an int can count, so the width can't be computed in
  // int.
  const int wide = RandomInRange(2147483647, -2147483647 - 1);
  (void)wide;  // must not overflow
  EXPECT_GE(RandomInt(), 0);
  EXPECT_EQ(GetTextEncoding(), kCFStringEncodingUTF8);
}

TEST(Helpers, PointConstructions) {
  CDW_PointD out;
  // The direction 3, 4 has length 5, so a distance of 10 doubles it to 6, 8, beyond the second
  // point.
  PointAtDistance({0, 0}, {3, 4}, 10, out);
  EXPECT_NEAR(out.x, 6.0, 1e-12);
  EXPECT_NEAR(out.y, 8.0, 1e-12);
  PointTowards({1, 1}, {1, 1}, 5, out);
  EXPECT_EQ(out, (CDW_PointD{1, 1})) << "coinciding points give the start";

  struct Case {
    double px, py;
    bool clamp;
    double x, y;
  };
  // The segment runs along the x axis from 0 to 10. Unclamped, x 15 stays on the extended line;
  // clamped, 15 goes back to 10 and -3 to 0.
  const Case cases[] = {
      {5, 5, false, 5, 0}, {15, 5, false, 15, 0}, {15, 5, true, 10, 0}, {-3, 2, true, 0, 0}};
  for (const Case& c : cases) {
    double x = 0;
    double y = 0;
    NearestPointOnSegment(c.px, c.py, 0, 0, 10, 0, x, y, c.clamp);
    EXPECT_NEAR(x, c.x, 1e-12) << c.px << "," << c.py << " clamp " << c.clamp;
    EXPECT_NEAR(y, c.y, 1e-12);
  }
  // Both outputs start at 9 to show they are written. The segment has length zero, so there is no
  // direction to project on and its single point is the answer.
  double x = 9;
  double y = 9;
  ProjectPointOnSegment(4, 4, 2, 3, 2, 3, x, y, false);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(y, 3.0);
}

TEST(Helpers, PingTestRefusesHostsThatAreNotHostNamesAndFailsFastOffline) {
  // Covers a leading option dash, spaces, shell characters and a slash, none of which can be part
  // of a host name.
  for (const char* host : {"", "-c 1 example.org", "example.org; rm -rf x", "a b", "$(id)", "host/../x"}) {
    EXPECT_FALSE(PingTest(host)) << host;
  }
  EXPECT_FALSE(PingTest(nullptr));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PingTest("127.0.0.1:1")) << "nothing listens on port 1";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST(Helpers, HelpDocumentMustExist) {
  EXPECT_FALSE(RegisterHelpBook(CDW_FilePath("/nonexistent/help.pdf")));
  EXPECT_FALSE(OpenHelp("index.html", "top"));
}

}  // namespace

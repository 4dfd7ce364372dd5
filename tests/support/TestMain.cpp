// The main of every test program. A run in which every test that was chosen skipped (and none
// failed) exits with 77, which CTest reports as skipped. A pattern on the output would also mark a
// run skipped when one of its tests failed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) return 77;
  return result;
}

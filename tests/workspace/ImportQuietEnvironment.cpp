// The main window's tests answer an import's alerts and dialogs with canned answers, which the
// import's progress window would take when a read under load outlasts the quiet time. Here the
// window shows only in the tests that ask for it; they set the time and put this one back.
#include <gtest/gtest.h>

#include "tests/workspace/ImportQuietEnvironment.h"
#include "workspace/window/CDW_KoltImportRun.h"

namespace {

class ImportQuietEnvironment : public testing::Environment {
 public:
  void SetUp() override { CDW_KoltImportRun::SetQuietSeconds(kolt::test::kImportQuietSeconds); }
  void TearDown() override { CDW_KoltImportRun::SetQuietSeconds(0.5); }
};

[[maybe_unused]] testing::Environment* const kImportQuietEnvironment =
    testing::AddGlobalTestEnvironment(new ImportQuietEnvironment);

}  // namespace

// Finding and loading the PDF reader module the program reads PDFs with: where it is looked for,
// and every way a module can fail to load told as an error, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pdf/PdfReaderModule.h"
#include "formats/pdf/TDW_PdfReaderCalls.h"
#include "tests/support/TempDir.h"

namespace pdf_reader_module_test {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

TEST(PdfReaderModule, IsLookedForInTheInstallAndBesideTheProgram) {
  const struct {
    const char* executable;
    std::vector<std::string> places;
  } cases[] = {
      {"/opt/kb/bin/koltbeam",
       {"/opt/kb/bin/../lib/koltbeam/kolt_pdfreader.so", "/opt/kb/bin/kolt_pdfreader.so"}},
      {"/koltbeam", {"/../lib/koltbeam/kolt_pdfreader.so", "/kolt_pdfreader.so"}},
      {"koltbeam", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfReaderModulePlaces(c.executable), c.places) << c.executable;
}

TEST(PdfReaderModule, AModuleThatDoesNotLoadIsAnError) {
  TempDir dir;
  const std::string garbage = dir.File("kolt_pdfreader.so");
  ASSERT_TRUE(WriteFileBytes(garbage, std::string("\x7f" "ELF but nothing more", 20)));
  const struct {
    std::string path;
    const char* reason;  // part of the error text
  } cases[] = {
      {dir.File("missing/kolt_pdfreader.so"), "No such file"},
      {garbage, "kolt_pdfreader.so"},
      // A library that loads but is no reader.
      {"libz.so.1", "no PDF reader entry point"},
      // The real module, in a process that does not export what it takes from the program.
      {KOLT_PDF_READER_MODULE, "undefined symbol"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(LoadPdfReaderModule(c.path, error), nullptr) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
}

TEST(PdfReaderModule, AProgramThatLinksTheReaderUsesItsOwn) {
  EXPECT_EQ(PdfReader(), KoltPdfReaderCalls());
  EXPECT_EQ(PdfReader()->version, kPdfReaderCallsVersion);
}

}  // namespace pdf_reader_module_test

#include <gtest/gtest.h>

#include <string>

#include "framework/SystemReport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(SystemReport, CredentialsAreBlanked) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"device for lab: smb://anna:s3cret@host/printer", "device for lab: smb://***@host/printer"},
      {"ipp://127.0.0.1:631/printers/x", "ipp://127.0.0.1:631/printers/x"},
      {"password=hunter2 token: abc123&x=1", "password=*** token: ***&x=1"},
      {"Authorization: Bearer", "Authorization: ***"},
      {"api_key='k-1' other", "api_key='***' other"},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.in), c.out) << c.in;
}

TEST(SystemReport, CommandsRunWithoutAShell) {
  const char* const echo[] = {"echo", "a;b", "$(id)", "`x`", "|", nullptr};
  EXPECT_EQ(RunReportCommand(echo), "a;b $(id) `x` |\n");
  const char* const missing[] = {"no-such-program-kolt", nullptr};
  EXPECT_EQ(RunReportCommand(missing), "");
}

TEST(SystemReport, TheReportHasEverySectionAndNoSecrets) {
  kolt::test::TempDir dir;
  TDW_SystemReportSources sources;
  sources.hostsFile = dir.File("hosts");
  kolt::test::WriteFileBytes(sources.hostsFile,
                             "# comment line\n127.0.0.1 localhost\n10.0.0.2 nas # password=topsecret\n");
  sources.usbFolder = dir.path() + "/usb";
  TDW_SystemReportData data;
  data.hasCutter = true;
  data.cutterMaker = "Tarn";
  data.cutterModel = "K24";
  data.matHeight = 12;
  data.matWidth = 24;
  const std::string path = dir.File("KOLT_SysInfo.txt");
  ASSERT_TRUE(WriteSystemReport(path.c_str(), data, sources));
  const std::string text = kolt::test::ReadFileBytes(path);
  EXPECT_EQ(text.rfind("KOLT: 1;11\n", 0), 0u);
  for (const char* section : {"[SYSTEM]", "[HOST]", "[SCREEN]", "[DRIVE]", "[DATA]", "[FTDI]", "[COM]",
                              "[USBPRINT]", "[MAC USB]", "[MAC USB IO]", "Total volumes: "})
    EXPECT_NE(text.find(section), std::string::npos) << section;
  EXPECT_NE(text.find("CUTTER: Tarn, K24\nMAT: 12.000000 x 24.000000, H\n"), std::string::npos);
  EXPECT_NE(text.find("127.0.0.1 localhost\n"), std::string::npos);
  EXPECT_EQ(text.find("# comment line"), std::string::npos);
  EXPECT_EQ(text.find("topsecret"), std::string::npos);
  EXPECT_FALSE(WriteSystemReport((dir.path() + "/missing/x.txt").c_str(), data, sources));
  TDW_SystemReportData none;
  ASSERT_TRUE(WriteSystemReport(path.c_str(), none, sources));
  EXPECT_NE(kolt::test::ReadFileBytes(path).find("CUTTER: NA\n"), std::string::npos);
}

}  // namespace

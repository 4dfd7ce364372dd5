// The pairing digest against sha256sum, the checks of a received auth, and the reading of cut
// session documents.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "base/CDW_Base64.h"
#include "network/CDW_KoltLocalNetworkCommand.h"

namespace {

// The upper-case digest sha256sum gives for the text.
std::string CommandSha256Sum(const std::string& text) {
  // Gives an empty string if the temporary file cannot be made, which then fails the comparison in
  // the calling test.
  char path[] = "/tmp/kolt-digest-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  close(fd);
  // The unnamed stream is destroyed at the end of this statement, so the text is on file before
  // sha256sum reads it.
  std::ofstream(path, std::ios::binary) << text;
  std::string command = std::string("sha256sum ") + path;
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[128];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  unlink(path);
  // The tool prints the 64 hex digits first and the path after them.
  output = output.substr(0, 64);
  std::transform(output.begin(), output.end(), output.begin(), [](unsigned char c) { return std::toupper(c); });
  return output;
}

// The payload is expected to parse, even one that must not verify: what the callers test is the
// refusal in VerifyLocalLinkAuth, not in Parse.
std::unique_ptr<CDW_KoltLocalNetworkCommand_Auth> CommandAuthPtr(const std::string& payload) {
  auto auth = std::make_unique<CDW_KoltLocalNetworkCommand_Auth>();
  EXPECT_TRUE(auth->Parse(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
  return auth;
}
bool CommandVerifies(const std::string& payload, const char* password) {
  return VerifyLocalLinkAuth(*CommandAuthPtr(payload), password);
}

TEST(LocalLinkAuth, TheDigestIsSha256OfNumberHalfAndPassword) {
  struct Case {
    unsigned number;
    const char* password;
    std::string digestInput;
  };
  const std::string longPassword(200, 'p');
  // The hashed text is the number, its half rounded down and the password: 1234 gives "1234" +
  // "617", and 9999 gives "4999" as its half. Each invalid byte turns into the three bytes of
  // U+FFFD. The text is cut to 127 bytes, so after the eight digits of "43212160" only 119 of the
  // 200 password bytes count.
  const Case cases[] = {
      {1234, "secret", "1234617secret"},
      {9999, "pässwörd", "99994999pässwörd"},
      {1000, "\xff\xfe", "1000500\xef\xbf\xbd\xef\xbf\xbd"},  // invalid UTF-8 is replaced
      {4321, longPassword.c_str(), ("43212160" + longPassword).substr(0, 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    CDW_KoltLocalNetworkCommand_Auth auth;
    ASSERT_TRUE(auth.Compute(c.password, c.number));
    EXPECT_EQ(auth.numberText, std::to_string(c.number));
    EXPECT_EQ(auth.digestText, CommandSha256Sum(c.digestInput));
    // Closes the circle: what Compute produced is parsed back as a received payload and verified.
    EXPECT_TRUE(CommandVerifies(auth.GetPayload(), c.password));
  }
  // A drawn number lies in 1000..9999.
  CDW_KoltLocalNetworkCommand_Auth drawn;
  // The number 0 asks Compute to draw one itself.
  ASSERT_TRUE(drawn.Compute("x", 0));
  EXPECT_GE(std::stoi(drawn.numberText), 1000);
  EXPECT_LE(std::stoi(drawn.numberText), 9999);
}

TEST(LocalLinkAuth, OnlyTheExactUpperCaseDigestOfTheStoredPasswordVerifies) {
  const std::string good = "1234" + CommandSha256Sum("1234617secret");
  std::string lower = good;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string flipped = good;
  // Picks a different digit whatever the last one was, so the payload stays well formed and only
  // its value is wrong.
  flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string payload;
    const char* password;
    bool verifies;
  };
  // The rows for the empty password and the number zero carry digests that are right by the
  // formula (0 and its half 0 give "00secret"), so they must be refused for the password or the
  // number itself. The row with the zero byte keeps the full 68 bytes, which catches a comparison
  // that stops at a terminator.
  const Case cases[] = {
      {"good", good, "secret", true},
      {"lower case", lower, "secret", false},
      {"last digit", flipped, "secret", false},
      {"other password", good, "Secret", false},
      {"empty stored password", "1234" + CommandSha256Sum("1234617"), "", false},
      {"number zero", "0000" + CommandSha256Sum("00secret"), "secret", false},
      {"digest with a tail", good + "00", "secret", false},
      {"digest cut at a zero byte", good.substr(0, 20) + std::string(1, '\0') + good.substr(21), "secret", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandVerifies(c.payload, c.password), c.verifies);
  }
  CDW_KoltLocalNetworkCommand_Auth shortOne;
  // Nine bytes cannot hold a number and its digest, so here Parse itself refuses.
  EXPECT_FALSE(shortOne.Parse(reinterpret_cast<const std::uint8_t*>("123456789"), 9));
}

TEST(LocalLinkAuth, FiveFailedAuthsAskToCloseAndAGoodOnePairs) {
  TDW_LocalLinkPairing pairing;
  CDW_KoltLocalNetworkCommand_Auth good;
  ASSERT_TRUE(good.Compute("secret", 2222));
  // Well formed but wrong: it parses, then fails to verify.
  const auto badCommand = CommandAuthPtr("2222" + std::string(64, 'F'));
  const CDW_KoltLocalNetworkCommand_Auth& bad = *badCommand;
  EXPECT_TRUE(pairing.OnAuth(good, "secret"));
  EXPECT_TRUE(pairing.IsPaired());
  // A failed attempt undoes the pairing.
  EXPECT_FALSE(pairing.OnAuth(bad, "secret"));
  EXPECT_FALSE(pairing.IsPaired());
  // One failure has already happened, so i is the number of the attempt about to fail. ShouldClose
  // must stay false after one to four failures and turn true after the fifth.
  for (int i = 2; i <= 5; ++i) {
    EXPECT_FALSE(pairing.ShouldClose()) << i;
    pairing.OnAuth(bad, "secret");
  }
  EXPECT_TRUE(pairing.ShouldClose());
  pairing.Reset();
  EXPECT_FALSE(pairing.ShouldClose());
  EXPECT_FALSE(pairing.IsPaired());
}

// ---- cut sessions ----

int commandCutterToken = 0;

// Replaces the cutter lookup, which is static and shared by all jobs, so TearDown has to clear it
// again.
class LocalLinkCutJob : public ::testing::Test {
 protected:
  void SetUp() override {
    CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup([](const std::string& company) -> void* {
      // The match is case-sensitive, which the "qel" case relies on. The tests only look at
      // whether the pointer is null.
      return company == "Qel" ? &commandCutterToken : nullptr;
    });
  }
  void TearDown() override { CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup(nullptr); }

  static std::string Data(const std::string& bytes) {
    CDW_Base64 codec;
    codec.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return "<data c=\"" + std::string(codec.GetOutput().begin(), codec.GetOutput().end()) + "\" />\n";
  }
  // The outer xml is an ordinary element, not a declaration, and therefore has a closing tag.
  static std::string Session(const std::string& body) {
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_cut_session>\n" + body + "</kolt_cut_session>\n</xml>\n";
  }
  bool Parse(CDW_KoltLocalNetworkCommand_CutJob& job, const std::string& text) {
    return job.Parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
};

TEST_F(LocalLinkCutJob, SessionsGiveTheirCutterAndDataBlocks) {
  const std::string cutter = "<cutter company=\"Qel\" model=\"Q 2\" >\n<settings multicut=\"1\" software_sp=\"0\" />\n</cutter>\n";
  struct Case {
    const char* name;
    std::string body;
    bool hasCutter;
    std::vector<std::string> blocks;
  };
  // The explicit length 9 covers "PU0,0;", the zero byte, 0xFF and the literal's own terminator,
  // so a block must survive with zeros inside. An unknown company ends the reading where it
  // stands: A before it is kept, B after it is not. A missing company leaves the data intact.
  const Case cases[] = {
      {"cutter first", cutter + Data("IN;") + Data(std::string("PU0,0;\0\xff", 9)), true, {"IN;", std::string("PU0,0;\0\xff", 9)}},
      {"cutter after the data", Data("A") + Data("B") + cutter, true, {"A", "B"}},
      {"no company", "<cutter model=\"Q 2\" />\n" + Data("A"), false, {"A"}},
      {"unknown company stops the session", Data("A") + "<cutter company=\"qel\" />\n" + Data("B"), false, {"A"}},
      {"data without its attribute", cutter + "<data />\n" + Data("C"), true, {"C"}},
      {"other elements are skipped", cutter + "<note c=\"QQ==\" />\n" + Data("D"), true, {"D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltLocalNetworkCommand_CutJob job;
    // Parsing succeeds even where no cutter is found, so users of a job have to check the cutter
    // themselves.
    ASSERT_TRUE(Parse(job, Session(c.body)));
    EXPECT_EQ(job.cutter != nullptr, c.hasCutter);
    std::vector<std::string> blocks;
    for (const TDW_LocalLinkDataBlock& block : job.dataBlocks) blocks.emplace_back(block.bytes.begin(), block.bytes.end());
    EXPECT_EQ(blocks, c.blocks);
  }
  CDW_KoltLocalNetworkCommand_CutJob withModel;
  ASSERT_TRUE(Parse(withModel, Session(cutter)));
  EXPECT_EQ(withModel.model, "Q 2");
  EXPECT_TRUE(withModel.hasModel);
}

TEST_F(LocalLinkCutJob, BytesThatAreNoDocumentDoNotParse) {
  // The 60 bytes end inside the tag, at "<cut", so the document breaks off with its elements open.
  for (const std::string& text : {std::string(), std::string("not xml"), Session("<cutter").substr(0, 60),
                                  std::string("\0\0\0", 3)}) {
    CDW_KoltLocalNetworkCommand_CutJob job;
    EXPECT_FALSE(Parse(job, text));
  }
}

}  // namespace

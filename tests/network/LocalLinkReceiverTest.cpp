// Frame reassembly: every split of a frame completes once, hostile headers and lengths drop the
// message, and what is kept stays bounded.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkReceiver.h"

namespace {

// Owns the commands, so they stay valid for the checks until the vector is cleared.
struct Received {
  std::vector<std::unique_ptr<CDW_KoltLocalNetworkCommand>> commands;
};

// The receiver hands over a raw pointer; wrapping it here takes ownership, so each command must be
// delivered only once.
void ReceiverCollect(CDW_KoltLocalNetworkCommand* command, void* user) {
  static_cast<Received*>(user)->commands.emplace_back(command);
}

// The length counts payload bytes in decimal: the auth payload below gives "cmd:auth;68;" and then
// its 68 bytes.
std::string Frame(const std::string& name, const std::string& payload) {
  return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

// An auth payload: a number and 64 characters (the digest is not checked here).
const std::string kAuthPayload = "1234" + std::string(64, 'A');

class LocalLinkReceiverTest : public ::testing::Test {
 protected:
  // Set once per test; the tests rely on Reset keeping the callback.
  void SetUp() override { receiver.SetCallback(ReceiverCollect, &received); }
  void Feed(const std::string& block) { receiver.Feed(block.data(), block.size()); }
  TDW_LocalLinkReceiver receiver;
  Received received;
};

TEST_F(LocalLinkReceiverTest, AFrameSplitAtEveryPositionCompletesOnceWithItsPayload) {
  const std::string frame = Frame("auth", kAuthPayload);
  // Splits into two and three blocks; the first block keeps the six bytes that start a message.
  for (std::size_t first = 6; first < frame.size(); ++first) {
    // When second equals first, the middle block would be empty and is left out, which gives the
    // split into two. When second reaches the end of the frame, there is no third block.
    for (std::size_t second = first; second <= frame.size(); second += 7) {
      SCOPED_TRACE(std::to_string(first) + "/" + std::to_string(second));
      receiver.Reset();
      received.commands.clear();
      Feed(frame.substr(0, first));
      if (second > first) Feed(frame.substr(first, second - first));
      if (second < frame.size()) Feed(frame.substr(second));
      ASSERT_EQ(received.commands.size(), 1u);
      // The cast proves that the name in the header chose the command type before its fields are
      // read.
      auto* auth = dynamic_cast<CDW_KoltLocalNetworkCommand_Auth*>(received.commands[0].get());
      ASSERT_NE(auth, nullptr);
      EXPECT_EQ(auth->numberText, "1234");
      EXPECT_EQ(auth->digestText, std::string(64, 'A'));
      EXPECT_EQ(receiver.GetState(), TDW_LocalLinkReceiver::kDone);
    }
  }
}

TEST_F(LocalLinkReceiverTest, FramesThatYieldNoCommand) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    // kIdle stands for a missing prefix or a refused header. kDone means that the frame was read
    // to its end, even if its name or payload gave no command.
    int finalState;
  };
  const std::string auth = Frame("auth", kAuthPayload);
  // The limit is 268435456, so 268435457 is the first length refused. The last row is the
  // exception in this table: the bad length drops the first message, and the complete frame in the
  // next block yields its command.
  const Case cases[] = {
      {"no prefix", {"xcmd:auth;68;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"empty cut job", {"cmd:cutjob;0;"}, TDW_LocalLinkReceiver::kDone},
      {"unknown name", {Frame("hello", kAuthPayload)}, TDW_LocalLinkReceiver::kDone},
      {"short auth payload", {Frame("auth", "123456789")}, TDW_LocalLinkReceiver::kDone},
      {"name of 32 bytes", {Frame(std::string(32, 'n'), kAuthPayload)}, TDW_LocalLinkReceiver::kIdle},
      {"signed length", {"cmd:auth;+68;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"blank in length", {"cmd:auth; 68;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"empty length", {"cmd:auth;;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"hex length", {"cmd:auth;0x44;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"length above the limit", {"cmd:auth;268435457;" + kAuthPayload}, TDW_LocalLinkReceiver::kIdle},
      {"length that overflows", {"cmd:auth;99999999999999999999999;x"}, TDW_LocalLinkReceiver::kIdle},
      {"length of 32 digits", {"cmd:auth;" + std::string(32, '1') + ";x"}, TDW_LocalLinkReceiver::kIdle},
      {"a message after a dropped one needs its own start", {"cmd:auth;-1;", auth.substr(0)}, TDW_LocalLinkReceiver::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receiver.Reset();
    received.commands.clear();
    for (const std::string& block : c.blocks) Feed(block);
    // The row that does give a command is recognised by its name, so renaming it changes what is
    // expected here.
    const bool restarted = std::string(c.name).find("after a dropped") != std::string::npos;
    EXPECT_EQ(received.commands.size(), restarted ? 1u : 0u);
    EXPECT_EQ(receiver.GetState(), c.finalState);
  }
}

// What a command says, to compare the commands of two feeds.
std::string Describe(const CDW_KoltLocalNetworkCommand& command) {
  // Auths show number and digest, cut jobs their decoded blocks, so equal texts mean equal content
  // and not just equal types.
  if (const auto* auth = dynamic_cast<const CDW_KoltLocalNetworkCommand_Auth*>(&command))
    return "auth " + auth->numberText + " " + auth->digestText;
  std::string text = "job";
  if (const auto* job = dynamic_cast<const CDW_KoltLocalNetworkCommand_CutJob*>(&command))
    for (const TDW_LocalLinkDataBlock& block : job->dataBlocks) {
      text += ' ';
      text.append(block.bytes.begin(), block.bytes.end());
    }
  return text;
}

// Uses a fresh receiver for each call. The cuts are rising offsets into the stream: {3, 10} on 20
// bytes feeds blocks of 3, 7 and 10 bytes, and no cuts at all feed the stream whole.
std::vector<std::string> FeedInBlocks(const std::string& stream, const std::vector<std::size_t>& cuts) {
  TDW_LocalLinkReceiver receiver;
  Received received;
  receiver.SetCallback(ReceiverCollect, &received);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    receiver.Feed(stream.data() + from, cut - from);
    from = cut;
  }
  receiver.Feed(stream.data() + from, stream.size() - from);
  std::vector<std::string> described;
  for (const auto& command : received.commands) described.push_back(Describe(*command));
  return described;
}

// Wraps the bytes as one base64 data block in a session document without a cutter; the job is
// still delivered.
std::string SessionFrame(const std::string& deviceBytes) {
  CDW_Base64 codec;
  codec.Encode(reinterpret_cast<const unsigned char*>(deviceBytes.data()), static_cast<int>(deviceBytes.size()));
  const std::string document = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_cut_session>\n<data c=\"" +
                               std::string(codec.GetOutput().begin(), codec.GetOutput().end()) +
                               "\" />\n</kolt_cut_session>\n</xml>\n";
  return Frame("cutjob", document);
}

TEST(LocalLinkReceiverStream, EverySplitOfAStreamOfFramesGivesTheSameCommands) {
  const std::string auth = Frame("auth", kAuthPayload);
  const std::string job = SessionFrame("IN;PU0,0;PD100,0;");
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> commands;
  };
  const std::string authText = "auth 1234 " + std::string(64, 'A');
  // Frames with an empty job or an unknown name give no command, but they must be passed over by
  // their length so that the start of the next frame is found.
  const Case cases[] = {
      {"one auth", auth, {authText}},
      {"one cut job", job, {"job IN;PU0,0;PD100,0;"}},
      {"auth then job", auth + job, {authText, "job IN;PU0,0;PD100,0;"}},
      {"empty job between", auth + Frame("cutjob", "") + job, {authText, "job IN;PU0,0;PD100,0;"}},
      {"unknown name between", job + Frame("x", "12") + auth, {"job IN;PU0,0;PD100,0;", authText}},
      {"one-byte name and payload", Frame("a", "z") + auth, {authText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The uncut stream comes first: if this fails, the expectation is wrong rather than the
    // handling of splits.
    ASSERT_EQ(FeedInBlocks(c.stream, {}), c.commands);
    for (std::size_t cut = 1; cut < c.stream.size(); ++cut) {
      SCOPED_TRACE(cut);
      ASSERT_EQ(FeedInBlocks(c.stream, {cut}), c.commands);
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.stream.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(FeedInBlocks(c.stream, everyByte), c.commands);
    // The fixed seed repeats the same cuts on every run, so a failing round can be reproduced.
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
      std::vector<std::size_t> cuts;
      // Each step is 1 to 7 bytes, so blocks often end within a prefix, name or length.
      for (std::size_t at = 1 + random() % 7; at < c.stream.size(); at += 1 + random() % 7) cuts.push_back(at);
      ASSERT_EQ(FeedInBlocks(c.stream, cuts), c.commands);
    }
  }
}

TEST_F(LocalLinkReceiverTest, TheLargestAllowedLengthIsReadAndAnUnknownNameAfterAJobCompletesQuietly) {
  // The length equals the limit and is accepted; only four payload bytes follow, so the receiver
  // keeps waiting for the rest.
  Feed("cmd:auth;268435456;1234");
  EXPECT_EQ(receiver.GetState(), TDW_LocalLinkReceiver::kReadingPayload);
  EXPECT_EQ(receiver.GetPayloadLength(), TDW_LocalLinkReceiver::kMaximumPayload);
  // Only what came is kept, not what the length announces.
  EXPECT_LT(receiver.GetCapacity(), std::size_t{4096});
  receiver.Reset();
  Feed(Frame("auth", kAuthPayload));
  // The unknown name must also replace the kind left by the auth before it, which the check for 0
  // below shows.
  Feed(Frame("other", "x"));
  EXPECT_EQ(received.commands.size(), 1u);
  EXPECT_EQ(receiver.GetState(), TDW_LocalLinkReceiver::kDone);
  EXPECT_EQ(receiver.GetKind(), 0);
}

TEST_F(LocalLinkReceiverTest, ABlockThatBeginsWithThePrefixRestartsTheMessage) {
  const std::string frame = Frame("auth", kAuthPayload);
  // The message announces 100 bytes and gets 2. Taken as payload, the 80 bytes of the next frame
  // would make only 82 and no command would come; the prefix at the start of the block must win.
  Feed("cmd:auth;100;12");  // a payload that never completes
  Feed(frame);              // payload bytes that read "cmd:" at a block boundary
  ASSERT_EQ(received.commands.size(), 1u);
}

TEST_F(LocalLinkReceiverTest, FramesThatArriveTogetherEachComplete) {
  const std::string frame = Frame("auth", kAuthPayload);
  // Holds three auth frames, with the empty job between the second and the third.
  const std::string stream = frame + frame + Frame("cutjob", "") + frame;
  // Any cut of the stream into two blocks gives the same three commands (the empty job makes none).
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    receiver.Reset();
    received.commands.clear();
    Feed(stream.substr(0, cut));
    Feed(stream.substr(cut));
    EXPECT_EQ(received.commands.size(), 3u);
  }
  // What follows a message and is no frame is not kept.
  receiver.Reset();
  received.commands.clear();
  // The bytes after the first frame do not start with the prefix, so the rest of the block is
  // dropped, including the valid frame at its end. Only the 80 bytes of the first frame stay in
  // the buffer.
  Feed(frame + "garbage" + frame);
  EXPECT_EQ(received.commands.size(), 1u);
  EXPECT_EQ(receiver.GetFilled(), frame.size());
}

TEST_F(LocalLinkReceiverTest, ALargePayloadGrowsTheBufferGeometrically) {
  const std::size_t size = std::size_t{4} << 20;
  // An unknown name, so the payload is buffered in full without being parsed into a command.
  const std::string header = "cmd:other;" + std::to_string(size) + ";";
  Feed(header + std::string(64, 'x'));
  std::size_t lastCapacity = receiver.GetCapacity(), growths = 0;
  const std::string block(1024, 'y');
  // Counting starts at 64 because that many bytes came with the header. For the same reason the
  // last piece is shorter, 960 bytes instead of 1024.
  for (std::size_t fed = 64; fed < size; fed += block.size()) {
    const std::size_t piece = std::min(block.size(), size - fed);
    receiver.Feed(block.data(), piece);
    // A changed capacity means that the buffer was reallocated, so growths counts the copies.
    if (receiver.GetCapacity() != lastCapacity) {
      ++growths;
      lastCapacity = receiver.GetCapacity();
    }
  }
  EXPECT_EQ(receiver.GetState(), TDW_LocalLinkReceiver::kDone);
  // Doubling from 1 KiB to 4 MiB: about a dozen copies, never one per block.
  EXPECT_LE(growths, 16u);
  // The last growth has to stop at the size of the whole frame instead of doubling past it.
  EXPECT_LE(receiver.GetCapacity(), size + header.size());
}

TEST_F(LocalLinkReceiverTest, RandomBytesNeverCrashAndKeepMemoryBounded) {
  // The receiver is not reset between rounds, so a message left half read by one block meets the
  // random start of the next.
  std::mt19937 random(27);
  const std::vector<std::string> pieces = {"cmd:", "auth", "cutjob", ";", "12", "999999999", "0", "<xml", "\0", "cmd:a"};
  for (int round = 0; round < 3000; ++round) {
    std::string block;
    const int parts = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < parts; ++i) {
      // Half of the parts come from the frame grammar, so that some blocks get past the prefix;
      // the others are 0 to 39 random bytes.
      if (random() % 2) {
        block += pieces[random() % pieces.size()];
      } else {
        const std::size_t n = random() % 40;
        for (std::size_t k = 0; k < n; ++k) block += static_cast<char>(random() & 0xFF);
      }
    }
    Feed(block);
    ASSERT_LE(receiver.GetFilled(), std::size_t{1} << 20);
  }
}

}  // namespace

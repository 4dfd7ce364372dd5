// The local-network link's receiver, fed the bytes a peer sends in blocks the input chooses, with
// the cut job and auth commands it makes and the pairing check of each auth.
//
// Input: a count byte (low 3 bits), that many block lengths, then the stream. The stream is fed in
// blocks of those lengths (cycling; none: the whole stream at once) and again whole: when the
// stream is nothing but well-formed frames and no block inside a frame starts like a frame, both
// must give the same commands. Memory stays bounded by the bytes fed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkReceiver.h"

namespace {

constexpr char kPassword[] = "pair-me 4711";

struct Received {
  std::vector<std::string> commands;  // one summary per command
  TDW_LocalLinkPairing pairing;
};

std::string Summary(const CDW_KoltLocalNetworkCommand& command) {
  if (command.kind == CDW_KoltLocalNetworkCommand::kKindAuth) {
    const auto& auth = static_cast<const CDW_KoltLocalNetworkCommand_Auth&>(command);
    return "auth " + auth.numberText + "/" + auth.digestText;
  }
  const auto& job = static_cast<const CDW_KoltLocalNetworkCommand_CutJob&>(command);
  std::string text = "cutjob " + job.company + "/" + (job.hasModel ? job.model : "-");
  for (const TDW_LocalLinkDataBlock& block : job.dataBlocks)
    text += " " + std::string(block.bytes.begin(), block.bytes.end());
  return text;
}

void OnCommand(CDW_KoltLocalNetworkCommand* command, void* userData) {
  auto* received = static_cast<Received*>(userData);
  kolt::fuzz::Require(command != nullptr, "the receiver hands over a command");
  received->commands.push_back(Summary(*command));
  if (command->kind == CDW_KoltLocalNetworkCommand::kKindAuth) {
    const auto& auth = *static_cast<const CDW_KoltLocalNetworkCommand_Auth*>(command);
    kolt::fuzz::Require(auth.numberText.size() <= 4, "the number is at most four bytes");
    received->pairing.OnAuth(auth, kPassword);
    // The digest the password gives for the peer's number always pairs.
    CDW_KoltLocalNetworkCommand_Auth answer;
    unsigned number = 0;
    for (char c : auth.numberText) {
      if (c < '0' || c > '9') break;
      number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number != 0 && answer.Compute(kPassword, number)) {
      answer.numberText = auth.numberText;
      kolt::fuzz::Require(VerifyLocalLinkAuth(answer, kPassword), "the right digest verifies");
    }
  } else {
    const auto& job = *static_cast<const CDW_KoltLocalNetworkCommand_CutJob*>(command);
    kolt::fuzz::Require(job.cutter == nullptr || !job.company.empty(), "a cutter only for a named company");
  }
  delete command;
}

// The end of the well-formed frame at `at`, or 0.
std::size_t FrameEnd(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
  if (size - at < 4 || std::memcmp(bytes + at, "cmd:", 4) != 0) return 0;
  std::size_t p = at + 4;
  std::size_t name = 0;
  while (p < size && bytes[p] != ';') ++p, ++name;
  if (p == size || name == 0 || name > TDW_LocalLinkReceiver::kMaximumToken) return 0;
  for (std::size_t i = at + 4; i < p; ++i)
    if (i + 4 <= p && std::memcmp(bytes + i, "cmd:", 4) == 0) return 0;
  ++p;
  std::size_t digits = 0, length = 0;
  while (p < size && bytes[p] >= '0' && bytes[p] <= '9') {
    length = length * 10 + (bytes[p] - '0');
    if (length > TDW_LocalLinkReceiver::kMaximumPayload) return 0;
    ++p, ++digits;
  }
  if (p == size || bytes[p] != ';' || digits == 0 || digits > TDW_LocalLinkReceiver::kMaximumToken) return 0;
  ++p;
  return size - p >= length ? p + length : 0;
}

// The frame starts of the stream when it is nothing but well-formed frames; else empty.
std::vector<std::size_t> FrameStarts(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < size;) {
    const std::size_t end = FrameEnd(bytes, size, at);
    if (end == 0) return {};
    starts.push_back(at);
    at = end;
  }
  return starts;
}

std::vector<std::string> FeedAll(const std::uint8_t* bytes, std::size_t size,
                                 const std::vector<std::size_t>& blocks, std::size_t& fed,
                                 std::size_t& capacity) {
  Received received;
  TDW_LocalLinkReceiver receiver;
  receiver.SetCallback(OnCommand, &received);
  fed = 0;
  capacity = 0;
  std::size_t next = 0;
  for (std::size_t at = 0; at < size;) {
    std::size_t length = blocks.empty() ? size - at : blocks[next++ % blocks.size()];
    length = std::min(length, size - at);
    // A copy of exactly the block, so that a read past its end is caught.
    const std::vector<std::uint8_t> block(bytes + at, bytes + at + length);
    receiver.Feed(block.data(), block.size());
    fed += length;
    capacity = std::max(capacity, receiver.GetCapacity());
    at += length;
  }
  if (received.pairing.GetFailures() >= TDW_LocalLinkPairing::kMaximumFailures)
    kolt::fuzz::Require(received.pairing.ShouldClose(), "five failed auths close the connection");
  return received.commands;
}

// True when a block other than at a frame start begins with the frame prefix: the receiver then
// restarts on purpose.
bool BlockRestartsInsideFrame(const std::uint8_t* bytes, std::size_t size,
                              const std::vector<std::size_t>& blocks,
                              const std::vector<std::size_t>& starts) {
  if (blocks.empty()) return false;
  std::size_t next = 0;
  for (std::size_t at = 0; at < size;) {
    if (!std::binary_search(starts.begin(), starts.end(), at) && size - at >= 4 &&
        std::memcmp(bytes + at, "cmd:", 4) == 0)
      return true;
    at += std::min(blocks[next++ % blocks.size()], size - at);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = data[0] & 7;
  if (size < 1 + count) return 0;
  std::vector<std::size_t> blocks;
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(std::size_t{data[1 + i]} + 1);
  const std::uint8_t* stream = data + 1 + count;
  const std::size_t length = size - 1 - count;

  CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup([](const std::string& company) -> void* {
    static int known;
    return company == "qel" || company == "qelvantor" ? &known : nullptr;
  });
  std::size_t fed = 0, capacity = 0;
  const std::vector<std::string> split = FeedAll(stream, length, blocks, fed, capacity);
  kolt::fuzz::Require(capacity <= std::max<std::size_t>(TDW_LocalLinkReceiver::kInitialCapacity, 2 * fed),
                      "the buffer grows only with the bytes fed");
  if (blocks.empty()) return 0;
  const std::vector<std::size_t> starts = FrameStarts(stream, length);
  if (starts.empty() || BlockRestartsInsideFrame(stream, length, blocks, starts)) return 0;
  const std::vector<std::string> whole = FeedAll(stream, length, {}, fed, capacity);
  kolt::fuzz::Require(split == whole, "a stream of frames gives the same commands however it is split");
  return 0;
}

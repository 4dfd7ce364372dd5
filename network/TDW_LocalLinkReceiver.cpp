#include "network/TDW_LocalLinkReceiver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/LocalLinkLoop.h"

namespace {

constexpr char kReceiverPrefix[] = "cmd:";
constexpr std::size_t kReceiverPrefixLength = 4;
// Fewer bytes than this are kept until more come: they cannot yet tell a start from a restart.
constexpr std::size_t kReceiverMinimumStart = 6;

}  // namespace

void TDW_LocalLinkReceiver::BufferFree::operator()(std::uint8_t* bytes) const { std::free(bytes); }

void TDW_LocalLinkReceiver::Init() {
  callback_ = nullptr;
  userData_ = nullptr;
  gated_ = false;
  Reset();
}

void TDW_LocalLinkReceiver::Reset() {
  buffer_.reset(static_cast<std::uint8_t*>(std::malloc(kInitialCapacity)));
  capacity_ = buffer_ ? kInitialCapacity : 0;
  scanned_ = filled_ = 0;
  tokenLength_ = 0;
  token_[0] = '\0';
  pending_.clear();
  held_.clear();
  paused_ = false;
  state_ = kIdle;
  kind_ = 0;
  payloadLength_ = payloadOffset_ = 0;
}

void TDW_LocalLinkReceiver::Resume() {
  if (!paused_) return;
  paused_ = false;
  std::vector<std::uint8_t> held;
  held.swap(held_);
  if (!held.empty()) Feed(held.data(), held.size());
}

void TDW_LocalLinkReceiver::Free() {
  buffer_.reset();
  capacity_ = 0;
  filled_ = scanned_ = 0;
  state_ = kIdle;
}

void TDW_LocalLinkReceiver::Drop() {
  state_ = kIdle;
  kind_ = 0;
  filled_ = scanned_ = 0;
  tokenLength_ = 0;
}

void TDW_LocalLinkReceiver::Refuse(const char* what) {
  local_link::Log("Frame refused before pairing: %s", what);
  Drop();
  // Nothing of the frame is kept, and nothing after it is taken.
  Reset();
  state_ = kRefused;
}

bool TDW_LocalLinkReceiver::Reserve(std::size_t needed) {
  if (needed <= capacity_ && buffer_) return true;
  // Geometric growth: a large payload arriving in small blocks is copied a bounded number of
  // times. A payload of known length never gets more room than it needs.
  std::size_t grown = std::max(needed, capacity_ * 2);
  if (state_ == kReadingPayload) grown = std::min(grown, std::max(needed, payloadOffset_ + payloadLength_));
  // Only the filled bytes matter; realloc keeps them (and moves a large block without copying).
  auto* larger = static_cast<std::uint8_t*>(std::realloc(buffer_.get(), grown));
  if (larger == nullptr) return false;
  (void)buffer_.release();
  buffer_.reset(larger);
  capacity_ = grown;
  return true;
}

void TDW_LocalLinkReceiver::Feed(const void* data, std::size_t length) {
  if (data == nullptr || length == 0 || state_ == kRefused) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (paused_) {
    held_.insert(held_.end(), bytes, bytes + length);
    return;
  }
  // The start of a frame that came at the end of the last block, too short to start alone.
  std::vector<std::uint8_t> joined;
  if (!pending_.empty()) {
    if (!(length >= kReceiverPrefixLength && std::memcmp(bytes, kReceiverPrefix, kReceiverPrefixLength) == 0)) {
      joined = pending_;
      joined.insert(joined.end(), bytes, bytes + length);
      bytes = joined.data();
      length = joined.size();
    }
    pending_.clear();
  }
  // A stream keeps no block boundaries: a frame may start in a block of a single byte, and a
  // frame that follows a completed one in the same block is the next message.
  while (length > 0) {
    const bool outside = state_ == kIdle || state_ == kDone;
    if (outside && length < kReceiverMinimumStart &&
        std::memcmp(bytes, kReceiverPrefix, std::min(length, kReceiverPrefixLength)) == 0) {
      pending_.assign(bytes, bytes + length);
      break;
    }
    const std::size_t used = FeedBlock(bytes, length);
    if (used >= length || state_ == kRefused) break;
    bytes += used;
    length -= used;
    if (paused_) {
      // The callback paused the receiver: the rest waits for Resume.
      held_.assign(bytes, bytes + length);
      break;
    }
    const std::size_t compared = std::min(length, kReceiverPrefixLength);
    if (std::memcmp(bytes, kReceiverPrefix, compared) != 0) break;
  }
}

std::size_t TDW_LocalLinkReceiver::FeedBlock(const std::uint8_t* bytes, std::size_t length) {
  const bool starts = length >= kReceiverMinimumStart && std::memcmp(bytes, kReceiverPrefix, kReceiverPrefixLength) == 0;
  if (starts) {
    state_ = kReadingName;
    kind_ = 0;
    filled_ = 0;
    tokenLength_ = 0;
  } else if (state_ == kIdle || state_ == kDone) {
    return length;  // outside a message: nothing is kept
  }
  const std::size_t blockStart = filled_;
  std::size_t take = length;
  if (state_ == kReadingPayload) take = std::min(length, payloadOffset_ + payloadLength_ - filled_);
  if (!Reserve(filled_ + take)) {
    local_link::Log("Frame dropped: no room for %zu bytes", filled_ + take);
    Drop();
    return length;
  }
  std::memcpy(buffer_.get() + filled_, bytes, take);
  filled_ += take;
  if (starts) scanned_ = kReceiverPrefixLength;
  if ((state_ == kReadingName || state_ == kReadingLength) && !ScanHeader()) return length;
  if (state_ != kReadingPayload) return length;
  // The bytes of this block that belong to the message; taken before the callback, which may
  // reset the receiver.
  const std::size_t used = payloadOffset_ + payloadLength_ - blockStart;
  return CompleteIfReady() ? used : length;
}

bool TDW_LocalLinkReceiver::ScanHeader() {
  while (scanned_ < filled_ && (state_ == kReadingName || state_ == kReadingLength)) {
    const char c = static_cast<char>(buffer_.get()[scanned_++]);
    if (c != ';') {
      if (tokenLength_ >= kMaximumToken) {
        local_link::Log("Frame dropped: header text over %zu bytes", kMaximumToken);
        Drop();
        return false;
      }
      token_[tokenLength_++] = c;
      continue;
    }
    token_[tokenLength_] = '\0';
    if (state_ == kReadingName) {
      kind_ = std::strcmp(token_, "cutjob") == 0 ? CDW_KoltLocalNetworkCommand::kKindCutJob
              : std::strcmp(token_, "auth") == 0 ? CDW_KoltLocalNetworkCommand::kKindAuth
                                                   : CDW_KoltLocalNetworkCommand::kKindNone;
      if (gated_ && kind_ != CDW_KoltLocalNetworkCommand::kKindAuth) {
        Refuse("a frame other than pairing");
        return false;
      }
      state_ = kReadingLength;
      tokenLength_ = 0;
      continue;
    }
    // Plain digits only, within the limit.
    std::size_t value = 0;
    bool valid = tokenLength_ > 0;
    for (std::size_t i = 0; valid && i < tokenLength_; ++i) {
      valid = token_[i] >= '0' && token_[i] <= '9';
      if (valid) value = value * 10 + static_cast<std::size_t>(token_[i] - '0');
      if (value > kMaximumPayload) valid = false;
    }
    if (!valid) {
      local_link::Log("Frame dropped: bad payload length");
      Drop();
      return false;
    }
    if (gated_ && value > kMaximumAuthPayload) {
      Refuse("a pairing frame too long");
      return false;
    }
    payloadLength_ = value;
    payloadOffset_ = scanned_;
    tokenLength_ = 0;
    state_ = kReadingPayload;
    // Bytes of this block past the payload are not part of the message.
    filled_ = std::min(filled_, payloadOffset_ + payloadLength_);
  }
  return true;
}

bool TDW_LocalLinkReceiver::CompleteIfReady() {
  if (filled_ - payloadOffset_ < payloadLength_) return false;
  local_link::Log("Frame complete: kind %d, %zu bytes", kind_, payloadLength_);
  if (callback_ != nullptr) {
    CDW_KoltLocalNetworkCommand* command = MakeCommand(buffer_.get() + payloadOffset_, payloadLength_);
    state_ = kDone;
    if (command != nullptr) callback_(command, userData_);
  }
  state_ = kDone;
  return true;
}

CDW_KoltLocalNetworkCommand* TDW_LocalLinkReceiver::MakeCommand(const std::uint8_t* payload, std::size_t length) const {
  std::unique_ptr<CDW_KoltLocalNetworkCommand> command;
  if (kind_ == CDW_KoltLocalNetworkCommand::kKindCutJob)
    command = std::make_unique<CDW_KoltLocalNetworkCommand_CutJob>();
  else if (kind_ == CDW_KoltLocalNetworkCommand::kKindAuth)
    command = std::make_unique<CDW_KoltLocalNetworkCommand_Auth>();
  if (!command || !command->Parse(payload, length)) return nullptr;
  return command.release();
}

// Reassembles the frames of the local-network link from the data blocks the server delivers:
// "cmd:", a name of 1 to 31 bytes, ";", the payload length in decimal, ";", the payload. Each
// finished command goes to the callback, which owns it.
//
// A name over 31 bytes, a length that is not plain digits or is above kMaximumPayload drops the
// message: the receiver waits for the next block that starts one. TCP keeps no block boundaries:
// a stream of frames gives the same commands however it is split (a frame that follows a
// completed one within a block is read as well; a start of under 6 bytes waits for the rest).
// Memory stays bounded: bytes outside a message are not kept, but for a start of a frame.
//
// A gated receiver (the link's, until its peer pairs) takes only "auth" frames of at most
// kMaximumAuthPayload bytes: any other frame is refused once its header is read, nothing of it
// is kept, and the receiver takes nothing more until Reset. Paused, it keeps what it is fed and
// goes on with it on Resume.
//
// Threading: the loop thread of the link (main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDW_KoltLocalNetworkCommand;

class TDW_LocalLinkReceiver {
 public:
  using Callback = void (*)(CDW_KoltLocalNetworkCommand* command, void* userData);

  enum State : int { kIdle = 0, kReadingName = 1, kReadingLength = 2, kReadingPayload = 3, kDone = 4, kRefused = 5 };
  static constexpr std::size_t kInitialCapacity = 1024;
  static constexpr std::size_t kMaximumToken = 31;
  static constexpr std::size_t kMaximumPayload = std::size_t{256} * 1024 * 1024;
  // A four-digit number and a 64-digit digest, with room to spare.
  static constexpr std::size_t kMaximumAuthPayload = 128;

  TDW_LocalLinkReceiver() { Init(); }
  TDW_LocalLinkReceiver(const TDW_LocalLinkReceiver&) = delete;
  TDW_LocalLinkReceiver& operator=(const TDW_LocalLinkReceiver&) = delete;

  // Everything cleared, callback and gate included, and a new 1024-byte buffer.
  void Init();
  // A new 1024-byte buffer; idle, not paused, not refused; the callback and the gate stay.
  void Reset();
  void SetGated(bool gated) { gated_ = gated; }
  bool IsGated() const { return gated_; }
  bool IsRefused() const { return state_ == kRefused; }
  // Takes nothing more until Reset (its connection was closed, perhaps from the callback).
  void Stop() {
    Reset();
    state_ = kRefused;
  }
  // Paused, Feed keeps the bytes for Resume (also the rest of a block whose frame paused it).
  void Pause() { paused_ = true; }
  void Resume();
  bool IsPaused() const { return paused_; }
  void Free();
  void SetCallback(Callback callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
  }
  // Appends one received block and advances the frame.
  void Feed(const void* data, std::size_t length);
  // The command of the current kind parsed from the bytes, or null (unknown kind, parse failure).
  CDW_KoltLocalNetworkCommand* MakeCommand(const std::uint8_t* payload, std::size_t length) const;

  int GetState() const { return state_; }
  int GetKind() const { return kind_; }
  std::size_t GetCapacity() const { return capacity_; }
  std::size_t GetFilled() const { return filled_; }
  std::size_t GetPayloadLength() const { return payloadLength_; }

 private:
  bool Reserve(std::size_t needed);
  void Drop();
  void Refuse(const char* what);
  // Scans the name and length texts; false when the message was dropped.
  bool ScanHeader();
  // The bytes of the block taken by the current message (all of them unless it completed).
  std::size_t FeedBlock(const std::uint8_t* bytes, std::size_t length);
  bool CompleteIfReady();

  struct BufferFree {
    void operator()(std::uint8_t* bytes) const;
  };
  // malloc'd so that growing can move large buffers without copying them (realloc).
  std::unique_ptr<std::uint8_t, BufferFree> buffer_;
  std::vector<std::uint8_t> pending_;
  std::vector<std::uint8_t> held_;  // fed while paused
  bool gated_ = false;
  bool paused_ = false;
  std::size_t scanned_ = 0;
  std::size_t filled_ = 0;
  std::size_t capacity_ = 0;
  char token_[kMaximumToken + 1] = {};
  std::size_t tokenLength_ = 0;
  int state_ = kIdle;
  int kind_ = 0;
  std::size_t payloadLength_ = 0;
  std::size_t payloadOffset_ = 0;
  Callback callback_ = nullptr;
  void* userData_ = nullptr;
};

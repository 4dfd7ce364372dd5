// The commands the companion app sends over the local-network link: a cut job (a cut session
// document holding the cutter's names and the device bytes of a job) and a pairing check built
// from a four-digit number, the server password and SHA-256.
//
// Ownership: a command is made by the receiver and owned by whoever its callback hands it to.
// Threading: main thread (the loop thread of the link).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDW_XmlNode;

class CDW_KoltLocalNetworkCommand {
 public:
  enum Kind : int { kKindNone = 0, kKindCutJob = 1, kKindAuth = 2 };

  CDW_KoltLocalNetworkCommand() = default;
  CDW_KoltLocalNetworkCommand(const CDW_KoltLocalNetworkCommand&) = delete;
  CDW_KoltLocalNetworkCommand& operator=(const CDW_KoltLocalNetworkCommand&) = delete;
  virtual ~CDW_KoltLocalNetworkCommand() = default;

  // Reads the command's payload; false in the base.
  virtual bool Parse(const std::uint8_t* data, std::size_t length);

  int kind = kKindNone;
};

// One block of device bytes as the sending driver wrote it.
struct TDW_LocalLinkDataBlock {
  std::vector<std::uint8_t> bytes;
  int GetLength() const { return static_cast<int>(bytes.size()); }
};

class CDW_KoltLocalNetworkCommand_CutJob : public CDW_KoltLocalNetworkCommand {
 public:
  // Finds the cutter of the default cutter list whose company name equals the text exactly;
  // null when none. The program installs it; without one no cutter is ever found.
  using CutterLookup = std::function<void*(const std::string& company)>;
  static void SetCutterLookup(CutterLookup lookup);

  CDW_KoltLocalNetworkCommand_CutJob() { kind = kKindCutJob; }

  // False when the bytes are not an XML document whose root's children can be listed; a
  // document without a session, or whose session names no known cutter, still parses.
  bool Parse(const std::uint8_t* data, std::size_t length) override;
  bool ReadSession(const CDW_XmlNode& session);
  bool ReadCutter(const CDW_XmlNode& element);
  bool ReadSettings(const CDW_XmlNode& element);
  bool ReadData(const CDW_XmlNode& element);

  // The cutter found by the lookup (borrowed; null until found), with the names the session gave.
  void* cutter = nullptr;
  std::string company;
  std::string model;
  bool hasModel = false;
  std::vector<TDW_LocalLinkDataBlock> dataBlocks;
};

class CDW_KoltLocalNetworkCommand_Auth : public CDW_KoltLocalNetworkCommand {
 public:
  static constexpr std::size_t kMinimumLength = 10;
  static constexpr std::size_t kDigestLength = 64;

  CDW_KoltLocalNetworkCommand_Auth() { kind = kKindAuth; }

  // The number is the first 4 bytes, the digest the rest (each up to a zero byte); false below
  // 10 bytes.
  bool Parse(const std::uint8_t* data, std::size_t length) override;
  // Number and digest for the password: the upper-case hex SHA-256 of the number, the number
  // halved and the password (as valid UTF-8), at most 127 characters together. A number of 0
  // draws one from 1000 to 9999.
  bool Compute(const char* password, unsigned number);
  // The payload of an "auth" frame: the number text and the digest.
  std::string GetPayload() const { return numberText + digestText; }

  std::string numberText;
  std::string digestText;
};

// True when the command's digest is the one the password gives for its number (upper case,
// compared in constant time). A number that reads as 0 and an empty password never verify.
bool VerifyLocalLinkAuth(const CDW_KoltLocalNetworkCommand_Auth& command, const char* password);

// The pairing state of one connection: an auth verified against the stored password pairs it;
// five failed auths ask for the connection to be closed. Reset on every new connection.
class TDW_LocalLinkPairing {
 public:
  static constexpr int kMaximumFailures = 5;

  void Reset() {
    paired_ = false;
    failures_ = 0;
  }
  // Verifies and remembers the outcome; the outcome.
  bool OnAuth(const CDW_KoltLocalNetworkCommand_Auth& command, const char* password);
  bool IsPaired() const { return paired_; }
  bool ShouldClose() const { return failures_ >= kMaximumFailures; }
  int GetFailures() const { return failures_; }

 private:
  bool paired_ = false;
  int failures_ = 0;
};

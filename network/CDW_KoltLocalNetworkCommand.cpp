/*
 * Reads the commands that arrive over the local link and checks pairing attempts. A cut job is an
 * XML document: its sessions are walked for cutter elements, which are matched through one
 * process-wide lookup, and data elements, which are decoded into blocks in document order. An auth
 * command is split into a number and a digest, and is verified by computing the digest again from
 * the password and that number. The pairing object keeps the outcome and the failure count for its
 * connection.
 */
#include "network/CDW_KoltLocalNetworkCommand.h"

#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "base/CDW_String.h"
#include "base/Sha256.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"

namespace {

// The lookup is built on first use, so it can be installed at any point of program start. All cut
// jobs share it, and it has to be in place before a job is parsed.
CDW_KoltLocalNetworkCommand_CutJob::CutterLookup& CommandCutterLookup() {
  static CDW_KoltLocalNetworkCommand_CutJob::CutterLookup lookup;
  return lookup;
}

// The digest text takes at most this many characters of number, half and password.
constexpr std::size_t kCommandDigestInputMaximum = 127;

// Leaves out unchanged when the attribute is missing. An attribute that is present but empty
// succeeds with an empty text.
bool CommandAttribute(const CDW_XmlNode& element, const char* name, std::string& out) {
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  if (!element.GetAttributes(attributes) || !attributes.Get(name, value)) return false;
  CDW_String text;
  value.GetText(text, "");
  out = text.GetText();
  return true;
}

bool CommandNameIs(const CDW_XmlNode& element, const char* name) {
  CDW_String text;
  return element.GetName(text) && std::strcmp(text.GetText(), name) == 0;
}

// Leading decimal digits as a number; 0 when there are none or they do not fit.
unsigned CommandReadNumber(const std::string& text) {
  unsigned long value = 0;
  for (char c : text) {
    // Reading stops at the first other character: "12a4" gives 12, and "a123" gives 0, which the
    // verification refuses.
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > UINT_MAX) return 0;
  }
  return static_cast<unsigned>(value);
}

}  // namespace

bool CDW_KoltLocalNetworkCommand::Parse(const std::uint8_t*, std::size_t) { return false; }

// ---- cut job ----

void CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup(CutterLookup lookup) {
  CommandCutterLookup() = std::move(lookup);
}

bool CDW_KoltLocalNetworkCommand_CutJob::Parse(const std::uint8_t* data, std::size_t length) {
  cutter = nullptr;
  // LoadMemory takes the length as an int, so a larger size is refused before the cast below.
  if (data == nullptr || length == 0 || length > INT_MAX) return false;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.LoadMemory(reinterpret_cast<const char*>(data), static_cast<int>(length)) ||
      !reader.GetRoot(root) || !root.GetChildren(children))
    return false;
  CDW_XmlNode child;
  for (int i = 0; i < children.GetCount() && children.GetAt(i, child); ++i) {
    // The result is dropped on purpose: a session with an unknown cutter still parses, so the
    // caller has to test cutter for null before running the job.
    if (CommandNameIs(child, "kolt_cut_session")) ReadSession(child);
  }
  return true;
}

bool CDW_KoltLocalNetworkCommand_CutJob::ReadSession(const CDW_XmlNode& session) {
  CDW_XmlNodeList children;
  if (!session.GetChildren(children)) return false;
  CDW_XmlNode child;
  for (int i = 0; i < children.GetCount() && children.GetAt(i, child); ++i) {
    if (CommandNameIs(child, "cutter")) {
      // An unknown cutter ends the session at once. Data elements after it are not read, while
      // blocks already collected before it stay.
      if (!ReadCutter(child)) return false;
    } else if (CommandNameIs(child, "data")) {
      ReadData(child);
    }
  }
  return true;
}

bool CDW_KoltLocalNetworkCommand_CutJob::ReadCutter(const CDW_XmlNode& element) {
  std::string companyText;
  if (CommandAttribute(element, "company", companyText)) {
    const CutterLookup& lookup = CommandCutterLookup();
    // Calling an empty std::function would throw, so a lookup that was never installed counts as
    // finding nothing.
    void* found = lookup ? lookup(companyText) : nullptr;
    if (found == nullptr) return false;
    cutter = found;
    company = companyText;
    // The model is selected when the job is run, so that a job that is dropped changes nothing.
    hasModel = CommandAttribute(element, "model", model);
  }
  CDW_XmlNodeList children;
  CDW_XmlNode child;
  if (element.GetChildren(children)) {
    for (int i = 0; i < children.GetCount() && children.GetAt(i, child); ++i)
      if (CommandNameIs(child, "settings")) ReadSettings(child);
  }
  return true;
}

// The job runs with the receiving program's own settings of the model: nothing is taken.
bool CDW_KoltLocalNetworkCommand_CutJob::ReadSettings(const CDW_XmlNode&) { return true; }

bool CDW_KoltLocalNetworkCommand_CutJob::ReadData(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  if (!element.GetAttributes(attributes) || !attributes.Get("c", value)) return false;
  int decoded = 0;
  std::unique_ptr<char[]> bytes(value.GetBase64Data(decoded, true));
  if (!bytes) return false;
  TDW_LocalLinkDataBlock block;
  // The decoded count sets the size, because device bytes may contain zeros and cannot be measured
  // as text.
  block.bytes.assign(bytes.get(), bytes.get() + decoded);
  dataBlocks.push_back(std::move(block));
  return true;
}

// ---- auth ----

bool CDW_KoltLocalNetworkCommand_Auth::Parse(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length < kMinimumLength) return false;
  const char* text = reinterpret_cast<const char*>(data);
  // The digest starts at offset 4 even if a zero byte ends the number early. In a full payload of
  // 68 bytes, 4 are the number and 64 the digest.
  numberText.assign(text, strnlen(text, 4));
  digestText.assign(text + 4, strnlen(text + 4, length - 4));
  return true;
}

bool CDW_KoltLocalNetworkCommand_Auth::Compute(const char* password, unsigned number) {
  if (number == 0) {
    std::random_device device;
    number = std::uniform_int_distribution<unsigned>(1000, 9999)(device);
  }
  // The half is a whole-number division: 1235 gives "1235" and "617", so with the password "abc"
  // the hashed text is "1235617abc".
  std::string input = std::to_string(number) + std::to_string(number / 2);
  if (password != nullptr) input += MakeValidUtf8(password, std::strlen(password));
  // The limit counts bytes after the UTF-8 conversion. With the 7 characters of "1235617" in
  // front, 120 bytes of password still count, and the sender has to cut at the same place for the
  // digests to agree.
  if (input.size() > kCommandDigestInputMaximum) input.resize(kCommandDigestInputMaximum);
  std::unique_ptr<char[]> digest(Sha256HexText(input.c_str()));
  if (!digest) return false;
  numberText = std::to_string(number);
  digestText = digest.get();
  return true;
}

bool VerifyLocalLinkAuth(const CDW_KoltLocalNetworkCommand_Auth& command, const char* password) {
  if (password == nullptr || *password == '\0') return false;
  const unsigned number = CommandReadNumber(command.numberText);
  // Compute takes 0 as a request to draw a random number, which would give a digest unrelated to
  // the command.
  if (number == 0) return false;
  CDW_KoltLocalNetworkCommand_Auth expected;
  if (!expected.Compute(password, number)) return false;
  const std::string& given = command.digestText;
  const std::string& wanted = expected.digestText;
  // The length is no secret; the bytes are compared without an early exit.
  if (given.size() != wanted.size()) return false;
  // Any differing byte sets a bit here that later bytes cannot clear, so 0 at the end means equal.
  // The size check above keeps given[i] in range.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ wanted[i]);
  return difference == 0;
}

bool TDW_LocalLinkPairing::OnAuth(const CDW_KoltLocalNetworkCommand_Auth& command, const char* password) {
  paired_ = VerifyLocalLinkAuth(command, password);
  // A success does not clear the count, and a later failure unpairs the connection again. Four
  // failures, a success and one more failure therefore reach the limit of five.
  if (!paired_) ++failures_;
  return paired_;
}

// Reads PostScript text into objects, one token at a time, a line at a time. Nothing is decoded:
// strings keep their backslashes, hexadecimal and ASCII85 strings their characters. Structured
// comments read their arguments from their own line only.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class CDW_PostscriptVM_Context;
class CDW_PostscriptVM_Object;

class CDW_PostscriptVM_Scanner {
 public:
  // Procedures nest at most this deep in the input.
  static constexpr std::int32_t kMaxNesting = 500;
  // A line or a string token holds at most this many bytes.
  static constexpr std::size_t kMaxTokenBytes = std::size_t(64) << 20;

  explicit CDW_PostscriptVM_Scanner(CDW_PostscriptVM_Context& context);
  CDW_PostscriptVM_Scanner(const CDW_PostscriptVM_Scanner&) = delete;
  CDW_PostscriptVM_Scanner& operator=(const CDW_PostscriptVM_Scanner&) = delete;
  ~CDW_PostscriptVM_Scanner();

  // Reads from `file` (not owned) from now on; forgets the line and a put-back token.
  void Attach(std::FILE* file);
  // Searches the file from its current byte for "%!PS-Adobe" and skips the rest of that line;
  // false without the marker, or when the file is a PDF document.
  bool CheckHeader();
  // Forgets the unread bytes of the current line.
  void DropBuffered();
  // The next token with one reference for the caller; none at the end of the input or for a
  // token that cannot be read. With `nameMode` a plain token is an executable name, never a
  // number.
  CDW_PostscriptVM_Object* ReadToken(bool nameMode = false);
  // The next byte of the input exactly as the file holds it (for inline data that follows an
  // operator): the rest of the current line with its own line end, then the file; -1 at its end.
  int ReadRawByte();
  // The bytes ReadRawByte would give next, as many as are read ahead already and come as they
  // stand (none when the next is a line's end or nothing is read ahead), for a reader of long
  // inline data; SkipRaw(n) takes the first n of them as read.
  std::string_view RawAhead() const;
  void SkipRaw(std::size_t count);
  // Where the scanner reads: a file and what it has read ahead of it.
  struct Input {
    std::FILE* file = nullptr;
    std::vector<char> chunk;
    std::size_t chunkPos = 0;
    std::size_t chunkEnd = 0;
    std::string buffer;
    std::size_t cursor = 0;
    std::size_t remaining = 0;
    int lineEnd = -1;
    CDW_PostscriptVM_Object* putBack = nullptr;
    std::int32_t depth = 0;
    bool lineOnly = false;
  };
  // Reads `file` (not owned) from now on and gives back the input it read so far, to be restored
  // with RestoreInput (a decoded program runs inside the file that holds it).
  Input SwapInput(std::FILE* file);
  void RestoreInput(Input&& saved);
  // Tokens read from the file so far.
  std::int64_t TokensRead() const { return tokensRead_; }
  // Keeps one token (its reference) for the next ReadToken.
  void PutBack(CDW_PostscriptVM_Object* token);
  // An integer, a real, or an executable name for a plain token's bytes. Integers outside the
  // 32-bit range become reals.
  static CDW_PostscriptVM_Object* ParseNumberOrName(std::string_view text);

 private:
  bool Refill();
  // The next byte of the file through the read-ahead chunk; EOF at its end.
  int FileByte() {
    if (chunkPos_ == chunkEnd_ && !FillChunk()) return EOF;
    return static_cast<unsigned char>(chunk_[chunkPos_++]);
  }
  bool FillChunk();
  bool SkipWhitespace();
  void SkipLineWhitespace();
  int Peek() const { return remaining_ > 0 ? static_cast<unsigned char>(buffer_[cursor_]) : -1; }
  int Take();
  CDW_PostscriptVM_Object* ReadPlain(bool nameMode);
  CDW_PostscriptVM_Object* ReadString();
  CDW_PostscriptVM_Object* ReadHex();
  CDW_PostscriptVM_Object* ReadAscii85();
  CDW_PostscriptVM_Object* ReadName();
  CDW_PostscriptVM_Object* ReadProc();
  CDW_PostscriptVM_Object* ReadComment();
  CDW_PostscriptVM_Object* ReadStructured(const std::string& keyword);
  // Stops the scan for good: every later read gives none, and the run's code is 6.
  CDW_PostscriptVM_Object* Refuse();

  CDW_PostscriptVM_Context& context_;
  std::FILE* file_ = nullptr;
  // The file is read a chunk at a time; only this scanner reads it.
  std::vector<char> chunk_;
  std::size_t chunkPos_ = 0;
  std::size_t chunkEnd_ = 0;
  std::string buffer_;
  std::size_t cursor_ = 0;
  std::size_t remaining_ = 0;
  int lineEnd_ = -1;  // the byte that ended the current line in the file, -1 for the file's end
  CDW_PostscriptVM_Object* putBack_ = nullptr;
  // Executable names read outside procedures, kept (one reference each) by their text: a program
  // body calls the same few procedures by name on every line, and a name handed out again while
  // nobody else holds it keeps its memory of its lookup and costs no new object.
  static constexpr std::size_t kKeptNames = 64;
  std::array<CDW_PostscriptVM_Object*, kKeptNames> keptNames_{};
  // The same for the integer read last outside procedures, given its new value.
  CDW_PostscriptVM_Object* keptInteger_ = nullptr;
  std::int32_t depth_ = 0;
  std::int64_t tokensRead_ = 0;
  bool lineOnly_ = false;  // reading a comment's arguments: no further lines
  bool refused_ = false;
};

/*
 * Writes a block of memory to a file and reads it back, choosing plain or gzip form by size. Data
 * goes through a small descriptor wrapper that keeps the first error, so later writes turn into
 * no-ops and the caller checks once at the end. On reading, the first bytes of the file decide
 * whether it must be inflated, so no separate flag is stored. Failures come back as results: an
 * errno after writing, false and an empty string after reading.
 */
#include "document/undo/StepFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kolt_step_file {

namespace {

class Output {
 public:
  explicit Output(const std::string& path) {
    // O_TRUNC drops the old contents as soon as the file opens, so a write that fails later cannot
    // bring them back.
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The fallback to EIO makes sure a missing descriptor always leaves an error, which is what
    // keeps Write from using fd -1.
    if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
  }
  ~Output() {
    if (fd_ >= 0) close(fd_);
  }

  bool Write(const char* data, std::size_t length) {
    // One call may take only part of the data: if 60 of 100 bytes are written, the next round
    // starts at byte 60 with 40 left.
    while (error_ == 0 && length > 0) {
      const ssize_t done = ::write(fd_, data, length);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        // A write of zero bytes would otherwise repeat forever; it is counted as a full disk, so
        // IsDiskFull recognises it.
        error_ = done < 0 ? errno : ENOSPC;
        break;
      }
      data += done;
      length -= static_cast<std::size_t>(done);
      written_ += static_cast<std::uint64_t>(done);
    }
    return error_ == 0;
  }

  // Closing can report what the writes did not (a quota counted at the end).
  bool Finish() {
    if (fd_ >= 0 && close(fd_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
    // Forgetting the descriptor stops the destructor from closing a number that may belong to
    // another file by then.
    fd_ = -1;
    return error_ == 0;
  }

  int Error() const { return error_; }
  std::uint64_t Written() const { return written_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
};

// False has two sources: a failed write, which leaves its errno in out, or zlib itself, which
// leaves none there. WriteBytes tells them apart that way.
bool WriteCompressed(Output& out, const char* data, std::size_t length) {
  z_stream stream {};
  // The fastest level: the big pages are written on the interface thread at every step, and
  // their markup shrinks to a fraction even so. The gzip wrapper lets zcat show a file.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::vector<unsigned char> buffer(256 * 1024);
  bool ok = true;
  std::size_t left = length;
  const auto* next = reinterpret_cast<const unsigned char*>(data);
  int flush = Z_NO_FLUSH;
  do {
    if (stream.avail_in == 0 && left > 0) {
      // avail_in is only an unsigned int, so input is handed over in pieces of at most 1 GiB: 2.5
      // GiB goes in as 1, 1 and 0.5.
      const std::size_t take = left < (1u << 30) ? left : (1u << 30);
      stream.next_in = const_cast<unsigned char*>(next);
      stream.avail_in = static_cast<uInt>(take);
      next += take;
      left -= take;
    }
    // Z_FINISH is passed as soon as the last piece is handed over, and stays set because left
    // remains 0. Small input gets it on the first call.
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int status = deflate(&stream, flush);
    if (status == Z_STREAM_ERROR) {
      ok = false;
      break;
    }
    const std::size_t produced = buffer.size() - stream.avail_out;
    // deflate may keep input to itself and produce nothing in a round, which is no failure.
    if (produced > 0 && !out.Write(reinterpret_cast<const char*>(buffer.data()), produced)) {
      ok = false;
      break;
    }
    if (status == Z_STREAM_END) break;
  } while (true);
  deflateEnd(&stream);
  return ok;
}

bool Inflate(const std::string& packed, std::string& out) {
  z_stream stream {};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
  stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  out.clear();
  std::vector<char> buffer(1024 * 1024);
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<unsigned char*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const std::size_t produced = buffer.size() - stream.avail_out;
    // Checked before appending, so a small file that inflates enormously stops at the limit
    // instead of filling memory. Exactly 1 GiB still passes.
    if (out.size() + produced > kMaxBytes) {
      status = Z_MEM_ERROR;
      break;
    }
    out.append(buffer.data(), produced);
    // Input used up without the stream's end: the file was cut short.
    if (status == Z_OK && stream.avail_in == 0 && produced == 0) {
      status = Z_DATA_ERROR;
      break;
    }
  }
  inflateEnd(&stream);
  // Partial output is dropped, so a caller never sees half a file.
  if (status != Z_STREAM_END) out.clear();
  return status == Z_STREAM_END;
}

}  // namespace

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

WriteResult WriteBytes(const std::string& path, const char* data, std::size_t length) {
  WriteResult result;
  if (path.empty() || (data == nullptr && length > 0)) {
    result.error = EINVAL;
    return result;
  }
  Output out(path);
  if (out.Error() == 0) {
    // 65,535 bytes are written plain, 65,536 are compressed.
    if (length >= kCompressFrom) {
      if (!WriteCompressed(out, data, length) && out.Error() == 0) result.error = EIO;
    } else {
      out.Write(data, length);
    }
  }
  // Finish must come before the error is read, since closing may add one.
  const bool finished = out.Finish();
  if (result.error == 0) result.error = out.Error();
  result.written = finished && result.error == 0;
  // Counts what reached the file, so for compressed data it is the packed size.
  result.fileBytes = out.Written();
  if (!result.written) {
    unlink(path.c_str());
    result.fileBytes = 0;
  }
  return result;
}

bool ReadBytes(const std::string& path, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  // An empty file, a folder or a device is refused here, before memory is set aside.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::uint64_t>(st.st_size) <= kMaxBytes;
  std::string bytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      // Zero means the file became shorter after fstat; the length check below then fails the
      // read.
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    ok = done == bytes.size();
  }
  close(fd);
  if (!ok) return false;
  // These two bytes open every gzip stream.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
      static_cast<unsigned char>(bytes[1]) == 0x8b)
    return Inflate(bytes, out);
  out.swap(bytes);
  return true;
}

}  // namespace kolt_step_file

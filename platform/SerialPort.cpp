/*
 * Opens a serial line, sets it up and moves bytes and modem signals over it, mostly as thin steps
 * over system calls that leave errno for the caller. A caller opens the descriptor, switches it
 * back to blocking, reads the current attributes and keeps a copy, then passes another through
 * SerialBuildAttributes and SerialApply. The kept copy goes to SerialRestoreAndClose at the end.
 * The DSR wait runs against the SerialModemLines interface, so its timing logic does not depend on
 * a real port.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace kolt::platform {

// Custom rates live in a file of their own: the kernel's termios2 header clashes with <termios.h>.
bool SerialSetCustomBaudRate(int fd, int baudRate);
int SerialReadBaudRate(int fd);

namespace {

// A speed_t code need not equal the rate as a number, so the two are stored in pairs.
struct RateCode {
  int rate;
  speed_t code;
};
constexpr RateCode kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// On failure code is left unset; callers may use it only after true.
bool StandardCode(int rate, speed_t& code) {
  for (const RateCode& entry : kRates) {
    if (entry.rate == rate) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

}  // namespace

int SerialOpen(const char* path) {
  if (path == nullptr || *path == '\0') {
    // Set by hand because no system call is made here, and callers look at errno after -1.
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_CLOEXEC keeps child
  // processes from inheriting the line.
  return ::open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool SerialMakeExclusive(int fd) { return ::ioctl(fd, TIOCEXCL) != -1; }

// Writing 0 drops O_NONBLOCK. The access mode and close-on-exec are not changed by F_SETFL.
bool SerialClearStatusFlags(int fd) { return ::fcntl(fd, F_SETFL, 0) != -1; }

bool SerialGetAttributes(int fd, termios& attributes) { return ::tcgetattr(fd, &attributes) == 0; }

void SerialBuildAttributes(termios& t, const SerialLineOptions& options) {
  ::cfmakeraw(&t);
  // These follow cfmakeraw, which may set both itself. With vmin 1 and vtime 1 a read waits for
  // its first byte, then ends after a gap of a tenth of a second; with vmin 0 it can time out with
  // 0 bytes.
  t.c_cc[VMIN] = static_cast<cc_t>(options.vmin);
  t.c_cc[VTIME] = static_cast<cc_t>(options.vtime);
  if (options.parity == 2) {
    t.c_cflag |= PARENB;
    // cfmakeraw clears PARENB but not PARODD, so even parity has to remove a leftover odd bit.
    t.c_cflag &= ~static_cast<tcflag_t>(PARODD);
  } else if (options.parity == 1) {
    t.c_cflag |= PARENB | PARODD;
  } else if (options.parity == 0) {
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
  }
  if (options.stopBits == 0) {
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
  } else if (options.stopBits == 2) {
    t.c_cflag |= CSTOPB;
  }
  // The size is a field of several bits, and cfmakeraw has put CS8 there. Adding CS7 without
  // clearing it first would still mean 8 bits.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  if (options.dataBits == 8) {
    t.c_cflag |= CS8;
  } else if (options.dataBits == 7) {
    t.c_cflag |= CS7;
  }
  if (options.rtsCts) t.c_cflag |= CRTSCTS;
  // CREAD turns the receiver on; CLOCAL ignores the carrier line, so a device that does not drive
  // it can still be used.
  t.c_cflag |= CREAD | CLOCAL;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ISIG);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (options.xonXoff) {
    t.c_cc[VSTART] = options.startChar;
    t.c_cc[VSTOP] = options.stopChar;
    t.c_iflag |= IXON | IXOFF | IXANY;
  }
}

bool SerialIsStandardBaudRate(int baudRate) {
  speed_t code;
  return StandardCode(baudRate, code);
}

bool SerialApply(int fd, const termios& attributes, int baudRate) {
  termios t = attributes;
  speed_t code;
  const bool standard = StandardCode(baudRate, code);
  if (standard) {
    ::cfsetispeed(&t, code);
    ::cfsetospeed(&t, code);
  }
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // The custom call rereads the line's settings and changes only the speed, so it must come after
  // tcsetattr. 250000, for example, is not in the table and goes this way. For a rate of 0 or less
  // the answer is false, though the other attributes are already applied.
  if (!standard) return baudRate > 0 && SerialSetCustomBaudRate(fd, baudRate);
  return true;
}

int SerialGetBaudRate(int fd) { return SerialReadBaudRate(fd); }

// Replaces all settable lines at once: a bit missing from bits is dropped. SerialSetDtr touches
// DTR alone.
bool SerialSetModemLines(int fd, int bits) { return ::ioctl(fd, TIOCMSET, &bits) != -1; }

bool SerialGetModemLines(int fd, int& bits) { return ::ioctl(fd, TIOCMGET, &bits) != -1; }

bool SerialSetDtr(int fd, bool on) {
  int bit = TIOCM_DTR;
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != -1;
}

namespace {

// Looks at the lines every few milliseconds until one in the mask changes or the time is up. A
// blocking TIOCMIWAIT cannot be given a time limit without a signal of our own, and the handshake
// only waits while the machine holds DSR down, so a short poll costs nothing that matters.
void SerialPollForChange(int fd, int mask, int timeoutMs) {
  int before = 0;
  if (!SerialGetModemLines(fd, before)) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int now = 0;
    // The XOR leaves the lines that differ from the first look. A pulse that comes and goes
    // between two looks is not noticed.
    if (!SerialGetModemLines(fd, now) || ((now ^ before) & mask) != 0) return;
  }
}

class SystemModemLines : public SerialModemLines {
 public:
  bool Get(int fd, int& bits) override { return SerialGetModemLines(fd, bits); }
  bool SetDtr(int fd, bool on) override { return SerialSetDtr(fd, on); }
  void WaitForChange(int fd, int mask, int timeoutMs) override {
    if (timeoutMs > 0) SerialPollForChange(fd, mask, timeoutMs);
  }
};

}  // namespace

SerialModemLines& SystemSerialModemLines() {
  static SystemModemLines lines;
  return lines;
}

bool SerialWaitForDsr(SerialModemLines& lines, int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int bits = 0;
    // The lines are read before the clock is checked, so even a timeout of 0 succeeds when DSR is
    // already up.
    if (!lines.Get(fd, bits)) return false;
    if (bits & TIOCM_DSR) return true;
    // Worked out anew on each pass, since a wait may end early without DSR being up; the total
    // stays within the deadline. Less than a millisecond left counts as 0.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    lines.WaitForChange(fd, TIOCM_DSR, static_cast<int>(left));
  }
}

bool SerialWriteAll(int fd, const void* data, std::size_t length, std::size_t& written) {
  written = 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (written < length) {
    const ssize_t count = ::write(fd, bytes + written, length - written);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 also ends the loop, which would otherwise spin without progress. After a
    // partial write, say 60 of 100 bytes, the next call starts at byte 60 with 40 to go.
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

bool SerialReadSome(int fd, void* buffer, std::size_t size, std::size_t& read, bool hangUpOnZero) {
  read = 0;
  // Answered before the read: its 0 bytes would look like a hang-up when hangUpOnZero is set.
  if (size == 0) return true;
  ssize_t count;
  do {
    count = ::read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return false;
  read = static_cast<std::size_t>(count);
  return count > 0 || !hangUpOnZero;
}

void SerialRestoreAndClose(int fd, const termios& saved) {
  // Lets a caller pass the -1 of a failed open. Below, the output is drained first, so that
  // waiting bytes still leave at the speed they were written for.
  if (fd < 0) return;
  ::tcdrain(fd);
  ::tcsetattr(fd, TCSANOW, &saved);
  ::close(fd);
}

}  // namespace kolt::platform

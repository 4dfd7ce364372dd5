// Custom baud rates through termios2 and BOTHER. This file must not include <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kolt::platform {

bool SerialSetCustomBaudRate(int fd, int baudRate) {
  struct termios2 t;
  if (::ioctl(fd, TCGETS2, &t) == -1) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = static_cast<speed_t>(baudRate);
  t.c_ospeed = static_cast<speed_t>(baudRate);
  if (::ioctl(fd, TCSETS2, &t) == -1) return false;
  return ::ioctl(fd, TCGETS2, &t) != -1 && static_cast<int>(t.c_ospeed) == baudRate;
}

int SerialReadBaudRate(int fd) {
  struct termios2 t;
  if (::ioctl(fd, TCGETS2, &t) == -1) return -1;
  return static_cast<int>(t.c_ospeed);
}

}  // namespace kolt::platform

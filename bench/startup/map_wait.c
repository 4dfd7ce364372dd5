/* Starts a program on the X display and reports, in milliseconds from the start, when its first
 * top-level window maps and when a window whose name holds a given text maps; its peak resident
 * memory at that moment, and its peak once it has painted and gone quiet (no growth for
 * MAP_WAIT_QUIET_MS, 300 unless set; at most MAP_WAIT_SETTLE_MS, 5000, after the map); then ends
 * the program.
 *
 * Usage: map_wait <name text> <program> [arguments...]   (MAP_WAIT_SMAPS=<file>: the program's
 * /proc smaps at the settled peak are copied there)
 * Prints: first_map_ms named_map_ms peak_kb_at_map peak_kb_settled   (-1 for a window that never
 * mapped, or a figure that could not be read) */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "../../tests/support/process_clock.h"

/* Copies /proc/<pid>/smaps to path; a copy that fails leaves no file behind. */
static void copy_smaps(pid_t pid, const char* path) {
  char source[64], buffer[65536];
  snprintf(source, sizeof source, "/proc/%d/smaps", (int)pid);
  FILE* in = fopen(source, "r");
  FILE* out = in ? fopen(path, "w") : NULL;
  int ok = in && out;
  size_t n;
  while (ok && (n = fread(buffer, 1, sizeof buffer, in)) > 0) ok = fwrite(buffer, 1, n, out) == n;
  if (in) fclose(in);
  if (out && fclose(out) != 0) ok = 0;
  if (!ok) remove(path);
}

static double env_ms(const char* name, double fallback) {
  const char* value = getenv(name);
  return value ? atof(value) : fallback;
}

static int name_holds(Display* display, Window window, const char* text) {
  char* name = NULL;
  int found = 0;
  if (XFetchName(display, window, &name) && name) {
    found = strstr(name, text) != NULL;
    if (getenv("MAP_WAIT_VERBOSE")) fprintf(stderr, "mapped: %s\n", name);
    XFree(name);
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: map_wait <name text> <program> [arguments...]\n");
    return 2;
  }
  /* A server that has just announced itself may still refuse a first connection on a busy machine. */
  Display* display = XOpenDisplay(NULL);
  for (int tries = 0; !display && tries < 100; ++tries) {
    poll(NULL, 0, 50);
    display = XOpenDisplay(NULL);
  }
  if (!display) {
    fprintf(stderr, "map_wait: no X display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(DISPLAY unset)");
    return 2;
  }
  const double timeout_ms = env_ms("MAP_WAIT_TIMEOUT_MS", 60000);
  const double quiet_ms = env_ms("MAP_WAIT_QUIET_MS", 300), settle_ms = env_ms("MAP_WAIT_SETTLE_MS", 5000);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const double start = now_ms();
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double first = -1, named = -1;
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  while (named < 0 && now_ms() - start < timeout_ms) {
    while (XPending(display) && named < 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      const double at = now_ms() - start;
      /* The program may name the window just after mapping it. */
      XSync(display, False);
      if (first < 0) first = at;
      if (name_holds(display, event.xmap.window, argv[1])) named = at;
    }
    if (named >= 0) break;
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      child = -1;
      break;
    }
    poll(&fd, 1, 20);
  }
  /* The peak when the window maps, then the peak once the first paint and whatever the program
   * does straight after it are over: the high-water mark has not moved for the quiet time. */
  long at_map = -1, settled = -1;
  if (child > 0 && named >= 0) {
    at_map = settled = peak_kb(child);
    const double mapped = now_ms();
    double moved = mapped;
    while (settled >= 0 && now_ms() - moved < quiet_ms && now_ms() - mapped < settle_ms) {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
      }
      poll(NULL, 0, 10);
      const long now = peak_kb(child);
      if (now < 0) break;
      if (now != settled) moved = now_ms();
      settled = now;
    }
  }
  /* With MAP_WAIT_SMAPS set, the program's mappings at that peak are copied to that file. */
  const char* smaps_copy = getenv("MAP_WAIT_SMAPS");
  if (child > 0 && named >= 0 && smaps_copy && *smaps_copy) copy_smaps(child, smaps_copy);
  struct rusage usage;
  memset(&usage, 0, sizeof usage);
  if (child > 0) {
    kill(child, SIGTERM);
    int status;
    for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
  }
  getrusage(RUSAGE_CHILDREN, &usage);
  /* A program that ended by itself leaves only its whole-life peak. */
  if (at_map < 0) at_map = usage.ru_maxrss;
  if (settled < 0) settled = usage.ru_maxrss;
  printf("%.0f %.0f %ld %ld\n", first, named, at_map, settled);
  XCloseDisplay(display);
  return named >= 0 ? 0 : 1;
}

/* Starts a program on the X display and times what its window does, as the X server sees it: the
 * damage (XDamage) of the root window marks every screen update, XTest sends the input.
 *
 * Usage: window_timer <quiet ms> <window name text> <program> [arguments...]
 *
 * Prints "started <process id>" first, then waits until a top-level window whose name holds the text is viewable and the screen has
 * then been quiet (no update) for the quiet time; prints
 *   open <ms from the start to the last update> <updates> <peak resident KB>
 * Then reads commands from standard input, one a line, and answers each with one line:
 *   key <keys>        keys as xdotool names them, joined by '+' (ctrl+a, ctrl+shift+z, minus)
 *   move <x> <y>      the pointer to (x, y)
 *   press / release   the first button at the pointer
 *   settle            no input, only the wait below
 *   memory            answers "memory <peak resident KB>"
 * A command may start with "within <ms> ", a bound of its own for the first update, and then with
 * "named <text> ": after the input the wait is first for a viewable top-level window whose name
 * holds the text (an open reads its file before it draws, with nothing on the screen meanwhile),
 * then for the quiet; the answer's time is to the last update, or to the name when none came after.
 * An input command answers "done <ms from the input to the last update> <updates> <ms to the
 * first update>" once the screen has been quiet for the quiet time after an update, or "done -1 0
 * -1" when no update came within the bound (MAP_WAIT_BOUND_MS, 120000 unless set). A program that
 * ends answers "ended <status>" and ends this one. End of input stops the program. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "../support/process_clock.h"

static Display* display;
static int damage_event;
static pid_t child;
static double quiet_ms, bound_ms;

static void check_child(void) {
  int status;
  if (waitpid(child, &status, WNOHANG) == child) {
    printf("ended %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    fflush(stdout);
    exit(1);
  }
}

/* Counts the damage events that have arrived; the time of the last one goes to *last. */
static int drain(double* last) {
  int count = 0;
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == damage_event + XDamageNotify) {
      XDamageNotifyEvent* damage = (XDamageNotifyEvent*)&event;
      XDamageSubtract(display, damage->damage, None, None);
      *last = now_ms();
      ++count;
    }
  }
  return count;
}

static void wait_events(double ms) {
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, ms < 1 ? 1 : (int)ms);
}

/* A window can go between the query of the tree and the look at it (a dialog closing): the error
 * that brings is no failure of the timer. */
static int ignore_x_error(Display* d, XErrorEvent* error) {
  (void)d;
  (void)error;
  return 0;
}

static int named_window_viewable(const char* text) {
  Window root_return, parent, *children = NULL;
  unsigned int n = 0;
  int found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes attributes;
    char* name = NULL;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (XFetchName(display, children[i], &name) && name) {
      found = strstr(name, text) != NULL;
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

/* Waits for the first update after start (within the bound) and then for quiet; answers the time
 * from start to the last update, -1 for none, and the count and first time through the pointers. */
static double wait_quiet(double start, int* updates, double* first) {
  double last = -1;
  *updates = 0;
  *first = -1;
  for (;;) {
    XFlush(display);
    int n = drain(&last);
    if (n > 0 && *first < 0) *first = last - start;
    *updates += n;
    check_child();
    const double t = now_ms();
    if (*updates > 0 && t - last >= quiet_ms) return last - start;
    if (*updates == 0 && t - start >= bound_ms) return -1;
    wait_events(*updates > 0 ? quiet_ms - (t - last) : 20);
  }
}

/* The wait of a "named" command: the name first (within the bound; -1 when it never comes), then
 * the quiet after it and after the last update. */
static double wait_named_quiet(const char* text, double start, int* updates, double* first) {
  double last = -1;
  *updates = 0;
  *first = -1;
  for (;;) {
    XFlush(display);
    const int n = drain(&last);
    if (n > 0 && *first < 0) *first = last - start;
    *updates += n;
    check_child();
    if (named_window_viewable(text)) break;
    if (now_ms() - start >= bound_ms) return -1;
    wait_events(20);
  }
  const double named = now_ms();
  for (;;) {
    XFlush(display);
    const int n = drain(&last);
    if (n > 0 && *first < 0) *first = last - start;
    *updates += n;
    check_child();
    const double since = last > named ? last : named;
    const double t = now_ms();
    if (t - since >= quiet_ms) return since - start;
    wait_events(quiet_ms - (t - since));
  }
}

static void send_key(const char* keys) {
  char copy[512];
  KeyCode codes[8];
  int n = 0;
  snprintf(copy, sizeof copy, "%s", keys);
  for (char* part = strtok(copy, "+"); part && n < 8; part = strtok(NULL, "+")) {
    const char* name = part;
    if (!strcmp(part, "ctrl")) name = "Control_L";
    else if (!strcmp(part, "shift")) name = "Shift_L";
    else if (!strcmp(part, "alt")) name = "Alt_L";
    KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) continue;
    codes[n++] = XKeysymToKeycode(display, sym);
  }
  for (int i = 0; i < n; ++i) XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
  for (int i = n - 1; i >= 0; --i) XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: window_timer <quiet ms> <window name text> <program> [arguments...]\n");
    return 2;
  }
  quiet_ms = atof(argv[1]);
  bound_ms = getenv("MAP_WAIT_BOUND_MS") ? atof(getenv("MAP_WAIT_BOUND_MS")) : 120000;
  display = XOpenDisplay(NULL);
  for (int tries = 0; !display && tries < 100; ++tries) {
    usleep(50000); /* a server that has just announced itself may refuse a first connection */
    display = XOpenDisplay(NULL);
  }
  int error_base, major, minor;
  if (!display || !XDamageQueryExtension(display, &damage_event, &error_base) ||
      !XTestQueryExtension(display, &error_base, &error_base, &major, &minor)) {
    fprintf(stderr, "window_timer: no X display with DAMAGE and XTEST\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
  XSync(display, False);

  const double start = now_ms();
  child = fork();
  if (child == 0) {
    /* Standard output carries the answers: the program's own output goes with its errors. */
    dup2(2, 1);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  printf("started %d\n", (int)child);
  fflush(stdout);
  /* The window first, then the quiet after it: a splash can be quiet while the file is read. */
  double last = -1;
  int updates = 0;
  while (!named_window_viewable(argv[2])) {
    if (now_ms() - start > bound_ms) {
      printf("open -1 0 %ld\n", peak_kb(child));
      fflush(stdout);
      kill(child, SIGTERM);
      return 1;
    }
    check_child();
    updates += drain(&last);
    wait_events(20);
  }
  int more = 0;
  double first = -1;
  double settled = wait_quiet(start, &more, &first);
  if (more == 0) settled = last - start;
  printf("open %.1f %d %ld\n", settled, updates + more, peak_kb(child));
  fflush(stdout);

  char line[512];
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = 0;
    if (!strcmp(line, "memory")) {
      printf("memory %ld\n", peak_kb(child));
      fflush(stdout);
      continue;
    }
    drain(&last);
    const double t0 = now_ms();
    const double default_bound = bound_ms;
    char* command = line;
    int x, y, skip = 0;
    double within;
    if (sscanf(command, "within %lf %n", &within, &skip) == 1 && skip > 0) {
      bound_ms = within;
      command += skip;
    }
    char named[256] = "";
    if (sscanf(command, "named %255s %n", named, &skip) == 1 && skip > 0) command += skip;
    if (!strncmp(command, "key ", 4)) send_key(command + 4);
    else if (sscanf(command, "move %d %d", &x, &y) == 2) XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    else if (!strcmp(command, "press")) XTestFakeButtonEvent(display, 1, True, CurrentTime);
    else if (!strcmp(command, "release")) XTestFakeButtonEvent(display, 1, False, CurrentTime);
    else if (strcmp(command, "settle") != 0) {
      bound_ms = default_bound;
      printf("unknown %s\n", line);
      fflush(stdout);
      continue;
    }
    const double took = named[0] ? wait_named_quiet(named, t0, &updates, &first) : wait_quiet(t0, &updates, &first);
    bound_ms = default_bound;
    printf("done %.1f %d %.1f\n", took, updates, first);
    fflush(stdout);
  }
  kill(child, SIGTERM);
  int status;
  waitpid(child, &status, 0);
  return 0;
}

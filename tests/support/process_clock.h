/* The monotonic clock and a process's peak memory, for the C programs that watch another
 * program's window start (tests/app/window_timer.c, bench/startup/map_wait.c). */
#pragma once

#include <stdio.h>
#include <sys/types.h>
#include <time.h>

/* Milliseconds on the monotonic clock. */
static inline double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The process's peak resident set so far (VmHWM), in KB; -1 once it is gone. */
static inline long peak_kb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (!status) return -1;
  long kb = -1;
  while (fgets(line, sizeof line, status))
    if (sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  fclose(status);
  return kb;
}

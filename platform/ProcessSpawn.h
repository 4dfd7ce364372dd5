// Running a command-line tool without a shell: the program is looked up on PATH and every argument
// reaches it as one argument of its own, whatever characters it holds. Any thread; blocks until the
// child has ended.
#pragma once

#include <string>
#include <vector>

namespace kolt::platform {

struct ProcessResult {
  std::string output;   // everything the child wrote to its standard output (up to maxOutput)
  int exitStatus = -1;  // the exit code; -1 when it ended by a signal
};

// Runs arguments[0] with the arguments; standard input and error go to /dev/null. False when the
// program could not be started (no such program, no arguments). Output beyond maxOutput bytes is
// read and dropped so that the child never blocks on a full pipe.
bool RunProcess(const std::vector<std::string>& arguments, ProcessResult& result,
                std::size_t maxOutput = 1 << 20);

}  // namespace kolt::platform

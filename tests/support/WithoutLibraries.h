// Runs the current test again in a child process in which the named shared libraries cannot be
// loaded: a damaged copy of each comes first on the library path. The code under test loads them
// itself on first use, so the child shows what the program does on a system without them.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace kolt::test {

// True inside the child that RunWithoutLibraries started.
inline bool IsRunWithoutLibraries() { return std::getenv("KOLT_TEST_WITHOUT_LIBRARIES") != nullptr; }

// Starts this test program on the current test alone, with every soname made unloadable (the
// damaged copies go into `folder`, which must exist); the child's exit status, -1 when it did not
// end normally.
inline int RunWithoutLibraries(const std::string& folder, std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) std::ofstream(folder + "/" + soname) << "not a library";
  const char* searched = std::getenv("LD_LIBRARY_PATH");
  std::vector<std::string> settings = {
      "LD_LIBRARY_PATH=" + folder + (searched != nullptr ? std::string(":") + searched : std::string()),
      "KOLT_TEST_WITHOUT_LIBRARIES=1"};
  for (char** at = environ; *at != nullptr; ++at) {
    if (std::string(*at).rfind("LD_LIBRARY_PATH=", 0) != 0) settings.emplace_back(*at);
  }
  std::vector<char*> env;
  for (std::string& setting : settings) env.push_back(setting.data());
  env.push_back(nullptr);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string program = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace kolt::test

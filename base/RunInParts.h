// Work split into parts run side by side: part 0 on the calling thread, each other part on a
// thread of its own (or on the calling thread when no thread can be had). Returns once every part
// is done; each part must touch only its own share of the results.
#pragma once

#include <cstddef>
#include <system_error>
#include <vector>

#include "base/HelperThread.h"

template <typename Part>
void RunInParts(std::size_t parts, const Part& part) {
  std::vector<HelperThread> helpers;
  if (parts > 1) helpers.reserve(parts - 1);
  for (std::size_t index = 1; index < parts; ++index) {
    try {
      helpers.emplace_back([&part, index] { part(index); });
    } catch (const std::system_error&) {
      part(index);
    }
  }
  if (parts > 0) part(std::size_t{0});
  for (HelperThread& helper : helpers) helper.join();
}

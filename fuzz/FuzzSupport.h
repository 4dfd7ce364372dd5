// Helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolt::fuzz {

// A private folder of this process for input files, made on first use and removed at exit.
const std::string& ScratchFolder();
// Writes the bytes to the named file of the scratch folder (replacing it); its path, or empty on
// failure.
std::string WriteInputFile(const char* name, const std::uint8_t* data, std::size_t size);
// Removes everything below the scratch folder's sub-folder `name` and makes it again, empty.
std::string FreshFolder(const char* name);
// Stops the run with a message when a reader broke its own contract.
void Require(bool condition, const char* what);

}  // namespace kolt::fuzz

/*
 * Finds the layout generation of a project in two independent ways: from the path's extension
 * alone, or by streaming the file through expat until a data element turns up. In the second way
 * both handlers share one DataProbeState through expat's user pointer. The start handler records
 * the generation and stops the parser, which also ends the read loop.
 */
#include "project/VrunExtensions.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <expat.h>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

namespace {
// The version-4 extensions of this edition and of its sibling editions.
const char* const kVersion4Extensions[] = {"vrun4", "vrunb4", "vrunl4", "vrunx4"};

// depth counts the open elements: the outermost is 1, koltwerk must be at 2 and the data element
// at 3.
struct DataProbeState {
  XML_Parser parser = nullptr;
  int depth = 0;
  bool insideRoot = false;  // inside koltwerk
  int generation = 0;
};

void XMLCALL DataProbeStart(void* user, const XML_Char* name, const XML_Char**) {
  auto* state = static_cast<DataProbeState*>(user);
  ++state->depth;
  int found = 0;
  if (state->depth == 2 && std::strcmp(name, "koltwerk") == 0) state->insideRoot = true;
  if (state->insideRoot && state->depth == 3) {
    if (std::strcmp(name, "kolt4_data") == 0) found = 4;
    else if (std::strcmp(name, "kolt3_data") == 0 || std::strcmp(name, "kolt2_data") == 0) found = 3;
    else if (std::strcmp(name, "kolt_data") == 0) found = 2;
  }
  // A version-1 file holds its data element in the same root as the later generations
  // (xml > koltwerk > cricut_data), where its reader looks for it.
  if (state->insideRoot && state->depth == 3 && std::strcmp(name, "cricut_data") == 0) found = 1;
  if (found != 0) {
    state->generation = found;
    // XML_FALSE makes the stop final, so XML_Parse returns an error status although generation is
    // already set.
    XML_StopParser(state->parser, XML_FALSE);
  }
}

void XMLCALL DataProbeEnd(void* user, const XML_Char* name) {
  auto* state = static_cast<DataProbeState*>(user);
  // Tested before the decrement, so depth still has the value the start handler saw for this
  // element.
  if (state->depth == 2 && std::strcmp(name, "koltwerk") == 0) state->insideRoot = false;
  --state->depth;
}

}  // namespace

int VrunGenerationForPath(const CDW_FilePath& path, bool forWriting) {
  CDW_String extension;
  path.GetExtension(extension);
  const char* text = extension.GetText();
  for (const char* v4 : kVersion4Extensions) {
    if (strcasecmp(text, v4) == 0) return 4;
  }
  if (strcasecmp(text, "vrun3") == 0) return 3;
  if (strcasecmp(text, "vrun2") == 0) return 2;
  // Writing ends here, so "vrun" gives 0 when writing but 1 when reading, and "sstate" gives 4
  // when writing but 3 when reading.
  if (forWriting) return strcasecmp(text, "sstate") == 0 ? 4 : 0;
  if (strcasecmp(text, "vrun") == 0) return 1;
  return 3;
}

bool VrunIsProjectExtension(const CDW_FilePath& path) {
  CDW_String extension;
  path.GetExtension(extension);
  const char* text = extension.GetText();
  for (const char* v4 : kVersion4Extensions) {
    if (strcasecmp(text, v4) == 0) return true;
  }
  return strcasecmp(text, "vrun3") == 0 || strcasecmp(text, "vrun2") == 0 || strcasecmp(text, "vrun") == 0;
}

int VrunGenerationOfData(const CDW_FilePath& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return 0;
  DataProbeState state;
  state.parser = XML_ParserCreate(nullptr);
  if (state.parser == nullptr) {
    std::fclose(file);
    return 0;
  }
  XML_SetUserData(state.parser, &state);
  XML_SetElementHandler(state.parser, DataProbeStart, DataProbeEnd);
  char chunk[16384];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    // A short read marks the end; a file of exactly 16384 bytes takes a second pass with 0 bytes.
    const bool final = got < sizeof chunk;
    const XML_Status status = XML_Parse(state.parser, chunk, static_cast<int>(got), final ? 1 : 0);
    // A deliberate stop and malformed XML both leave here; only generation tells them apart.
    if (status != XML_STATUS_OK || final) break;
  }
  XML_ParserFree(state.parser);
  std::fclose(file);
  return state.generation;
}

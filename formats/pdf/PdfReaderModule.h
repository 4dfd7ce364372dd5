// Finding and loading the PDF reader module: a shared module of the program's own, built beside
// the program and installed under <prefix>/lib/koltbeam, that holds the PDF reader and links the
// PDF library. What it needs of the program it takes from the program itself, which exports
// exactly those symbols, so there is one copy of each of the program's objects.
#pragma once

#include <string>
#include <vector>

struct TDW_PdfReaderCalls;

// The module's file name, in the build tree and in the install.
inline constexpr const char* kPdfReaderModuleName = "kolt_pdfreader.so";

// Where a program whose executable file is `executable` looks for the module, in order: the
// installed layout (<prefix>/bin/koltbeam beside <prefix>/lib/koltbeam/) and the build tree (the
// module beside the program). None for a path without a folder.
std::vector<std::string> PdfReaderModulePlaces(const std::string& executable);

// Loads the module at `path` and hands back its calls; null, with `error` saying why, when the
// file is missing, is no module that loads into this program, lacks the entry point or belongs to
// another version of it. A module that loaded stays loaded.
const TDW_PdfReaderCalls* LoadPdfReaderModule(const std::string& path, std::string& error);

// The reader the PDF importer uses: the one linked into the program, else the module from the
// first of the running program's places that loads. Looked for once per process (from any
// thread); null when there is none, which is told once on standard error.
const TDW_PdfReaderCalls* PdfReader();

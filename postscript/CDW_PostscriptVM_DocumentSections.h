// The document sections of EPS, PS and Illustrator files: the structuring and Illustrator comments
// that steer a run. A prolog, setup, resource, defaults or page-setup section recovers from a
// failing instruction by dropping tokens up to the next setup end; a page or layer section ends
// with it. Raster, non-printing and palette blocks of Illustrator files are skipped unexecuted;
// %%Trailer and %%EOF end the run; an included procset becomes an empty dictionary. Input that ends
// inside a section is an unfinished document: code 3, as at the top level.
#pragma once

#include <cstdint>

class CDW_PostscriptVM_Context;
class CDW_PostscriptVM_Object;

class TDW_PostscriptVM_DocumentSections {
 public:
  // Handles one structured comment (its reference is taken). False only when a section it runs
  // or skips answers false.
  static bool HandleComment(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* comment);

 private:
  // Runs tokens up to the comment of kind `endKind`.
  static bool RunSection(CDW_PostscriptVM_Context& context, std::int32_t endKind, bool recover);
  // Drops tokens up to the comment of kind `endKind`.
  static bool SkipSection(CDW_PostscriptVM_Context& context, std::int32_t endKind);
  // Drops tokens up to a setup end, a page-setup end or %%EOF.
  static bool Recover(CDW_PostscriptVM_Context& context);
};

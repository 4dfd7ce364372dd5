/*
 * Steers a run by the structured comments between its instructions: each one opens, skips or
 * closes a stretch of tokens read from the context's scanner. HandleComment picks the treatment,
 * and RunSection executes tokens and hands inner comments back to HandleComment, so sections nest
 * by recursion. In sections that allow it, a failed instruction goes to Recover, which drops
 * tokens until a place to resume. Everything shares the context's `running` flag and error code,
 * and every token read is either released or handed on with its reference.
 */
#include "postscript/CDW_PostscriptVM_DocumentSections.h"

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"

namespace {

// Returns 0 for anything but a structured comment, so that callers can compare kinds without
// checking the type first.
std::int32_t DocumentSectionsKindOf(const CDW_PostscriptVM_Object* token) {
  if (token == nullptr || token->type != kPsTypeCommentStructured) return 0;
  return static_cast<const CDW_PostscriptVM_Object_CommentStructured*>(token)->kind;
}

// Sections nest through their comments; a file of endless opening comments must not exhaust the
// machine stack.
class DocumentSectionsDepth {
 public:
  explicit DocumentSectionsDepth(CDW_PostscriptVM_Context& context) : context_(context), entered_(context.EnterNested()) {}
  ~DocumentSectionsDepth() {
    // A refused entry did not raise the nesting count, so it must not lower it.
    if (entered_) context_.LeaveNested();
  }
  bool entered() const { return entered_; }

 private:
  CDW_PostscriptVM_Context& context_;
  bool entered_;
};

// The input ended inside a section: as at the top level, an unfinished document is an error.
bool DocumentSectionsInputEnded(CDW_PostscriptVM_Context& context) {
  // A code the scanner has already set says more about the failure and is kept.
  if (context.errorCode == kPsErrorNone) context.SetError(kPsErrorMissing);
  return false;
}

}  // namespace

bool TDW_PostscriptVM_DocumentSections::HandleComment(CDW_PostscriptVM_Context& context,
                                                      CDW_PostscriptVM_Object* comment) {
  if (comment == nullptr) return false;
  if (comment->type != kPsTypeCommentStructured) {
    comment->Release();
    return true;
  }
  auto* structured = static_cast<CDW_PostscriptVM_Object_CommentStructured*>(comment);
  const std::int32_t kind = structured->kind;
  // The arguments and the kind are read before Release, which may free the comment.
  if (kind == kPsCommentIncludeResource) {
    const CDW_PostscriptVM_Object* category = structured->ArgumentAt(0);
    const CDW_PostscriptVM_Object* name = structured->ArgumentAt(1);
    if (category != nullptr && name != nullptr && category->NameText() == "procset") {
      context.dictStack.Push(context.NewDict(name->NameText()));
    }
  }
  comment->Release();
  switch (kind) {
    case kPsCommentBeginProlog:
      return RunSection(context, kPsCommentEndProlog, true);
    case kPsCommentBeginResource:
      return RunSection(context, kPsCommentEndResource, true);
    case kPsCommentBeginSetup:
      return RunSection(context, kPsCommentEndSetup, true);
    case kPsCommentPage:
      return RunSection(context, kPsCommentPageTrailer, false);
    case kPsCommentBeginPageSetup:
      return RunSection(context, kPsCommentEndPageSetup, true);
    case kPsCommentBeginDefaults:
      return RunSection(context, kPsCommentEndDefaults, true);
    case kPsCommentBeginLayer:
      return RunSection(context, kPsCommentEndLayer, false);
    case kPsCommentBeginRaster:
      return SkipSection(context, kPsCommentEndRaster);
    case kPsCommentBeginNonPrinting:
      return SkipSection(context, kPsCommentEndNonPrinting);
    case kPsCommentBeginPalette:
      return SkipSection(context, kPsCommentEndPalette);
    // Only the flag is cleared here; the loops that are reading tokens see it and unwind.
    case kPsCommentTrailer:
    case kPsCommentEOF:
      context.running = false;
      return true;
    default:
      return true;
  }
}

bool TDW_PostscriptVM_DocumentSections::RunSection(CDW_PostscriptVM_Context& context, std::int32_t endKind,
                                                   bool recover) {
  DocumentSectionsDepth depth(context);
  if (!depth.entered()) return false;
  while (context.running) {
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    if (token == nullptr) return DocumentSectionsInputEnded(context);
    const std::int32_t kind = DocumentSectionsKindOf(token);
    if (kind == endKind) {
      token->Release();
      return true;
    }
    // HandleComment has taken the reference whatever it answers, so the token is not touched
    // again.
    if (kind != 0) {
      if (!HandleComment(context, token)) return false;
      continue;
    }
    if (context.ExecuteToken(token)) continue;
    if (!recover) return false;
    if (!Recover(context)) return false;
  }
  // Reached when `running` went false inside the section, for instance at %%EOF. The error code
  // stays as it was, and the context's main loop takes false without a code as a normal end.
  return false;
}

// An operator's own range error and a spent limit both leave code 6, so the code cannot tell them
// apart. Counting one more step does: after a cut it fails again, while after an ordinary range
// error it passes and the dropping begins.
bool TDW_PostscriptVM_DocumentSections::Recover(CDW_PostscriptVM_Context& context) {
  // Limits of the run (steps, memory, nesting) are no instruction's fault: they end it.
  if (context.errorCode == kPsErrorRange && !context.CountStep()) return false;
  while (context.running) {
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    if (token == nullptr) return DocumentSectionsInputEnded(context);
    const std::int32_t kind = DocumentSectionsKindOf(token);
    token->Release();
    if (kind == kPsCommentEndSetup || kind == kPsCommentEndPageSetup || kind == kPsCommentEOF) {
      // The failure has been dealt with: later steps must not see its code.
      context.ClearError();
      return true;
    }
  }
  return false;
}

// Tokens are scanned but neither executed nor counted as steps. Comments inside are not acted on,
// so the first one of kind `endKind` closes the block.
bool TDW_PostscriptVM_DocumentSections::SkipSection(CDW_PostscriptVM_Context& context, std::int32_t endKind) {
  while (context.running) {
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    if (token == nullptr) return DocumentSectionsInputEnded(context);
    const std::int32_t kind = DocumentSectionsKindOf(token);
    token->Release();
    if (kind == endKind) return true;
  }
  return false;
}

/*
 * Turns the first word of a structuring or Illustrator comment into a kind number and keeps the
 * comment's argument objects. The constructor stores the word and classifies it once, by two
 * tables and two prefix tests; Clone builds a fresh object from the stored word and so classifies
 * it again. Each argument added brings one reference, which the object holds until ClearArguments
 * releases it or HandOverContents passes it on.
 */
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"

#include <cctype>
#include <cstring>

namespace {

struct CommentKeywordKind {
  const char* keyword;
  std::int32_t kind;
};

// Compared as whole words, so punctuation counts: "%%IncludeResource:" matches only with its
// colon.
constexpr CommentKeywordKind kCommentExactKeywords[] = {
    {"%%EndComments", kPsCommentEndComments},
    {"%%BeginProlog", kPsCommentBeginProlog},
    {"%%EndProlog", kPsCommentEndProlog},
    {"%%EndResource", kPsCommentEndResource},
    {"%%BeginSetup", kPsCommentBeginSetup},
    {"%%EndSetup", kPsCommentEndSetup},
    {"%%PageTrailer", kPsCommentPageTrailer},
    {"%%BeginPageSetup", kPsCommentBeginPageSetup},
    {"%%EndPageSetup", kPsCommentEndPageSetup},
    {"%%Trailer", kPsCommentTrailer},
    {"%%BeginDefaults", kPsCommentBeginDefaults},
    {"%%EndDefaults", kPsCommentEndDefaults},
    {"%%IncludeResource:", kPsCommentIncludeResource},
    {"%%EOF", kPsCommentEOF},
};

constexpr CommentKeywordKind kCommentIllustratorTags[] = {
    {"BeginLayer", kPsCommentBeginLayer},
    {"EndLayer--", kPsCommentEndLayer},
    {"Note", kPsCommentNote},
    {"File", kPsCommentFile},
    {"BeginRaster", kPsCommentBeginRaster},
    {"EndRaster", kPsCommentEndRaster},
    {"Begin_NonPrinting", kPsCommentBeginNonPrinting},
    {"End_NonPrinting--", kPsCommentEndNonPrinting},
    {"BeginPalette", kPsCommentBeginPalette},
    {"EndPalette", kPsCommentEndPalette},
};

// compare clamps to the text's length, so a text shorter than the prefix just fails to match.
bool CommentStartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// Writes the version and tag only for a well-formed Illustrator keyword, even when the tag is in
// no table; otherwise both outputs stay untouched. For "%AI5_BeginLayer" the digits end at index
// 4, giving version 5, tag "BeginLayer" and kPsCommentBeginLayer.
std::int32_t CDW_PostscriptVM_Object_CommentStructured::Classify(const std::string& keyword,
                                                                 std::int32_t* aiVersion,
                                                                 std::string* aiTag) {
  for (const CommentKeywordKind& entry : kCommentExactKeywords)
    if (keyword == entry.keyword) return entry.kind;
  if (CommentStartsWith(keyword, "%%BeginResource:")) return kPsCommentBeginResource;
  if (CommentStartsWith(keyword, "%%Page:")) return kPsCommentPage;
  if (keyword.size() <= 4) return kPsCommentOther;
  // "%AI" digits "_" tag
  if (!CommentStartsWith(keyword, "%AI")) return kPsCommentOther;
  std::size_t i = 3;
  std::int32_t version = 0;
  while (i < keyword.size() && std::isdigit(static_cast<unsigned char>(keyword[i]))) {
    // Stops growing once it reaches 100000, so it is at most 999999 and cannot overflow; further
    // digits are still skipped to reach the underscore.
    if (version < 100000) version = version * 10 + (keyword[i] - '0');
    ++i;
  }
  if (i == 3 || i >= keyword.size() || keyword[i] != '_') return kPsCommentOther;
  const std::string tag = keyword.substr(i + 1);
  if (aiVersion != nullptr) *aiVersion = version;
  if (aiTag != nullptr) *aiTag = tag;
  for (const CommentKeywordKind& entry : kCommentIllustratorTags)
    if (tag == entry.keyword) return entry.kind;
  return kPsCommentOther;
}

CDW_PostscriptVM_Object_CommentStructured::CDW_PostscriptVM_Object_CommentStructured(
    const std::string& keyword)
    : CDW_PostscriptVM_Object(kPsTypeCommentStructured, 0) {
  text = keyword;
  kind = Classify(keyword, &aiVersion, &aiTag);
}

CDW_PostscriptVM_Object_CommentStructured::~CDW_PostscriptVM_Object_CommentStructured() { ClearArguments(); }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_CommentStructured::Share() { return Retain(); }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_CommentStructured::Clone() {
  return new CDW_PostscriptVM_Object_CommentStructured(text);
}

void CDW_PostscriptVM_Object_CommentStructured::ClearArguments() {
  // The list is emptied before the first Release, so code that a release sets off finds no
  // argument already let go.
  std::vector<CDW_PostscriptVM_Object*> arguments;
  arguments.swap(arguments_);
  for (CDW_PostscriptVM_Object* argument : arguments) argument->Release();
}

void CDW_PostscriptVM_Object_CommentStructured::HandOverContents(
    std::vector<CDW_PostscriptVM_Object*>& orphans) {
  orphans.insert(orphans.end(), arguments_.begin(), arguments_.end());
  // The references now belong to `orphans`; clearing keeps the destructor from releasing them
  // again.
  arguments_.clear();
}

bool CDW_PostscriptVM_Object_CommentStructured::AddArgument(CDW_PostscriptVM_Object* argument) {
  // Refused here because the release loop calls each argument without a null check.
  if (argument == nullptr) return false;
  arguments_.push_back(argument);
  return true;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_CommentStructured::ArgumentAt(std::int32_t index) const {
  if (index < 0 || index >= ArgumentCount()) return nullptr;
  return arguments_[index];
}

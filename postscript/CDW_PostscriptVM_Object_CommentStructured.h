// A document structuring comment ("%%Keyword ...") or an Illustrator comment ("%AI5_Tag ..."),
// classified by its keyword into the kind that steers the document sections.
#pragma once

#include "postscript/CDW_PostscriptVM_Object.h"

enum TDW_PostscriptVM_CommentKind : std::int32_t {
  kPsCommentOther = 1,
  kPsCommentEndComments = 2,
  kPsCommentBeginProlog = 3,
  kPsCommentEndProlog = 4,
  kPsCommentBeginResource = 5,
  kPsCommentEndResource = 6,
  kPsCommentBeginSetup = 7,
  kPsCommentEndSetup = 8,
  kPsCommentPage = 9,
  kPsCommentPageTrailer = 10,
  kPsCommentBeginPageSetup = 11,
  kPsCommentEndPageSetup = 12,
  kPsCommentTrailer = 13,
  kPsCommentBeginDefaults = 14,
  kPsCommentEndDefaults = 15,
  kPsCommentIncludeResource = 16,
  kPsCommentEOF = 17,
  kPsCommentBeginLayer = 19,
  kPsCommentEndLayer = 20,
  kPsCommentNote = 21,
  kPsCommentFile = 22,
  kPsCommentBeginRaster = 23,
  kPsCommentEndRaster = 24,
  kPsCommentBeginNonPrinting = 25,
  kPsCommentEndNonPrinting = 26,
  kPsCommentBeginPalette = 27,
  kPsCommentEndPalette = 28,
};

class CDW_PostscriptVM_Object_CommentStructured : public CDW_PostscriptVM_Object {
 public:
  // `keyword` is the comment's first word with its percent signs ("%%Page:", "%AI5_BeginLayer").
  explicit CDW_PostscriptVM_Object_CommentStructured(const std::string& keyword);

  std::int32_t kind;
  std::int32_t aiVersion = 0;  // the number after "AI" in an Illustrator keyword
  std::string aiTag;           // the text after that number and its underscore

  // Itself with one more reference.
  CDW_PostscriptVM_Object* Share() override;
  // A new comment of the same keyword, without arguments.
  CDW_PostscriptVM_Object* Clone() override;
  virtual void ClearArguments();

  // Appends an argument (its reference moves); false for none.
  bool AddArgument(CDW_PostscriptVM_Object* argument);
  // The argument without a new reference, or none.
  CDW_PostscriptVM_Object* ArgumentAt(std::int32_t index) const;
  std::int32_t ArgumentCount() const { return static_cast<std::int32_t>(arguments_.size()); }

  // The kind of a keyword; for Illustrator keywords also their version and tag.
  static std::int32_t Classify(const std::string& keyword, std::int32_t* aiVersion, std::string* aiTag);

 protected:
  ~CDW_PostscriptVM_Object_CommentStructured() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;

 private:
  std::vector<CDW_PostscriptVM_Object*> arguments_;
};

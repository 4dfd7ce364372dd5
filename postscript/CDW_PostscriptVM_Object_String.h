// Strings hold bytes in storage that sub-strings share, so a change through a sub-string shows
// in the string it was taken from. Hexadecimal strings of the input keep their digits as
// characters, undecoded.
#pragma once

#include <string_view>

#include "postscript/CDW_PostscriptVM_Memory.h"
#include "postscript/CDW_PostscriptVM_Object.h"

struct TDW_PostscriptVM_StringStore final : TDW_PostscriptVM_Block {
  std::int32_t shares = 1;
  std::string bytes;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>&) override {}
};

class CDW_PostscriptVM_Object_String : public CDW_PostscriptVM_Object {
 public:
  // `count` zero bytes; empty when the run's memory refuses them.
  explicit CDW_PostscriptVM_Object_String(std::int32_t count);
  explicit CDW_PostscriptVM_Object_String(std::string_view bytes);

  // A new empty literal array.
  CDW_PostscriptVM_Object* Clone() override;
  bool CopyFrom(CDW_PostscriptVM_Object* other) override;
  // Copies into the first bytes of another string; the result shares those bytes.
  CDW_PostscriptVM_Object* CopyInto(CDW_PostscriptVM_Object* other) override;
  // The leading decimal integer of the text (0 without one).
  std::int32_t IntValue() const override;
  // The leading number of the text (0 without one).
  double RealValue() const override;
  std::string NameText() const override;
  // Overwrites the first bytes, appending where the text is longer; later bytes stay.
  bool SetNameText(const std::string& bytes) override;
  std::int32_t Length() const override;
  // Literal: pushes itself. Executable: runs each byte as an integer.
  bool Execute(CDW_PostscriptVM_Context& context) override;
  virtual void Clear();

  std::string_view Bytes() const;
  // The byte, 0 to 255; 0 for a bad index.
  std::int32_t IntAt(std::int32_t index) const;
  // Stores the low byte of `value`; false for a bad index.
  bool SetIntAt(std::int32_t index, std::int32_t value);
  // A new literal string sharing bytes index .. index + count - 1 (empty for count <= 0); none
  // unless 0 <= index and index + count <= Length().
  CDW_PostscriptVM_Object_String* SubString(std::int32_t index, std::int32_t count);

 protected:
  ~CDW_PostscriptVM_Object_String() override;

 private:
  void LetGoOfStore();

  TDW_PostscriptVM_StringStore* store_;
  std::int32_t offset_ = 0;
  std::int32_t length_ = 0;
};

// A hexadecimal string of the input; differs from a string only by class.
class CDW_PostscriptVM_Object_StringHexData : public CDW_PostscriptVM_Object_String {
 public:
  explicit CDW_PostscriptVM_Object_StringHexData(std::string_view digits);
};

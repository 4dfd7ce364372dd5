// Helpers of the interpreter tests: input text as an open file, and values described as text.
#pragma once

#include <cstdio>
#include <string>

#include "postscript/CDW_PostscriptVM_Object.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"

// The text as a file open for reading, closed with the object.
class PsTextFile {
 public:
  // The stream reads straight from the buffer of text_, so the text is moved into the member first
  // and must not change while the file is open.
  explicit PsTextFile(std::string text) : text_(std::move(text)) {
    // An empty text gets an empty temporary file, since fmemopen may refuse a size of zero.
    file_ = text_.empty() ? std::tmpfile() : fmemopen(text_.data(), text_.size(), "rb");
  }
  // The destructor body runs before the members go, so the file is closed while its buffer still
  // exists. Either way of opening can fail and leave a null pointer.
  ~PsTextFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // A copy would close the same stream twice.
  PsTextFile(const PsTextFile&) = delete;
  PsTextFile& operator=(const PsTextFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::string text_;
  std::FILE* file_ = nullptr;
};

// "int 31", "real 150", "name abc", "/name Foo", "string a(b)c", "hex 4865", "mark [", "proc {int 1 name x}",
// "array [...]", "dict 2", "comment text", "dsc 9 %%Page: [int 1 int 2]".
inline std::string DescribePs(const CDW_PostscriptVM_Object* object) {
  // Null gets a text of its own, so a lookup that finds nothing can be compared like a value.
  if (object == nullptr) return "none";
  switch (object->type) {
    case kPsTypeBoolean:
      return object->IntValue() ? "true" : "false";
    case kPsTypeInt:
      return "int " + std::to_string(object->IntValue());
    case kPsTypeReal: {
      char text[64];
      // Seventeen significant digits tell any two different doubles apart, so a rounding slip in
      // the last bit shows up in the text.
      std::snprintf(text, sizeof text, "real %.17g", object->RealValue());
      return text;
    }
    case kPsTypeName:
      return (object->executable ? "name " : "/name ") + object->text;
    case kPsTypeNull:
      return "null";
    case kPsTypeMark:
      return "mark " + object->text;
    case kPsTypeOperator:
      return "operator " + object->text;
    case kPsTypeArray: {
      // Elements are described by recursion, so nested procedures print in full; an array that
      // contains itself would never finish.
      auto* array = static_cast<const CDW_PostscriptVM_Object_Array*>(object);
      std::string text = object->executable ? "proc {" : "array [";
      for (std::int32_t i = 0; i < array->Length(); ++i)
        text += (i ? ", " : "") + DescribePs(array->ElementAt(i));
      return text + (object->executable ? "}" : "]");
    }
    case kPsTypeDict:
      return "dict " + std::to_string(object->Length());
    case kPsTypeString:
      // Hex strings carry the same type number as other strings, so only the class of the object
      // tells them apart.
      return (dynamic_cast<const CDW_PostscriptVM_Object_StringHexData*>(object) ? "hex " : "string ") +
             object->NameText();
    case kPsTypeComment:
      return "comment " + object->text;
    case kPsTypeCommentStructured: {
      auto* comment = static_cast<const CDW_PostscriptVM_Object_CommentStructured*>(object);
      std::string text = "dsc " + std::to_string(comment->kind) + " " + comment->text + " [";
      for (std::int32_t i = 0; i < comment->ArgumentCount(); ++i)
        text += (i ? ", " : "") + DescribePs(comment->ArgumentAt(i));
      return text + "]";
    }
    default:
      return "type " + std::to_string(object->type);
  }
}

// systemdict: the standard operators, registered by name when it is populated at the start of a
// run, each family's table in turn.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Dict.h"

class CDW_PostscriptVM_Object_DictSystem : public CDW_PostscriptVM_Object_Dict {
 public:
  explicit CDW_PostscriptVM_Object_DictSystem(std::int32_t serial);
  bool Populate() override;
};

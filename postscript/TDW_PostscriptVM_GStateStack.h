// The graphics-state stack, which names the current graphics state and implements gsave and
// grestore, and the halftone state whose dictionaries currenthalftone hands out. The context holds
// one of each; operators ask for the current state on every call and never keep it.
#pragma once

#include <array>
#include <vector>

#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_GState.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"
#include "postscript/CDW_PostscriptVM_Stack.h"

class CDW_PostscriptVM_Object_Proc;

struct TDW_PostscriptVM_GStateStack {
  TDW_PostscriptVM_GStateStack();
  TDW_PostscriptVM_GStateStack(const TDW_PostscriptVM_GStateStack&) = delete;
  TDW_PostscriptVM_GStateStack& operator=(const TDW_PostscriptVM_GStateStack&) = delete;
  ~TDW_PostscriptVM_GStateStack();

  // The top saved state, or the base state when none is saved. Never none.
  CDW_PostscriptVM_Object_GState* Current() const;
  // Deeper than any real file nests gsave; a program looping on gsave ends at this depth.
  static constexpr std::size_t kMaxSaved = 65536;

  // Saves a copy of the current state, which becomes current (gsave, save); false, and nothing
  // saved, at kMaxSaved states.
  bool GSave();
  // Drops the top saved state; false, and nothing changes, when none is saved.
  bool GRestore();
  // Drops every saved state; the base state becomes current.
  bool GRestoreAll();
  // End of a run: releases every saved state.
  void ClearSaved();
  std::size_t SavedCount() const { return saved.size(); }

  CDW_PostscriptVM_Object_GState* base;                // owned, one reference
  std::vector<CDW_PostscriptVM_Object_GState*> saved;  // each owned, the last on top
  // Empty procedures that currenttransfer and currentcolortransfer push, the same objects each time.
  std::array<CDW_PostscriptVM_Object_Proc*, 4> transfer{};
};

// A halftone dictionary; its entries are operators that push the numbers a prolog asks for.
class CDW_PostscriptVM_Object_DictHalftone : public CDW_PostscriptVM_Object_Dict {
 public:
  explicit CDW_PostscriptVM_Object_DictHalftone(const std::string& name, std::int32_t serial = 0);
  bool Populate() override;

 protected:
  ~CDW_PostscriptVM_Object_DictHalftone() override;
};

class CDW_PostscriptVM_HalftoneStack : public CDW_PostscriptVM_Stack {
 public:
  ~CDW_PostscriptVM_HalftoneStack() override;
  // Start of a run: makes and populates the default and the current halftone dictionaries.
  void SetUp(CDW_PostscriptVM_Context& context);
  // Clears the stack and releases both dictionaries.
  void Clear() override;

  CDW_PostscriptVM_Object_Dict* defaultHalftone = nullptr;  // owned
  CDW_PostscriptVM_Object_Dict* currentHalftone = nullptr;  // owned
};

class CDW_PostscriptVM_Object_Operator_Halftone_HalftoneType
    : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_Halftone_HalftoneType> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override;
};
class CDW_PostscriptVM_Object_Operator_Halftone_Frequency
    : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_Halftone_Frequency> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override;
};
class CDW_PostscriptVM_Object_Operator_Halftone_Angle
    : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_Halftone_Angle> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override;
};
class CDW_PostscriptVM_Object_Operator_Halftone_SpotFunction
    : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_Halftone_SpotFunction> {};

// systemdict's operator names, row by row in registration order, each row given by the family
// that defines its operator classes.
#pragma once

#include <span>

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

using TDW_PostscriptVM_OperatorRow = std::span<const TDW_PostscriptVM_OperatorEntry>;

TDW_PostscriptVM_OperatorRow PostscriptOperators_Stack();          // clear .. roll
TDW_PostscriptVM_OperatorRow PostscriptOperators_Arithmetic();     // abs .. truncate
TDW_PostscriptVM_OperatorRow PostscriptOperators_Array();          // array .. currentpacking
TDW_PostscriptVM_OperatorRow PostscriptOperators_Dictionary();     // begin .. undef
TDW_PostscriptVM_OperatorRow PostscriptOperators_String();         // string .. token
TDW_PostscriptVM_OperatorRow PostscriptOperators_Control();        // exec .. start
TDW_PostscriptVM_OperatorRow PostscriptOperators_Type();           // type .. cvs
TDW_PostscriptVM_OperatorRow PostscriptOperators_Relational();     // and .. xor
TDW_PostscriptVM_OperatorRow PostscriptOperators_VmMisc();         // save .. version
TDW_PostscriptVM_OperatorRow PostscriptOperators_GraphicsState();  // gstate .. currentundercolorremoval
TDW_PostscriptVM_OperatorRow PostscriptOperators_Painting();       // stroke .. erasepage
TDW_PostscriptVM_OperatorRow PostscriptOperators_Matrix();         // matrix .. invertmatrix
TDW_PostscriptVM_OperatorRow PostscriptOperators_Path();           // newpath .. eoclip
TDW_PostscriptVM_OperatorRow PostscriptOperators_Overprint();      // setoverprint
TDW_PostscriptVM_OperatorRow PostscriptOperators_Global();         // currentglobal, setglobal, annotatepage
TDW_PostscriptVM_OperatorRow PostscriptOperators_Resources();      // findresource .. resourcestatus
TDW_PostscriptVM_OperatorRow PostscriptOperators_Fonts();          // definefont .. cshow
TDW_PostscriptVM_OperatorRow PostscriptOperators_Files();          // file .. fileposition
TDW_PostscriptVM_OperatorRow PostscriptOperators_Device();         // showpage .. renderbands
// The Level-2 operators common EPS writers call beyond the table above: rectfill, rectstroke,
// rectclip, selectfont, colorimage, status.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Level2Extras();

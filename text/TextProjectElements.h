// Registers how the project readers and writers reach text objects and glyphs
// (TDW_TextElementServices). Texts of layouts 1-3 are made for reading by the makers registered
// with SetTextLayoutMaker (TextServices.h), asked with a null path source.
#pragma once

void RegisterTextElementServices();

// Registration of the text library's functions with the page (see TDW_KoltPageTextServices.h).
#pragma once

class CDW_KoltObject;
class CDW_KoltObjectGroupText;

// Fills the page's text-services table with what the text library provides (layout queries, new
// text objects, typing and deleting at the caret, guide points, pending glyphs); members it does
// not provide are left as they were. Call once at start-up, on the main thread.
void RegisterTextServices();

// Makers of the text objects of layouts 1 (vertical), 2 (along a path) and 3 (arched): the page's
// newText asks the maker of the layout and answers null while none is registered. Layout 0 is
// made here. Register makers before or after RegisterTextServices; null unregisters.
using TDW_TextLayoutMaker = CDW_KoltObjectGroupText* (*)(CDW_KoltObject* pathSource);
void SetTextLayoutMaker(int layout, TDW_TextLayoutMaker maker);
TDW_TextLayoutMaker GetTextLayoutMaker(int layout);

// Registration of the text library's functions with the page (see TDW_KoltPageTextServices.h).
#pragma once

// Fills the page's text-services table with what the text library provides (layout queries and
// new horizontal text objects, glyph insertion and advances, guide points); members it does not
// provide are left as they were. Call once at
// start-up, on the main thread.
void RegisterTextServices();

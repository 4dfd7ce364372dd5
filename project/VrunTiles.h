// The tiles element of a page (the page's TDW_KoltTiling): the same element in the version-4 and
// version-3 layouts and in the version-3 class's version-2 layout pages.
//
// Writing: "<tiles" with the column and row rules, counts, sizes and overlaps, a spaced end and a
// line feed, one tile element per tile of the list, then "</tiles>" without a line feed.
// Reading: the present attributes go through the tiling's setters in the element's order (each
// changed rule, count or size rebuilds the tiles); the tile list is then emptied and every tile
// child appended. Values the tiling refuses (a NaN, a count or size out of its bounds) keep the
// value it had and mark the read damaged through the format's load context; tiles beyond the
// tiling's limit are dropped the same way. The readers answer true.
#pragma once

class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltPage;
class TDW_KoltTiling;

// Writes the page's tiles element; nothing for a null page.
void WriteVrunTiles(CDW_KoltVrun& format, const TDW_KoltPage* page, CDW_XmlWriter& writer);
// Reads a tiles element into the page's tiling.
bool ReadVrunTiles(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element);
// Appends one tile (edges 0 and active unless the element says otherwise) read from a tile element.
bool ReadVrunTile(CDW_KoltVrun& format, TDW_KoltTiling& tiling, const CDW_XmlNode& element);

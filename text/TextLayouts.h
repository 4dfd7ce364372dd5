// The layout variants of the text object (vertical, along a path, arched) as the page and the
// project files make them.
#pragma once

class CDW_KoltObject;
class CDW_KoltObjectGroupText;

// Registers the makers of layouts 1-3 with the page's text services (SetTextLayoutMaker) and the
// guide operations (setEditor, isPathReady, rebuildGuide). Main thread, at start-up.
void RegisterTextLayouts();

// A new empty text of layout 1, 2 or 3 (owned by the caller). Layout 2 follows the guide of
// pathSource (built when it has none); null when pathSource is given but has no single contour.
// Layout 3 takes the default radius and arch type. Null for any other layout.
CDW_KoltObjectGroupText* NewLayoutText(int layout, CDW_KoltObject* pathSource);

// Scroll views that drive a scrollable content view, after the scrollable-view protocol: the
// scroll view asks its content for the image size, the visible size, the line size and the
// origin (kEventScrollableGetInfo), moves the scroll bars and takes the wheel, and tells the
// content where to show itself (kEventScrollableScrollTo). The content never moves inside the
// scroll view; it fills the visible area and draws itself shifted by the origin. A content that
// changes its size or origin sends kEventScrollableInfoChanged to its own view; the event travels
// to the scroll view, which asks again. Main thread only.
#pragma once

#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"

enum : UInt32 {
  kEventClassScrollable = FourCC("scrl"),
  kEventScrollableGetInfo = 1,
  kEventScrollableInfoChanged = 2,
  kEventScrollableScrollTo = 10,
};
// Parameters of the scrollable events, all in the content's units.
enum : UInt32 {
  kEventParamViewSize = FourCC("vwsz"),   // HISize: the visible part
  kEventParamImageSize = FourCC("imsz"),  // HISize: the whole content
  kEventParamLineSize = FourCC("lnsz"),   // HISize: one arrow step
  kEventParamOrigin = FourCC("orgn"),     // HIPoint: the content point shown at the top left
  typeHISize = FourCC("hisz"),
};

// Makes the scroll view (a "scrollview" of the interface file) drive content, one of its subviews,
// through the scrollable protocol: the content is sized to the visible area and the scroll bars
// follow what it answers to kEventScrollableGetInfo. The content's handlers are installed by its
// owner. Calling it again with another content switches to that one. paramErr for views that are
// not scroll views or a content that is not inside it.
OSStatus HIScrollViewSetScrollable(HIViewRef scrollView, HIViewRef content);
// The scrollable content of the scroll view, or null.
HIViewRef HIScrollViewGetScrollable(HIViewRef scrollView);

// What the footer's sections ask of the window beyond CDW_KoltMatOwner: the canvas (whose current
// tool hears of option changes) and the window's zoom. The window logic implements it next to
// CDW_KoltMatOwner; the footer finds it on its owner. Main thread only.
#pragma once

class CDW_KoltControlMatUI;

class CDW_KoltFooterHost {
 public:
  virtual ~CDW_KoltFooterHost() = default;

  // The canvas; null when there is none.
  virtual CDW_KoltControlMatUI* GetCanvas() = 0;
  // Zooms the current document to the factor about the point (view pixels); the document refuses
  // factors outside its range.
  virtual void SetZoom(double zoom, double x, double y) = 0;
};

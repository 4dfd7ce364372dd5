/*
 * Supplies neutral filter behaviour: Apply leaves the image untouched yet reports success,
 * HandleControl answers false, and Clone returns a new object the caller must delete.
 */
#include "raster/filters/CDW_ImageFilter.h"

CDW_ImageFilter* CDW_ImageFilter::Clone() const { return new CDW_ImageFilter; }

bool CDW_ImageFilter::Apply(CDW_Image&) { return true; }

bool CDW_ImageFilter::CreateControls(CDW_Dialog*, int, int) { return true; }

bool CDW_ImageFilter::DestroyControls() { return true; }

bool CDW_ImageFilter::HandleControl(int) { return false; }

bool CDW_ImageFilter::ReadSettings(const CDW_XmlAttributes&) { return true; }

bool CDW_ImageFilter::WriteSettings(CDW_XmlWriter&) const { return true; }

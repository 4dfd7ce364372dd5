// Cairo's drawing of a page's shapes as the canvas paints them, for the programs that time the
// canvas beside cairo alone.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace kolt::test {

// Fills the current path with colour (red | green << 8 | blue << 16) at 0.8 opacity, as the
// canvas fills a shape, and strokes it black.
inline void CairoFillAndStroke(cairo_t* cr, std::uint32_t colour) {
  cairo_set_source_rgba(cr, (colour & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0, ((colour >> 16) & 0xff) / 255.0,
                        0.8);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

// Makes the drawing land in the surface's memory and frees both.
inline void CairoFinish(cairo_t* cr, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace kolt::test

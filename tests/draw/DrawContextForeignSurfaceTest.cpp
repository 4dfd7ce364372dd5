// Drawing on a surface made outside the context: taken over when sound, refused when null or in
// error, and the context draws through it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/CDW_DrawContext.h"

TEST(DrawContextForeignSurface, TakesSoundSurfacesAndRefusesOthers) {
  CDW_DrawContext context;
  EXPECT_FALSE(context.CreateForSurface(nullptr, 10, 10));
  EXPECT_FALSE(context.IsValid());

  // A surface in error (a negative size) is refused and released, not kept.
  cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
  ASSERT_NE(cairo_surface_status(broken), CAIRO_STATUS_SUCCESS);
  EXPECT_FALSE(context.CreateForSurface(broken, 10, 10));
  EXPECT_FALSE(context.IsValid());

  cairo_surface_t* sound = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
  ASSERT_TRUE(context.CreateForSurface(sound, 4, 3));
  EXPECT_TRUE(context.IsValid());
  EXPECT_EQ(context.GetSurface(), sound);
  EXPECT_EQ(context.GetWidth(), 4);
  EXPECT_EQ(context.GetHeight(), 3);
  context.FillRect(0, 0, 4, 3, 0x0000FF);
  context.Flush();
  cairo_surface_flush(sound);
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(sound));
  EXPECT_EQ(pixel[0] & 0x00FFFFFFu, 0x00FF0000u);  // cairo's word: red in the third byte
}

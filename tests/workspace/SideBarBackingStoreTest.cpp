// The properties view and its group panes fill themselves whole, so they are painted straight into
// the shown main window's backing store: what the window shows there is what a grab, which draws
// every view through a picture laid over what is below it, shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>

#include "properties/CDW_KoltPropSideBarUI.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace {

class SideBarBackingStore : public kolt::test::MainWindowPageTest {
 protected:
  SideBarBackingStore() : MainWindowPageTest(true) {}
  kolt::test::TempDir temp;
};

cairo_surface_t* ReadPng(const std::string& path) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  return image;
}

std::uint32_t PixelAt(cairo_surface_t* image, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

TEST_F(SideBarBackingStore, ThePropertiesViewShowsWhatItsPictureShows) {
  CDW_KoltPropertiesParentView* view = window->GetPropertiesView();
  ASSERT_NE(view, nullptr);
  UInt32 features = 0;
  HIViewGetFeatures(view->GetControl(), &features);
  EXPECT_NE(features & kHIViewFeatureIsOpaque, 0u);
  ShowWindow(window->GetWindow());
  RunCurrentEventLoop(0);
  const std::string shownPath = temp.File("shown.png"), picturePath = temp.File("picture.png");
  // The grab first: it draws the views anew, and the backing store is read after the window's own
  // paint that follows.
  ASSERT_TRUE(TestGrabWindowToPng(window->GetWindow(), picturePath));
  RunCurrentEventLoop(0);
  ASSERT_TRUE(TestBackingStoreToPng(window->GetWindow(), shownPath));
  cairo_surface_t* shown = ReadPng(shownPath);
  cairo_surface_t* picture = ReadPng(picturePath);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(cairo_image_surface_get_width(shown), cairo_image_surface_get_width(picture));
  ASSERT_EQ(cairo_image_surface_get_height(shown), cairo_image_surface_get_height(picture));

  // The view in window pixels, below the menu bar the grab holds.
  Rect bounds, content;
  view->GetBounds(&bounds);
  GetWindowBounds(window->GetWindow(), kWindowContentRgn, &content);
  const int bar = cairo_image_surface_get_height(picture) - (content.bottom - content.top);
  int differing = 0, headerBlue = 0;
  for (int y = bar + bounds.top; y < bar + bounds.bottom && y < cairo_image_surface_get_height(picture); ++y)
    for (int x = bounds.left; x < bounds.right && x < cairo_image_surface_get_width(picture); ++x) {
      const std::uint32_t a = PixelAt(shown, x, y), b = PixelAt(picture, x, y);
      differing += a != b;
      headerBlue += a == 0xd2e9fb;  // the group header's upper band
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(headerBlue, 100);
  cairo_surface_destroy(shown);
  cairo_surface_destroy(picture);
}

}  // namespace

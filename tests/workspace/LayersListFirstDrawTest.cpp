// The Layers list of the shown main window starts hidden behind its tab and makes its icons and
// images only when it is first drawn: a click on the Layers tab shows rows with every mark and
// kind icon, pixel for pixel what the list shows with its pictures made ahead of the drawing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "properties/TDW_PropSideBarGroup.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace {

using Entry = CDW_KoltPropSideBarUI_Entry;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

class LayersListFirstDraw : public kolt::test::MainWindowPageTest {
 protected:
  LayersListFirstDraw() : MainWindowPageTest(true) {}

  CDW_KoltControlLayers* List() {
    CDW_KoltPropertiesUI4* panel = window->GetPropertiesUI();
    CDW_KoltPropertiesSectionUI4Layers* section = panel != nullptr ? panel->GetLayersSection() : nullptr;
    return section != nullptr ? section->GetLayersControl() : nullptr;
  }

  // The whole window as a grab draws it now, one word per pixel.
  Picture Grab(const char* name) {
    RunCurrentEventLoop(0);
    Picture picture;
    const std::string png = temp.File(name);
    if (!TestGrabWindowToPng(window->GetWindow(), png)) return picture;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      picture.width = cairo_image_surface_get_width(image);
      picture.height = cairo_image_surface_get_height(image);
      const unsigned char* data = cairo_image_surface_get_data(image);
      const int stride = cairo_image_surface_get_stride(image);
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          picture.pixels.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xffffff);
    }
    cairo_surface_destroy(image);
    return picture;
  }

  // Window coordinates of a point inside the Layers tab, as the user finds it in the strip.
  bool LayersTab(int& x, int& y) {
    CDW_KoltPropSideBarUI* strip = window->GetPropSideBar();
    if (strip == nullptr) return false;
    const TDW_PropSideBarGroupList& groups = strip->GetGroups();
    Rect bounds;
    strip->GetBounds(&bounds);
    for (int stripY = 0; stripY < bounds.bottom - bounds.top; ++stripY) {
      const Entry* entry = groups.HitTest(20, stripY);
      if (entry == nullptr || entry->GetId() != Entry::kLayers) continue;
      x = bounds.left + 20;
      y = bounds.top + stripY + 4;
      return true;
    }
    return false;
  }

  kolt::test::TempDir temp;
};

TEST_F(LayersListFirstDraw, TheListMakesItsPicturesWhenShownAndDrawsWhatPicturesMadeAheadDraw) {
  // Rows that use the marks and kind icons: an open group of two shapes, a hidden and a locked one.
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(kolt::test::MakeRectShape(20, 20, 60, 60));
  group->AddChild(kolt::test::MakeRectShape(80, 20, 120, 60));
  group->SetExpanded(true);
  ASSERT_TRUE(page->AddObject(group, 0, nullptr));
  CDW_KoltObject* hidden = kolt::test::MakeRectShape(20, 100, 60, 140);
  ASSERT_TRUE(page->AddObject(hidden, 0, nullptr));
  hidden->SetVisible(false);
  CDW_KoltObject* locked = kolt::test::MakeRectShape(80, 100, 120, 140);
  ASSERT_TRUE(page->AddObject(locked, 0, nullptr));
  locked->SetLocked(true);
  page->GetSelection().Add(locked, false, false);

  ShowWindow(window->GetWindow());
  RunCurrentEventLoop(0);
  CDW_KoltControlLayers* list = List();
  ASSERT_NE(list, nullptr);
  const Picture atStart = Grab("start.png");
  ASSERT_GT(atStart.width, 0);
  EXPECT_FALSE(list->HasPictures());  // hidden behind its tab, never drawn

  int x = 0, y = 0;
  ASSERT_TRUE(LayersTab(x, y));
  ASSERT_TRUE(TestSendMouseClick(window->GetWindow(), x, y));
  for (int i = 0; i < 200 && !list->HasPictures(); ++i) RunCurrentEventLoop(0.01);
  ASSERT_TRUE(list->HasPictures());
  const Picture shown = Grab("shown.png");

  // The pictures made before any drawing, as an attach that makes them at once would.
  Rect bounds;
  HIViewRef view = list->GetControl();
  ASSERT_NE(view, nullptr);
  GetControlBounds(view, &bounds);
  list->Init(bounds.right - bounds.left, bounds.bottom - bounds.top);
  list->MakePictures();
  const Picture ahead = Grab("ahead.png");

  ASSERT_EQ(shown.width, ahead.width);
  ASSERT_EQ(shown.height, ahead.height);
  int differing = 0, changedByTheTab = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    differing += shown.pixels[i] != ahead.pixels[i];
    changedByTheTab += shown.pixels[i] != atStart.pixels[i];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(changedByTheTab, 0);

  // Every icon the rows use was drawn: the 16 x 16 copies hold ink.
  for (int slot : {CDW_KoltControlLayersUI::kIconVisible, CDW_KoltControlLayersUI::kIconLocked,
                   CDW_KoltControlLayersUI::kIconGroupOpen, CDW_KoltControlLayersUI::kIconSingle,
                   CDW_KoltControlLayersUI::kIconExpanded})
    EXPECT_NE(list->GetIcon(slot).GetDrawImage(), nullptr) << slot;
  // The rows are the page's, frontmost first.
  ASSERT_FALSE(list->GetRows().empty());
  EXPECT_EQ(list->GetRows().front(), locked);
}

}  // namespace

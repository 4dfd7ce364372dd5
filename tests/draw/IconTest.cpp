/*
 * Tests how icons are made, decoded, registered and drawn. Pictures are built in memory: Cairo
 * encodes a plain square as PNG, and small helpers wrap such PNGs into an icns container, which
 * can then be damaged on purpose. Registration tests follow an icon from file to lookup to
 * removal, using separate creator codes so that entries don't meet. The last test draws one red
 * icon through both kinds of context and reads the pixels back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "draw/CDW_DrawContext.h"
#include "draw/CDW_OffscreenContext.h"
#include "draw/TDW_Icon.h"
#include "tests/support/TempDir.h"

namespace {

// The tests register under this code, plus 1 and plus 2, to keep their registrations apart.
constexpr OSType kCreator = 0x6B6F6C74;  // 'kolt'

// PNG bytes of a size x size square of one colour.
std::string SquarePng(int size, double red, double green, double blue) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* context = cairo_create(surface);
  cairo_set_source_rgb(context, red, green, blue);
  cairo_paint(context);
  cairo_destroy(context);
  std::string bytes;
  // Cairo hands the PNG over in pieces and calls the function for each, so the bytes have to be
  // appended. The string travels through the closure pointer, because a lambda passed as a C
  // callback can't capture.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  // Highest byte first whatever the machine's own order: 0x30 becomes 00 00 00 30.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string IcnsEntry(const char* type, const std::string& payload) {
  std::string entry(type, 4);
  // The length in an entry includes its own 8 bytes of type and length, so a payload of 40 bytes
  // is stored as 48.
  AppendBigEndian(entry, static_cast<std::uint32_t>(payload.size() + 8));
  return entry + payload;
}

std::string Icns(const std::vector<std::string>& entries) {
  std::string body;
  for (const std::string& e : entries) body += e;
  std::string file = "icns";
  // The file length follows the same rule: a container without entries is 8 bytes long and says
  // so.
  AppendBigEndian(file, static_cast<std::uint32_t>(body.size() + 8));
  return file + body;
}

// The -1 for a missing surface makes a failed decode show up as a wrong width and not as a crash.
int SurfaceWidth(cairo_surface_t* surface) { return surface ? cairo_image_surface_get_width(surface) : -1; }

TEST(Icon, SizeClasses) {
  const int expected[7] = {8, 16, 24, 32, 64, 96, 128};
  for (int i = 0; i < 7; ++i) {
    TDW_Icon icon(i);
    EXPECT_EQ(icon.width, expected[i]);
    EXPECT_EQ(icon.height, expected[i]);
  }
  // Size classes run from 0 to 6; an index on either side gives an icon of width 0.
  EXPECT_EQ(TDW_Icon(7).width, 0);
  EXPECT_EQ(TDW_Icon(-1).width, 0);
}

TEST(Icon, UniqueIdsDifferWithinOneTick) {
  const std::uint32_t first = MakeUniqueIconId();
  const std::uint32_t second = MakeUniqueIconId();
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  // A window's worth of icons draws its ids at once, every one new.
  std::set<std::uint32_t> ids{first, second};
  // insert reports false for a value already in the set, so one repeated id fails the test.
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(ids.insert(MakeUniqueIconId()).second);
}

TEST(Icon, IcnsTakesTheLargestPngMemberAndRejectsDamagedFiles) {
  const std::string small = SquarePng(16, 1, 0, 0);
  const std::string large = SquarePng(32, 0, 0, 1);
  // The first member holds no PNG and has to be passed over; of the two that do, the 32-pixel one
  // has to win over the 16-pixel one.
  const std::string good =
      Icns({IcnsEntry("is32", std::string(40, 'x')), IcnsEntry("ic07", small), IcnsEntry("ic08", large)});
  // The decoded surface belongs to the caller, who has to destroy it.
  cairo_surface_t* image = DecodeIcnsImage(reinterpret_cast<const unsigned char*>(good.data()), good.size());
  EXPECT_EQ(SurfaceWidth(image), 32);
  if (image) cairo_surface_destroy(image);

  std::string hostileLength = good;
  // Offset 12 is past the 8-byte file header and the 4-byte type, at the highest byte of the first
  // entry's length, which turns from 0x00000030 into 0x7F000030.
  hostileLength[8 + 4] = '\x7F';  // first entry claims ~2 GB
  std::string truncatedPng = Icns({IcnsEntry("ic07", small.substr(0, small.size() / 2))});
  std::string shortEntry = Icns({});
  AppendBigEndian(shortEntry, 0x69633037);
  // A reader that steps by the stored length would move only 4 bytes here, into the middle of the
  // entry's header.
  AppendBigEndian(shortEntry, 4);  // shorter than its own header
  // The last case cuts the good file at 30 bytes, inside its first entry, which runs from byte 8
  // to 56.
  const std::string cases[] = {hostileLength, truncatedPng,  shortEntry,
                               "icns",        "not an icon", good.substr(0, 30)};
  for (const std::string& bytes : cases) {
    cairo_surface_t* none =
        DecodeIcnsImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(none, nullptr) << bytes.size() << " bytes";
    if (none) cairo_surface_destroy(none);
  }
}

TEST(Icon, RegistrationIsHeldUntilUnregistered) {
  kolt::test::TempDir dir;
  // The file holds a bare PNG under another extension, so neither an icns container nor a .png
  // name is needed.
  const std::string png = dir.File("tool.icon");
  ASSERT_TRUE(kolt::test::WriteFileBytes(png, SquarePng(24, 0, 1, 0)));
  const std::string broken = dir.File("broken.icns");
  ASSERT_TRUE(kolt::test::WriteFileBytes(broken, "icns\0\0\0\x10garbage!"));

  IconRef icon = nullptr;
  ASSERT_EQ(RegisterIconRefFromFSRef(kCreator, kTemporaryIconType, CDW_FilePath(png.c_str()), &icon),
            kIconNoErr);
  EXPECT_EQ(SurfaceWidth(GetIconRefImage(icon)), 24);
  IconRef looked = nullptr;
  // A successful lookup is paired with ReleaseIconRef. Giving that reference back doesn't end the
  // registration, which UnregisterIcon still finds afterwards.
  ASSERT_EQ(GetIconRef(kCreator, kTemporaryIconType, &looked), kIconNoErr);
  EXPECT_EQ(looked, icon);
  ReleaseIconRef(looked);
  EXPECT_TRUE(UnregisterIcon(kCreator, icon));
  EXPECT_EQ(GetIconRef(kCreator, kTemporaryIconType, &looked), kIconNoSuchIconErr);

  EXPECT_NE(RegisterIconRefFromFSRef(kCreator, kTemporaryIconType, CDW_FilePath(broken.c_str()), &icon),
            kIconNoErr);
  // The variable still held the earlier icon, so a failed registration has to reset it to null.
  EXPECT_EQ(icon, nullptr);
  EXPECT_NE(
      RegisterIconRefFromFSRef(kCreator, kTemporaryIconType, CDW_FilePath(dir.File("none").c_str()), &icon),
      kIconNoErr);

  // A record that owns its registration gives it up on release.
  {
    // The inner block makes the record's destructor run before the lookup after it. The record
    // needs both the creator in id and the icon reference to take the registration over.
    TDW_Icon record(1);
    IconRef registered = nullptr;
    ASSERT_EQ(
        RegisterIconRefFromFSRef(kCreator + 1, kTemporaryIconType, CDW_FilePath(png.c_str()), &registered),
        kIconNoErr);
    record.id = kCreator + 1;
    record.SetIconRef(registered);
  }
  EXPECT_EQ(GetIconRef(kCreator + 1, kTemporaryIconType, &looked), kIconNoSuchIconErr);
  TDW_Icon resource(1);
  EXPECT_FALSE(resource.LoadFromResourceFile(128, 0)) << "no resource forks here";
}

TEST(Icon, NumberedIconsComeFromTheResourcesFolder) {
  IconRef icon = nullptr;
  // Relies on a picture 32 pixels wide for this number in the resources folder.
  ASSERT_TRUE(RegisterIconResource(3531, kCreator + 2, &icon));
  EXPECT_EQ(SurfaceWidth(GetIconRefImage(icon)), 32);
  EXPECT_TRUE(UnregisterIcon(kCreator + 2, icon));
  // A number without a picture gives none.
  EXPECT_FALSE(RegisterIconResource(999999, kCreator + 2, &icon));
  EXPECT_EQ(icon, nullptr);
  EXPECT_FALSE(RegisterIconResource(-1, kCreator + 2, &icon));
}

TEST(Icon, ColourIconsDrawInBothContexts) {
  std::unique_ptr<TDW_Icon> icon(CreateColorIcon(0x0000FF, 16));  // red
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 16);
  EXPECT_EQ(icon->id, 0u);
  EXPECT_EQ(SurfaceWidth(icon->GetDrawImage()), 16);
  // 50 matches no size class and gives 128, not the next larger class of 64.
  std::unique_ptr<TDW_Icon> other(CreateColorIcon(0, 50));
  EXPECT_EQ(other->width, 128);

  CDW_DrawContext image;
  ASSERT_TRUE(image.Create(40, 40, CDW_DrawContext::kKindImage));
  image.DrawIcon(*icon, 0, 0, 16, 16);
  bool flipped = false;
  EXPECT_EQ(reinterpret_cast<std::uint32_t*>(image.GetPixels(flipped))[0], 0u)
      << "image surfaces draw no icons";

  CDW_DrawContext window;
  ASSERT_TRUE(window.Create(40, 40, CDW_DrawContext::kKindWindow));
  window.DrawIcon(*icon, 8, 8, 16, 16);
  const auto* words = reinterpret_cast<std::uint32_t*>(window.GetPixels(flipped));
  // Indexing with y * 40 + x assumes rows of exactly 40 words, which holds for 32-bit pixels at
  // this width. The icon covers 8 to 23 both ways, so 10, 10 is inside and 4, 4 outside.
  EXPECT_EQ(words[10 * 40 + 10] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(words[4 * 40 + 4] & 0xFFFFFF, 0u);

  // The offscreen context in its upward coordinates: a registered icon is centred in the rectangle.
  CDW_OffscreenContext offscreen;
  ASSERT_TRUE(offscreen.Create(40, 40, 32));
  // With y upwards, the rectangle covers bitmap rows 20 to 39. A square kept within its height of
  // 20 and centred on x 20 can't start before column 10, so column 5 stays black while row 30,
  // column 20 is red.
  EXPECT_EQ(offscreen.DrawIcon(*icon, TDW_Rect{0, 0, 40, 20}), kIconNoErr);  // bottom band, 20 high
  cairo_surface_flush(cairo_get_target(offscreen.GetContext()));
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(offscreen.GetPixels());
  EXPECT_EQ(pixels[30 * 40 + 20] & 0xFFFFFF, 0xFF0000u) << "centre of the bottom band";
  EXPECT_EQ(pixels[30 * 40 + 5] & 0xFFFFFF, 0u) << "proportions kept: the sides stay empty";
  EXPECT_EQ(pixels[10 * 40 + 20] & 0xFFFFFF, 0u);
  TDW_Icon empty(1);
  // An icon that was never given a picture is reported through the error code.
  EXPECT_EQ(offscreen.DrawIcon(empty, TDW_Rect{0, 0, 10, 10}), kIconNoSuchIconErr);
}

}  // namespace

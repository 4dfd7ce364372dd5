// Straight decoding of PNG pictures: colours come out exactly as stored, also where alpha is low
// (premultiplying would lose them there).
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"

TEST(PngStraight, KeepsEveryChannelAtEveryAlpha) {
  CDW_Image source;
  ASSERT_TRUE(source.Create(256, 2, 32, nullptr, false));
  unsigned char* p = source.GetPixels();
  for (int i = 0; i < 512; ++i, p += 4) {
    p[0] = static_cast<unsigned char>(200 - i % 50);
    p[1] = static_cast<unsigned char>(i * 3);
    p[2] = static_cast<unsigned char>(255 - i % 7);
    p[3] = static_cast<unsigned char>(i % 256);  // 0 to 255, including the lowest alphas
  }
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(source, length));
  ASSERT_TRUE(png);

  CDW_ImagePng straight;
  ASSERT_TRUE(straight.DecodePngStraight(png.get(), length));
  EXPECT_FALSE(straight.IsPremultiplied());
  ASSERT_EQ(straight.GetBitsPerPixel(), 32);
  ASSERT_EQ(straight.GetByteLength(), source.GetByteLength());
  EXPECT_TRUE(std::equal(straight.GetPixels(), straight.GetPixels() + straight.GetByteLength(), source.GetPixels()));

  // The decoder goes back to premultiplying for the plain call.
  CDW_ImagePng plain;
  ASSERT_TRUE(plain.DecodePng(png.get(), length, 32));
  EXPECT_TRUE(plain.IsPremultiplied());

  CDW_ImagePng broken;
  EXPECT_FALSE(broken.DecodePngStraight(png.get(), length / 2));
}

// Pictures and pattern fills in the laser job's raster blocks, decoded as the engraver reads them.
// A picture that lies over an object of another pen must leave white in that pen's block wherever
// it covers (else those dots burn twice, the second time with the wrong power and speed), while
// its own block holds its dark dots and nothing where it is transparent. A pattern-filled shape
// engraves its tiles, not its flat colour.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/TDW_PatternFill.h"
#include "engrave/settings/TDW_LaserPenTable.h"
#include "tests/engrave/VadavJobSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test::vadav;

// One raster block of the stream: its pen's power (tenths of a percent), size and dots.
struct DecodedBlock {
  int power = -1;
  int rows = 0;
  int width = 0;  // dots per row, padded to whole bytes
  std::vector<std::vector<bool>> dark;
};

// The number after `prefix` up to `letter` at `at`, advancing past it; nullopt when it is not there.
std::optional<int> ReadCommand(const std::string& bytes, std::size_t& at, const std::string& prefix, char letter) {
  if (bytes.compare(at, prefix.size(), prefix) != 0) return std::nullopt;
  std::size_t i = at + prefix.size();
  std::size_t end = i;
  while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '-')) ++end;
  if (end == i || end >= bytes.size() || bytes[end] != letter) return std::nullopt;
  const int value = std::atoi(bytes.substr(i, end - i).c_str());
  at = end + 1;
  return value;
}

// The engraver's row reading: b != 0 repeats the next byte b times, 0 0 ends the row, 0 3 L copies
// L bytes.
std::optional<std::vector<std::uint8_t>> DecodeRow(const std::string& encoded) {
  std::vector<std::uint8_t> row;
  std::size_t i = 0;
  while (i < encoded.size()) {
    const auto b = static_cast<std::uint8_t>(encoded[i++]);
    if (b != 0) {
      if (i >= encoded.size()) return std::nullopt;
      row.insert(row.end(), b, static_cast<std::uint8_t>(encoded[i++]));
      continue;
    }
    if (i >= encoded.size()) return std::nullopt;
    const auto t = static_cast<std::uint8_t>(encoded[i++]);
    if (t == 0) return i == encoded.size() ? std::optional(row) : std::nullopt;
    if (t != 3 || i >= encoded.size()) return std::nullopt;
    const std::size_t length = static_cast<std::uint8_t>(encoded[i++]);
    if (i + length > encoded.size()) return std::nullopt;
    row.insert(row.end(), encoded.begin() + std::ptrdiff_t(i), encoded.begin() + std::ptrdiff_t(i + length));
    i += length;
  }
  return std::nullopt;
}

// Every one-bit-per-dot block of the stream, in order.
std::vector<DecodedBlock> DecodeBlocks(const std::string& bytes) {
  std::vector<DecodedBlock> blocks;
  const std::string start = kEsc + "!r1M";
  for (std::size_t at = bytes.find(start); at != std::string::npos; at = bytes.find(start, at)) {
    at += start.size();
    DecodedBlock block;
    std::size_t i = at;
    if (!ReadCommand(bytes, i, kEsc + "!r", 'B') || !ReadCommand(bytes, i, kEsc + "!r", 'I') ||
        !ReadCommand(bytes, i, kEsc + "!r", 'K')) {
      continue;
    }
    const auto power = ReadCommand(bytes, i, kEsc + "!r", 'P');
    if (!power || !ReadCommand(bytes, i, kEsc + "!r", 'D')) continue;
    const auto rows = ReadCommand(bytes, i, kEsc + "*r", 'T');
    const auto width = ReadCommand(bytes, i, kEsc + "*r", 'S');
    if (!rows || !width || !ReadCommand(bytes, i, kEsc + "*b", 'M') || !ReadCommand(bytes, i, kEsc + "*r", 'A')) {
      continue;
    }
    block.power = *power;
    block.rows = *rows;
    block.width = *width;
    for (int r = 0; r < block.rows; ++r) {
      const auto length = ReadCommand(bytes, i, kEsc + "*b", 'W');
      if (!length || i + std::size_t(*length) > bytes.size()) break;
      std::vector<bool> dots(std::size_t(block.width), false);
      if (*length > 0) {
        const auto row = DecodeRow(bytes.substr(i, std::size_t(*length)));
        if (!row) break;
        for (int c = 0; c < block.width && std::size_t(c / 8) < row->size(); ++c)
          dots[std::size_t(c)] = ((*row)[std::size_t(c / 8)] >> (7 - c % 8) & 1) != 0;
      }
      i += std::size_t(*length);
      block.dark.push_back(std::move(dots));
    }
    at = i;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

class VadavRasterFills : public VadavJobTest {
 protected:
  void SetUp() override {
    VadavJobTest::SetUp();
    RegisterPatternFillServices();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets.path() + "/").c_str()));
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    VadavJobTest::TearDown();
  }

  // A picture of 96 x 96 pixels (one inch), opaque black on its left half and transparent on its
  // right half, placed with its top left at (x, y) inches.
  CDW_KoltObjectImage* AddHalfBlackPicture(double x, double y) {
    CDW_Image picture;
    EXPECT_TRUE(picture.Create(96, 96, 32, nullptr, false));
    for (int row = 0; row < 96; ++row) {
      for (int column = 0; column < 96; ++column) {
        unsigned char* p = picture.GetPixels() + (row * 96 + column) * 4;
        p[0] = p[1] = p[2] = 0;
        p[3] = column < 48 ? 255 : 0;
      }
    }
    auto image = std::make_unique<CDW_KoltObjectImage>();
    EXPECT_TRUE(image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    image->Translate(x, y, kTransformStore);
    image->SetFillColor(0);
    CDW_KoltObjectImage* raw = image.get();
    colourJob.objects.push_back(raw);
    images.push_back(std::move(image));
    return raw;
  }

  kolt::test::TempDir assets;
  std::vector<std::unique_ptr<CDW_KoltObjectImage>> images;
};

// A red square from 1 to 3 inches under the picture at 1.5 to 2.5 inches, in colour mode with the
// black pen at power 20 and the red pen at power 80. Dots within two of an edge are not judged.
TEST_F(VadavRasterFills, APictureOverAnotherPensObjectLeavesWhiteInThatPensBlock) {
  CDW_KoltEngravePreset& preset = Preset();
  preset.MARK_MODE = 1;
  preset.HALFTONE = 2;  // plain threshold: a dot is dark or light as drawn
  preset.pens.GetPen(0)->power = 20;
  preset.pens.GetPen(1)->power = 80;
  ASSERT_EQ(preset.pens.GetPen(1)->color & 0xFFFFFFu, 0x0000FFu);
  CDW_KoltObjectShape* square = AddFilledSquare(96, 96, 288, 288, 0x0000FF);
  square->SetOrderNumber(1);
  CDW_KoltObjectImage* picture = AddHalfBlackPicture(1.5, 1.5);
  picture->SetOrderNumber(2);

  TestEngraver driver;
  ASSERT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << "error " << driver.error;
  const std::vector<DecodedBlock> blocks = DecodeBlocks(driver.record->bytes);
  const DecodedBlock* black = nullptr;
  const DecodedBlock* red = nullptr;
  for (const DecodedBlock& block : blocks) {
    if (block.power == 200) black = &block;
    if (block.power == 800) red = &block;
  }
  ASSERT_NE(black, nullptr) << blocks.size() << " blocks";
  ASSERT_NE(red, nullptr) << blocks.size() << " blocks";

  // Dot (c, r) of a block whose region starts at (left, top) inches, classified by where its
  // centre lies; edges give no verdict.
  enum Place { kEdge, kOutside, kUnderBlack, kUnderClear, kSquareOnly };
  const auto place = [](double left, double top, int c, int r) {
    const double x = left + (c + 0.5) / kXres, y = top + (r + 0.5) / kYres;
    const double mx = 2.0 / kXres, my = 2.0 / kYres;
    const auto near = [](double v, double edge, double m) { return std::abs(v - edge) < m; };
    for (double edge : {1.0, 1.5, 2.0, 2.5, 3.0})
      if (near(x, edge, mx) || near(y, edge, my)) return kEdge;
    if (x < 1 || x > 3 || y < 1 || y > 3) return kOutside;
    if (y > 1.5 && y < 2.5 && x > 1.5 && x < 2.0) return kUnderBlack;
    if (y > 1.5 && y < 2.5 && x > 2.0 && x < 2.5) return kUnderClear;
    return kSquareOnly;
  };
  const auto tally = [&](const DecodedBlock& block, double left, double top, Place where, bool dark) {
    int count = 0;
    for (int r = 0; r < block.rows && r < static_cast<int>(block.dark.size()); ++r)
      for (int c = 0; c < block.width; ++c)
        if (place(left, top, c, r) == where && block.dark[std::size_t(r)][std::size_t(c)] == dark) ++count;
    return count;
  };

  // The red block spans the square.
  EXPECT_EQ(red->rows, 2 * kYres);
  EXPECT_EQ(tally(*red, 1.0, 1.0, kUnderBlack, true), 0) << "the picture burns again in the red pass";
  EXPECT_GT(tally(*red, 1.0, 1.0, kUnderBlack, false), 0);
  EXPECT_EQ(tally(*red, 1.0, 1.0, kSquareOnly, false), 0) << "the square lost dots where nothing covers it";
  EXPECT_EQ(tally(*red, 1.0, 1.0, kUnderClear, false), 0) << "a clear part of the picture hides the square";

  // The black block spans the picture: dark where it is black, nothing where it is clear.
  EXPECT_EQ(black->rows, kYres);
  const double left = std::trunc(1.5 * kXres + 0.5) / kXres, top = std::trunc(1.5 * kYres + 0.5) / kYres;
  EXPECT_EQ(tally(*black, left, top, kUnderBlack, false), 0) << "the picture lost dots in its own pass";
  EXPECT_GT(tally(*black, left, top, kUnderBlack, true), 0);
  EXPECT_EQ(tally(*black, left, top, kUnderClear, true), 0);
}

// A shape of 2 x 1 inches at (1, 1) inches filled with tiles of 0.5 inches whose picture is black
// on its left half and white on its right: at 381 dots per inch a tile is 190 dots wide, and the
// block's dots are dark in the first 95 of every 190 columns (two dots of the resampled border
// are not judged).
TEST_F(VadavRasterFills, APatternFilledShapeEngravesItsTiles) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 48);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 24, 48);
  cairo_fill(cr);
  cairo_destroy(cr);
  const std::string tile = assets.File("halves.png");
  ASSERT_EQ(cairo_surface_write_to_png(surface, tile.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  TDW_PatternFill fill;
  ASSERT_TRUE(fill.SetSource(tile.c_str(), nullptr));
  fill.SetSourceType(TDW_PatternFill::kSourceFile);
  fill.SetTileWidth(0.5);
  fill.SetTileHeight(0.5);
  CDW_KoltObjectShape* shape = AddFilledSquare(96, 96, 288, 192);
  shape->SetFillType(kFillPattern);
  ASSERT_TRUE(shape->SetPatternFill(&fill));
  Preset().HALFTONE = 2;

  TestEngraver driver;
  ASSERT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << "error " << driver.error;
  const std::vector<DecodedBlock> blocks = DecodeBlocks(driver.record->bytes);
  ASSERT_EQ(blocks.size(), 1u);
  const DecodedBlock& block = blocks[0];
  ASSERT_EQ(block.rows, kYres);
  ASSERT_GE(block.width, 2 * kXres);
  int judged = 0, wrong = 0;
  for (int r = 2; r < block.rows - 2; ++r) {
    for (int c = 2; c < 2 * kXres - 2; ++c) {
      const int within = c % 190;
      if (std::abs(within - 95) <= 2 || within <= 2 || within >= 188) continue;
      ++judged;
      if (block.dark[std::size_t(r)][std::size_t(c)] != (within < 95)) ++wrong;
    }
  }
  EXPECT_GT(judged, kYres * kXres);
  EXPECT_EQ(wrong, 0) << "of " << judged << " dots";
}

}  // namespace

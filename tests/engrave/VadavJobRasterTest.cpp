// The raster blocks of the laser job: hand-assembled blocks of each raster mode (one bit per dot,
// grey levels, stamp rows), bottom-up blocks, pieces on the connection, cancel between blocks, and
// a filled square engraved through the raster passes in both document orientations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "tests/engrave/VadavJobSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test::vadav;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

std::string RowCommand(const std::string& compressed) {
  return kEsc + "*b" + std::to_string(compressed.size()) + "W" + compressed;
}

// The block header of a pen at speed and power 50.
std::string BlockHeader(int mode, bool bottomUp, int rows, int paddedWidth) {
  return kEsc + "!r" + std::to_string(mode) + "M" + kEsc + "!r" + (bottomUp ? "1" : "0") + "B" + kEsc +
         "!r500I" + kEsc + "!r500K" + kEsc + "!r500P" + kEsc + "!r2D" + kEsc + "*r" + std::to_string(rows) +
         "T" + kEsc + "*r" + std::to_string(paddedWidth) + "S" + kEsc + "*b1M" + kEsc + "*r1A";
}

class VadavRaster : public VadavJobTest {
 protected:
  kolt::test::TempDir dir;

  // One black pass over a 12 x 12 inch area whose raster is white except for the given rows placed
  // at (left, top).
  std::unique_ptr<GreyRasterSource> Source(int left, int top,
                                           const std::vector<std::vector<std::uint8_t>>& rows,
                                           const std::vector<double>& region) {
    auto source = std::make_unique<GreyRasterSource>();
    GreyRasterSource::Pass pass;
    pass.colour = 0;
    pass.areaWidth = 12;
    pass.areaHeight = 12;
    pass.regions.push_back(region);
    const int width = 12 * kXres;
    pass.rows.assign(static_cast<size_t>(12 * kYres),
                     std::vector<std::uint8_t>(static_cast<size_t>(width), 255));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) pass.rows[top + r][left + c] = rows[r][c];
    }
    source->passes.push_back(std::move(pass));
    return source;
  }

  std::string Send(TestEngraver& driver) {
    EXPECT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << "error " << driver.error;
    return driver.record->bytes;
  }

  // Everything between the raster set-up and the end move.
  static std::string Blocks(const std::string& bytes) {
    const std::string setupEnd = kEsc + "!s0S";
    size_t from = bytes.find(setupEnd);
    if (from == std::string::npos) return "";
    from += setupEnd.size();
    return bytes.substr(from);
  }
};

TEST_F(VadavRaster, LineArtBlockIsOneBitPerDot) {
  TestEngraver driver;
  driver.rasterToUse = Source(10, 20, {{0, 255, 0}, {0, 0, 0}}, {10, 20, 13, 22});
  const std::string bytes = Send(driver);
  // 101 and 111, padded to a byte: one run of one byte each, then the row end.
  const std::string block = Move(10, 20, false, false) + BlockHeader(1, false, 2, 8) +
                            RowCommand(Bytes({1, 0xA0, 0, 0})) + RowCommand(Bytes({1, 0xE0, 0, 0})) + kEsc +
                            "*rC";
  const double endX = 18.031496 - 10.0 / kXres;
  const std::string want = block + Move(RoundedInt(endX * kXres), -22, true, true) + Trailer();
  EXPECT_EQ(Visible(Blocks(bytes)), Visible(want));
}

// Grey levels with pen 1 at full power: black 199, mid grey 99, white 0; a grey job runs with
// INVERT toggled and leaves it as it was.
TEST_F(VadavRaster, GreyBlockScalesByTheFirstPensPower) {
  Preset().MARK_MODE = 2;
  Preset().pens.GetPen(0)->power = 100;
  Preset().pens.GetPen(1)->power = 100;  // not pen 1: no effect on the levels
  TestEngraver driver;
  driver.rasterToUse = Source(0, 0, {{0, 128, 255}}, {0, 0, 3, 1});
  const std::string bytes = Send(driver);
  const std::string row = RowCommand(Bytes({0, 3, 3, 199, 99, 0, 5, 0, 0, 0}));
  const std::string header =
      kEsc + "!r3M" + kEsc + "!r0B" + kEsc + "!r500I" + kEsc + "!r500K" + kEsc + "!r1000P";
  const std::string blocks = Blocks(bytes);
  EXPECT_NE(blocks.find(Move(0, 0, false, false) + header), std::string::npos) << Visible(blocks);
  EXPECT_NE(blocks.find(kEsc + "*r1T" + kEsc + "*r8S" + kEsc + "*b1M" + kEsc + "*r1A" + row + kEsc + "*rC"),
            std::string::npos)
      << Visible(blocks);
  EXPECT_FALSE(Preset().INVERT);
}

// Stamp rows of a 3 x 3 dark block: pitch 0.3 mm at 300 dpi is 3 dots, levels of S1 0 and S2 14,
// power 50 x 199 / 100 = 99; border dots lie 1 from the outside, the centre 2.
TEST_F(VadavRaster, StampBlockRowsComeFromTheDistanceLevels) {
  Preset().MARK_MODE = 3;
  Preset().PITCH = 0.3;
  Preset().stampShoulderCurve = 0;
  Preset().stampShoulderWidth = 14;
  TestEngraver driver;
  driver.rasterToUse = Source(0, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 3, 3});
  const std::string bytes = Send(driver);
  const std::string edge = RowCommand(Bytes({3, 32, 5, 0, 0, 0}));
  const std::string middle = RowCommand(Bytes({0, 3, 4, 32, 65, 32, 0, 4, 0, 0, 0}));
  const std::string want =
      Move(0, 0, false, false) + BlockHeader(4, false, 3, 8) + edge + middle + edge + kEsc + "*rC";
  EXPECT_EQ(Visible(Blocks(bytes).substr(0, want.size())), Visible(want));
}

TEST_F(VadavRaster, StampLevelsFollowTheShoulderSettings) {
  const struct {
    int curve, width;
    std::vector<int> levels;
  } cases[] = {
      {0, 14, {0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100}},
      {0, 0, {0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      // one step up: v = i * 100 / 15, then v * i / 15 + 2
      {1, 14, {0, 2, 3, 6, 8, 13, 18, 23, 30, 38, 46, 55, 66, 76, 88, 100}},
      // one step down: v = (16 - i) * 100 / 15, then v * (16 - i) / 15 - 2, entry 100 - v
      {-1, 14, {0, 2, 16, 28, 38, 49, 58, 66, 74, 81, 86, 91, 96, 98, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.curve << " " << c.width);
    int levels[16];
    CDW_KoltDeviceQelEngraver::StampLevels(c.curve, c.width, levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 16), c.levels);
  }
}

// Bottom up: the header says so, the head starts at the block's bottom row, the rows come from the
// bottom, and the head's y goes back up by the block's height.
TEST_F(VadavRaster, BottomUpBlockWalksUpwards) {
  Preset().BOTTOM_UP = 1;
  TestEngraver driver;
  driver.rasterToUse = Source(10, 20, {{0, 255, 0}, {0, 0, 0}}, {10, 20, 13, 22});
  const std::string bytes = Send(driver);
  const std::string block = Move(10, 22, false, false) + BlockHeader(1, true, 2, 8) +
                            RowCommand(Bytes({1, 0xE0, 0, 0})) + RowCommand(Bytes({1, 0xA0, 0, 0})) + kEsc +
                            "*rC";
  const double endX = 18.031496 - 10.0 / kXres;
  const std::string want = block + Move(RoundedInt(endX * kXres), -20, true, true) + Trailer();
  EXPECT_EQ(Visible(Blocks(bytes)), Visible(want));
}

// A second block moves relatively from where the first left the head; a pen with air assist ends
// its block with the air-off commands; a rectangle past the raster is clipped to it.
TEST_F(VadavRaster, FollowingBlocksMoveRelatively) {
  Preset().pens.GetPen(0)->air = true;
  TestEngraver driver;
  auto source = Source(0, 0, {{0}}, {0, 0, 1, 1});
  source->passes[0].regions.push_back({100, 50, 1e9, 51});
  driver.rasterToUse = std::move(source);
  const std::string blocks = Blocks(Send(driver));
  const std::string air = kEsc + "!r0D" + kEsc + "*r1A" + kEsc + "*rC";
  const std::string first = Move(0, 0, false, false) + BlockHeader(1, false, 1, 8) +
                            RowCommand(Bytes({1, 0x80, 0, 0})) + kEsc + "*rC" + air;
  ASSERT_EQ(Visible(blocks.substr(0, first.size())), Visible(first));
  const int width = 12 * kXres - 100;  // clipped at the raster's right edge
  const int padded = (width + 7) / 8 * 8;
  const std::string second = Move(100, 49, true, false) + BlockHeader(1, false, 1, padded);
  EXPECT_EQ(Visible(blocks.substr(first.size(), second.size())), Visible(second));
}

TEST_F(VadavRaster, LongBlocksGoOutInPiecesOnTheConnectionOnly) {
  Preset().MARK_MODE = 2;
  std::vector<std::vector<std::uint8_t>> rows(4, std::vector<std::uint8_t>(4000));
  for (auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) row[c] = static_cast<std::uint8_t>((c * 37) % 251);
  }
  TestEngraver machine;
  machine.rasterToUse = Source(0, 0, rows, {0, 0, 4000, 4});
  const std::string wire = Send(machine);
  const std::vector<int>& sizes = machine.record->writeSizes;
  const int pieces = static_cast<int>(std::count(sizes.begin(), sizes.end(), 10240));
  EXPECT_GE(pieces, 1);
  const std::vector<int>& pauses = machine.record->pauses;
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 8), pieces);

  TestEngraver file;
  file.rasterToUse = Source(0, 0, rows, {0, 0, 4000, 4});
  CDW_FilePath path;
  path.SetPath(dir.File("long").c_str());
  file.SetOutputFile(&path);
  ASSERT_TRUE(file.SendJob(cutter.GetSettings(), nullptr));
  EXPECT_EQ(kolt::test::ReadFileBytes(dir.File("long.engrave")), wire);
  EXPECT_TRUE(file.record->pauses.empty());
}

// The user cancels while the first block is written: no further block, the trailer still goes
// out, and the send answers false with no error code.
TEST_F(VadavRaster, CancelStopsBetweenBlocks) {
  TestEngraver driver;
  auto source = Source(0, 0, {{0}}, {0, 0, 1, 1});
  source->passes[0].regions.push_back({0, 10, 1, 11});
  source->passes[0].regions.push_back({0, 20, 1, 21});
  driver.rasterToUse = std::move(source);
  struct CancelOnMessage : CDW_KoltProgress {
    void SetStatusTextById(int id) override {
      if (id == CDW_KoltDevice::kMessageSending) SetCancelled(true);
    }
  } progress;
  EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), &progress));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNone);
  const std::string& bytes = driver.record->bytes;
  EXPECT_EQ(bytes.find(kEsc + "!r1M"), std::string::npos) << "no block after the cancel";
  ASSERT_GE(bytes.size(), Trailer().size());
  EXPECT_EQ(bytes.substr(bytes.size() - Trailer().size()), Trailer());
}

// A black filled square from (1, 1) to (2, 2) inches through the raster passes. Standing (output
// angle 90) its columns are x * 381 and rows y * 304; lying (angle 0) the machine's x runs along
// the stored mat height: columns 381 * (12 - y), rows x * 304. Every row is 381 dark dots.
TEST_F(VadavRaster, FilledSquareInBothOrientations) {
  AddFilledSquare(96, 96, 192, 192);
  const struct {
    const char* name;
    double angle;
    int orientation;
    int left;
  } cases[] = {{"standing", 90, 1, 381}, {"lying", 0, 0, 381 * 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOutputOrientation(c.angle, 12, 12);
    document.SetMatOrientation(c.orientation, false);
    TestEngraver driver;
    const std::string blocks = Blocks(Send(driver));
    const std::string row = RowCommand(Bytes({47, 0xFF, 1, 0xF8, 0, 0}));
    std::string rows;
    for (int r = 0; r < 304; ++r) rows += row;
    const std::string want =
        Move(c.left, 304, false, false) + BlockHeader(1, false, 304, 384) + rows + kEsc + "*rC";
    EXPECT_TRUE(blocks.compare(0, want.size(), want) == 0) << Visible(blocks.substr(0, 400));
  }
}

// Mirrored, raster and vector parts turn about one centre, the box of the whole job: a filled square
// at 3..4 inches and a stroked one at 1..2 inches (box 1..4) trade places.
TEST_F(VadavRaster, MirroredRasterAndVectorPartsTurnAboutOneCentre) {
  AddStrokedSquare(96, 96, 192, 192);
  AddFilledSquare(288, 96, 384, 192);
  Preset().MIRROR = true;
  TestEngraver driver;
  const std::string blocks = Blocks(Send(driver));
  // The raster block now starts at 1 inch.
  EXPECT_EQ(blocks.rfind(Move(kXres, kYres, false, false) + kEsc + "!r1M", 0), 0u)
      << Visible(blocks.substr(0, 80));
  // After the block the head stands at (1, 2) inches; the vector path starts at a corner of the
  // square at 3..4 inches: 2 or 3 inches right, 1 inch up or level.
  const size_t at = blocks.find(kEsc + "%1B");
  ASSERT_NE(at, std::string::npos);
  const std::string move = blocks.substr(0, at);
  const bool found = move.find(Move(2 * kXres, -kYres, true, true)) != std::string::npos ||
                     move.find(Move(3 * kXres, -kYres, true, true)) != std::string::npos ||
                     move.find(Move(2 * kXres, 0, true, true)) != std::string::npos ||
                     move.find(Move(3 * kXres, 0, true, true)) != std::string::npos;
  EXPECT_TRUE(found) << Visible(move.substr(move.size() > 60 ? move.size() - 60 : 0));
}

// Lying (output angle 0), a square stroked and filled at the same place: the raster block and the
// vector path land on the same machine spot, also with a horizontal scaling correction (which
// stretches the machine's x about the far edge of the material, as the vector points are).
TEST_F(VadavRaster, LyingRasterAndVectorPartsCoincide) {
  SetOutputOrientation(0, 12, 12);
  document.SetMatOrientation(0, false);
  AddStrokedSquare(96, 96, 192, 192);
  AddFilledSquare(96, 96, 192, 192);
  for (int scaling : {0, 20}) {
    SCOPED_TRACE(scaling);
    Preset().SCALING_X = scaling;
    const double sx = 1 + scaling / 1000.0;
    // The square's machine x: 12 - y inches, stretched about x = 12.
    const double left = 12 - sx * 2, right = 12 - sx * 1;
    TestEngraver driver;
    const std::string blocks = Blocks(Send(driver));
    const int column = RoundedInt(left * kXres);
    std::string head;
    for (int c = column - 1; c <= column + 1 && head.empty(); ++c) {
      if (blocks.rfind(Move(c, 304, false, false), 0) == 0) head = Move(c, 304, false, false);
    }
    ASSERT_FALSE(head.empty()) << Visible(blocks.substr(0, 60));
    // After the block the head stands at its left column on row 608; the path starts at a corner.
    const size_t at = blocks.find(kEsc + "%1B");
    ASSERT_NE(at, std::string::npos);
    const std::string before = blocks.substr(0, at);
    bool found = false;
    for (double x : {left, right}) {
      for (int y : {-304, 0}) {
        const int dx = RoundedInt((x - left) * kXres);
        for (int d = -1; d <= 1 && !found; ++d)
          found = before.find(Move(dx + d, y, true, true)) != std::string::npos;
      }
    }
    EXPECT_TRUE(found) << Visible(before.substr(before.size() > 60 ? before.size() - 60 : 0));
  }
}

}  // namespace

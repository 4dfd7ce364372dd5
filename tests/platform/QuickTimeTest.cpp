/*
 * Checks how image bytes are recognised by their content and then opened and drawn through the
 * movie calls. The first test passes bytes straight to IdentifyMovieContent and needs no set-up.
 * The others use a fixture that enters the movie layer, writes the bytes to a temporary file and
 * opens them as its one current movie. Small builders make QuickTime and TGA input, so that each
 * case can differ in a single field.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/QuickTime.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::platform::IdentifyMovieContent;
using kolt::platform::MovieKind;

// Builds a QuickTime image from two atoms, a blank description and the payload. Each atom is a
// four-byte length, a four-byte type and the body, and the length includes those eight bytes: the
// 86-byte description gives 94.
std::string QtifOf(const std::string& payload) {
  auto atom = [](const char* type, const std::string& body) {
    const std::uint32_t length = static_cast<std::uint32_t>(body.size() + 8);
    std::string out;
    // Going from shift 24 down to 0 writes the highest byte first, as the format needs on any
    // machine.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift & 0xFF);
    return out + type + body;
  };
  return atom("idsc", std::string(86, '\0')) + atom("idat", payload);
}

// Makes an 18-byte TGA header with no pixels after it. Width and height are stored low byte first:
// 300 becomes 0x2C, 0x01. The size of a colour map entry is filled in only when there is a map.
std::string TgaHeader(int imageType, int mapType, int depth, int width, int height) {
  std::string header(18, '\0');
  header[1] = static_cast<char>(mapType);
  header[2] = static_cast<char>(imageType);
  header[7] = static_cast<char>(mapType ? 24 : 0);
  header[12] = static_cast<char>(width & 0xFF), header[13] = static_cast<char>(width >> 8);
  header[14] = static_cast<char>(height & 0xFF), header[15] = static_cast<char>(height >> 8);
  header[16] = static_cast<char>(depth);
  return header;
}

TEST(QuickTimeKinds, IdentifiesOnlyTheKindsItOpens) {
  struct Case {
    const char* what;
    std::string bytes;
    MovieKind kind;
    std::int64_t width, height;
  };
  // Texts containing zero bytes are given with their length, because a string built from a plain
  // literal would stop at the first zero. A recognised kind may still have size 0 by 0, as the
  // icons do here.
  const Case cases[] = {
      {"binary PPM", "P6\n3 2\n255\n", MovieKind::kPnm, 3, 2},
      {"PBM with comment", "P1 # made by hand\n 7\t5\n", MovieKind::kPnm, 7, 5},
      {"PNM without size", "P5\n", MovieKind::kNone, 0, 0},
      {"icon", std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0'), MovieKind::kIco, 0, 0},
      {"icon without images", std::string("\0\0\1\0\0\0", 6) + std::string(16, '\0'), MovieKind::kNone, 0, 0},
      {"animated cursor", std::string("RIFF\4\0\0\0ACON", 12), MovieKind::kAni, 0, 0},
      {"Mac icon", std::string("icns\0\0\0\x08", 8), MovieKind::kIcns, 0, 0},
      {"XPM", "/* XPM */\nstatic char *x[] = {\n\"4 9 1 1\",\n", MovieKind::kXpm, 4, 9},
      {"XBM", "#define a_width 16\n#define a_height 3\nstatic char a_bits[] = {", MovieKind::kXbm, 16, 3},
      {"true-colour TGA", TgaHeader(2, 0, 24, 300, 20), MovieKind::kTga, 300, 20},
      {"mapped TGA", TgaHeader(1, 1, 8, 2, 2), MovieKind::kTga, 2, 2},
      {"TGA type without map", TgaHeader(1, 0, 8, 2, 2), MovieKind::kNone, 0, 0},
      {"TGA of zero width", TgaHeader(2, 0, 24, 0, 2), MovieKind::kNone, 0, 0},
      {"QuickTime image", QtifOf("\x89PNG...."), MovieKind::kQtif, 0, 0},
      {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", MovieKind::kNone, 0, 0},
      {"XML-prefixed SVG", "<?xml version=\"1.0\"?><svg/>", MovieKind::kNone, 0, 0},
      {"PDF", "%PDF-1.7\n", MovieKind::kNone, 0, 0},
      {"PostScript", "%!PS-Adobe-3.0\n", MovieKind::kNone, 0, 0},
      {"compressed SVG", std::string("\x1f\x8b\x08\0\0\0\0\0", 8), MovieKind::kNone, 0, 0},
      {"PNG (ours)", "\x89PNG\r\n\x1a\n", MovieKind::kNone, 0, 0},
      {"too short", "P6", MovieKind::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that both sizes are written in each case, even when the content is
    // not recognised.
    std::int64_t width = -1, height = -1;
    EXPECT_EQ(IdentifyMovieContent(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &width,
                                   &height),
              c.kind)
        << c.what;
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
  }
}

// Holds at most one movie at a time. It must be disposed of before ExitMovies, which is why
// TearDown does it and not a destructor.
class QuickTimeMovieTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterMovies(); }
  void TearDown() override {
    if (movie_) DisposeMovie(movie_);
    ExitMovies();
  }
  // Replaces the current movie with one made from the given bytes and returns the first error. The
  // file is closed whether or not a movie came out of it. The optional check is passed on and can
  // turn down the image's size.
  OSErr Load(const std::string& bytes, MovieSizeCheck check = nullptr) {
    if (movie_) DisposeMovie(movie_);
    // Cleared at once because a failing open returns early, and TearDown would otherwise dispose
    // of the old movie a second time.
    movie_ = nullptr;
    const std::string path = dir_.File("movie");
    kolt::test::WriteFileBytes(path, bytes);
    short ref = 0;
    if (OSErr error = OpenMovieFile(path.c_str(), &ref, fsRdPerm); error != noErr) return error;
    const OSErr error = NewMovieFromFile(&movie_, ref, nullptr, nullptr, newMovieActive, check);
    CloseMovieFile(ref);
    return error;
  }

  kolt::test::TempDir dir_;
  Movie movie_ = nullptr;
};

// Red, green / blue, white.
const std::string kMoviePpm = std::string("P6\n2 2\n255\n") + std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12);

TEST_F(QuickTimeMovieTest, DrawsTheFrameAtTheBoxPlaceClippedToTheWorld) {
  ASSERT_EQ(Load(kMoviePpm), noErr);
  MovieRect box;
  GetMovieBox(movie_, &box);
  EXPECT_EQ(box.right, 2);
  EXPECT_EQ(box.bottom, 2);
  // The box one pixel right and down of the world's corner: the world's last column and row take
  // the frame's first pixel; the rest stays cleared.
  const MovieRect moved{1, 1, 3, 3};
  // World and frame are both two by two, so after the move they overlap in a single pixel.
  SetMovieBox(movie_, &moved);
  const MovieRect bounds{0, 0, 2, 2};
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetMovieGWorld(movie_, world, nullptr);
  ASSERT_EQ(UpdateMovie(movie_), noErr);
  const auto* pixels = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(GetGWorldPixMap(world)));
  const long rowBytes = GetPixRowBytes(GetGWorldPixMap(world));
  // Skips one row and one four-byte pixel to reach column 1 of row 1. The bytes are alpha, red,
  // green, blue, so 255, 255, 0, 0 is opaque red, the first pixel of the frame. Rows are stepped
  // by rowBytes because they may be padded.
  const std::vector<unsigned char> corner(pixels + rowBytes + 4, pixels + rowBytes + 8);
  EXPECT_EQ(corner, (std::vector<unsigned char>{255, 255, 0, 0}));
  EXPECT_EQ(pixels[0], 0);
  // The movie lives until TearDown, so it is detached before its world is disposed of.
  SetMovieGWorld(movie_, nullptr, nullptr);
  DisposeGWorld(world);
}

TEST_F(QuickTimeMovieTest, AStillHasOneSampleAtTimeZeroAndNoDuration) {
  ASSERT_EQ(Load(kMoviePpm), noErr);
  EXPECT_EQ(GetMovieDuration(movie_), 0);
  // 99 is neither of the expected answers, so an untouched variable is noticed.
  TimeValue next = 99;
  // With nextTimeEdgeOK the sample at the starting time itself counts. Without it only a later one
  // would, and a still has none, hence -1.
  GetMovieNextInterestingTime(movie_, nextTimeMediaSample | nextTimeEdgeOK, 0, nullptr, 0, 0, &next, nullptr);
  EXPECT_EQ(next, 0);
  GetMovieNextInterestingTime(movie_, nextTimeMediaSample, 0, nullptr, 0, 0, &next, nullptr);
  EXPECT_EQ(next, -1);
  // Tracks are counted from 1.
  EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(movie_, 1))), 1);
}

TEST_F(QuickTimeMovieTest, RefusesWhatItDoesNotOpen) {
  struct Case {
    const char* what;
    std::string bytes;
    OSErr error;
  };
  // Turns down any size, so even the two by two image ends as too large.
  auto refuseAll = [](std::int64_t, std::int64_t, int) { return false; };
  // The wrapped SVG has a container that is recognised, so the refusal must come from its payload.
  // The PPM is of a known kind with a broken header, which is why its error differs.
  const Case cases[] = {
      {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>", cantFindHandler},
      {"SVG inside a QuickTime image", QtifOf("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), cantFindHandler},
      {"PPM of a bad maximum", "P6\n1 1\n0\n\xff\xff\xff", invalidMovie},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.bytes), c.error) << c.what;
    EXPECT_EQ(movie_, nullptr) << c.what;
  }
  EXPECT_EQ(Load(kMoviePpm, refuseAll), movieTooLarge);
  EXPECT_EQ(movie_, nullptr);
}

}  // namespace

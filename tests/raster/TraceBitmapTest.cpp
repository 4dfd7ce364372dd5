// The older bitmap tracer: its BMP reading stage on hand-made files, its working folder, its
// failures, and its SVG against the potrace command line tool on the generated pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "formats/svg/TDW_SvgPathData.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/CDW_TraceBitmapColor.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"
#include "tests/raster/TracePotraceOracle.h"
#include "tests/raster/TraceScratchSupport.h"
#include "tests/raster/TraceTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using tracetest::Picture;

// A BMP file put together field by field, so each case can break one thing.
struct BmpSpec {
  uint32_t infoSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t planes = 1;
  uint32_t bits = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::string pixels;             // file order, padding included
  std::string lead;               // before "BM"
};

void PutLe(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string BuildBmp(const BmpSpec& s) {
  std::string info;
  if (s.infoSize == 12) {
    PutLe(info, static_cast<uint32_t>(s.width), 2);
    PutLe(info, static_cast<uint32_t>(s.height), 2);
    PutLe(info, s.planes, 2);
    PutLe(info, s.bits, 2);
  } else {
    PutLe(info, static_cast<uint32_t>(s.width), 4);
    PutLe(info, static_cast<uint32_t>(s.height), 4);
    PutLe(info, s.planes, 2);
    PutLe(info, s.bits, 2);
    PutLe(info, s.compression, 4);
    PutLe(info, s.pixels.size(), 4);
    PutLe(info, 2835, 4);
    PutLe(info, 2835, 4);
    PutLe(info, s.colorsUsed, 4);
    PutLe(info, 0, 4);
  }
  info.resize(s.infoSize - 4, '\0');
  std::string palette;
  for (uint32_t c : s.palette) PutLe(palette, c, s.infoSize == 12 ? 3 : 4);
  const uint64_t offset = 14 + s.infoSize + palette.size();
  std::string out = s.lead + "BM";
  PutLe(out, offset + s.pixels.size(), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  PutLe(out, s.infoSize, 4);
  return out + info + palette + s.pixels;
}

// Bitmap rows from row 0 up, 'X' for ink; or the error code in brackets.
std::string ReadAsText(const kolt::test::TempDir& dir, const std::string& bytes, double threshold = 0.5) {
  const std::string path = dir.File("in.bmp");
  EXPECT_TRUE(kolt::test::WriteFileBytes(path, bytes));
  TDW_TraceBitmap bm;
  const int32_t result = ReadTraceBmp(CDW_FilePath(path.c_str()), threshold, bm);
  if (result != kTraceBmpOk) return "[" + std::to_string(result) + "]";
  std::string text;
  for (int y = 0; y < bm.height; ++y) {
    if (y != 0) text += '/';
    for (int x = 0; x < bm.width; ++x) text += bm.Get(x, y) ? 'X' : '.';
  }
  return text;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(TraceBmpReading, FilesOfEveryKindReadAsTheirInk) {
  kolt::test::TempDir dir;
  struct Case {
    const char* name;
    BmpSpec file;
    double threshold;
    const char* want;
  };
  auto bmp = [](int w, int h, uint32_t bits, std::vector<uint32_t> palette, std::string pixels) {
    BmpSpec s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.colorsUsed = static_cast<uint32_t>(palette.size());
    s.palette = std::move(palette);
    s.pixels = std::move(pixels);
    return s;
  };
  const uint32_t white = 0xFFFFFF, black = 0, grey = 0x646464;
  std::vector<Case> cases = {
      // 24 bits: first file row is row 0; blue, green, red summed against 3 x 255 x threshold.
      {"24-bit rows bottom first",
       bmp(2, 2, 24, {}, Bytes({0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0})), 0.5,
       "X./.."},
      {"sum equal to the cut-off is ink", bmp(2, 1, 24, {}, Bytes({51, 51, 51, 51, 51, 52, 0, 0})), 0.2,
       "X."},
      // Rows without columns hold no bytes: however many there are, the picture is empty.
      {"no columns and a billion rows", bmp(0, 1000000000, 24, {}, ""), 0.5, ""},
      {"32-bit fourth byte ignored", bmp(2, 1, 32, {}, Bytes({0, 0, 0, 255, 255, 255, 255, 0})), 0.5, "X."},
      // 1 bit: the darker entry is ink whatever the threshold; equal brightness makes index 1 ink.
      {"1-bit index 1 darker", bmp(3, 1, 1, {white, black}, Bytes({0x40, 0, 0, 0})), 0.0, ".X."},
      {"1-bit index 0 darker", bmp(3, 1, 1, {black, white}, Bytes({0x40, 0, 0, 0})), 1.0, "X.X"},
      {"1-bit equal entries", bmp(3, 1, 1, {grey, grey}, Bytes({0x40, 0, 0, 0})), 0.5, ".X."},
      // 4 and 8 bits take their entry's brightness; indexes past the palette read are background.
      {"4-bit palette", bmp(3, 1, 4, {white, grey, black}, Bytes({0x12, 0x30, 0, 0})), 0.5, "XX."},
      {"8-bit palette with threshold", bmp(3, 1, 8, {white, grey, black}, Bytes({1, 2, 0, 0})), 0.1, ".X."},
      {"2-bit palette", bmp(4, 1, 2, {white, black, white, black}, Bytes({0x1B, 0, 0, 0})), 0.5, ".X.X"},
  };
  {
    BmpSpec s = bmp(2, 1, 24, {}, Bytes({0, 0, 0, 255, 255, 255, 0, 0}));
    s.lead = "# made by hand\n \t\r\f\n";
    cases.push_back({"blanks and comments before the signature", s, 0.5, "X."});
  }
  {
    BmpSpec s = bmp(2, 2, 24, {}, Bytes({255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0}));
    s.infoSize = 12;
    cases.push_back({"12-byte core header", s, 0.5, ".X/X."});
  }
  {
    BmpSpec s = bmp(1, 1, 8, {white, black}, Bytes({1, 0, 0, 0}));
    s.colorsUsed = 2;
    s.infoSize = 64;
    cases.push_back({"64-byte header with colours used", s, 0.5, "X"});
  }
  {
    // Encoded run past the row end goes on in the next row; delta skips; absolute run padded.
    BmpSpec s = bmp(4, 3, 8, {white, black}, Bytes({6, 1, 0, 0, 0, 2, 1, 0, 0, 3, 1, 0, 1, 0, 0, 1}));
    s.compression = 1;
    cases.push_back({"RLE8", s, 0.5, "XXXX/XX../.X.X"});
  }
  {
    // An encoded RLE4 run stops at the row end; an absolute RLE4 run goes on in the next row.
    BmpSpec s = bmp(3, 3, 4, {white, black}, Bytes({5, 0x11, 0, 0, 0, 5, 0x10, 0x10, 0x10, 0, 0, 1}));
    s.compression = 2;
    cases.push_back({"RLE4", s, 0.5, "XXX/X.X/.X."});
  }
  {
    // Nothing lands beyond the last row.
    BmpSpec s = bmp(2, 1, 8, {white, black}, Bytes({9, 1, 0, 1}));
    s.compression = 1;
    cases.push_back({"RLE8 run past the last row", s, 0.5, "XX"});
  }
  // Refusals: -1 no file, -2 unsupported or malformed, -3 empty, -4 no signature, 1 short pixels.
  auto refused = [&](const char* name, BmpSpec s, const char* code) {
    cases.push_back({name, s, 0.5, code});
  };
  const BmpSpec good = bmp(2, 1, 24, {}, Bytes({0, 0, 0, 255, 255, 255, 0, 0}));
  for (uint32_t size : {108u, 124u, 16u}) {
    BmpSpec s = good;
    s.infoSize = size;
    refused("other info header sizes", s, "[-2]");
  }
  {
    BmpSpec s = good;
    s.bits = 16;
    refused("16 bits", s, "[-2]");
    s = good;
    s.compression = 3;
    refused("bit fields", s, "[-2]");
    s = good;
    s.planes = 2;
    refused("two planes", s, "[-2]");
    s = bmp(2, 1, 8, {white, black}, Bytes({0, 1, 0, 0}));
    s.compression = 2;
    refused("RLE4 on 8 bits", s, "[-2]");
    s = good;
    s.height = -1;
    refused("top-down rows", s, "[-2]");
    s = good;
    s.width = 70000;
    s.height = 70000;
    refused("size beyond the limits", s, "[-2]");
    s = good;
    s.pixels.resize(5);
    refused("pixel data ending early", s, "[1]");
    s = bmp(4, 2, 8, {white, black}, Bytes({4, 1, 0, 0}));
    s.compression = 1;
    refused("RLE data ending early", s, "[1]");
  }
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAsText(dir, BuildBmp(c.file), c.threshold), c.want) << c.name;
  }
  // Broken files that the builder cannot make.
  const std::string whole = BuildBmp(good);
  struct Raw {
    const char* name;
    std::string bytes;
    const char* want;
  };
  const Raw raws[] = {
      {"empty file", "", "[-3]"},
      {"only blanks and a comment", "  \n# nothing\n", "[-3]"},
      {"no signature", "XM" + whole.substr(2), "[-4]"},
      {"header ends early", whole.substr(0, 30), "[-2]"},
      {"palette ends early", BuildBmp(bmp(1, 1, 8, {white, black}, "")).substr(0, 14 + 40 + 3), "[-2]"},
  };
  for (const Raw& r : raws) EXPECT_EQ(ReadAsText(dir, r.bytes), r.want) << r.name;
  TDW_TraceBitmap bm;
  EXPECT_EQ(ReadTraceBmp(CDW_FilePath(dir.File("missing.bmp").c_str()), 0.5, bm), kTraceBmpCannotOpen);
}

// Temporary items in a folder of the test's own, put back afterwards.
class TraceBitmapTracer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temp_.path().c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  // The folder the working files must be in.
  std::string WorkFolder() const {
    return temp_.File("koltbeam-" + std::to_string(getuid())) + "/trace-" + std::to_string(getpid());
  }

  kolt::test::TempDir temp_;
  kolt::test::TempDir out_;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

int32_t TracePicture(const Picture& pic, const std::string& svg, const TDW_TraceParams& settings) {
  CDW_Image image;
  std::vector<uint8_t> pixels = pic.pixels;
  image.Create(pic.width, pic.height, 8, pixels.data(), true);
  CDW_TraceBitmap tracer;
  return tracer.Trace(image, CDW_FilePath(svg.c_str()), settings);
}

TEST_F(TraceBitmapTracer, WorkingBmpLivesInAFolderOfThisUserAndProcess) {
  Picture pic(4, 3);
  pic.Ink(1, 1);
  ASSERT_EQ(TracePicture(pic, out_.File("a.svg"), TDW_TraceParams()), CDW_TraceBitmap::kTraceOk);
  struct stat st;
  ASSERT_EQ(lstat(WorkFolder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  // The working BMP is gone once the trace is over.
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()), std::vector<std::string>{});

  // A folder of that name open to others is not used, and nothing is traced through it.
  ASSERT_EQ(chmod(WorkFolder().c_str(), 0755), 0);
  EXPECT_EQ(TracePicture(pic, out_.File("b.svg"), TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(lstat(out_.File("b.svg").c_str(), &st), -1);
  // Nor a link in its place.
  ASSERT_EQ(chmod(WorkFolder().c_str(), 0700), 0);
  ASSERT_EQ(
      std::system(
          ("rm -rf '" + WorkFolder() + "' && ln -s '" + out_.path() + "' '" + WorkFolder() + "'").c_str()),
      0);
  EXPECT_EQ(TracePicture(pic, out_.File("c.svg"), TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
}

TEST_F(TraceBitmapTracer, ScratchFilesAreFreshPrivateAndRemoved) {
  TDW_TraceScratchFile a, b;
  ASSERT_TRUE(a.Create("tmp_bmp", ".bmp"));
  ASSERT_TRUE(b.Create("tmp_bmp", ".bmp"));
  const std::string first = a.Path().GetPosixText();
  EXPECT_NE(first, b.Path().GetPosixText());
  EXPECT_EQ(first.rfind(WorkFolder() + "/tmp_bmp-", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ".bmp");
  struct stat st;
  ASSERT_EQ(lstat(first.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()).size(), 2u);
  // Making it again gives another name and drops the first file.
  ASSERT_TRUE(a.Create("fx", ".svg"));
  EXPECT_EQ(lstat(first.c_str(), &st), -1);
  a.Remove();
  EXPECT_FALSE(a.IsCreated());
  {
    TDW_TraceScratchFile c;
    ASSERT_TRUE(c.Create("", nullptr));
  }
  b.Remove();
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()), std::vector<std::string>{});
}

TEST_F(TraceBitmapTracer, TracesSideBySideNeverShareTheirWorkingFile) {
  // Two pictures that trace differently, each traced over and over on its own thread: a shared
  // working BMP would hand one thread the other's picture.
  Picture left(12, 10), right(12, 10);
  for (int y = 2; y < 8; ++y)
    for (int x = 1; x < 5; ++x) left.Ink(x, y);
  for (int y = 1; y < 9; ++y)
    for (int x = 6; x < 11; ++x) right.Ink(x, y);
  const Picture* pictures[2] = {&left, &right};
  std::string expected[2];
  for (int i = 0; i < 2; ++i) {
    const std::string svg = out_.File("alone" + std::to_string(i) + ".svg");
    ASSERT_EQ(TracePicture(*pictures[i], svg, TDW_TraceParams()), CDW_TraceBitmap::kTraceOk);
    expected[i] = kolt::test::ReadFileBytes(svg);
  }
  ASSERT_NE(expected[0], expected[1]);
  int mismatches[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      const std::string svg = out_.File("side" + std::to_string(i) + ".svg");
      for (int round = 0; round < 40; ++round)
        if (TracePicture(*pictures[i], svg, TDW_TraceParams()) != CDW_TraceBitmap::kTraceOk ||
            kolt::test::ReadFileBytes(svg) != expected[i])
          ++mismatches[i];
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()), std::vector<std::string>{});
}

TEST_F(TraceBitmapTracer, WorkingBmpThatCannotBeWrittenFailsTheTrace) {
  Picture pic(64, 64);
  pic.Ink(10, 10);
  const std::string svg = out_.File("none.svg");
  struct stat st;
  {
    // A full disk: files may not grow past 64 bytes (the signal turned into a failed write).
    tracetest::FileSizeLimit limit(64);
    EXPECT_EQ(TracePicture(pic, svg, TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  }
  EXPECT_EQ(lstat(svg.c_str(), &st), -1);
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()), std::vector<std::string>{});
  // No temporary folder at all: the temporary-items place is a plain file.
  const std::string blocker = temp_.File("blocker");
  ASSERT_TRUE(kolt::test::WriteFileBytes(blocker, "x"));
  setenv("TMPDIR", blocker.c_str(), 1);
  EXPECT_EQ(TracePicture(pic, svg, TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(lstat(svg.c_str(), &st), -1);
}

TEST_F(TraceBitmapTracer, FailuresAreReportedAndLeaveNoFile) {
  CDW_TraceBitmap tracer;
  CDW_Image empty;
  EXPECT_EQ(tracer.Trace(empty, CDW_FilePath(out_.File("x.svg").c_str()), TDW_TraceParams()),
            CDW_TraceBitmap::kTraceNoPixels);
  // Zero width or height is refused at once.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}}) {
    CDW_Image image;
    std::vector<uint8_t> pixels(9, 0);
    image.Create(3, 3, 8, pixels.data(), true);
    image.Create(w, h, 8, pixels.data(), true);
    EXPECT_EQ(tracer.Trace(image, CDW_FilePath(out_.File("x.svg").c_str()), TDW_TraceParams()),
              CDW_TraceBitmap::kTraceNoPixels)
        << w << " x " << h;
  }
  struct stat st;
  EXPECT_EQ(lstat(out_.File("x.svg").c_str(), &st), -1);
  // An SVG file that cannot be written is an error, not a success.
  Picture pic(4, 3);
  pic.Ink(1, 1);
  EXPECT_EQ(TracePicture(pic, out_.File("no/such/folder.svg"), TDW_TraceParams()),
            CDW_TraceBitmap::kTraceSvgWriteFailed);
}

TEST_F(TraceBitmapTracer, PageTurnsTheBottomUpRowsAndReplacesTheFile) {
  const std::string svg = out_.File("page.svg");
  ASSERT_TRUE(kolt::test::WriteFileBytes(svg, std::string(5000, 'x')));
  struct Case {
    int height;
    const char* transform;
  };
  for (const Case& c : {Case{1, "translate(0,1) scale(1.000000,-1.000000)"},
                        Case{480, "translate(0,480) scale(1.000000,-1.000000)"}}) {
    Picture pic(3, c.height);
    pic.Ink(1, 0);
    ASSERT_EQ(TracePicture(pic, svg, TDW_TraceParams()), CDW_TraceBitmap::kTraceOk);
    const std::string text = kolt::test::ReadFileBytes(svg);
    EXPECT_NE(text.find(std::string("<g transform=\"") + c.transform + "\""), std::string::npos) << text;
    EXPECT_EQ(text.find("xxx"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
  }
}

TEST_F(TraceBitmapTracer, TracingInMemoryGivesTheFilesPageAndLeavesNoFile) {
  // Pictures of every depth the working BMP takes, with sums on both sides of the cut-off and
  // widths around the 32-pixel words; the page in memory must be the file's, byte for byte.
  std::mt19937 rng(7);
  struct Case {
    int width, height, bits;
    double threshold;
  };
  const std::string svg = out_.File("file.svg");
  int traced = 0;
  for (const Case& c :
       {Case{31, 20, 8, 0.5}, Case{32, 17, 24, 0.5}, Case{33, 9, 32, 0.5}, Case{70, 40, 32, 0.2},
        Case{64, 64, 24, 0.8}, Case{5, 1, 32, 0.5}, Case{97, 30, 8, 0.0}, Case{40, 40, 32, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                 std::to_string(c.bits));
    const int bytes = c.bits / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * bytes, 255);
    // Blobs of grey levels around the cut-off on a white ground, plus noise, and rows of pure
    // black (whole words of one colour, white ones too, are read at once).
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool solid = y % 7 == 3 && y < c.height - 1;
        const bool blob = ((x / 6) + (y / 5)) % 3 == 0 || rng() % 9 == 0;
        if (!solid && !blob) continue;
        for (int k = 0; k < bytes; ++k)
          pixels[(static_cast<size_t>(y) * c.width + x) * bytes + k] =
              solid ? 0 : static_cast<uint8_t>(100 + rng() % 60);
      }
    CDW_Image image;
    ASSERT_TRUE(image.Create(c.width, c.height, c.bits, pixels.data(), true));
    TDW_TraceParams settings;
    settings.threshold = c.threshold;
    CDW_TraceBitmap fileTracer;
    ASSERT_EQ(fileTracer.Trace(image, CDW_FilePath(svg.c_str()), settings), CDW_TraceBitmap::kTraceOk);
    const std::string fromFile = kolt::test::ReadFileBytes(svg);
    std::string inMemory = "old text";
    CDW_TraceBitmap memoryTracer;
    ASSERT_EQ(memoryTracer.TraceToText(image, inMemory, settings), CDW_TraceBitmap::kTraceOk);
    EXPECT_EQ(inMemory, fromFile);
    traced += inMemory.find(" c") != std::string::npos || inMemory.find(" l") != std::string::npos;
    // Rows wider than their pixels, as a drawing surface lays them out.
    if (c.bits == 32) {
      const int64_t stride = static_cast<int64_t>(c.width) * 4 + 12;
      std::vector<uint8_t> padded(static_cast<size_t>(stride) * c.height, 0);
      for (int y = 0; y < c.height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * c.width * 4, c.width * 4,
                    padded.data() + static_cast<size_t>(y) * stride);
      std::string fromRows;
      CDW_TraceBitmap rowsTracer;
      ASSERT_EQ(
          rowsTracer.TracePixelsToText(padded.data(), c.width, c.height, 32, stride, fromRows, settings),
          CDW_TraceBitmap::kTraceOk);
      EXPECT_EQ(fromRows, fromFile);
    }
  }
  EXPECT_GE(traced, 6);
  // Only the page the file trace was asked for is left; no working file.
  EXPECT_EQ(tracetest::FolderEntries(WorkFolder()), std::vector<std::string>{});
  // What the working BMP could not hold is refused the same way, and the text is left empty.
  CDW_TraceBitmap tracer;
  std::string text = "x";
  CDW_Image empty;
  EXPECT_EQ(tracer.TraceToText(empty, text, TDW_TraceParams()), CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(text, "");
  std::vector<uint8_t> few(16, 0);
  EXPECT_EQ(tracer.TracePixelsToText(few.data(), 4, 2, 16, 8, text, TDW_TraceParams()),
            CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(tracer.TracePixelsToText(few.data(), 4, 2, 32, 8, text, TDW_TraceParams()),
            CDW_TraceBitmap::kTraceNoPixels)
      << "rows shorter than their pixels";
  EXPECT_EQ(tracer.TracePixelsToText(nullptr, 4, 2, 32, 16, text, TDW_TraceParams()),
            CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(
      tracer.TracePixelsToText(few.data(), 1 << 30, 1 << 30, 32, int64_t{4} << 30, text, TDW_TraceParams()),
      CDW_TraceBitmap::kTraceNoPixels);
  EXPECT_EQ(text, "");
}

// Short numbers leave the page as it was around the path, and its path reads back into the very
// same operations and values (bit for bit) as the page with three decimals throughout.
TEST_F(TraceBitmapTracer, ShortNumbersReadBackAsTheSameValues) {
  std::mt19937 rng(11);
  const auto pathOf = [](const std::string& page, std::string& rest) {
    const size_t from = page.find("<path d=\"") + 9, to = page.find('"', from);
    rest = page.substr(0, from) + page.substr(to);
    return page.substr(from, to - from);
  };
  int shorter = 0;
  for (const int size : {9, 40, 97, 160}) {
    SCOPED_TRACE(size);
    // Round blobs, slanted bars and noise: curves, corners and straight runs at all angles.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int dx = x - size / 3, dy = y - size / 2;
        const bool ink = dx * dx + 2 * dy * dy < size * size / 9 || (x + 2 * y) % 23 < 5 || rng() % 13 == 0;
        if (ink) std::fill_n(pixels.begin() + (static_cast<size_t>(y) * size + x) * 4, 3, uint8_t{0});
      }
    for (const double resolution : {72.0, 96.0, 300.0}) {
      TDW_TraceParams settings;
      settings.resolution = resolution;
      std::string full, brief, fullRest, briefRest;
      CDW_TraceBitmap fullTracer, briefTracer;
      briefTracer.SetShortSvgNumbers(true);
      ASSERT_EQ(fullTracer.TracePixelsToText(pixels.data(), size, size, 32, size * 4, full, settings),
                CDW_TraceBitmap::kTraceOk);
      ASSERT_EQ(briefTracer.TracePixelsToText(pixels.data(), size, size, 32, size * 4, brief, settings),
                CDW_TraceBitmap::kTraceOk);
      const std::string fullPath = pathOf(full, fullRest), briefPath = pathOf(brief, briefRest);
      EXPECT_EQ(briefRest, fullRest);
      EXPECT_EQ(briefPath.find(".000"), std::string::npos);
      EXPECT_EQ(briefPath.find(" 0."), std::string::npos);
      shorter += briefPath.size() < fullPath.size();
      dwsvgparser::TDW_SvgPathData a, b;
      ASSERT_EQ(dwsvgparser::ParsePathData(a, fullPath.c_str()), dwsvgparser::Success);
      ASSERT_EQ(dwsvgparser::ParsePathData(b, briefPath.c_str()), dwsvgparser::Success);
      ASSERT_FALSE(a.ops.empty());
      ASSERT_EQ(a.ops, b.ops);
      ASSERT_EQ(a.args.size(), b.args.size());
      for (size_t i = 0; i < a.args.size(); ++i)
        ASSERT_EQ(std::memcmp(&a.args[i], &b.args[i], sizeof(double)), 0) << "value " << i;
    }
  }
  EXPECT_EQ(shorter, 12);
}

TEST_F(TraceBitmapTracer, GeneratedBitmapsTraceLikePotrace) {
  if (!tracetest::PotraceAvailable()) GTEST_SKIP() << "potrace is not installed";
  struct SettingCase {
    int speckle;
    double alphaMax;
    bool optimize;
    double tolerance;
  };
  const SettingCase settings[] = {
      {2, 1.0, true, 0.2},
      {0, 0.0, true, 0.2},
      {10, 1.333, false, 1.0},
      {0, 1.0, true, 0.0},
  };
  const std::string svg = out_.File("trace.svg");
  for (const tracetest::NamedPicture& pic : tracetest::OraclePictures()) {
    // The tracer's bitmap has the picture's bottom row first; potrace gets that bitmap with its
    // rows reversed, which is the picture read top down.
    Picture flipped(pic.picture.width, pic.picture.height);
    for (int y = 0; y < flipped.height; ++y)
      for (int x = 0; x < flipped.width; ++x)
        if (pic.picture.IsInk(x, y)) flipped.Ink(x, flipped.height - 1 - y);
    for (const SettingCase& c : settings) {
      for (int policy = 0; policy < 7; ++policy) {
        if (pic.name != "diagonal pixels" && policy != 4) continue;
        const TDW_TraceParams s =
            tracetest::OracleSettings(c.speckle, c.alphaMax, c.optimize, c.tolerance, policy);
        ASSERT_EQ(TracePicture(pic.picture, svg, s), CDW_TraceBitmap::kTraceOk);
        const auto got = tracetest::ParsePotraceSvg(kolt::test::ReadFileBytes(svg), 1.0);
        const auto want = tracetest::RunPotrace(flipped, s, out_);
        EXPECT_EQ(tracetest::CompareContours(got, want, 0.001 + 1e-9), "")
            << pic.name << " speckle " << c.speckle << " alphamax " << c.alphaMax << " optimise "
            << c.optimize << " tolerance " << c.tolerance << " policy " << tracetest::kPolicyNames[policy];
      }
    }
  }
}

// RGB pictures for the colour tracer, white unless painted.
struct RgbPicture {
  int width, height, bytes;
  std::vector<uint8_t> pixels;
  RgbPicture(int w, int h, int bytesPerPixel = 3)
      : width(w), height(h), bytes(bytesPerPixel), pixels(static_cast<size_t>(w) * h * bytesPerPixel, 255) {}
  void Paint(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * bytes;
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
  }
  std::string Palette(int count, bool smooth, std::vector<int32_t>* indexes = nullptr) const {
    std::vector<TDW_TraceRgb> palette;
    std::vector<int32_t> index;
    if (!ReduceTraceColors(pixels.data(), width, height, bytes * 8, count, smooth, palette, index))
      return "none";
    if (indexes != nullptr) *indexes = index;
    std::string text;
    for (const TDW_TraceRgb& c : palette) {
      if (!text.empty()) text += ' ';
      text += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    return text;
  }
};

TEST(TraceColorReduction, PalettesOfGeneratedPictures) {
  {
    // Fewer colours than asked: one entry each, darkest first, every pixel on its own colour.
    RgbPicture pic(4, 2);
    pic.Paint(0, 0, 1, 2, 200, 0, 0);
    pic.Paint(1, 0, 2, 1, 0, 0, 10);
    std::vector<int32_t> indexes;
    EXPECT_EQ(pic.Palette(5, false, &indexes), "0,0,10 200,0,0 255,255,255");
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 0, 2, 2, 1, 2, 2, 2}));
  }
  {
    // Near colours share a deep node and go first; their leaf takes their mean.
    RgbPicture pic(6, 2);
    pic.Paint(0, 0, 2, 2, 0, 0, 0);
    pic.Paint(2, 0, 4, 2, 3, 3, 3);
    EXPECT_EQ(pic.Palette(2, false), "1,1,1 255,255,255");
    EXPECT_EQ(pic.Palette(3, false), "0,0,0 3,3,3 255,255,255");
    EXPECT_EQ(pic.Palette(1, false), "86,86,86");
  }
  {
    // Four bytes a pixel from 32 bits on; the fourth byte is not a colour.
    RgbPicture pic(2, 1, 4);
    pic.Paint(0, 0, 1, 1, 9, 8, 7);
    pic.pixels[3] = 0;
    EXPECT_EQ(pic.Palette(4, false), "9,8,7 255,255,255");
  }
  {
    // The blur leaves the two outer rows and columns alone: 4 pixels wide nothing changes.
    RgbPicture pic(4, 9);
    pic.Paint(1, 4, 2, 5, 0, 0, 0);
    EXPECT_EQ(pic.Palette(8, true), "0,0,0 255,255,255");
    RgbPicture five(5, 5);
    five.Paint(2, 2, 3, 3, 0, 0, 0);
    // Centre: 144 x 255 / 159 truncated; its neighbours are inner too, so they blur as well.
    std::vector<int32_t> indexes;
    const std::string palette = five.Palette(16, true, &indexes);
    EXPECT_EQ(palette.substr(0, palette.find(' ')), "230,230,230") << palette;
  }
  // An empty area is refused, never halved for ever.
  RgbPicture none(0, 0);
  std::vector<TDW_TraceRgb> palette;
  std::vector<int32_t> indexes;
  const uint8_t pixel[3] = {0, 0, 0};
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}})
    EXPECT_FALSE(ReduceTraceColors(pixel, w, h, 24, 4, false, palette, indexes)) << w << " x " << h;
  EXPECT_FALSE(ReduceTraceColors(nullptr, 1, 1, 24, 4, false, palette, indexes));
}

struct ColorTraceRun {
  int32_t result = -99;
  std::vector<uint32_t> colours;
  std::vector<std::string> files;  // contents of the layer files, in list order
  std::vector<std::string> folders;
};

ColorTraceRun TraceColors(const RgbPicture& pic, const TDW_TraceParams& settings,
                          const std::string& svg = "") {
  CDW_Image image;
  std::vector<uint8_t> pixels = pic.pixels;
  image.Create(pic.width, pic.height, pic.bytes * 8, pixels.data(), true);
  CDW_TraceBitmapColor tracer;
  ColorTraceRun run;
  run.result = tracer.Trace(image, CDW_FilePath(svg.c_str()), settings);
  for (const TDW_TraceLayer& layer : tracer.GetLayers()) {
    run.colours.push_back(layer.colour);
    run.files.push_back(kolt::test::ReadFileBytes(layer.file.GetPathText()));
    run.folders.push_back(layer.file.GetParentPathText());
    EXPECT_EQ(layer.path, nullptr);
  }
  return run;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(TraceBitmapTracer, ColourLayersHoldTheirColoursAndOnlyEmptyLayersGo) {
  RgbPicture pic(12, 8);
  pic.Paint(1, 1, 5, 5, 0, 0, 0);
  pic.Paint(7, 5, 8, 6, 0, 128, 0);  // one pixel: a speckle at size 2
  pic.Paint(7, 1, 11, 4, 255, 0, 0);
  TDW_TraceParams s;
  s.colorCount = 6;
  s.stackLayers = 0;
  s.removeBackground = 0;
  const ColorTraceRun run = TraceColors(pic, s);
  ASSERT_EQ(run.result, CDW_TraceBitmap::kTraceOk);
  // The green speckle's layer lies in the middle of the palette and is the one removed.
  EXPECT_EQ(run.colours, (std::vector<uint32_t>{0xFF000000u, 0xFF0000FFu, 0xFFFFFFFFu}));
  ASSERT_EQ(run.files.size(), 3u);
  for (size_t i = 0; i < run.files.size(); ++i) {
    // Numbered from the last layer; absolute commands; each file in the private working folder.
    EXPECT_NE(run.files[i].find("<g id=\"" + std::to_string(3 - i) + "\""), std::string::npos)
        << run.files[i];
    EXPECT_EQ(Count(run.files[i], "<path"), 1u);
    EXPECT_NE(run.files[i].find("M "), std::string::npos);
    EXPECT_EQ(run.folders[i], WorkFolder());
  }
  // The white layer is the page with two holes; each hole is one outline of its own.
  EXPECT_EQ(Count(run.files[2], "z"), 3u);
  EXPECT_EQ(Count(run.files[0], "z"), 1u);

  // Stacked, the last layer covers everything, and the background option drops it.
  s.stackLayers = 1;
  s.removeBackground = 1;
  const ColorTraceRun stacked = TraceColors(pic, s);
  ASSERT_EQ(stacked.result, CDW_TraceBitmap::kTraceOk);
  EXPECT_EQ(stacked.colours, (std::vector<uint32_t>{0xFF000000u, 0xFF008000u, 0xFF0000FFu}));
  // The green layer holds the black square (its speckle goes); the red one both squares.
  EXPECT_EQ(Count(stacked.files[1], "z"), 1u);
  EXPECT_EQ(Count(stacked.files[2], "z"), 2u);
}

TEST_F(TraceBitmapTracer, ColourLayersInOneFileAndRefusals) {
  RgbPicture pic(10, 6);
  pic.Paint(1, 1, 4, 4, 0, 0, 0);
  pic.Paint(5, 1, 9, 5, 0, 0, 200);
  TDW_TraceParams s;
  s.colorCount = 4;
  s.writeSvgFile = 1;
  s.removeBackground = 0;
  const std::string svg = out_.File("layers.svg");
  ASSERT_TRUE(kolt::test::WriteFileBytes(svg, std::string(4000, 'q')));
  const ColorTraceRun run = TraceColors(pic, s, svg);
  ASSERT_EQ(run.result, CDW_TraceBitmap::kTraceOk);
  const std::string text = kolt::test::ReadFileBytes(svg);
  EXPECT_EQ(text.find("qqq"), std::string::npos);
  const size_t one = text.find("<g id=\"1\""), two = text.find("<g id=\"2\""),
               three = text.find("<g id=\"3\"");
  ASSERT_NE(three, std::string::npos) << text;
  EXPECT_TRUE(one < two && two < three);
  EXPECT_EQ(Count(text, "<path"), 3u);

  // An SVG file that cannot be written is reported.
  EXPECT_EQ(TraceColors(pic, s, out_.File("missing/layers.svg")).result,
            CDW_TraceBitmap::kTraceSvgWriteFailed);
  // Depths other than 24 and 32 bits, and empty sizes, give no colours.
  RgbPicture grey(3, 3, 1);
  EXPECT_EQ(TraceColors(grey, s, svg).result, CDW_TraceBitmapColor::kTraceNoColors);
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}}) {
    RgbPicture empty(w, h);
    empty.pixels.assign(27, 0);
    CDW_Image image;
    image.Create(3, 3, 24, empty.pixels.data(), true);
    image.Create(w, h, 24, empty.pixels.data(), true);
    CDW_TraceBitmapColor tracer;
    EXPECT_EQ(tracer.Trace(image, CDW_FilePath(svg.c_str()), s), CDW_TraceBitmapColor::kTraceNoColors);
    EXPECT_TRUE(tracer.GetLayers().empty());
  }
}

}  // namespace

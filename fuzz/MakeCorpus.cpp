// Writes the generated seed files of the fuzz corpora: fuzz_make_corpus <corpus folder>. Each
// reader gets a few small valid files made with the program's own writers (or libjpeg), and a
// damaged copy or two. Text seeds (XML, base64, preferences lines) are kept as files beside them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "base/CDW_BitStream.h"
#include "base/CDW_FilePath.h"
#include "base/ZipArchive.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "platform/PreferencesFile.h"
#include "project/CDW_KoltVrunWriter.h"
#include "text/CDW_KoltDigiFont.h"
#include "tests/support/JpegFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Set once by main before the first seed is made; Put resolves its target folders under it, so no
// Make function may run earlier.
std::filesystem::path gRoot;

// Creates the target's folder on demand and replaces a file of the same name, so the tool can run
// again over an existing corpus.
void Put(const char* target, const char* name, const Bytes& bytes) {
  const std::filesystem::path folder = gRoot / target;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Binary mode keeps the bytes exactly as written. A file that cannot be opened gives an empty
// result, because the stream iterator then equals the end at once.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The length is clamped to the size. That also covers callers that subtract from a size: an
// unsigned result below zero wraps to a huge length and gives the whole input back.
Bytes Cut(const Bytes& bytes, std::size_t length) { return Bytes(bytes.begin(), bytes.begin() + std::min(length, bytes.size())); }

// Puts one selector byte ahead of the data, as the font and bit reader seeds need it.
Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
  Bytes out(rest.size() + 1);
  out[0] = first;
  std::copy(rest.begin(), rest.end(), out.begin() + 1);
  return out;
}

// ---- JPEG, written with libjpeg itself -------------------------------------------------------

Bytes Jpeg(int width, int height, int components, J_COLOR_SPACE space, bool progressive, bool arithmetic) {
  Bytes pixels(static_cast<std::size_t>(width * height * components));
  const std::size_t rowBytes = static_cast<std::size_t>(width * components);
  // A gradient that changes along both axes and wraps at 256. In the 24 pixel RGB image a row has
  // 72 bytes, so byte 73 is column 1 of row 1 and gets 7 + 13 = 20.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i % rowBytes) * 7 + (i / rowBytes) * 13);
  // The pixels are moved away here; rowBytes had to be taken from the plain sizes, and pixels must
  // not be used below.
  kolt::test::JpegRecipe fixture(width, height, components, space, std::move(pixels));
  fixture.quality = 75;
  fixture.progressive = progressive;
  fixture.arithmetic = arithmetic;
  const std::string bytes = kolt::test::MakeJpeg(fixture);
  return Bytes(bytes.begin(), bytes.end());
}

void MakeJpegSeeds() {
  const Bytes rgb = Jpeg(24, 16, 3, JCS_RGB, false, false);
  Put("Jpeg", "rgb.jpg", rgb);
  Put("Jpeg", "grey-progressive.jpg", Jpeg(16, 16, 1, JCS_GRAYSCALE, true, false));
  Put("Jpeg", "cmyk.jpg", Jpeg(16, 8, 4, JCS_CMYK, false, false));
  Put("Jpeg", "arithmetic.jpg", Jpeg(16, 16, 3, JCS_RGB, true, true));
  // Dropping 40 bytes takes the end marker and the tail before it. The marker is then put back, so
  // the damage is a scan that stops early and not a file without an end.
  Bytes cut = Cut(rgb, rgb.size() - 40);
  cut.push_back(0xFF);
  cut.push_back(0xD9);
  Put("Jpeg", "cut-scan.jpg", cut);
  // The frame header claims 65500 x 4096 pixels over a few bytes of scan data.
  Bytes huge = rgb;
  // Finds the baseline frame header (FF C0), which is present because rgb was made
  // non-progressive, and patches it on the way to the scan header.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // After the marker come two length bytes and the precision, so the height sits at i + 5 and
      // the width at i + 7, high byte first: 0x1000 = 4096 and 0xFFDC = 65500.
      huge[i + 5] = 0x10, huge[i + 6] = 0x00, huge[i + 7] = 0xFF, huge[i + 8] = 0xDC;
    } else if (huge[i] == 0xFF && huge[i + 1] == 0xDA) {
      // Keeps the marker, the scan header and 8 bytes of scan data. The header length counts its
      // own two bytes: for three components it is 12, so the cut falls at i + 22. The loop must
      // stop here, as what follows is entropy-coded data, not headers.
      huge = Cut(huge, i + 2 + (huge[i + 2] << 8 | huge[i + 3]) + 8);
      break;
    }
  }
  huge.push_back(0xFF);
  huge.push_back(0xD9);
  Put("Jpeg", "declares-huge.jpg", huge);
}

// ---- PNG ----------------------------------------------------------------------------------------

Bytes Png(int bits) {
  CDW_Image image;
  image.Create(9, 7, bits, nullptr, false);
  for (int i = 0; i < image.GetByteLength(); ++i) image.GetPixels()[i] = static_cast<unsigned char>(i * 29);
  std::size_t length = 0;
  // EncodePng hands over an array that must be released with delete[]; it is copied into out
  // first.
  unsigned char* encoded = EncodePng(image, length);
  Bytes out(encoded, encoded + length);
  delete[] encoded;
  return out;
}

void MakePngSeeds() {
  const Bytes rgba = Png(32);
  Put("Png", "rgb.png", Png(24));
  Put("Png", "rgba.png", rgba);
  Put("Png", "cut.png", Cut(rgba, rgba.size() / 2));
}

// ---- Object stream and project files ---------------------------------------------------------------

CDW_KoltObjectShape* Square(double x, double y, double size) {
  // Returns a new shape for the caller to place in a group or page. The rectangle is given as two
  // corners: Square(5, 5, 6) spans 5, 5 to 11, 11.
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {x, y, x + size, y + size};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

// Builds a small tree that mixes child kinds and depth: a square, a filled path with a curve, and
// a folder holding another square. The caller receives the top group and is responsible for it;
// the object stream seeds delete just that group.
CDW_KoltObjectGroup* SampleGroup() {
  auto* group = new CDW_KoltObjectGroup;
  group->SetName("outer");
  auto* curve = new CDW_KoltObjectShape;
  curve->GetPathList()->MoveTo(0, 0, 0);
  curve->GetPathList()->CurveTo(10, 0, 20, 10, 20, 20);
  curve->GetPathList()->LineTo(0, 20);
  curve->GetPathList()->EndPath(0);
  curve->SetFillColor(0x0000FF);
  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->AddChild(Square(5, 5, 6));
  group->AddChild(Square(0, 0, 48));
  group->AddChild(curve);
  group->AddChild(folder);
  return group;
}

// Writes the same tree under key 0 and under a nonzero key, building a new group for each pass.
void MakeObjectStreamSeeds() {
  for (std::int32_t key : {0, 1234}) {
    CDW_KoltObjectGroup* group = SampleGroup();
    CDW_BitStreamLittleEndian stream;
    group->WriteToStream(stream, key);
    delete group;
    const auto& data = stream.FlushBits(true, nullptr);
    // The key goes first, low byte first, as the object stream target reads it back: 1234 is
    // 0x04D2 and gives D2 04 00 00.
    Bytes bytes = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16),
                   static_cast<std::uint8_t>(key >> 24)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    Put("ObjectStream", key ? "group-key.bin" : "group.bin", bytes);
    // The cut keeps the key intact and loses the last third, so reading starts normally and runs
    // out inside the objects.
    if (key) Put("ObjectStream", "group-cut.bin", Cut(bytes, bytes.size() * 2 / 3));
  }
}

// Builds one document with notes and one page, then saves it with and without a preview. The same
// bytes also seed the XML readers.
void MakeProjectSeeds(const std::string& scratch) {
  TDW_KoltDocument document;
  document.projectNotes.title.SetText("Seed");
  document.projectNotes.helpKind = 1;
  document.projectNotes.helpText.SetText("Help text");
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  page->SetName("One");
  page->GetRoot()->AddChild(SampleGroup());
  page->GetRoot()->AddChild(Square(30, 30, 10));
  const std::string file = scratch + "/seed.vrun4";
  // The int{} cast gives both list elements one type, which the braced list needs. Both passes
  // write the same path, so the file is read back before the next pass replaces it.
  for (int flags : {int{kVrunSaveNoPreview}, 0}) {
    // A failed save skips the seeds of that variant; the other is still tried.
    if (!CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &document, flags)) {
      std::fprintf(stderr, "project write failed (flags %d)\n", flags);
      continue;
    }
    const Bytes bytes = ReadAll(file);
    Put("Project", flags ? "plain.vrun4" : "preview.vrun4", bytes);
    Put("XmlSax", flags ? "project.xml" : "project-preview.xml", bytes);
    if (flags) Put("Xml", "project.xml", bytes);
    if (flags) Put("Project", "cut.vrun4", Cut(bytes, bytes.size() / 2));
  }
}

// ---- Zip ------------------------------------------------------------------------------------------

void MakeZipSeeds(const std::string& scratch) {
  const std::string a = scratch + "/a.txt", b = scratch + "/b.svg", zip = scratch + "/seed.zip";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // archive is made from it.
  std::ofstream(a) << "first entry\n";
  std::ofstream(b) << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>\n";
  CDW_FilePath pa(a.c_str()), pb(b.c_str());
  // The list holds pointers, so pa and pb must stay alive during the call.
  if (!CreateZipArchive({&pa, &pb}, CDW_FilePath(zip.c_str()))) {
    std::fprintf(stderr, "zip write failed\n");
    return;
  }
  const Bytes bytes = ReadAll(zip);
  Put("Zip", "two-entries.zip", bytes);
  // The closing directory record takes 22 bytes when the archive has no comment, so losing 30
  // removes it and reaches into the directory entries before it.
  Put("Zip", "cut.zip", Cut(bytes, bytes.size() - 30));
}

// ---- Fonts ----------------------------------------------------------------------------------------

// A tiny TrueType font made here: .notdef, 'A' (a triangle) and 'g' (a square with a square hole).
class FontBuilder {
 public:
  // Fills the tables first and lays out the directory last, since that needs their final sizes.
  // The glyph count, maxima and metrics below are constants that must be changed together with the
  // glyph list.
  Bytes Build() {
    // Each contour is a flat list of x, y pairs. The hole in 'g' runs opposite to its outer
    // square, so a nonzero winding fill leaves it open.
    const std::vector<std::vector<std::vector<int>>> glyphs = {
        {},
        {{100, 0, 500, 0, 300, 700}},
        {{100, 0, 500, 0, 500, 500, 100, 500}, {200, 100, 200, 400, 400, 400, 400, 100}},
    };
    Bytes glyf, loca;
    for (const auto& contours : glyphs) {
      // Short offsets are stored halved. The table becomes 0, 0, 15, 43: the equal first two
      // entries mark .notdef as having no outline.
      U16(loca, static_cast<int>(glyf.size() / 2));
      if (contours.empty()) continue;
      U16(glyf, static_cast<int>(contours.size()));
      // One loose box serves both outlines, which stay within 0 to 600 by 0 to 700.
      for (int v : {0, 0, 600, 700}) U16(glyf, v);
      int end = -1;
      // Starting from -1 makes each entry the index of a contour's last point: 2 for the triangle,
      // 3 and 7 for the two squares.
      for (const auto& c : contours) U16(glyf, end += static_cast<int>(c.size() / 2));
      U16(glyf, 0);  // no instructions
      for (const auto& c : contours) glyf.insert(glyf.end(), c.size() / 2, 0x01);  // on-curve, 16-bit deltas
      // All x deltas come before all y deltas. The last position carries over from contour to
      // contour and restarts at 0 for the other axis: the triangle gives 100, 400, -200 and then
      // 0, 0, 700.
      for (int axis = 0; axis < 2; ++axis) {
        int last = 0;
        for (const auto& c : contours) {
          for (std::size_t i = axis; i < c.size(); i += 2) {
            U16(glyf, c[i] - last);
            last = c[i];
          }
        }
      }
      // Halved offsets can express even positions only; the triangle takes 29 bytes and is padded
      // to 30.
      if (glyf.size() % 2) glyf.push_back(0);
    }
    // One entry more than there are glyphs, so that the last glyph's length can be derived too.
    U16(loca, static_cast<int>(glyf.size() / 2));

    Bytes head;
    U32(head, 0x00010000);
    U32(head, 0x00010000);
    U32(head, 0);
    U32(head, 0x5F0F3CF5);
    U16(head, 0);
    U16(head, 1000);  // units per em
    for (int i = 0; i < 4; ++i) U32(head, 0);  // created, modified
    for (int v : {0, -200, 600, 800, 0, 8, 2, 0, 0}) U16(head, v);  // box, style, ppem, direction, short loca, glyf format

    Bytes hhea;
    U32(hhea, 0x00010000);
    // The closing 3 is the number of advance and bearing pairs and must match the loop that fills
    // hmtx.
    for (int v : {800, -200, 0, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3}) U16(hhea, v);
    Bytes hmtx;
    for (int i = 0; i < 3; ++i) {
      U16(hmtx, 600);
      U16(hmtx, 0);
    }
    Bytes maxp;
    U32(maxp, 0x00010000);
    U16(maxp, 3);
    // The 8 points and 2 contours are those of 'g', the largest glyph.
    for (int v : {8, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}) U16(maxp, v);

    // cmap format 4: 'A' -> 1, 'g' -> 2, and the closing segment.
    Bytes cmap;
    for (int v : {0, 1, 3, 1}) U16(cmap, v);
    // The subtable starts after the 4 byte header and one 8 byte record.
    U32(cmap, 12);
    const int segments = 3;
    // The length is 16 fixed bytes plus four 2 byte arrays of 3 segments, 40 in all. The search
    // values 4, 1, 2 are derived from three segments and do not follow the constant above.
    for (int v : {4, 16 + 8 * segments, 0, segments * 2, 4, 1, 2}) U16(cmap, v);
    for (int v : {int{'A'}, int{'g'}, 0xFFFF}) U16(cmap, v);
    U16(cmap, 0);
    // Start codes equal the end codes, because each segment covers a single character.
    for (int v : {int{'A'}, int{'g'}, 0xFFFF}) U16(cmap, v);
    // The glyph is code plus delta modulo 65536: for 'A', 65 + 0xFFC0 wraps to 1, and 0xFFFF + 1
    // wraps to 0, the .notdef glyph.
    for (int v : {1 - 'A', 2 - 'g', 1}) U16(cmap, v & 0xFFFF);
    for (int i = 0; i < segments; ++i) U16(cmap, 0);

    Bytes post;
    U32(post, 0x00030000);
    for (int i = 0; i < 7; ++i) U32(post, 0);

    // Kept in ascending tag order, which the directory requires.
    const std::vector<std::pair<const char*, Bytes*>> tables = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}, {"post", &post}};
    Bytes out;
    U32(out, 0x00010000);
    // The search values 128, 3, 0 hold for exactly eight tables: 8 * 16 = 128 = 2^3 * 16, with
    // nothing left over.
    for (int v : {static_cast<int>(tables.size()), 128, 3, 0}) U16(out, v);
    std::size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, table] : tables) {
      out.insert(out.end(), tag, tag + 4);
      U32(out, 0);
      U32(out, static_cast<std::uint32_t>(offset));
      U32(out, static_cast<std::uint32_t>(table->size()));
      // The directory keeps the true length while offsets advance by the padded one: cmap starts
      // at 140 with 52 bytes, glyf at 192 with 86, so head starts at 280. This rounding must agree
      // with the padding below.
      offset += (table->size() + 3) / 4 * 4;
    }
    for (const auto& entry : tables) {
      out.insert(out.end(), entry.second->begin(), entry.second->end());
      // Rounding the whole output pads each table correctly because the directory ends at 140, a
      // multiple of 4.
      out.resize((out.size() + 3) / 4 * 4);
    }
    return out;
  }

 private:
  // High byte first, as TrueType requires. Negative values come out in two's complement: -200
  // becomes FF 38.
  static void U16(Bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  static void U32(Bytes& out, std::uint32_t v) {
    U16(out, static_cast<int>(v >> 16));
    U16(out, static_cast<int>(v & 0xFFFF));
  }
};

// The same font is wrapped for two targets. If the digital font cannot be written, the plain font
// seeds are already in place.
void MakeFontSeeds(const std::string& scratch) {
  const Bytes font = FontBuilder().Build();
  Put("FontFile", "outline.bin", Prefixed(0, font));
  Put("FontFile", "single-line.bin", Prefixed(1, font));
  // The font is cut before the prefix is added, so the selector byte survives.
  Put("FontFile", "cut.bin", Prefixed(0, Cut(font, font.size() / 2)));
  const std::string file = scratch + "/seed.koltfont";
  if (!CDW_KoltDigiFont::WriteFile(CDW_FilePath(file.c_str()), 42, "Seed", "second", "third", font)) {
    std::fprintf(stderr, "digital font write failed\n");
    return;
  }
  const Bytes digital = ReadAll(file);
  Put("DigiFont", "font.koltfont", digital);
  Put("DigiFont", "cut.koltfont", Cut(digital, digital.size() - 100));
}

// ---- Preferences -----------------------------------------------------------------------------------

void MakePreferencesSeeds(const std::string& scratch) {
  using kolt::platform::PrefValue;
  // One value of each kind. The shared v is reset between them so that no field of the previous
  // kind is carried along.
  kolt::platform::PrefValues values;
  PrefValue v;
  v.kind = PrefValue::kBool;
  v.boolean = true;
  values["show_hints"] = v;
  v = {};
  v.kind = PrefValue::kInteger;
  v.integer = -42;
  values["workspace"] = v;
  v = {};
  v.kind = PrefValue::kReal;
  v.real = 0.1;
  values["grid_step"] = v;
  v = {};
  v.kind = PrefValue::kText;
  // Spaces, a percent sign and a line break, which a line-based format has to carry without
  // splitting the value.
  v.bytes = "a text with spaces, % and\nbreaks";
  values["last folder"] = v;
  v = {};
  v.kind = PrefValue::kData;
  // The explicit length is needed because the data begins with a zero byte, which would otherwise
  // end the string at once.
  v.bytes = std::string("\x00\x01\xFE\xFF", 4);
  values["secret"] = v;
  const std::string file = scratch + "/seed.prefs";
  kolt::platform::WritePreferencesFile(file, values);
  const Bytes bytes = ReadAll(file);
  Put("Preferences", "values.prefs", bytes);
  Put("Settings", "values.prefs", bytes);
}

// ---- Bit reader: a mode byte, then operations and their data ------------------------------------------

void MakeBitReaderSeeds() {
  // The factor 37 is odd, so the 96 bytes are all different modulo 256 and give varied operations
  // and data.
  Bytes script;
  for (int i = 0; i < 96; ++i) script.push_back(static_cast<std::uint8_t>(i * 37 + 5));
  for (std::uint8_t mode = 0; mode < 4; ++mode) {
    const std::string name = "mode" + std::to_string(mode) + ".bin";
    Put("BitReader", name.c_str(), Prefixed(mode, script));
  }
}

}  // namespace

// Returns 2 on wrong usage. A writer that fails reports it on stderr without changing the exit
// code.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  gRoot = argv[1];
  const std::string scratch = (std::filesystem::temp_directory_path() / "kolt-make-corpus").string();
  // Must exist before the Make functions that take it, which write files there and read them back;
  // it is removed after the last of them.
  std::filesystem::create_directories(scratch);
  MakeJpegSeeds();
  MakePngSeeds();
  MakeObjectStreamSeeds();
  MakeProjectSeeds(scratch);
  MakeZipSeeds(scratch);
  MakeFontSeeds(scratch);
  MakePreferencesSeeds(scratch);
  MakeBitReaderSeeds();
  std::filesystem::remove_all(scratch);
  return 0;
}

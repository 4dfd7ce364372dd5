// Digital design and pattern entries: metadata from the file's header, designs and thumbnails read
// on demand, help pages kept inside their folder, bundles split into parts, and damaged files as
// entries with a load error.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "online/CDW_KoltDigiFile.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kolt::test::TempDir;

// Shared by all the tests as the reading context. Passing a store at all is what matters below:
// GetObject and PatternFill's SetSource give nothing for null and succeed with this one on the
// same file.
const TDW_DigiKeyStore kEntryKeys{};

// The number of squares is how a test recognises its design again, since each square comes back as
// one child of the loaded object.
Bytes EntryDesign(int squares) {
  return kolt::test::SquaresDesignBytes(squares);
}

// An opaque red PNG of the size.
Bytes EntryPng(int width, int height) {
  // The pixel loop treats the image as one run of width * height pixels of 4 bytes, so it relies
  // on rows without padding. The full alpha matters most, because the drawing tests probe alpha
  // only: 255 means the picture was painted there, 0 means it was not.
  CDW_Image image;
  EXPECT_TRUE(image.Create(width, height, 32, nullptr, false));
  for (int i = 0; i < width * height; ++i) {
    unsigned char* p = image.GetPixels() + 4 * i;
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
  }
  std::size_t length = 0;
  // The encoder's buffer is owned here and copied out. A failed encode gives empty bytes rather
  // than a null read.
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? Bytes(png.get(), png.get() + length) : Bytes();
}

// A complete design file whose fixed values the tests compare against: title, artist, category,
// two keywords, one extra design and one help page. Changing any of them means changing the
// expectations too. Callers adjust the returned writer before Build() to get variants, such as one
// with no design or with other page names.
CDW_KoltDigiFileWriter EntryWriter(std::uint32_t id, int squares) {
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = id;
  writer.header.title = "Rose";
  writer.header.artist = "Ann";
  writer.header.category = "Flowers";
  writer.header.description = "A rose";
  writer.header.keywords = {CDW_String("rose"), CDW_String("red")};
  writer.design = EntryDesign(squares);
  writer.thumbnailKind = 3;
  writer.thumbnail = EntryPng(10, 10);
  writer.extraDesigns = {EntryDesign(1)};
  writer.pages = {{CDW_String("index.html"), Bytes{'h', 'i'}}};
  return writer;
}

// Writing to a name already used in the same folder is how the loops below reuse one path for
// several cases. A failed write is recorded but the path is still returned, so the test goes on.
std::string EntrySave(const TempDir& dir, const char* name, const Bytes& bytes) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
  return path;
}

// Patches four bytes in place, lowest byte first, to damage a finished file at a known offset.
// There is no bounds check, so at + 4 must lie within the buffer.
void EntryPutU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t EntryU32(const Bytes& bytes, std::size_t at) {
  // The top byte is widened to unsigned before its shift, because a value of 128 or more moved up
  // 24 bits would not fit a signed int.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
// The body offset of the contents tag (the writer puts it second).
std::size_t EntryContentsBody(const Bytes& bytes) { return EntryU32(bytes, 13 + 12 + 4); }

// Alpha of a pixel of a 32-bit context.
int EntryAlphaAt(const CDW_DrawContext& context, int x, int y) {
  // The orientation flag is received but not used, so y counts rows in memory order. Probe points
  // should give the same answer from either end: in a 60-row context, rows 30 and 29 both fall in
  // the rectangle from 20 to 40.
  bool flipped = false;
  const unsigned char* pixels = context.GetPixels(flipped);
  return pixels[y * context.GetStride() + 4 * x + 3];
}

// Follows one file through its whole life: metadata first, the design only when asked for, then
// the file passing from entry to entry and finally to the caller.
TEST(DigiEntry, ReadsMetadataAndLoadsOnDemand) {
  TempDir dir;
  const std::string path = EntrySave(dir, "rose.kolt", EntryWriter(4711, 2).Build());
  CDW_KoltFileEntryKolt entry;
  ASSERT_TRUE(entry.ReadDigital(path.c_str(), 0, &kEntryKeys));
  EXPECT_EQ(entry.GetKind(), kKoltEntryKolt);
  EXPECT_TRUE(entry.IsReadOnly());
  EXPECT_STREQ(entry.GetTitle().c_str(), "Rose");
  EXPECT_STREQ(entry.GetArtist().c_str(), "Ann");
  EXPECT_STREQ(entry.GetCategory().c_str(), "Flowers");
  EXPECT_EQ(entry.GetKeywordCount(), 2);
  EXPECT_EQ(entry.GetDesignId(), 4711u);
  EXPECT_TRUE(entry.HasExtras());
  EXPECT_TRUE(entry.HasHelp());
  EXPECT_EQ(entry.GetExtraCount(), 1);

  // Nothing is loaded before asked; a preview then draws nothing and still answers true.
  EXPECT_FALSE(entry.IsLoaded());
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(40, 40, 1));
  EXPECT_TRUE(entry.DrawPreview(context, TDW_Rect{0, 0, 40, 40}));
  // Without a key store the design cannot be loaded on demand, so the result is null. The same
  // call with the keys loads it.
  EXPECT_EQ(entry.GetObject(nullptr), nullptr);
  CDW_KoltObject* design = entry.GetObject(&kEntryKeys);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetChildCount(), 2);
  // Unload drops the design but keeps the file attached, which is why CopyFrom below can still
  // pass on design id 4711.
  EXPECT_TRUE(entry.Unload());
  EXPECT_FALSE(entry.IsLoaded());

  // CopyFrom moves the digital file over; the old entry no longer holds it.
  CDW_KoltFileEntryKolt newer;
  ASSERT_TRUE(newer.CopyFrom(&entry, &kEntryKeys));
  EXPECT_EQ(newer.GetDesignId(), 4711u);
  EXPECT_EQ(entry.GetDesignId(), 0u);
  // Detaching with take hands the file over.
  std::unique_ptr<CDW_KoltDigiFile> taken(newer.DetachDigiFile(true));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(newer.GetDesignId(), 0u);
  EXPECT_FALSE(newer.Load(&kEntryKeys));
}

TEST(DigiEntry, FileWithoutContentsStillNamesItsDesign) {
  CDW_KoltFileEntryKolt entry;
  auto file = std::make_unique<CDW_KoltDigiFile>();
  CDW_KoltDigiFileWriter writer = EntryWriter(77, 1);
  // An empty design still builds a file that reads without error. The refusal comes only when the
  // file is attached to the entry.
  writer.design.clear();
  const Bytes bytes = writer.Build();
  ASSERT_TRUE(file->ReadBytes(bytes.data(), bytes.size(), 3, &kEntryKeys));
  // The pointer is released before the result is known, so the entry must take ownership even when
  // it answers false. It does keep the file, as the id 77 read from it afterwards shows.
  EXPECT_FALSE(entry.AttachDigiFile(file.release()));
  EXPECT_EQ(entry.GetDesignId(), 77u);
  EXPECT_TRUE(entry.IsReadOnly());
  EXPECT_FALSE(entry.AttachDigiFile(nullptr));
}

// Damaged and hostile files: the entry reads false with a load error, never crashes, and keeps
// the header's title and design id when the header could be read.
TEST(DigiEntry, DamagedFilesGiveALoadError) {
  const Bytes good = EntryWriter(31, 2).Build();
  // Offsets inside the contents body used by the cases: the thumbnail offset is at + 1 and the
  // design length at + 14.
  const std::size_t contents = EntryContentsBody(good);
  struct Case {
    const char* what;
    Bytes bytes;
    bool headerKept;
  };
  // Each call patches its own copy, so the cases stay independent and the good bytes remain
  // intact.
  auto patched = [&](std::size_t at, std::uint32_t v) {
    Bytes bytes = good;
    EntryPutU32(bytes, at, v);
    return bytes;
  };
  // The numbers are picked to upset size arithmetic. A count of 0xFFFFFFFF times 12 bytes per tag
  // does not fit 32 bits, 0x7FFFFFFF is still positive when signed, and 0xFFFFFFF0 plus a length
  // of 16 wraps to 0. The 40-byte file ends 3 bytes after the second table entry (13 + 24 = 37),
  // so the header body cannot be whole.
  const Case cases[] = {
      {"not a digital file", Bytes{'<', 's', 'v', 'g', '>'}, false},
      {"empty", Bytes{}, false},
      {"huge tag count", patched(9, 0xFFFFFFFFu), false},
      {"design length past the end", patched(contents + 14, 0x7FFFFFFFu), true},
      {"thumbnail offset past the end", patched(contents + 1, 0xFFFFFFF0u), true},
      {"truncated", Bytes(good.begin(), good.begin() + 40), false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = EntrySave(dir, "bad.kolt", c.bytes);
    CDW_KoltFileEntryKolt entry;
    EXPECT_FALSE(entry.ReadDigital(path.c_str(), 0, &kEntryKeys)) << c.what;
    EXPECT_NE(entry.GetLoadError(), 0) << c.what;
    // A failed entry reports no design id of its own. The id from a readable header is available
    // only through GetFailedDesignId, which gives 31 when just the contents tag is damaged and 0
    // when the header was not reached.
    EXPECT_EQ(entry.GetDesignId(), 0u) << c.what;
    EXPECT_EQ(entry.GetFailedDesignId(), c.headerKept ? 31u : 0u) << c.what;
    if (c.headerKept) {
      EXPECT_STREQ(entry.GetTitle().c_str(), "Rose") << c.what;
    }
    EXPECT_FALSE(entry.Load(&kEntryKeys)) << c.what;
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(8, 8, 1));
    // Unlike DrawPreview on a good entry that is not loaded yet, which answers true, drawing the
    // thumbnail of a failed entry answers false.
    EXPECT_FALSE(entry.DrawThumbnail(context, TDW_Rect{0, 0, 8, 8})) << c.what;
  }
  CDW_KoltFileEntryKolt missing;
  EXPECT_FALSE(missing.ReadDigital(dir.File("none.kolt").c_str(), 0, &kEntryKeys));
  EXPECT_NE(missing.GetLoadError(), 0);
}

TEST(DigiEntry, ThumbnailIsDrawnInItsRectangle) {
  TempDir dir;
  const std::string path = EntrySave(dir, "rose.kolt", EntryWriter(1, 1).Build());
  CDW_KoltFileEntryKolt entry;
  ASSERT_TRUE(entry.ReadDigital(path.c_str(), 0, &kEntryKeys));
  // The second round draws from the same entry into a fresh context, so a thumbnail that has
  // already been used once must give the same result.
  for (int round = 0; round < 2; ++round) {
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(60, 60, 1));
    // The rectangle is left, top, right, bottom, here 20 by 20 pixels. Were the last two numbers a
    // size, it would reach from 30 to 80 and 20 to 60, and the probe at 55, 55 would be painted.
    ASSERT_TRUE(entry.DrawThumbnail(context, TDW_Rect{30, 20, 50, 40}));
    EXPECT_EQ(EntryAlphaAt(context, 2, 2), 0) << "nothing at the origin";
    EXPECT_EQ(EntryAlphaAt(context, 40, 30), 255) << "inside the rectangle";
    EXPECT_EQ(EntryAlphaAt(context, 55, 55), 0);
  }
}

TEST(DigiEntry, HelpPagesReplaceTheFolderAndStayInside) {
  TempDir dir;
  const std::string path = EntrySave(dir, "rose.kolt", EntryWriter(1, 1).Build());
  const std::string folder = dir.File("Instructions");
  // Makes the help folder and a subfolder in one call. Together with the stale page they show that
  // extraction removes both files and folders left from before.
  std::filesystem::create_directories(folder + "/old");
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder + "/stale.html", "old"));
  CDW_KoltFileEntryKolt entry;
  ASSERT_TRUE(entry.ReadDigital(path.c_str(), 0, &kEntryKeys));
  ASSERT_TRUE(entry.ExtractHelp(folder.c_str()));
  EXPECT_EQ(kolt::test::ReadFileBytes(folder + "/index.html"), "hi");
  EXPECT_FALSE(std::filesystem::exists(folder + "/stale.html"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/old"));

  // Three ways for a page name to leave the folder's top level: a path through the parent, the
  // parent itself and a subfolder. The first would land at dir/outside.html, which is checked
  // below.
  for (const char* name : {"../outside.html", "..", "a/b.html"}) {
    CDW_KoltDigiFileWriter writer = EntryWriter(2, 1);
    writer.pages = {{CDW_String(name), Bytes{'x'}}};
    const std::string hostile = EntrySave(dir, "hostile.kolt", writer.Build());
    CDW_KoltFileEntryKolt bad;
    // A bad page name does not stop the file from being read. It is refused only when the pages
    // are extracted.
    ASSERT_TRUE(bad.ReadDigital(hostile.c_str(), 0, &kEntryKeys)) << name;
    EXPECT_FALSE(bad.ExtractHelp(folder.c_str())) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside.html"))) << name;
    EXPECT_FALSE(std::filesystem::exists(folder + "/a")) << name;
  }
  CDW_KoltFileEntryKolt empty;
  EXPECT_FALSE(empty.ExtractHelp(folder.c_str()));
}

TEST(DigiEntry, BundlesBecomeFoldersOfParts) {
  Bytes damaged = EntryWriter(3, 1).Build();
  // Gives the middle design a length far past its end, as in the damaged file cases, while the
  // bundle around it stays well formed.
  EntryPutU32(damaged, EntryContentsBody(damaged) + 14, 0x7FFFFFFFu);
  const Bytes bundle = CDW_KoltDigiFileWriter::BuildBundle(
      {EntryWriter(1, 2).Build(), damaged, EntryWriter(2, 4).Build()}, CDW_KoltDigiBundle::kDesigns);
  TempDir dir;
  const std::string path = EntrySave(dir, "set.koltbundle", bundle);
  CDW_KoltFileEntryFolderKoltBundle folder;
  ASSERT_TRUE(folder.ReadBundle(path.c_str(), 0, &kEntryKeys));
  EXPECT_EQ(folder.GetFolderType(), kKoltFolderKoltBundle);
  ASSERT_EQ(folder.GetFiles().size(), 2u);  // the damaged design is left out
  // The list holds base pointers, so the cast also proves the entry's type. Index 1 is the third
  // design of the bundle, id 2 with four squares, because the damaged one took no place in the
  // list.
  auto* part = dynamic_cast<CDW_KoltFileEntryKoltBundlePart*>(folder.GetFiles()[1]);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->IsBundlePart());
  EXPECT_TRUE(part->IsReadOnly());
  // A part has no file of its own: its path is the bundle's, yet its extension is that of a single
  // design, so the extension cannot be derived from the path.
  EXPECT_EQ(part->GetPath().GetPosixText(), path);
  EXPECT_EQ(part->GetDesignId(), 2u);
  EXPECT_STREQ(part->GetExtension().c_str(), "kolt");
  EXPECT_STREQ(part->GetDate().c_str(), folder.GetDate().c_str());
  ASSERT_TRUE(part->Load(&kEntryKeys));
  EXPECT_EQ(part->GetDesign()->GetChildCount(), 4);
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(30, 30, 1));
  ASSERT_TRUE(part->DrawThumbnail(context, TDW_Rect{10, 10, 20, 20}));
  EXPECT_EQ(EntryAlphaAt(context, 0, 0), 0);
  EXPECT_EQ(EntryAlphaAt(context, 15, 15), 255);

  // Hostile part tables: nothing is added.
  Bytes overlapping = bundle;
  // The bundle's first tag holds the part table: the part count at body + 4, then from body + 8 an
  // offset and a length of 4 bytes each per part.
  const std::size_t body = EntryU32(bundle, 13 + 4);
  // Stretches the first part 5 bytes into the second. With offsets 100 and 600, for example, the
  // length becomes 600 - 100 + 5 = 505 and the part ends at 605.
  EntryPutU32(overlapping, body + 8 + 4, EntryU32(bundle, body + 8 + 8) - EntryU32(bundle, body + 8) + 5);
  Bytes huge = bundle;
  EntryPutU32(huge, body + 4, 0xFFFFFFFFu);
  // A bad table refuses the whole bundle, while a single damaged design inside a sound table is
  // merely left out. The last case ends long before byte 13, where the tag table would start.
  for (const Bytes& hostile : {overlapping, huge, Bytes{'B', 'K', 'O', 'L', 'T'}}) {
    const std::string hostilePath = EntrySave(dir, "hostile.koltbundle", hostile);
    CDW_KoltFileEntryFolderKoltBundle bad;
    EXPECT_FALSE(bad.ReadBundle(hostilePath.c_str(), 0, &kEntryKeys));
    EXPECT_TRUE(bad.GetFiles().empty());
  }
  // A canvas bundle is not a design bundle.
  const std::string canvas = EntrySave(
      dir, "mats.koltbundle", CDW_KoltDigiFileWriter::BuildBundle({EntryWriter(1, 1).Build()}, CDW_KoltDigiBundle::kCanvas));
  // The canvas bundle contains a perfectly good design, so only the kind given to BuildBundle can
  // be the reason for the refusal.
  CDW_KoltFileEntryFolderKoltBundle notDesigns;
  EXPECT_FALSE(notDesigns.ReadBundle(canvas.c_str(), 0, &kEntryKeys));
}

TEST(PatternEntry, DigitalPatternsShowTheirPicture) {
  TempDir dir;
  struct Case {
    const char* what;
    std::uint32_t flags;
    // Applied by patching the built bytes, whereas flags goes through the writer's header. The two
    // are separate: a read-only pattern still opens, a protected one does not.
    bool isProtected;
    bool reads;
    // Checked only for cases that read, since the others leave the loop early.
    bool readOnly;
  };
  const Case cases[] = {
      {"plain", 0, false, true, false},
      {"read-only", CDW_KoltDigiFile::kFileFlagReadOnly, false, true, true},
      {"protected", 0, true, false, false},
  };
  for (const Case& c : cases) {
    CDW_KoltDigiFileWriter writer;
    writer.header.designId = 12;
    writer.header.title = "Dots";
    writer.header.fileFlags = c.flags;
    writer.patternKind = 3;
    writer.pattern = EntryPng(30, 20);
    Bytes bytes = writer.Build();
    if (c.isProtected) {
      // The pattern tag is the last one: kind byte, then the flags byte.
      const std::uint32_t count = EntryU32(bytes, 9);
      // Finds the last table entry, follows its body offset and sets the byte after the kind. With
      // two tags the entry starts at 13 + 12 = 25 and its offset field is at 29.
      bytes[EntryU32(bytes, 13 + 12 * (count - 1) + 4) + 1] = 1;
    }
    const std::string path = EntrySave(dir, "dots.koltpat", bytes);
    CDW_KoltFileEntryKoltPattern entry;
    EXPECT_EQ(entry.ReadDigital(path.c_str(), 0, &kEntryKeys), c.reads) << c.what;
    EXPECT_EQ(entry.GetKind(), kKoltEntryKoltPattern);
    if (!c.reads) {
      EXPECT_NE(entry.GetLoadError(), 0) << c.what;
      EXPECT_EQ(entry.GetPatternImage(false), nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(entry.IsReadOnly(), c.readOnly) << c.what;
    EXPECT_EQ(entry.GetDesignId(), 12u);
    EXPECT_STREQ(entry.GetTitle().c_str(), "Dots");
    ASSERT_NE(entry.GetPatternImage(false), nullptr);
    EXPECT_EQ(entry.GetPatternImage(false)->GetWidth(), 30);
    // Passing true hands the picture to the caller, who must delete it. The preview below still
    // has to draw afterwards, so giving the picture away must not leave the entry without one.
    std::unique_ptr<CDW_Image> taken(entry.GetPatternImage(true));
    EXPECT_NE(taken, nullptr);
    // Drawn centred and reduced to fit.
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(20, 20, 1));
    EXPECT_TRUE(entry.DrawPreview(context, TDW_Rect{0, 0, 20, 20}));
    EXPECT_EQ(EntryAlphaAt(context, 10, 10), 255);
    // The 30 by 20 picture is scaled by 2/3 to about 20 by 13, which centred in 20 rows covers
    // roughly rows 3 to 16. Row 10 is painted and row 1 stays clear.
    EXPECT_EQ(EntryAlphaAt(context, 10, 1), 0);
    // Here Unload lets go of the file as well, so the id becomes 0. A design entry keeps its file
    // when unloaded.
    EXPECT_TRUE(entry.Unload());
    EXPECT_EQ(entry.GetDesignId(), 0u);
  }
}

TEST(PatternEntry, ImagePatternsMakeASmallThumbnail) {
  kolt::test::StartupTestHome home;
  TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
  // The still image importers are registered before any entry is set from a path, and the
  // registries are destroyed at the end so that nothing carries over into later tests.
  if (registry != nullptr) RegisterStillImageImporters(*registry, nullptr);
  TempDir dir;
  const Bytes png = EntryPng(300, 150);
  const std::string path = EntrySave(dir, "stripes.png", png);
  CDW_KoltFileEntryPattern entry;
  ASSERT_TRUE(entry.SetFromPath(path.c_str(), 0));
  EXPECT_EQ(entry.GetKind(), kKoltEntryPattern);
  EXPECT_TRUE(entry.GetThumbnailPath().Exists());
  CDW_Image* thumbnail = entry.GetThumbnailImage(false);
  ASSERT_NE(thumbnail, nullptr);
  // The 300 by 150 picture is reduced to a third with its proportions kept, giving 100 by 50. Only
  // the thumbnail shrinks; the entry's own image is still 300 wide.
  EXPECT_EQ(thumbnail->GetWidth(), 100);
  EXPECT_EQ(thumbnail->GetHeight(), 50);
  ASSERT_NE(entry.GetImage(false), nullptr);
  EXPECT_EQ(entry.GetImage(false)->GetWidth(), 300);

  CDW_KoltFileEntryPattern missing;
  EXPECT_FALSE(missing.SetFromPath(dir.File("none.png").c_str(), 0));
  EXPECT_EQ(missing.GetThumbnailImage(false), nullptr);
  // This file exists and has a picture's extension, so the refusal must come from its content,
  // unlike the missing file above.
  const std::string junk = dir.File("junk.png");
  ASSERT_TRUE(kolt::test::WriteFileBytes(junk, "no picture"));
  CDW_KoltFileEntryPattern unreadable;
  EXPECT_FALSE(unreadable.SetFromPath(junk.c_str(), 0));
  DestroyMediaImporterRegistries();
}

// Pattern fills take their pictures from digital patterns (with a reading context) and from the
// media importers' formats once the library's loader is registered.
TEST(PatternEntry, FillsTakeDigitalPatternPictures) {
  TempDir assets;
  // The assets folder and the picture loader are static settings shared by the whole process,
  // which is why the end of the test resets them.
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets.path() + "/").c_str()));
  RegisterPatternFillPictureLoader();
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 5;
  writer.patternKind = 3;
  writer.pattern = EntryPng(8, 6);
  TempDir dir;
  const std::string path = EntrySave(dir, "tile.koltpat", writer.Build());
  {
    // The fills live in an inner block so that they are gone before the loader, the assets folder
    // and the image registry are reset.
    TDW_PatternFill withoutKeys;
    EXPECT_FALSE(withoutKeys.SetSource(path.c_str(), nullptr));
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(path.c_str(), &kEntryKeys));
    EXPECT_EQ(fill.GetPictureWidth(), 8);
    EXPECT_EQ(fill.GetStoredKind(), TDW_PatternFill::kStoredPng);
    CDW_Image stored;
    // Reads the picture back from what the fill stored rather than from the pattern file, and the
    // height of 6 shows it is the same one.
    ASSERT_TRUE(fill.LoadStoredImage(stored));
    EXPECT_EQ(stored.GetHeight(), 6);
    // A damaged digital pattern is refused.
    Bytes bytes = writer.Build();
    // The pattern is the last tag, so the missing 10 bytes come off the end of its data while the
    // header and the tag table stay whole.
    bytes.resize(bytes.size() - 10);
    const std::string cut = EntrySave(dir, "cut.koltpat", bytes);
    TDW_PatternFill damaged;
    EXPECT_FALSE(damaged.SetSource(cut.c_str(), &kEntryKeys));
  }
  TDW_PatternFill::SetPictureLoader(nullptr);
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
  PatternImageRegistry().Clear();
}

}  // namespace

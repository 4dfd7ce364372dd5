// Glyph outlines kept with a cached face: reused at every size, never outliving the face they were
// read from (a removed or replaced font file, an evicted entry).
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TDW_FontFaceCache.h"

namespace {

// A removed font file is reported by the font watch's own thread: asked again (each time a glyph
// load) until the answer came, for at most 20 seconds.
template <typename Asked>
void UntilTheWatchHeard(Asked asked) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!asked() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

using kolt::test::TempDir;

// Everything a loaded glyph shows: each node's local and displayed points, bounds and metrics.
struct OutlineCacheShape {
  std::vector<double> values;
  bool operator==(const OutlineCacheShape&) const = default;
};

OutlineCacheShape OutlineCacheShapeOf(const CDW_KoltObjectGlyph& glyph) {
  OutlineCacheShape shape;
  const CDW_KoltPathList& list = *glyph.GetPathList();
  for (int k = 0; k < list.PathCount(); ++k) {
    const CDW_KoltPath& contour = *list.PathAt(k);
    shape.values.push_back(contour.NodeCount());
    for (int n = 0; n < contour.NodeCount(); ++n) {
      const auto* node = contour.nodes[n];
      shape.values.insert(shape.values.end(), {node->localX, node->localY, node->x, node->y});
    }
  }
  const TDW_ObjectRect bounds = glyph.GetBounds();
  shape.values.insert(shape.values.end(), {bounds.left, bounds.top, bounds.right, bounds.bottom,
                                           glyph.GetAdvanceWidth(), glyph.GetLeftBearing(), glyph.GetAscent()});
  return shape;
}

OutlineCacheShape OutlineCacheLoad(CDW_KoltFont& font, char32_t c, double size, bool* loaded = nullptr) {
  CDW_KoltObjectGlyph glyph;
  TDW_GlyphFormat format;
  format.character = c;
  format.font = &font;
  format.size = size;
  const bool ok = glyph.LoadGlyph(format);
  if (loaded != nullptr) *loaded = ok;
  return OutlineCacheShapeOf(glyph);
}

class GlyphOutlineCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dejavu_ = kolt::test::DejaVuSansFile();
    liberation_ = kolt::test::LiberationSerifFile();
    ASSERT_FALSE(dejavu_.empty()) << "DejaVu Sans is not installed";
    ASSERT_FALSE(liberation_.empty()) << "Liberation Serif is not installed";
    GetFontFaceCache().Clear();
  }
  void TearDown() override { GetFontFaceCache().Clear(); }

  std::string dejavu_, liberation_;
};

TEST_F(GlyphOutlineCacheTest, CachedOutlinesEqualFreshOnesAtEverySize) {
  const std::u32string characters = U"aQ&g8 \n\U0001F600";
  const double sizes[] = {0.25, 1.0, 3.5};
  // Fresh: each glyph read with an empty cache.
  std::vector<OutlineCacheShape> fresh;
  for (double size : sizes) {
    for (char32_t c : characters) {
      GetFontFaceCache().Clear();
      CDW_KoltFont font;
      ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
      fresh.push_back(OutlineCacheLoad(font, c, size));
    }
  }
  // Reused: one record, the sizes interleaved so that every size meets outlines another size read.
  GetFontFaceCache().Clear();
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  for (int round = 0; round < 2; ++round) {
    std::size_t i = 0;
    for (double size : sizes) {
      for (char32_t c : characters) {
        SCOPED_TRACE(testing::Message() << "size " << size << " U+" << std::hex << static_cast<unsigned>(c));
        EXPECT_TRUE(OutlineCacheLoad(font, c, size) == fresh[i]);
        ++i;
      }
    }
  }
  EXPECT_EQ(GetFontFaceCache().GetCount(), 1);
}

TEST_F(GlyphOutlineCacheTest, RemovedFileGivesNoOutlineAndReplacedFileItsNewOne) {
  TempDir dir;
  const std::string path = dir.File("Face.ttf");
  std::filesystem::copy_file(dejavu_, path);
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  const OutlineCacheShape before = OutlineCacheLoad(font, U'a', 1.0);
  ASSERT_FALSE(before.values.empty());

  // Removed while its face is cached: as for any missing font file, the glyph gets no outline
  // (once the watching thread heard of it).
  std::filesystem::remove(path);
  CDW_KoltObjectGlyph glyph;
  TDW_GlyphFormat format;
  format.character = U'a';
  format.font = &font;
  UntilTheWatchHeard([&] {
    glyph.LoadGlyph(format);
    return glyph.GetPathList()->PathCount() == 0;
  });
  EXPECT_EQ(glyph.GetPathList()->PathCount(), 0);
  EXPECT_EQ(glyph.GetAdvanceWidth(), 0);

  // Another font put at the path and opened again once the old face left the cache: its outlines,
  // not the ones kept for the old face.
  GetFontFaceCache().Clear();
  std::filesystem::copy_file(liberation_, path);
  CDW_KoltFont replaced;
  ASSERT_TRUE(replaced.SetFileFont(CDW_FilePath(path.c_str())));
  CDW_KoltFont original;
  ASSERT_TRUE(original.SetFileFont(CDW_FilePath(liberation_.c_str())));
  const OutlineCacheShape now = OutlineCacheLoad(replaced, U'a', 1.0);
  EXPECT_FALSE(now == before);
  EXPECT_TRUE(now == OutlineCacheLoad(original, U'a', 1.0));
}

TEST_F(GlyphOutlineCacheTest, EvictedFaceTakesItsOutlinesAlong) {
  TempDir dir;
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  const OutlineCacheShape first = OutlineCacheLoad(font, U'R', 0.5);
  // More faces than the cache keeps push DejaVu Sans out; the record's link goes with it.
  std::vector<std::unique_ptr<CDW_KoltFont>> others;
  for (int i = 0; i < GetFontFaceCache().GetCapacity(); ++i) {
    const std::string path = dir.File("Other" + std::to_string(i) + ".ttf");
    std::filesystem::copy_file(liberation_, path);
    others.push_back(std::make_unique<CDW_KoltFont>());
    ASSERT_TRUE(others.back()->SetFileFont(CDW_FilePath(path.c_str())));
    OutlineCacheLoad(*others.back(), U'R', 0.5);
  }
  EXPECT_EQ(font.GetFaceLink(), nullptr);
  EXPECT_TRUE(OutlineCacheLoad(font, U'R', 0.5) == first);
  EXPECT_NE(OutlineCacheLoad(*others.back(), U'R', 0.5).values, first.values);
}

// Changes to a font's folder and the file in it, and their undoing.
using FolderChange = void (*)(const std::string& folder, const std::string& file);
void AddNotes(const std::string& folder, const std::string&) {
  kolt::test::WriteFileBytes(folder + "/notes.txt", "x");
}
void RemoveNotes(const std::string& folder, const std::string&) {
  std::filesystem::remove(folder + "/notes.txt");
}
void RenameFile(const std::string&, const std::string& file) { std::filesystem::rename(file, file + ".old"); }
void RenameFileBack(const std::string&, const std::string& file) {
  std::filesystem::rename(file + ".old", file);
}
void RenameFolder(const std::string& folder, const std::string&) {
  std::filesystem::rename(folder, folder + "-moved");
}
void RenameFolderBack(const std::string& folder, const std::string&) {
  std::filesystem::rename(folder + "-moved", folder);
}
void LinkFolder(const std::string& folder, const std::string&) {
  std::filesystem::rename(folder, folder + "-real");
  std::filesystem::create_directory_symlink(folder + "-real", folder);
}
void UnlinkFolder(const std::string& folder, const std::string&) {
  std::filesystem::remove(folder);
  std::filesystem::rename(folder + "-real", folder);
}

TEST_F(GlyphOutlineCacheTest, FileChangesAreSeenBetweenGlyphsOfOneFont) {
  // A font file found once is not looked up again until its folders report a change: every
  // change that makes the file vanish must reach the glyphs loaded once it was reported, and a
  // file that comes back is found again by the next glyph.
  struct FolderCase {
    const char* what;
    FolderChange change;
    bool there;  // whether the file is at its path afterwards
    FolderChange undo;
  };
  const FolderCase cases[] = {
      {"unrelated file beside it", &AddNotes, true, &RemoveNotes},
      {"file renamed", &RenameFile, false, &RenameFileBack},
      {"folder renamed", &RenameFolder, false, &RenameFolderBack},
      {"folder replaced by a link to the same folder", &LinkFolder, true, &UnlinkFolder},
  };
  TempDir dir;
  const std::string folder = dir.File("Fonts");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/Face.ttf";
  std::filesystem::copy_file(dejavu_, path);
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  const OutlineCacheShape shape = OutlineCacheLoad(font, U'k', 0.5);
  ASSERT_FALSE(shape.values.empty());
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(OutlineCacheLoad(font, U'k', 0.5) == shape);
    c.change(folder, path);
    if (c.there) {
      EXPECT_TRUE(OutlineCacheLoad(font, U'k', 0.5) == shape);
    } else {
      // The report comes from the watching thread: loaded again until it arrived.
      OutlineCacheShape after;
      UntilTheWatchHeard([&] {
        after = OutlineCacheLoad(font, U'k', 0.5);
        return !(after == shape);
      });
      // As for a missing file: no outline and no advance.
      EXPECT_FALSE(after == shape);
      CDW_KoltObjectGlyph glyph;
      TDW_GlyphFormat format;
      format.character = U'k';
      format.font = &font;
      glyph.LoadGlyph(format);
      EXPECT_EQ(glyph.GetPathList()->PathCount(), 0);
      EXPECT_EQ(glyph.GetAdvanceWidth(), 0);
    }
    c.undo(folder, path);
    EXPECT_TRUE(OutlineCacheLoad(font, U'k', 0.5) == shape) << "back in place";
  }
}

TEST_F(GlyphOutlineCacheTest, RecordsLeaveAndJoinTheirFaceInAnyOrder) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  TDW_FontFaceEntry* entry = font.GetFaceLink();
  ASSERT_NE(entry, nullptr);
  const int base = entry->useCount;
  std::vector<std::unique_ptr<CDW_KoltFont>> copies;
  for (int i = 0; i < 8; ++i) {
    copies.push_back(std::make_unique<CDW_KoltFont>());
    copies.back()->Assign(font);
    ASSERT_EQ(copies.back()->GetFaceLink(), entry);
  }
  EXPECT_EQ(entry->useCount, base + 8);
  // Last, first and middle records go; a copy assigned again stays linked once.
  for (int i : {7, 0, 3}) copies[static_cast<std::size_t>(i)].reset();
  copies[5]->Assign(font);
  EXPECT_EQ(entry->useCount, base + 5);
  // Linked to another face, a record leaves the first one.
  copies[1]->SetFileFont(CDW_FilePath(liberation_.c_str()));
  EXPECT_NE(copies[1]->GetFaceLink(), entry);
  EXPECT_EQ(entry->useCount, base + 4);
  // An evicted face unlinks every record still on it; records then go without harm.
  GetFontFaceCache().Clear();
  EXPECT_EQ(font.GetFaceLink(), nullptr);
  for (const auto& copy : copies) {
    if (copy) {
      EXPECT_EQ(copy->GetFaceLink(), nullptr);
    }
  }
  copies.clear();
  EXPECT_TRUE(OutlineCacheLoad(font, U'R', 0.5) == OutlineCacheLoad(font, U'R', 0.5));
}

}  // namespace

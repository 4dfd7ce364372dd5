// Canvas files and the extra-canvas tag: the magic, the canvas contents tag, items written and read
// back, items read one at a time, and short, mutated and count-bombed bodies refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "online/CDW_KoltDigiCanvas.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const TDW_DigiKeyStore kCanvasKeys{};

// An extra-canvas tag of items with the given square counts, named "c1", "c2", ...
Bytes CanvasExtraBody(const std::vector<int>& squares, std::uint32_t value = 7, const char* name = "more") {
  // Builds the tag through its own writing side: each item gets a value, a name and a group of
  // squares as its design, then the whole tag is serialised. Tests read the bytes back or damage
  // them.
  CDW_KoltDigiFile_TagContentsExtraCanvas tag;
  tag.value = value;
  tag.name = CDW_String(name);
  int n = 0;
  for (int count : squares) {
    // n is raised only when the name is made, so value and name differ by one: the first item has
    // value 100 and name "c1", the third 102 and "c3".
    CDW_KoltDigiFile_TagContentsCanvas* item = tag.AddItem(100 + n);
    EXPECT_NE(item, nullptr);
    item->SetName(CDW_String(std::string("c").append(std::to_string(++n)).c_str()));
    CDW_KoltObjectGroup group;
    for (int i = 0; i < count; ++i) {
      auto* shape = new CDW_KoltObjectShape();
      // Squares 8 wide, set 10 apart so that they do not touch: for i = 2 the numbers are 20, 0,
      // 28, 8.
      const double rect[4] = {10.0 * i, 0, 10.0 * i + 8, 8};
      shape->GetPathList()->AddRect(rect);
      group.AddChild(shape);
    }
    EXPECT_TRUE(item->SetDesign(group));
  }
  Bytes out;
  EXPECT_TRUE(tag.Write(out));
  return out;
}

Bytes CanvasFile(const std::vector<Bytes>& extraTags) {
  CDW_KoltDigiCanvas kind;
  CDW_KoltDigiFileWriter writer;
  writer.header.title = "Canvas";
  // Two squares in the main design, which is the child count expected when a canvas file's design
  // is read back.
  writer.design = kolt::test::SquaresDesignBytes(2);
  writer.canvas = true;
  // The writer holds only the address, so kind has to live until Build has run.
  writer.kind = &kind;
  for (const Bytes& body : extraTags)
    writer.otherTags.push_back({CDW_KoltDigiFile_TagContentsExtraCanvas::kType, body});
  return writer.Build();
}

// The -1 for no object keeps a failed read apart from an empty group, which gives 0.
int Children(const CDW_KoltObject* object) { return object != nullptr ? object->GetChildCount() : -1; }

TEST(DigiCanvas, MagicAndContentsTag) {
  const Bytes file = CanvasFile({});
  // Guards the line below, which would build a string from iterators past the end of a shorter
  // file.
  ASSERT_GE(file.size(), 5u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "MKOLT");

  kolt::test::TempDir dir;
  const std::string path = dir.File("canvas.kolt");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, std::string(file.begin(), file.end())));
  CDW_KoltDigiCanvas canvas;
  ASSERT_TRUE(canvas.ReadFile(CDW_FilePath(path.c_str()), 3, &kCanvasKeys));
  ASSERT_NE(canvas.GetContents(), nullptr);
  // On a canvas both getters must lead to the same tag, so code that knows only the general one
  // still finds the design.
  EXPECT_EQ(canvas.GetContents(), canvas.GetCanvasContents());
  // ReadDesign is given the path and keys again and returns an object that the caller has to
  // delete.
  std::unique_ptr<CDW_KoltObject> design(canvas.GetContents()->ReadDesign(CDW_FilePath(path.c_str()), &kCanvasKeys));
  EXPECT_EQ(Children(design.get()), 2);

  // A design file is not a canvas file, nor the other way round.
  CDW_KoltDigiFileWriter plain;
  // With the canvas flag left unset, the same writer produces the plain design magic.
  plain.design = kolt::test::SquaresDesignBytes(1);
  const Bytes designFile = plain.Build();
  EXPECT_EQ(std::string(designFile.begin(), designFile.begin() + 5), "DKOLT");
  CDW_KoltDigiCanvas refused;
  EXPECT_FALSE(refused.ReadBytes(designFile.data(), designFile.size(), 3, &kCanvasKeys));
  // The error code is checked too, so a refusal for some other reason, such as a damaged body,
  // would not pass.
  EXPECT_EQ(refused.GetErrorCode(), kDigiErrorNotDigital);
  CDW_KoltDigiFile design2;
  EXPECT_FALSE(design2.ReadBytes(file.data(), file.size(), 3, &kCanvasKeys));
  EXPECT_EQ(design2.GetErrorCode(), kDigiErrorNotDigital);

  // The magic test stops at the first byte that differs.
  struct Case {
    std::string bytes;
    bool match;
    // Bytes taken from the cursor, counting the one that differs.
    std::size_t read;
  };
  // "MKOLX" differs at its fifth byte and uses up all 5, "DKOLT" differs at once and uses 1, and
  // "MKO" matches until it runs out after 3.
  const Case cases[] = {
      {"MKOLT", true, 5}, {"MKOLX", false, 5}, {"DKOLT", false, 1}, {"MKO", false, 3}, {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CDW_DigiByteCursor reader(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(canvas.CheckMagic(reader), c.match);
    EXPECT_EQ(c.bytes.size() - reader.Left(), c.read);
  }
}

TEST(DigiCanvas, SetContentsKeepsTheLastTagOnly) {
  CDW_KoltDigiCanvas canvas;
  auto first = std::make_unique<CDW_KoltDigiFile_TagContents>();
  // The lengths serve only to tell the two tags apart.
  first->design.length = 1;
  auto second = std::make_unique<CDW_KoltDigiFile_TagContents>();
  second->design.length = 2;
  // Taken before the move, which leaves the unique_ptr null.
  const CDW_KoltDigiFile_TagContents* kept = second.get();
  canvas.SetContents(std::move(first));
  canvas.SetContents(std::move(second));
  EXPECT_EQ(canvas.GetContents(), kept);
  EXPECT_EQ(canvas.GetCanvasContents(), kept);
  // The plain contents tag is left alone.
  const CDW_KoltDigiFile& base = canvas;
  // The qualified name calls the base class's version directly, past the canvas's own, and so
  // shows that the plain slot was not filled.
  EXPECT_EQ(base.CDW_KoltDigiFile::GetContents(), nullptr);
}

TEST(DigiCanvas, ExtraCanvasTagRoundTrip) {
  const Bytes body = CanvasExtraBody({1, 3, 2});
  CDW_KoltDigiFile_TagContentsExtraCanvas tag;
  EXPECT_EQ(tag.GetType(), 11u);
  CDW_DigiByteCursor reader(body.data(), body.size());
  ASSERT_TRUE(tag.Read(reader, TDW_DigiReadContext{}));
  // Nothing may be left over: the tag must use its body up exactly.
  EXPECT_EQ(reader.Left(), 0u);
  EXPECT_EQ(tag.value, 7u);
  EXPECT_STREQ(tag.name.c_str(), "more");
  ASSERT_EQ(tag.GetItems().size(), 3u);
  const int expected[] = {1, 3, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& item = tag.GetItems()[i];
    EXPECT_EQ(item->GetFlag(), 1);
    EXPECT_EQ(item->GetValue(), 100 + i);
    EXPECT_EQ(std::string(item->GetName().c_str()), std::string("c").append(std::to_string(i + 1)));
    EXPECT_EQ(Children(item->GetObject()), expected[i]);
  }
  // Written again, the same bytes.
  Bytes again;
  ASSERT_TRUE(tag.Write(again));
  // Comparing whole bodies also covers what the getters above do not show, such as the stored
  // sizes.
  EXPECT_EQ(again, body);

  // Inside a canvas file the tags are listed without opening their designs.
  const Bytes file = CanvasFile({body, CanvasExtraBody({})});
  CDW_KoltDigiCanvas canvas;
  ASSERT_TRUE(canvas.ReadBytes(file.data(), file.size(), 3, &kCanvasKeys));
  ASSERT_EQ(canvas.GetExtraCanvasTags().size(), 2u);
  EXPECT_EQ(canvas.GetExtraCanvasTags()[0]->GetItems().size(), 3u);
  // Here the object is null, while reading the tag directly above did load it. Code that takes
  // tags from a file cannot count on the designs being there.
  EXPECT_EQ(canvas.GetExtraCanvasTags()[0]->GetItems()[1]->GetObject(), nullptr);
  EXPECT_TRUE(canvas.GetExtraCanvasTags()[1]->GetItems().empty());
  // A plain design file ignores a tag it does not know.
  CDW_KoltDigiFileWriter plain;
  plain.design = kolt::test::SquaresDesignBytes(1);
  // Three bytes are too short for a real tag of this type, so the read can succeed only if the
  // body is not parsed.
  plain.otherTags.push_back({CDW_KoltDigiFile_TagContentsExtraCanvas::kType, Bytes{1, 2, 3}});
  const Bytes plainFile = plain.Build();
  CDW_KoltDigiFile design;
  EXPECT_TRUE(design.ReadBytes(plainFile.data(), plainFile.size(), 3, &kCanvasKeys));
}

TEST(DigiCanvas, ItemsOneAtATime) {
  const Bytes body = CanvasExtraBody({1, 3, 2});
  const Bytes empty = CanvasExtraBody({});
  struct Case {
    const char* name;
    const Bytes* body;
    // Counted from 0. The items before it are read into the tag on the way, so index 2 leaves 3
    // items there, and index 3 of a tag with 3 items reads them all before it fails.
    int index;
    int flags;
    int children;      // of the answer; -1 none
    const char* named;  // the answer's name when a placeholder
    std::size_t items;  // read into the tag
  };
  const Case cases[] = {
      {"first", &body, 0, 0, 1, nullptr, 1},
      {"last", &body, 2, 0, 2, nullptr, 3},
      {"placeholder", &body, 1, 1, 0, "c2", 2},
      {"beyond the count", &body, 3, 0, -1, nullptr, 3},
      {"negative", &body, -1, 0, -1, nullptr, 0},
      {"empty tag", &empty, 0, 0, -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tag and cursor are new for each case, because ReadItem moves the cursor and adds to the tag.
    CDW_KoltDigiFile_TagContentsExtraCanvas tag;
    CDW_DigiByteCursor reader(c.body->data(), c.body->size());
    TDW_DigiReadContext context;
    std::unique_ptr<CDW_KoltObject> object(tag.ReadItem(c.index, reader, context, c.flags));
    EXPECT_EQ(Children(object.get()), c.children);
    if (c.named != nullptr) {
      ASSERT_NE(object, nullptr);
      EXPECT_STREQ(object->GetName().c_str(), c.named);
    }
    EXPECT_EQ(tag.GetItems().size(), c.items);
  }
  CDW_KoltDigiFile_TagContentsExtraCanvas tag;
  // A value of 0 is refused and leaves no item behind, whereas the values from 100 up used in the
  // builder are accepted.
  EXPECT_EQ(tag.AddItem(0), nullptr);
  EXPECT_TRUE(tag.GetItems().empty());
}

// An item whose body is longer than what it reads is skipped to its end; one cut short, or a
// table promising more than the bytes hold, fails without reading past the bytes.
TEST(DigiCanvas, SizesAndCountsAreChecked) {
  const Bytes good = CanvasExtraBody({1, 2});
  // value 4, name 1 + 4, count 2, sizes 8: the first size sits at 11.
  const std::size_t sizes = 4 + 1 + 4 + 2;
  // Lowest byte first. The top byte is widened before the shift, as a value of 128 or more moved
  // up 24 bits does not fit a signed int.
  auto u32 = [](const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
  };
  auto put = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  {
    // Padding after the first item's body.
    Bytes padded = good;
    const std::uint32_t first = u32(good, sizes);
    put(padded, sizes, first + 5);
    // The five bytes go in right behind the first body, at 19 + first, matching the size raised by
    // 5. The second item then reads properly only if the reader moves on by the stored size and
    // not by what it parsed.
    padded.insert(padded.begin() + static_cast<long>(sizes + 8 + first), 5, 0xEE);
    CDW_KoltDigiFile_TagContentsExtraCanvas tag;
    CDW_DigiByteCursor reader(padded.data(), padded.size());
    ASSERT_TRUE(tag.Read(reader, TDW_DigiReadContext{}));
    ASSERT_EQ(tag.GetItems().size(), 2u);
    EXPECT_EQ(Children(tag.GetItems()[1]->GetObject()), 2);
  }
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    // Items still in the tag after the failed read. Only damage inside the second item leaves 1,
    // since the first was already read whole.
    std::size_t itemsKept;
  };
  const std::uint32_t first = u32(good, sizes);
  const std::size_t second = sizes + 8 + first;  // the second item's body
  // The count bomb sets the two count bytes at 9 to 65535, whose sizes alone would need 262140
  // bytes. The last case keeps 6 bytes: the value, a name length of 200 and a single letter.
  const Case cases[] = {
      {"count bomb", [&](Bytes& b) { b[sizes - 2] = 0xFF; b[sizes - 1] = 0xFF; }, 0},
      {"size beyond the bytes", [&](Bytes& b) { put(b, sizes + 4, 0x7FFFFFFF); }, 0},
      {"first item cut short", [&](Bytes& b) { put(b, sizes, 6); }, 0},
      {"second item's design longer than its body", [&](Bytes& b) { put(b, second + 7, 0x7FFFFFF0); }, 1},
      {"name longer than the tag", [&](Bytes& b) { b.resize(6); b[4] = 200; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so the offsets worked out from the good bytes hold for all
    // of them.
    Bytes bytes = good;
    c.damage(bytes);
    CDW_KoltDigiFile_TagContentsExtraCanvas tag;
    CDW_DigiByteCursor reader(bytes.data(), bytes.size());
    EXPECT_FALSE(tag.Read(reader, TDW_DigiReadContext{}));
    EXPECT_EQ(tag.GetItems().size(), c.itemsKept);
  }
  // Every truncation and random damage of a whole canvas file is an error or a clean read.
  const Bytes file = CanvasFile({good});
  // Tries each proper prefix, from no bytes to one short of the whole. The result is ignored: the
  // loop checks only that the reader comes back.
  for (std::size_t length = 0; length < file.size(); ++length) {
    CDW_KoltDigiCanvas canvas;
    canvas.ReadBytes(file.data(), length, 3, &kCanvasKeys);
  }
  std::mt19937 random(1281);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = file;
    // Positions may repeat and a byte may be given the value it already had, so a damaged file can
    // still read well; hence the continue below.
    for (int i = 0; i < 3; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    CDW_KoltDigiCanvas canvas;
    if (!canvas.ReadBytes(bytes.data(), bytes.size(), 3, &kCanvasKeys)) continue;
    for (const auto& tag : canvas.GetExtraCanvasTags()) {
      std::vector<std::uint8_t> again;
      // Whatever the reader accepted must also be writable, even with damaged values in it.
      EXPECT_TRUE(tag->Write(again));
    }
  }
}

TEST(DigiCanvas, LongNamesAreCutAtACharacter) {
  CDW_KoltDigiFile_TagContentsExtraCanvas tag;
  // 254 + 4 makes 258 bytes. A cut at 255 would keep the first byte of a two-byte character, so
  // the name has to go back to 254.
  std::string name(254, 'a');
  name += "\xC3\xA9\xC3\xA9";  // two-byte characters across the 255-byte limit
  tag.name = CDW_String(name.c_str());
  Bytes out;
  ASSERT_TRUE(tag.Write(out));
  CDW_KoltDigiFile_TagContentsExtraCanvas back;
  CDW_DigiByteCursor reader(out.data(), out.size());
  ASSERT_TRUE(back.Read(reader, TDW_DigiReadContext{}));
  EXPECT_EQ(std::string(back.name.c_str()), std::string(254, 'a'));
}

}  // namespace

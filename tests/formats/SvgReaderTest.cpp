/*
 * Feeds SVG text and files to the parser and checks the engine callbacks it makes, each written
 * down as a line of text. The walk helpers build a fresh recorder and parser, install the recorder
 * in the parser's engine, parse, and hand the recorder back for comparison. Callbacks find the
 * recorder through the engine's context pointer, so installing comes before parsing and the
 * recorder stays in place until the parse is done. The cases cover references, namespaces, the
 * order of the walk, gzip files, and input that would grow without bounds if it were simply
 * expanded.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "formats/svg/CDW_SvgParser.h"
#include "tests/support/TempDir.h"

namespace {

using dwsvgparser::CDW_SvgParser;
using dwsvgparser::kMaxElements;
using dwsvgparser::kMaxSvgBytes;
using dwsvgparser::Success;
using dwsvgparser::TDW_SvgDocument;
using dwsvgparser::TDW_SvgElement;
using dwsvgparser::TDW_SvgLength;
using dwsvgparser::TDW_SvgPaint;
using dwsvgparser::TDW_SvgRenderEngine;
using dwsvgparser::TDW_SvgStyle;
using kolt::test::TempDir;

// Records every callback of a walk as one line of text.
struct SvgWalkRecorder {
  // Kept in call order and without line ends, which Joined adds.
  std::vector<std::string> lines;

  // The callbacks capture nothing, so the recorder has to come back out of the context pointer.
  // The cast is valid only because Install stores a SvgWalkRecorder there.
  static SvgWalkRecorder& Of(void* c) { return *static_cast<SvgWalkRecorder*>(c); }
  void Add(const std::string& line) { lines.push_back(line); }

  // Default stream formatting gives at most six significant digits and no trailing zeros, so 10.0
  // becomes "10" and 0.5 stays "0.5". The expected lines rely on this.
  static std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }
  // The unit is dropped: a length of 2 and one of 2mm both give "2".
  static std::string Len(const TDW_SvgLength* l) { return Num(l->value); }

  // Starts from a value-initialised engine, so a callback that is not assigned below keeps its
  // default. The engine holds the address of this recorder, which must not be moved or destroyed
  // while the engine is in use.
  void Install(TDW_SvgRenderEngine& e) {
    e = TDW_SvgRenderEngine();
    e.context = this;
    // The number and the style are left out of the line, and a null id is written as "-", since
    // building a string from a null pointer is undefined.
    e.beginGroup = [](void* c, double, const char* id, const TDW_SvgStyle*) {
      Of(c).Add(std::string("beginGroup ") + (id ? id : "-"));
      return Success;
    };
    e.endGroup = [](void* c, double) {
      Of(c).Add("endGroup");
      return Success;
    };
    e.beginElement = [](void* c, const char* id, const TDW_SvgStyle*) {
      Of(c).Add(std::string("beginElement ") + (id ? id : "-"));
      return Success;
    };
    e.endElement = [](void* c) {
      Of(c).Add("endElement");
      return Success;
    };
    e.moveTo = [](void* c, double x, double y) {
      Of(c).Add("moveTo " + Num(x) + " " + Num(y));
      return Success;
    };
    e.lineTo = [](void* c, double x, double y) {
      Of(c).Add("lineTo " + Num(x) + " " + Num(y));
      return Success;
    };
    e.closePath = [](void* c) {
      Of(c).Add("closePath");
      return Success;
    };
    // Writes the enumerator's number, so the expected "fill 1" for a colour and "fill 2" for a
    // gradient change if the paint types are reordered.
    e.setFillPaint = [](void* c, const TDW_SvgPaint* p) {
      Of(c).Add("fill " + std::to_string(static_cast<int>(p->type)));
      return Success;
    };
    // The six values are written in the order received: identity reads "1 0 0 1 0 0" and a shift
    // by 10, 20 reads "1 0 0 1 10 20". The odd names cc and ee avoid c, already the context, and
    // e, the engine.
    e.transform = [](void* c, double a, double b, double cc, double d, double ee, double f) {
      Of(c).Add("transform " + Num(a) + " " + Num(b) + " " + Num(cc) + " " + Num(d) + " " + Num(ee) + " " + Num(f));
      return Success;
    };
    e.renderRect = [](void* c, const TDW_SvgLength* x, const TDW_SvgLength* y, const TDW_SvgLength* w,
                      const TDW_SvgLength* h, const TDW_SvgLength* rx, const TDW_SvgLength* ry) {
      Of(c).Add("rect " + Len(x) + " " + Len(y) + " " + Len(w) + " " + Len(h) + " " + Len(rx) + " " + Len(ry));
      return Success;
    };
    e.renderEllipse = [](void* c, const TDW_SvgLength* cx, const TDW_SvgLength* cy, const TDW_SvgLength* rx,
                         const TDW_SvgLength* ry) {
      Of(c).Add("ellipse " + Len(cx) + " " + Len(cy) + " " + Len(rx) + " " + Len(ry));
      return Success;
    };
    e.renderText = [](void* c, const TDW_SvgLength*, const TDW_SvgLength*, const char* text) {
      Of(c).Add(std::string("text ") + text);
      return Success;
    };
    // The id here is that of the clipped element, while beginClipPathContent gets the id of the
    // clip path. The "clipped path" case expects "beginClip p" followed by "beginClipContent c".
    e.beginClip = [](void* c, const char* id) {
      Of(c).Add(std::string("beginClip ") + (id ? id : "-"));
      return Success;
    };
    e.endClip = [](void* c) {
      Of(c).Add("endClip");
      return Success;
    };
    e.beginClipPathContent = [](void* c, const char* id) {
      Of(c).Add(std::string("beginClipContent ") + (id ? id : "-"));
      return Success;
    };
    e.endClipPathContent = [](void* c) {
      Of(c).Add("endClipContent");
      return Success;
    };
  }

  // The last line gets a line end too, so an expected walk has to finish with one.
  std::string Joined() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
  // Compares whole lines and ignores position, so it tells that a callback came but not when.
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  // Searching backwards from position 0 can match only at the start of the line, which makes this
  // a prefix test. Counting "beginClip" would therefore also count "beginClipContent" lines.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// Declares both the default SVG namespace and the xlink prefix on the root, so a body can use
// xlink:href without declaring it. The body is inserted as is, malformed markup included.
std::string SvgReaderText(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + body +
         "</svg>";
}

// The parser is declared after the recorder and so is destroyed before it, which keeps the
// engine's context pointer from outliving its target. The parse result is stored only if the
// caller asks for it.
SvgWalkRecorder WalkSvgText(const std::string& text, int* result = nullptr) {
  SvgWalkRecorder recorder;
  CDW_SvgParser parser;
  recorder.Install(parser.engine);
  const int parsed = parser.ParseMemory(text.data(), text.size());
  if (result != nullptr) *result = parsed;
  return recorder;
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function, and
// the calling test goes on.
void SvgReaderWriteGzip(const std::string& path, const std::string& bytes, int level = 6) {
  // zlib reads the compression level from the mode string, so level 1 gives "wb1".
  gzFile out = gzopen(path.c_str(), ("wb" + std::to_string(level)).c_str());
  ASSERT_NE(out, nullptr);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // gzwrite takes an unsigned length and returns an int, so the bytes go out in pieces of at
    // most 1 MiB that fit both. A 64 MiB string takes 64 writes.
    const unsigned n = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
    ASSERT_EQ(gzwrite(out, bytes.data() + at, n), static_cast<int>(n));
    at += n;
  }
  gzclose(out);
}

// Opens plain and gzip files the same way and passes no hint, so the parser has to tell them apart
// from their content.
SvgWalkRecorder WalkSvgFile(const std::string& path, int* result = nullptr) {
  SvgWalkRecorder recorder;
  CDW_SvgParser parser;
  recorder.Install(parser.engine);
  const int parsed = parser.ParseFile(std::fopen(path.c_str(), "r"));
  if (result != nullptr) *result = parsed;
  return recorder;
}

// ---- References -----------------------------------------------------------------------------------

TEST(SvgReaderReferences, LaterElementsAreFound) {
  // Targets inside defs or a symbol are not drawn where they stand, so their line can come only
  // from the use that names them. The x="1" on the first use does not show in the rect line,
  // because a use offset is reported as a transform.
  struct Case {
    const char* name;
    std::string body;
    std::string expected;  // a line of the walk
  } cases[] = {
      {"use before its target", "<use xlink:href=\"#r\" x=\"1\"/><defs><rect id=\"r\" width=\"7\" height=\"8\"/></defs>",
       "rect 0 0 7 8 0 0"},
      {"paint naming a later gradient",
       "<rect fill=\"url(#g)\" width=\"1\" height=\"1\"/><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient>",
       "fill 2"},
      {"clip-path naming a later clip path",
       "<rect clip-path=\"url(#c)\" width=\"1\" height=\"1\"/><clipPath id=\"c\"><rect width=\"3\" height=\"3\"/></clipPath>",
       "rect 0 0 3 3 0 0"},
      {"plain href (SVG 2)", "<defs><rect id=\"r\" width=\"5\" height=\"6\"/></defs><use href=\"#r\"/>", "rect 0 0 5 6 0 0"},
      {"use of a symbol without a view box",
       "<symbol id=\"s\"><rect width=\"2\" height=\"3\"/></symbol><use xlink:href=\"#s\"/>", "rect 0 0 2 3 0 0"},
      {"use of a symbol with a view box",
       "<symbol id=\"s\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"1\"/></symbol><use xlink:href=\"#s\"/>",
       "rect 0 0 4 1 0 0"},
      {"first of two equal ids",
       "<defs><rect id=\"d\" width=\"1\" height=\"1\"/><rect id=\"d\" width=\"2\" height=\"2\"/></defs><use xlink:href=\"#d\"/>",
       "rect 0 0 1 1 0 0"},
  };
  // Each body gets its own parser, so ids such as "r" and "s" can recur from case to case without
  // clashing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SvgWalkRecorder r = WalkSvgText(SvgReaderText(c.body));
    EXPECT_TRUE(r.Has(c.expected)) << r.Joined();
  }
}

TEST(SvgReaderReferences, GradientReferenceToALaterGradientTakesItsStops) {
  const std::string text = SvgReaderText(
      "<linearGradient id=\"a\" xlink:href=\"#b\" x1=\"3\"/>"
      "<linearGradient id=\"b\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/>"
      "</linearGradient>");
  // No recorder is installed, since this test looks at the parsed document instead of the walk.
  // The parser stays in scope for as long as pointers obtained through its document are used.
  CDW_SvgParser parser;
  ASSERT_EQ(parser.ParseMemory(text.data(), text.size()), 1);
  const TDW_SvgDocument* document = parser.GetDocument();
  ASSERT_NE(document, nullptr);
  const TDW_SvgElement* a = document->FindId("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->gradient, nullptr);
  // Gradient a has no stops of its own, so both must come from b, which is declared after it. Its
  // own x1 has to survive the reference.
  EXPECT_EQ(a->gradient->stops.size(), 2u);
  EXPECT_EQ(a->gradient->x1.value, 3);
}

// A root without any namespace is accepted, but one in a foreign namespace is not, and its
// unprefixed children share that namespace. The prefix itself carries no weight: svg:rect draws
// because of the namespace bound to it.
TEST(SvgReaderNames, MatchByNamespaceNotPrefix) {
  struct Case {
    const char* name;
    std::string text;
    bool draws;
  } cases[] = {
      {"prefixed svg namespace",
       "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:rect width=\"4\" height=\"4\"/></svg:svg>", true},
      {"default namespace", SvgReaderText("<rect width=\"4\" height=\"4\"/>"), true},
      {"no namespace", "<svg><rect width=\"4\" height=\"4\"/></svg>", true},
      {"another namespace's rect",
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><o:rect xmlns:o=\"urn:other\" width=\"4\" height=\"4\"/></svg>",
       false},
      {"another namespace's root", "<svg xmlns=\"urn:other\"><rect width=\"4\" height=\"4\"/></svg>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SvgWalkRecorder r = WalkSvgText(c.text);
    // The line is compared with the flag in both directions, so a foreign rect that gets drawn
    // fails just as a missing SVG rect does.
    EXPECT_EQ(r.Has("rect 0 0 4 4 0 0"), c.draws) << r.Joined();
  }
}

// ---- The walk -------------------------------------------------------------------------------------

TEST(SvgReaderWalk, ReportsAsTheClientExpects) {
  // The remaining walk is compared as a whole, so an extra or misplaced callback fails too. A
  // shape gives its begin, its transform, the paint it sets itself, its geometry and its end. A
  // rect without a fill attribute has no fill line, while fill="red" adds "fill 1" ahead of the
  // path's moveTo.
  struct Case {
    const char* name;
    std::string body;
    std::string walk;  // everything after the root's begin group, transform, style
  } cases[] = {
      {"display none reports nothing", "<g display=\"none\"><rect width=\"1\" height=\"1\"/></g>", ""},
      {"defs report nothing", "<defs transform=\"scale(2)\"><rect width=\"1\" height=\"1\"/></defs>", ""},
      {"hidden shape: brackets only", "<rect visibility=\"hidden\" width=\"1\" height=\"1\"/>",
       "beginElement -\ntransform 1 0 0 1 0 0\nendElement\n"},
      {"empty circle: brackets only", "<circle r=\"0\"/>", "beginElement -\ntransform 1 0 0 1 0 0\nendElement\n"},
      {"use offset is a transform", "<defs><path id=\"p\" d=\"M0 0\"/></defs><use xlink:href=\"#p\" x=\"10\" y=\"20\"/>",
       "beginGroup -\ntransform 1 0 0 1 10 20\nbeginElement p\ntransform 1 0 0 1 0 0\nmoveTo 0 0\nendElement\n"
       "endGroup\n"},
      // The clip outline is complete before the clipped element begins; its own transform and
      // style follow its begin call.
      {"clipped path",
       "<clipPath id=\"c\"><rect width=\"1\" height=\"2\"/><rect width=\"3\" height=\"4\"/></clipPath>"
       "<path id=\"p\" clip-path=\"url(#c)\" fill=\"red\" d=\"M0 0 L1 1\"/>",
       "beginClip p\nbeginClipContent c\n"
       "beginElement -\ntransform 1 0 0 1 0 0\nrect 0 0 1 2 0 0\nendElement\n"
       "beginElement -\ntransform 1 0 0 1 0 0\nrect 0 0 3 4 0 0\nendElement\n"
       "endClipContent\nbeginElement p\ntransform 1 0 0 1 0 0\nfill 1\nmoveTo 0 0\nlineTo 1 1\nendElement\n"
       "endClip\n"},
      {"a rect inside an a element", "<a><rect width=\"1\" height=\"1\"/></a>",
       "beginElement -\ntransform 1 0 0 1 0 0\nrect 0 0 1 1 0 0\nendElement\n"},
      {"rx alone gives ry", "<rect width=\"10\" height=\"10\" rx=\"5\"/>",
       "beginElement -\ntransform 1 0 0 1 0 0\nrect 0 0 10 10 5 5\nendElement\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SvgWalkRecorder r = WalkSvgText(SvgReaderText(c.body));
    // Drop the root's begin group, transform and fill, and its end group.
    ASSERT_GE(r.lines.size(), 4u) << r.Joined();
    // Exactly four lines leave nothing between the root's three opening lines and its end, so the
    // walk stays empty, as the display none and defs cases expect. The size check above makes sure
    // those root lines are there to skip.
    std::string walk;
    for (std::size_t i = 3; i + 1 < r.lines.size(); ++i) walk += r.lines[i] + "\n";
    EXPECT_EQ(walk, c.walk) << r.Joined();
  }
}

TEST(SvgReaderWalk, TextIsCollectedWithWhiteSpaceRunsReduced) {
  // The run " \t " and the run "\n " each shrink to one space, and the tspan joins on without one.
  // The result is a single text callback with "a b cd" instead of one for each piece.
  const SvgWalkRecorder r = WalkSvgText(SvgReaderText("<text>a \t b\n c<tspan>d</tspan></text>"));
  EXPECT_TRUE(r.Has("text a b cd")) << r.Joined();
}

// ---- Files ----------------------------------------------------------------------------------------

TEST(SvgReaderFiles, GzipAndPlainFilesGiveEqualWalks) {
  TempDir dir;
  // The 20000 spaces put the last rect far behind the rest, so a reader that stops after an early
  // part of the input misses it. The use also names a circle that comes later.
  const std::string text = SvgReaderText(
      "<g transform=\"translate(3 4)\"><rect width=\"10\" height=\"20\"/>"
      "<path d=\"M 0 0 L 5 5 Z\"/></g><use xlink:href=\"#x\"/><circle id=\"x\" r=\"3\"/>" +
      std::string(20000, ' ') + "<rect x=\"9\" width=\"1\" height=\"1\"/>");
  kolt::test::WriteFileBytes(dir.File("plain.svg"), text);
  SvgReaderWriteGzip(dir.File("packed.svgz"), text);
  int plainResult = 0, packedResult = 0;
  const SvgWalkRecorder plain = WalkSvgFile(dir.File("plain.svg"), &plainResult);
  const SvgWalkRecorder packed = WalkSvgFile(dir.File("packed.svgz"), &packedResult);
  EXPECT_EQ(plainResult, 1);
  EXPECT_EQ(packedResult, 1);
  EXPECT_EQ(plain.lines, packed.lines);
  // Equal walks alone would also pass if both were cut short at the same place. This line proves
  // that reading went past the spaces.
  EXPECT_TRUE(plain.Has("rect 9 0 1 1 0 0"));
}

// ---- Hostile input --------------------------------------------------------------------------------

TEST(SvgReaderHostile, BoundedAndQuick) {
  // Each level uses the one below it ten times, so twelve levels ask for 10^12 copies of one rect
  // from a document holding only 121 use elements.
  std::string useBomb = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
  for (int level = 1; level <= 12; ++level) {
    useBomb += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) useBomb += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
    useBomb += "</g>";
  }
  useBomb += "</defs><use xlink:href=\"#l12\"/>";
  // The groups are never closed, so this is both very deep and malformed once the closing svg tag
  // arrives.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<g>";
  deep += "<rect width=\"1\" height=\"1\"/>";
  // Entity a is ten letters, and each entity from b to j names the one before it ten times.
  // Expanding j in full would give 10 * 10^9 = 10^10 characters.
  std::string laughs = "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY ";
    laughs += static_cast<char>('a' + i);
    laughs += " \"";
    for (int j = 0; j < 10; ++j) {
      laughs += '&';
      laughs += static_cast<char>('a' + i - 1);
      laughs += ';';
    }
    laughs += "\">";
  }
  // The DOCTYPE has to precede the root element, so this text brings its own root instead of going
  // through SvgReaderText.
  laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&j;</text></svg>";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"use bomb", SvgReaderText(useBomb)},
      {"use of itself", SvgReaderText("<g id=\"g\"><use xlink:href=\"#g\"/><rect width=\"1\" height=\"1\"/></g>")},
      {"uses of each other", SvgReaderText("<g id=\"a\"><use xlink:href=\"#b\"/></g><g id=\"b\"><use xlink:href=\"#a\"/></g>")},
      {"clip path clipping its own content",
       SvgReaderText("<clipPath id=\"c\"><rect clip-path=\"url(#c)\" width=\"1\" height=\"1\"/>"
           "<rect clip-path=\"url(#c)\" width=\"1\" height=\"1\"/></clipPath><rect clip-path=\"url(#c)\" width=\"1\" height=\"1\"/>")},
      {"gradients naming each other",
       SvgReaderText("<linearGradient id=\"a\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
           "<rect fill=\"url(#a)\" width=\"1\" height=\"1\"/>")},
      {"deep nesting", SvgReaderText(deep)},
      {"entity expansion", laughs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    int parsed = -1;
    const SvgWalkRecorder r = WalkSvgText(c.text, &parsed);
    // Allows at most eight callbacks for each element the parser admits, so the limit does not
    // depend on how much the document asks for.
    EXPECT_LE(r.lines.size(), static_cast<std::size_t>(8 * kMaxElements));
    // The bound is generous on purpose: it catches expansion that never seems to end, not small
    // changes in speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // Begin and end calls must pair up even when a limit or a parse error cuts the walk short,
    // because a client may keep a stack of open groups and elements.
    EXPECT_EQ(r.Count("beginGroup"), r.Count("endGroup"));
    EXPECT_EQ(r.Count("beginElement"), r.Count("endElement"));
  }
}

TEST(SvgReaderHostile, NoExternalEntityIsLoaded) {
  TempDir dir;
  kolt::test::WriteFileBytes(dir.File("secret.txt"), "SECRET");
  // The entity names a real file holding a known marker, so loading it would put the marker
  // between the brackets of the text line. Rejecting the document and leaving the entity empty
  // both satisfy the check.
  const std::string text = "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file://" + dir.File("secret.txt") +
                           "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>[&x;]</text></svg>";
  const SvgWalkRecorder r = WalkSvgText(text);
  EXPECT_EQ(r.Joined().find("SECRET"), std::string::npos) << r.Joined();
}

TEST(SvgReaderHostile, GzipBombsStop) {
  TempDir dir;
  // Zeros are no XML: reading stops at the first chunk.
  SvgReaderWriteGzip(dir.File("zeros.svgz"), std::string(std::size_t{64} << 20, '\0'), 1);
  // A comment that never ends runs into the size bound.
  SvgReaderWriteGzip(dir.File("comment.svgz"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/><!--" +
                std::string(kMaxSvgBytes + (std::size_t{1} << 20), 'a'),
            1);
  // The files were written at compression level 1, which keeps packing this many bytes quick.
  for (const char* name : {"zeros.svgz", "comment.svgz"}) {
    SCOPED_TRACE(name);
    int parsed = -1;
    const SvgWalkRecorder r = WalkSvgFile(dir.File(name), &parsed);
    // The rect in comment.svgz stands before the endless comment. Its absence shows that nothing
    // is drawn from a document whose reading fails later on.
    EXPECT_FALSE(r.Has("rect 0 0 1 1 0 0")) << r.Joined();
    // Wrapping the name in a string compares characters, where two bare pointers would compare
    // addresses. The result value is pinned only for the oversized comment.
    if (std::string(name) == "comment.svgz") {
      EXPECT_EQ(parsed, 0);
    }
  }
}

}  // namespace

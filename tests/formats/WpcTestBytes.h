// Hand-built WPC files for the reader and importer tests: a little-endian byte writer and the
// record layouts of the format.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kolt::test {

// Every writer appends at the end and returns the object, so a chain of calls reads in file order.
// Nothing checks that counts match what follows, which lets tests write inconsistent files on
// purpose.
struct WpcBytes {
  std::string b;

  WpcBytes& U8(unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // Low byte first; bits above the sixteenth are dropped by the mask in U8. 0x1234 becomes 34 12.
  WpcBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  WpcBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  WpcBytes& F64(double d) {
    std::uint64_t v;
    // Copies the bit pattern unchanged, then writes the low half first. 1.0 ends in the bytes F0
    // 3F.
    std::memcpy(&v, &d, 8);
    U32(static_cast<std::uint32_t>(v));
    return U32(static_cast<std::uint32_t>(v >> 32));
  }
  WpcBytes& Words(int n) {
    for (int i = 0; i < n; ++i) U32(0);
    return *this;
  }
  // The length byte keeps only 8 bits while the whole text is appended, so the text must not
  // exceed 255 bytes.
  WpcBytes& Str8(const std::string& s) {
    U8(static_cast<unsigned>(s.size()));
    b += s;
    return *this;
  }
  WpcBytes& Str16(const std::string& s) {
    U16(static_cast<unsigned>(s.size()));
    b += s;
    return *this;
  }
  WpcBytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }

  // ---- records ----
  WpcBytes& NewClass(const std::string& name, int schema) { return U16(0xFFFF).U16(schema).Str16(name); }
  // The top bit marks a reference: class 1 gives 0x8001. The number must stay below 0x7FFF, which
  // would produce 0xFFFF, the tag of a new class.
  WpcBytes& Ref(int classNumber) { return U16(0x8000u | static_cast<unsigned>(classNumber)); }
  WpcBytes& Header(int schema, double l, double t, double r, double bt) {
    // Schema 100 has one lead word fewer than the others.
    Words(schema == 100 ? 5 : 6).U8(0);
    return F64(l).F64(t).F64(r).F64(bt).U8(0);
  }
  // The general body; circles and ellipses pass their own lead and tail.
  WpcBytes& Body(bool extraFirst, int tail, std::uint32_t fillKind, std::uint32_t fillColor,
                 const std::string& styleBlock = {}) {
    if (extraFirst) U32(0);
    U32(0).U32(1).U32(2).U32(0).U32(3).U32(fillKind).U32(fillColor).U32(0);
    // This word tells whether a style block follows, so an empty string means no block at all.
    U32(styleBlock.empty() ? 0 : 1);
    b += styleBlock;
    return Words(tail);
  }
  WpcBytes& PathBody(int schema, std::uint32_t fillKind = 5, std::uint32_t fillColor = 0,
                     const std::string& styleBlock = {}) {
    // Schemas 107 and 108 add a word in front, and 100 has a much shorter tail.
    return Body(schema == 107 || schema == 108, schema == 100 ? 2 : 23, fillKind, fillColor, styleBlock);
  }
  // segments: kind and its numbers (two or six).
  WpcBytes& PathRecord(int schema, const std::vector<std::pair<int, std::vector<double>>>& segments,
                       std::uint32_t fillKind = 5, std::uint32_t fillColor = 0, const std::string& style = {},
                       int pointCountOverride = -1) {
    // The box is fixed at 1 x 1 and does not follow the segments.
    Header(schema, 0, 0, 1, 1);
    PathBody(schema, fillKind, fillColor, style);
    U32(static_cast<std::uint32_t>(segments.size()));
    int points = 0;
    for (const auto& s : segments) {
      U32(static_cast<std::uint32_t>(s.first));
      // Moves and lines use one point, all other kinds three, written as six doubles.
      points += s.first <= 1 ? 1 : 3;
    }
    // Only a negative override means the computed count, so 0 can be forced. The coordinates are
    // written in full either way.
    U32(static_cast<std::uint32_t>(pointCountOverride >= 0 ? pointCountOverride : points));
    for (const auto& s : segments) {
      for (double v : s.second) F64(v);
    }
    return *this;
  }
  WpcBytes& CircleRecord(int schema, double l, double t, double r, double bt) {
    Header(schema, l, t, r, bt);
    // Unlike a path, a circle has the extra lead word at 104 too.
    Body(schema != 100, schema == 100 ? 1 : 20, 5, 0);
    return U32(0).F64(0).F64(0).F64(0).F64(0);
  }
  WpcBytes& EllipseRecord(int schema, double l, double t, double r, double bt) {
    Header(schema, l, t, r, bt);
    // At 104 an ellipse has no extra word and a tail of 20; at 107 and 108 it has both the word
    // and a tail of 21.
    Body(schema == 107 || schema == 108, schema == 100 ? 1 : (schema == 104 ? 20 : 21), 5, 0);
    return U32(0).F64(0).F64(0).F64(0).F64(0);
  }
  WpcBytes& DrillRecord(int schema, double l, double t, double r, double bt) {
    Header(schema, l, t, r, bt);
    if (schema != 100) Words(5);
    return *this;
  }
  // A picture's fields before its children (the child count included).
  WpcBytes& PictureStart(int schema, std::int32_t count) {
    if (schema == 100) {
      Words(2);
    } else {
      Words(3).Str8("a").Words(2).U8(0).Words(3).Str8("b").Words(2);
    }
    // The caller appends exactly this many child records and then PictureEnd.
    return U32(static_cast<std::uint32_t>(count));
  }
  WpcBytes& PictureEnd(int schema) {
    // The same layout as Header with an all-zero box, but placed after the children.
    Words(schema == 100 ? 5 : 6).U8(0);
    return F64(0).F64(0).F64(0).F64(0).U8(0);
  }
  // pixels: width x height x 3 bytes (blue, green, red) or, when external, the bytes skipped.
  WpcBytes& BitmapRecord(int schema, std::uint32_t w, std::uint32_t h, bool external, const std::string& data,
                         double l, double t, double r, double bt) {
    U8(0).U32(0).U32(0).Str8("x").U8(0).Words(23);
    U32(24).U32(w).U32(h).Words(7).U32(external ? 1 : 0).U32(0).U32(0);
    // Only an external bitmap stores its byte count. An inline one has to bring exactly w * h * 3
    // bytes, 6 for 2 x 1.
    if (external) U32(0).U32(static_cast<std::uint32_t>(data.size()));
    b += data;
    Words(2);
    // Here the header closes the record instead of opening it.
    return Header(schema, l, t, r, bt);
  }
  // Eight words, a NUL-terminated text, a byte and six words.
  WpcBytes& SkipBlock() { return Words(8).Raw(std::string("t\0", 2)).U8(0).Words(6); }
  struct Run {
    std::string font;
    std::uint32_t code;
    std::uint32_t box[4];  // 1/10000 inch
    double size;
  };
  WpcBytes& TextLineRecord(int schema, const std::vector<Run>& runs, std::uint32_t countOverride = 0xFFFFFFFFu) {
    Header(schema, 0, 0, 1, 1);
    PathBody(schema);
    Words(10).U8(0).SkipBlock();
    // The default of all ones stands for the real number of runs, so that value cannot itself be
    // forced.
    U32(countOverride != 0xFFFFFFFFu ? countOverride : static_cast<std::uint32_t>(runs.size()));
    for (const Run& run : runs) {
      U32(0).SkipBlock().Str8(run.font).Words(7).U8(0).U32(run.code).Words(4);
      U32(run.box[0]).U32(run.box[1]).U32(run.box[2]).U32(run.box[3]);
      Words(42 + 2 + 7).F64(0).F64(0).F64(0).F64(0).F64(run.size).F64(0).F64(0).F64(0).Words(3);
    }
    return Words(10).Str8("z").Words(6).U8(0);
  }

  // ---- the file around the records ----
  static WpcBytes FileStart(std::uint32_t blockFlag, int objectCount) {
    WpcBytes f;
    f.U32(7).U32(0).Str8("pro").U32(0);
    f.U32(1).F64(2).F64(3).U8(4).U32(0).U32(blockFlag).U32(0);
    // Present only for flag 0, so the flag decides where all later fields lie.
    if (blockFlag == 0) f.F64(0).U32(0).Str8("p").Str8("q").F64(0);
    f.U8(0).F64(0).Str8("doc1").Str8("ign").Raw(std::string(5, '\0')).Str8("doc2").Words(7).Raw(std::string(3, '\0'));
    // Counts top-level objects only and keeps 16 bits.
    f.U16(static_cast<unsigned>(objectCount));
    return f;
  }
  // Required after the last object: a file cut inside these 8 bytes is refused.
  WpcBytes& Trailer() { return Words(2); }
};

}  // namespace kolt::test

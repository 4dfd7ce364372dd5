// Stamp rows: shoulder distances against OpenCV's chessboard distance transform, the power bytes
// of the worked cases, and the row commands decoded back.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engrave/raster/StampRowEncoder.h"

namespace {

// A plane drawn with '#' for set bits; keeps its own bits.
struct StampPlane {
  std::vector<std::uint8_t> bits;
  // plane.bits points into the vector above, so a copied StampPlane would still point at the bytes
  // of its source, and resizing the vector would leave the pointer dangling. The tests build each
  // object in place and pass it by reference.
  TDW_KoltBitPlane plane;

  StampPlane(int width, int height) : bits(std::size_t((width + 7) / 8 + 1) * height, 0) {
    plane.width = width;
    plane.height = height;
    plane.bytesPerRow = (width + 7) / 8 + 1;  // one spare byte, as a driver may keep
    plane.bits = bits.data();
  }
  // The width comes from the first string, so all the strings must have the same length. No
  // strings at all give an empty plane.
  explicit StampPlane(const std::vector<std::string>& rows)
      : StampPlane(rows.empty() ? 0 : int(rows[0].size()), int(rows.size())) {
    for (int y = 0; y < plane.height; ++y)
      for (int x = 0; x < plane.width; ++x)
        if (rows[y][x] == '#') Set(x, y);
  }
  // The leftmost dot is the highest bit of its byte: x = 10 sets 0x20 in byte 1. The stride
  // includes the spare byte, so rows have to be found through bytesPerRow and not through the
  // width.
  void Set(int x, int y) { bits[std::size_t(y) * plane.bytesPerRow + x / 8] |= 0x80 >> (x % 8); }
  bool IsSet(int x, int y) const {
    return bits[std::size_t(y) * plane.bytesPerRow + x / 8] & (0x80 >> (x % 8));
  }
};

// The distances of every dot, walked along each row as the encoder does.
std::vector<int> StampWalkDistances(const TDW_KoltBitPlane& plane, int shoulder, bool setBits) {
  std::vector<int> distances;
  for (int y = 0; y < plane.height; ++y) {
    // Every row starts from 0, as if a dot that stays lay left of the border. Each result is
    // handed in for the next dot, so the dots have to be walked from left to right without gaps.
    int d = 0;
    for (int x = 0; x < plane.width; ++x) {
      d = NextShoulderDistance(plane, shoulder, x, y, setBits, d);
      distances.push_back(d);
    }
  }
  return distances;
}

// OpenCV's chessboard distance to the nearest dot that stays, on the plane padded with one ring
// of dots that stay, capped at the shoulder width.
std::vector<int> StampOpenCvDistances(const StampPlane& stamp, int shoulder, bool setBits) {
  const TDW_KoltBitPlane& plane = stamp.plane;
  // The ring of zeros makes the plane's border count as dots that stay: a set dot in the corner
  // gets distance 1. All coordinates below are therefore shifted by one.
  cv::Mat engraved = cv::Mat::zeros(plane.height + 2, plane.width + 2, CV_8U);
  for (int y = 0; y < plane.height; ++y)
    for (int x = 0; x < plane.width; ++x)
      if (stamp.IsSet(x, y) == setBits) engraved.at<std::uint8_t>(y + 1, x + 1) = 255;
  cv::Mat distance;
  // The function measures the distance from each nonzero dot to the nearest zero one. DIST_C
  // counts a diagonal step as 1, so the result is half the side of the largest clear square,
  // rounded up.
  cv::distanceTransform(engraved, distance, cv::DIST_C, 3);
  std::vector<int> distances;
  for (int y = 0; y < plane.height; ++y)
    for (int x = 0; x < plane.width; ++x)
      distances.push_back(std::min(shoulder, int(distance.at<float>(y + 1, x + 1) + 0.5f)));
  return distances;
}

// The rows of a job text: each ESC "*b<n>W" and n bytes, decoded as the engraver reads them.
// Empty when the text is not made of such commands.
std::vector<std::vector<std::uint8_t>> StampDecodedRows(const std::string& text) {
  std::vector<std::vector<std::uint8_t>> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 3, "\x1b*b") != 0) return {};
    const std::size_t w = text.find('W', i);
    if (w == std::string::npos) return {};
    // The digits stand between the three characters ESC * b and the W. The W is searched from the
    // start of the command, so a byte of the same value in the data is not mistaken for it.
    const std::size_t length = std::stoul(text.substr(i + 3, w - i - 3));
    const std::string encoded = text.substr(w + 1, length);
    // substr shortens the piece at the end of the text, so a smaller size means that the command
    // promises more bytes than there are.
    if (encoded.size() != length) return {};
    i = w + 1 + length;
    std::vector<std::uint8_t> row;
    std::size_t k = 0;
    bool ended = false;
    while (k < encoded.size() && !ended) {
      const std::uint8_t b = std::uint8_t(encoded[k++]);
      if (b != 0) {
        // at() throws when a command ends in the middle of an item, which fails the test instead
        // of reading past the end.
        row.insert(row.end(), b, std::uint8_t(encoded.at(k++)));
      } else if (encoded.at(k++) == 0) {
        ended = true;
      } else {
        const std::size_t literal = std::uint8_t(encoded.at(k++));
        for (std::size_t n = 0; n < literal; ++n) row.push_back(std::uint8_t(encoded.at(k++)));
      }
    }
    // A command with data must have its end mark. One of length 0 has none and counts as an empty
    // row.
    if (!ended && length != 0) return {};
    rows.push_back(row);
  }
  return rows;
}

// profile[i] = 10 i: with S = 14 and power 100 a dot at distance d gets 10 (d + 1).
const int kStampTenfoldProfile[16] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};

// What one call of the encoder gave back. rowsWritten starts at -1, a value no encoding produces,
// so a test can see whether the call set it.
struct StampEncoded {
  bool ok = false;
  std::int64_t size = 0;
  int rowsWritten = -1;
  TDW_KoltRasterOutput output;
};

// The size goes in as the room available and comes back as the encoder left it, so it is kept in
// the result. The depth is fixed at 8 bits; other depths are tried by calling the encoder
// directly.
void StampEncode(const TDW_KoltBitPlane& plane, int shoulder, int power, bool setBits,
                 std::int64_t size, StampEncoded& result, const int* profile = kStampTenfoldProfile) {
  result.size = size;
  result.ok = EncodeStampRows(plane, shoulder, power, setBits, 8, result.output, result.size,
                              result.rowsWritten, profile);
}

}  // namespace

TEST(StampRows, DistancesMatchTheChessboardDistanceTransform) {
  std::mt19937 random(9104);
  for (int round = 0; round < 12; ++round) {
    const int width = 1 + int(random() % 70);
    const int height = 1 + int(random() % 40);
    StampPlane stamp(width, height);
    // Rectangles and single dots of set bits on a clear plane.
    for (int r = 0; r < 1 + int(random() % 8); ++r) {
      const int x0 = int(random() % width), y0 = int(random() % height);
      const int x1 = std::min(width, x0 + 1 + int(random() % 30));
      const int y1 = std::min(height, y0 + 1 + int(random() % 25));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) stamp.Set(x, y);
    }
    // At most one dot in twenty is added, fewer where dots coincide, and none on a plane of less
    // than 20 dots.
    for (int d = 0; d < width * height / 20; ++d)
      stamp.Set(int(random() % width), int(random() % height));
    // The widths run from 1, where the cap leaves only 0 and 1, to 40, which is never reached: on
    // a plane of at most 40 rows no distance exceeds 20.
    for (int shoulder : {1, 2, 3, 5, 10, 14, 40})
      for (bool setBits : {true, false}) {
        SCOPED_TRACE("round " + std::to_string(round) + " S " + std::to_string(shoulder) +
                     (setBits ? " set" : " clear"));
        EXPECT_EQ(StampWalkDistances(stamp.plane, shoulder, setBits),
                  StampOpenCvDistances(stamp, shoulder, setBits));
      }
    // The bytes of the encoded rows carry the same distances.
    StampEncoded encoded;
    // The size has room for all the rows, and the shoulder of 14 makes the profile entry simply d
    // + 1.
    StampEncode(stamp.plane, 14, 100, true, std::int64_t(1) << 40, encoded);
    ASSERT_TRUE(encoded.ok);
    const auto rows = StampDecodedRows(encoded.output.text);
    ASSERT_EQ(int(rows.size()), height);
    const std::vector<int> distances = StampOpenCvDistances(stamp, 14, true);
    for (int y = 0; y < height; ++y) {
      ASSERT_EQ(int(rows[y].size()), width);
      for (int x = 0; x < width; ++x) {
        const int d = distances[std::size_t(y) * width + x];
        // A dot that stays gets 0 and not the profile's first step. At the cap d = 14 takes the
        // last entry, 150.
        EXPECT_EQ(rows[y][x], d == 0 ? 0 : 10 * (d + 1)) << x << "," << y;
      }
    }
  }
}

TEST(StampRows, ShoulderCases) {
  struct Case {
    const char* what;
    std::vector<std::string> plane;
    int shoulder;
    bool setBits;
    int row;
    std::vector<int> distances;  // along the row
  };
  // The bar is 21 rows high, so in row 10 the upper and lower borders are 11 dots away and only
  // its sides, at most 6 away, decide the distances.
  const std::vector<std::string> tall11(21, "..###########..");
  // The distances count from 1 at the face itself. In the last case the middle dot of row 2 lies
  // two rows below the set dot and two rows above the border, so it gets 2, while the outer dots
  // get 1 from the side borders.
  const Case cases[] = {
      {"one dot", {"...", ".#.", "..."}, 10, true, 1, {0, 1, 0}},
      {"eleven wide", tall11, 10, true, 10, {0, 0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 0}},
      {"eleven wide capped", tall11, 4, true, 10, {0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0}},
      {"border counts as a face", {"####", "####", "####"}, 5, true, 0, {1, 1, 1, 1}},
      {"middle of a full plane", {"####", "####", "####"}, 5, true, 1, {1, 2, 2, 1}},
      {"flag off engraves the clear bits", {"#...#", "#...#", "#...#"}, 5, false, 1, {0, 1, 2, 1, 0}},
      {"a face above shortens the square", {"..#..", ".....", ".....", "....."}, 9, true, 2,
       {0, 0, 0, 0, 0}},
      {"a face above, flag off", {"..#..", ".....", ".....", "....."}, 9, false, 2,
       {1, 2, 2, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StampPlane stamp(c.plane);
    const std::vector<int> all = StampWalkDistances(stamp.plane, c.shoulder, c.setBits);
    const int width = stamp.plane.width;
    // The distances of all rows lie one after another, so row r starts at r * width.
    EXPECT_EQ(std::vector<int>(all.begin() + c.row * width, all.begin() + (c.row + 1) * width),
              c.distances);
  }
}

TEST(StampRows, PowerBytesFromTheProfile) {
  // The steps are uneven, so a wrong entry shows up as a wrong byte.
  const int profile[16] = {0, 5, 11, 17, 23, 29, 35, 41, 47, 53, 59, 65, 71, 77, 83, 100};
  struct Case {
    const char* what;
    std::vector<std::string> plane;
    int shoulder, power, row;
    std::vector<int> bytes;
  };
  // Row 20 of the square is 21 dots from the upper and lower borders, so with S 8 the first eight
  // dots have the distances 1 to 8 from the left border alone.
  const std::vector<std::string> big(41, std::string(41, '#'));
  // Both divisions drop the remainder. For S 20, 14 / 20 is 0, so entry 1 is used, and 5 * 150 /
  // 100 gives 7. For S 8 and d 3, 42 / 8 is 5, so entry 6 is used, which is 35.
  const Case cases[] = {
      // profile[14 / S + 1] * P / 100
      {"one dot, S 10", {"#"}, 10, 199, 0, {11 * 199 / 100}},
      {"one dot, S 1", {"#"}, 1, 199, 0, {100 * 199 / 100}},
      {"one dot, S 20", {"#"}, 20, 150, 0, {5 * 150 / 100}},
      {"no engraving", {"..."}, 3, 199, 0, {0, 0, 0}},
      // d = S (far from the border) takes profile[15]; d 1 .. 7 of S 8 take entries d * 14 / 8 + 1.
      {"deep area", big, 8, 180, 20,
       {11 * 180 / 100, 23 * 180 / 100, 35 * 180 / 100, 47 * 180 / 100, 53 * 180 / 100,
        65 * 180 / 100, 77 * 180 / 100, 100 * 180 / 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StampPlane stamp(c.plane);
    StampEncoded encoded;
    StampEncode(stamp.plane, c.shoulder, c.power, true, std::int64_t(1) << 30, encoded, profile);
    ASSERT_TRUE(encoded.ok);
    const auto rows = StampDecodedRows(encoded.output.text);
    ASSERT_EQ(int(rows.size()), stamp.plane.height);
    std::vector<int> row(rows[c.row].begin(), rows[c.row].end());
    // Only as many bytes as the case lists are compared, for the deep area 8 of 41. A row that is
    // too short keeps its length and so fails.
    row.resize(std::min(row.size(), c.bytes.size()));
    EXPECT_EQ(row, c.bytes);
  }
}

TEST(StampRows, SizeQueryRowsAndPadding) {
  StampPlane stamp({"#####", "#####", "#####"});
  // W = 5 at 8 bits: R = 8.
  StampEncoded query;
  // A size of 0 asks only for the room needed: three rows of 8 bytes come back as 24, with no text
  // written and rowsWritten left alone.
  StampEncode(stamp.plane, 3, 100, true, 0, query);
  ASSERT_TRUE(query.ok);
  EXPECT_EQ(query.size, 8 * 3);
  EXPECT_TRUE(query.output.text.empty());
  EXPECT_EQ(query.rowsWritten, -1);

  // A size for two rows encodes two; the padding follows every row's dots.
  StampEncoded two;
  two.output.padding = 3;
  // The room is 23 bytes, and 23 / 8 is 2, so the 7 bytes left over do not bring a third row.
  StampEncode(stamp.plane, 3, 100, true, 8 * 2 + 7, two);
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(two.rowsWritten, 2);
  EXPECT_EQ(two.output.rowsWritten, 2);
  EXPECT_EQ(two.output.width, 5);
  EXPECT_EQ(two.output.bytesPerRow, 8);
  const auto rows = StampDecodedRows(two.output.text);
  ASSERT_EQ(rows.size(), 2u);
  // d 1 takes profile[14 / 3 + 1] = 50, d 2 profile[28 / 3 + 1] = 100.
  EXPECT_EQ(rows[0], (std::vector<std::uint8_t>{50, 50, 50, 50, 50, 0, 0, 0}));
  EXPECT_EQ(rows[1], (std::vector<std::uint8_t>{50, 100, 100, 100, 50, 0, 0, 0}));
  // Each command carries its compressed length: 05 32 03 00 00 00, then
  // 00 03 02 32 64 02 64 00 03 02 32 00 02 00 00 00.
  EXPECT_EQ(two.output.text.substr(0, 11), std::string("\x1b*b6W\x05\x32\x03\x00\x00\x00", 11));
  // The first command takes 5 bytes of header and 6 of data, so the second starts at 11. Its
  // header is one digit longer.
  EXPECT_EQ(two.output.text.find("\x1b*b16W"), 11u);
  EXPECT_EQ(two.output.text.size(), 11u + 6u + 16u);
}

TEST(StampRows, AZeroWidthRowGoesOutEmpty) {
  // The spare byte per row keeps the bits pointer valid even at width 0, so this is an empty row
  // and not a plane without bits.
  StampPlane stamp(0, 2);
  StampEncoded encoded;
  StampEncode(stamp.plane, 2, 100, true, 100, encoded);
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.output.text, "\x1b*b0W\x1b*b0W");
  EXPECT_EQ(encoded.rowsWritten, 2);
}

TEST(StampRows, RefusalsWriteNothing) {
  StampPlane stamp({"##", "##"});
  struct Case {
    const char* what;
    TDW_KoltBitPlane plane;
    int shoulder, bits;
    const int* profile;
    std::int64_t size;
  };
  TDW_KoltBitPlane noBits = stamp.plane;
  noBits.bits = nullptr;
  TDW_KoltBitPlane shortRows = stamp.plane;
  // 17 dots need three bytes per row, while the plane made for two dots has only two, counting the
  // spare one.
  shortRows.width = 17;
  TDW_KoltBitPlane negative = stamp.plane;
  negative.height = -1;
  const Case cases[] = {
      {"shoulder 0", stamp.plane, 0, 8, kStampTenfoldProfile, 100},
      {"shoulder 0, size query", stamp.plane, 0, 8, kStampTenfoldProfile, 0},
      {"negative shoulder", stamp.plane, -4, 8, kStampTenfoldProfile, 100},
      {"no bits", noBits, 2, 8, kStampTenfoldProfile, 100},
      {"rows shorter than the width", shortRows, 2, 8, kStampTenfoldProfile, 100},
      {"negative height", negative, 2, 8, kStampTenfoldProfile, 100},
      {"other depth", stamp.plane, 2, 16, kStampTenfoldProfile, 100},
      {"no profile", stamp.plane, 2, 8, nullptr, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltRasterOutput output;
    std::int64_t size = c.size;
    int rowsWritten = -1;
    EXPECT_FALSE(EncodeStampRows(c.plane, c.shoulder, 100, true, c.bits, output, size,
                                 rowsWritten, c.profile));
    EXPECT_TRUE(output.text.empty());
    // The caller's size and row count keep their values as well, so a refused call cannot be taken
    // for a size query that was answered.
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(rowsWritten, -1);
  }
}

TEST(StampRows, ProfileValuesOutOfRangeStayInAByte) {
  // With S 1 every dot here has distance 1 and takes the last entry. 2000000000 * 199 does not fit
  // 32 bits, so the expected 255 also shows that the product does not wrap before it is limited.
  const int wild[16] = {0, -300, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 2000000000};
  StampPlane stamp({"###", "###", "###"});
  TDW_KoltRasterOutput output;
  std::int64_t size = 1000;
  int rowsWritten = 0;
  ASSERT_TRUE(EncodeStampRows(stamp.plane, 1, 199, true, 8, output, size, rowsWritten, wild));
  const auto rows = StampDecodedRows(output.text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::uint8_t>{255, 255, 255}));
}

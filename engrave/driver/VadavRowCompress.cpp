#include "engrave/driver/VadavRowCompress.h"

#include <charconv>
#include <limits>
#include <new>

#include "engrave/driver/CDW_KoltQelEngraverCompress.h"
#include "engrave/raster/StampRowEncoder.h"

namespace {

// ESC "*b%dW": written for every row, so without the formatting machinery.
void VadavRowAppendHeader(std::string& out, std::int32_t length) {
  char text[24] = {'\x1B', '*', 'b'};
  char* end = std::to_chars(text + 3, text + sizeof text - 1, length).ptr;
  *end++ = 'W';
  out.append(text, static_cast<std::size_t>(end - text));
}

}  // namespace

void AppendVadavRow(std::string& out, const std::uint8_t* data, int length) {
  // Rows are encoded one after another into one buffer that grows to the longest row.
  thread_local std::vector<std::uint8_t> buffer;
  const std::int64_t capacity = length > 0 ? CDW_KoltQelEngraverCompress::WorstCaseLength(length) : 0;
  std::int32_t encoded = -1;
  if (data && length > 0 && capacity <= std::numeric_limits<std::int32_t>::max()) {
    try {
      if (buffer.size() < static_cast<std::size_t>(capacity)) buffer.resize(static_cast<std::size_t>(capacity));
      encoded = CDW_KoltQelEngraverCompress().CompressInto(buffer.data(), data, length);
    } catch (const std::bad_alloc&) {
      encoded = -1;  // no room: the row goes out empty, as a refused compression does
    }
  }
  if (encoded < 0) {
    VadavRowAppendHeader(out, 0);
    return;
  }
  VadavRowAppendHeader(out, encoded);
  out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(encoded));
}

bool EncodeVadavStampRows(const TDW_VadavStampJob& job, std::string& out) {
  if (job.width <= 0 || job.rows <= 0) return job.pitch >= 1;
  TDW_KoltBitPlane plane;
  plane.width = job.width;
  plane.height = job.rows;
  plane.bytesPerRow = job.bytesPerRow;
  plane.bits = job.mask.data();
  TDW_KoltRasterOutput output;
  output.padding = job.padding;
  std::int64_t size = 0;
  int rowsWritten = 0;
  // The encoder first answers the size it needs, then encodes.
  if (!EncodeStampRows(plane, job.pitch, job.power, job.engraveSetBits, 8, output, size, rowsWritten,
                       job.levels)) {
    return false;
  }
  if (!EncodeStampRows(plane, job.pitch, job.power, job.engraveSetBits, 8, output, size, rowsWritten,
                       job.levels) ||
      rowsWritten != job.rows) {
    return false;
  }
  out += output.text;
  return true;
}

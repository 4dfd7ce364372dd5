#include "engrave/driver/VadavRowCompress.h"

#include "engrave/driver/CDW_KoltQelEngraverCompress.h"
#include "engrave/driver/VadavText.h"
#include "engrave/raster/StampRowEncoder.h"

void AppendVadavRow(std::string& out, const std::uint8_t* data, int length) {
  TDW_CompressedRow row;
  CDW_KoltQelEngraverCompress compressor;
  if (length <= 0 || !compressor.Compress(&row, data, length)) {
    kolt_vadav::AppendFormat(out, "\x1B*b%dW", 0);
    return;
  }
  kolt_vadav::AppendFormat(out, "\x1B*b%dW", static_cast<int>(row.length));
  out.append(reinterpret_cast<const char*>(row.bytes.get()), static_cast<size_t>(row.length));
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

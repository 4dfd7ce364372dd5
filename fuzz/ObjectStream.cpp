// The binary object stream reader. The first four bytes (little-endian) are the stream's key, the
// rest the stream; what reads back whole is written again.
#include <cstdint>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "document/CDW_KoltObjectGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > (1u << 24)) return 0;
  const std::int32_t key = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                     static_cast<std::uint32_t>(data[3]) << 24);
  std::vector<unsigned char> bytes(data + 4, data + size);
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), CDW_BitReader::kBorrowBuffer);
  CDW_KoltObjectGroup group;
  if (group.ReadFromStream(reader, key) == StreamResult::kOk) {
    group.GetBounds();
    CDW_BitStreamLittleEndian stream;
    group.WriteToStream(stream, key);
  }
  return 0;
}

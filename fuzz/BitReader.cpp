// The bit reader driven by its own data: the first byte picks memory or file reading, then each
// step reads an operation and its arguments from the reader itself, until it runs dry.
#include <climits>
#include <cstdint>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Arguments come from the same reader as the operation, so every step also moves the position that
// the next one starts from.
void Step(CDW_BitReader& reader, unsigned op) {
  CDW_String text;
  int got = 0;
  switch (op % 16) {
    case 0: reader.Seek(reader.ReadUInt16()); break;
    // The signed cast lets a skip go backwards: a byte of 0xFE skips by -2.
    case 1: reader.Skip(static_cast<std::int8_t>(reader.ReadUInt8())); break;
    // The remainder gives counts from 0 to 33, so both an empty read and one wider than 32 bits
    // are tried.
    case 2: reader.ReadBits(reader.ReadUInt8() % 34, true); break;
    case 3: reader.ReadBits(reader.ReadUInt8() % 34, false); break;
    case 4: delete[] reader.ReadBytes(reader.ReadUInt16(), &got, true); break;
    case 5: delete[] reader.ReadBytes(reader.ReadUInt8(), &got, false); break;
    case 6: reader.ReadString16(text); break;
    case 7: reader.ReadString8(text); break;
    case 8: reader.AlignToByte(); break;
    case 9: reader.PeekByte(); break;
    case 10: reader.ReadUInt32(); break;
    case 11: reader.ReadUInt16(); break;
    case 12: reader.ReadFloat(); break;
    case 13: reader.ReadDouble(); break;
    case 14: reader.ReadMoreBytes(reader.ReadUInt16()); break;
    default: reader.ReadMore(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > INT_MAX) return 0;
  const unsigned mode = data[0] % 4;
  std::vector<unsigned char> bytes(data + 1, data + size);
  CDW_BitReaderLittleEndian reader;
  if (mode < 2) {
    // In borrow mode the reader works directly on this vector, which is declared before it and so
    // outlives it.
    reader.SetBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()),
                     mode == 0 ? CDW_BitReader::kCopyBuffer : CDW_BitReader::kBorrowBuffer);
  } else {
    const std::string path = kolt::fuzz::WriteInputFile("in.bin", bytes.data(), bytes.size());
    if (path.empty() || !reader.OpenFile(CDW_FilePath(path.c_str()), mode == 3 ? CDW_BitReader::kReadWholeFile : 0)) {
      return 0;
    }
  }
  // Seeks and negative skips can move back over data already read, so the remaining count alone
  // might never reach zero; the step limit ends such loops.
  for (int steps = 0; steps < 4096 && reader.GetRemaining() > 0; ++steps) Step(reader, reader.ReadUInt8());
  int length = 0;
  unsigned char* detached = reader.DetachBuffer(&length);
  // In mode 1 the storage still belongs to the vector, and deleting it here would free it twice.
  if (mode != 1) delete[] detached;
  reader.CloseFile();
  return 0;
}

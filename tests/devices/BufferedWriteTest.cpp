// The Qel and Vantor drivers gather a job's pen commands into the transport's chunk size: the
// bytes on the wire are the same whatever the chunk size, the number of writes follows the job's
// size rather than its command count, and a write that fails in the middle ends the job with its
// error and nothing after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "devices/transports/CDW_KoltDevice_GenericWrappers.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/devices/HpglParse.h"

namespace {

using namespace kolt::test;

using BufferedQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;
using BufferedVantor = RecordingDriver<CDW_KoltDeviceQelVantor, &CDW_KoltDeviceQelVantor::vantorHolder>;

enum class BufferedDialect { kQel, kVantor };

class BufferedWrites : public DriverJobTest {
 protected:
  TDW_KoltDocument document;
  TDW_CutColorJob colourJob;
  TDW_CutJobList jobList;
  std::unique_ptr<CDW_KoltObject> zigzag;

  // One open zigzag of `segments` segments, 4 design units apart (about 42 device units).
  void MakeJob(int segments) {
    zigzag = std::make_unique<CDW_KoltObjectShape>();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(96, 96);
    for (int i = 1; i <= segments; ++i) contour->LineTo(96 + 4.0 * i, 96 + (i % 2) * 48.0);
    zigzag->GetPathList()->AppendPath(contour);
    zigzag->UpdateBoundsFromPaths();
    colourJob.objects = {zigzag.get()};
  }

  // Sends the job through a fresh driver whose transport asks for `chunk`-byte writes, with the
  // failure armed; the record of what the transport saw.
  std::shared_ptr<TransportRecord> Send(BufferedDialect dialect, int chunk, bool* sent, int* error,
                                        const TransportFailure* failure = nullptr) {
    cutter.settings.jobDocument = &document;
    cutter.settings.jobColorJob = &colourJob;
    cutter.settings.jobList = &jobList;
    auto run = [&](auto& driver) {
      if (failure) ArmFailure(*driver.record, *failure);
      driver.record->chunkSize = chunk;
      *sent = driver.SendJob(&cutter.settings, nullptr);
      *error = driver.error;
      return driver.record;
    };
    if (dialect == BufferedDialect::kQel) {
      BufferedQel driver;
      return run(driver);
    }
    BufferedVantor driver;
    return run(driver);
  }
};

int BufferedPenDowns(const std::string& bytes) {
  int count = 0;
  for (const std::string& command : ParseSemicolon(bytes).commands)
    if (command.compare(0, 2, "PD") == 0) ++count;
  return count;
}

TEST_F(BufferedWrites, ChunksCarryTheSameBytesInFewWrites) {
  const int segments = 20000;
  MakeJob(segments);
  for (BufferedDialect dialect : {BufferedDialect::kQel, BufferedDialect::kVantor}) {
    SCOPED_TRACE(dialect == BufferedDialect::kQel ? "Qel" : "Vantor");
    bool sent = false;
    int error = -1;
    // One byte per write is the stream as the machine reads it, whatever the gathering.
    const std::string reference = Send(dialect, 1, &sent, &error)->bytes;
    ASSERT_TRUE(sent) << error;
    EXPECT_EQ(BufferedPenDowns(reference), segments) << "every segment reaches the machine";
    EXPECT_EQ(reference.substr(reference.size() - 3), "PG;");

    for (int chunk : {7, CDW_UsbDeviceCh375::kPacketPayload, CDW_Device::kDefaultWriteChunkSize}) {
      SCOPED_TRACE(chunk);
      auto record = Send(dialect, chunk, &sent, &error);
      ASSERT_TRUE(sent) << error;
      EXPECT_EQ(error, CDW_KoltDevice::kErrorNone);
      EXPECT_EQ(record->bytes, reference);
      const size_t expectedWrites = (reference.size() + chunk - 1) / static_cast<size_t>(chunk);
      EXPECT_EQ(record->writes, static_cast<int>(expectedWrites));
      ASSERT_FALSE(record->writeSizes.empty());
      for (size_t i = 0; i + 1 < record->writeSizes.size(); ++i) ASSERT_EQ(record->writeSizes[i], chunk) << i;
      EXPECT_LE(record->writeSizes.back(), chunk);
      if (chunk == CDW_Device::kDefaultWriteChunkSize) {
        EXPECT_LT(record->writes, segments / 100) << "writes follow the bytes, not the commands";
      }
    }
  }
}

TEST_F(BufferedWrites, AFailedWriteMidJobEndsTheJobWithItsError) {
  MakeJob(500);
  const TransportFailure cases[] = {
      {"a chunk is refused", 5, -1, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"a chunk is taken in part", -1, 5, -1, false, CDW_KoltDevice::kErrorWriteFailed},
      {"the stream closes", -1, -1, 5, false, CDW_KoltDevice::kErrorWriteFailed},
  };
  for (BufferedDialect dialect : {BufferedDialect::kQel, BufferedDialect::kVantor}) {
    bool sent = false;
    int error = -1;
    const std::string whole = Send(dialect, 1, &sent, &error)->bytes;
    ASSERT_TRUE(sent);
    for (const TransportFailure& c : cases) {
      SCOPED_TRACE(std::string(dialect == BufferedDialect::kQel ? "Qel: " : "Vantor: ") + c.name);
      auto record = Send(dialect, 64, &sent, &error, &c);
      EXPECT_FALSE(sent);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(record->writes, 6) << "nothing is written after the failed chunk";
      const size_t kept = 5 * 64 + (c.shortAt >= 0 ? 32 : 0);
      ASSERT_EQ(record->bytes.size(), kept);
      EXPECT_EQ(record->bytes, whole.substr(0, kept));
      EXPECT_EQ(record->closes, 1) << "the connection is closed after the error";
    }
  }
}

TEST_F(BufferedWrites, TheHolderAsksTheCurrentTransport) {
  CDW_KoltUsb_Qel holder;
  EXPECT_EQ(holder.GetWriteChunkSize(), CDW_Device::kDefaultWriteChunkSize) << "no device yet";
  auto record = std::make_shared<TransportRecord>();
  record->chunkSize = 128;
  holder.AdoptPrinter(std::make_unique<RecordingTransport>(record));
  EXPECT_EQ(holder.GetWriteChunkSize(), 128);
  // The CH375 keeps its 64-byte packets.
  CDW_KoltDevice_GenericCh375 ch375(nullptr);
  EXPECT_EQ(ch375.GetWriteChunkSize(), 64);
  CDW_UsbDeviceCh375 chip;
  EXPECT_EQ(chip.GetWriteChunkSize(), 64);
}

}  // namespace

// The printer-queue transport and the queue listing, with stand-in `lp` and `lpstat` programs on
// the test's PATH that record their arguments and can refuse a job.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/transports/CDW_DevicePortEnumerator.h"
#include "devices/transports/CDW_KoltDevice_GenericPrinterRaw.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "tests/devices/TransportTestCutter.h"
#include "tests/support/TempDir.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied at once, because a later setenv may
  // invalidate the pointer getenv returned. The name is kept as a bare pointer and must outlive
  // this object, as the string literals passed here do; setenv copies the value, so a caller's
  // local string is enough.
  void Set(const char* name, const std::string* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value != nullptr) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // Restoring runs from newest to oldest because a variable can be saved more than once.
  // KOLT_LP_EXIT set to "1" and then cleared leaves several entries; the oldest, holding the value
  // from before the test, must be applied last.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first, it->second->c_str(), 1);
      else
        unsetenv(it->first);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A private temporary folder, and `lp` and `lpstat` stand-ins first on PATH.
class PrinterQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = dir_.File("bin");
    ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir_.File("tmp").c_str(), 0700), 0);
    // Each argument is recorded with a closing NUL, so spaces, quotes and newlines in it survive.
    // The eval line picks the last argument: with six arguments it becomes last=${6}, the job
    // file. That file is copied while lp runs, even for a job it refuses. The exit status comes
    // from KOLT_LP_EXIT, or is 0 when that is unset.
    WriteScript("lp",
                "printf '%s\\0' \"$@\" > \"$KOLT_LP_ARGS\"\n"
                "eval last=\\${$#}\n"
                "cp \"$last\" \"$KOLT_LP_JOB\"\n"
                "echo 'request id is queue-1 (1 file(s))'\n"
                "exit \"${KOLT_LP_EXIT:-0}\"\n");
    WriteScript("lpstat", "cat \"$KOLT_LPSTAT_OUT\"\n");
    const std::string path = bin + ":/usr/bin:/bin";
    env_.Set("PATH", &path);
    const std::string tmp = dir_.File("tmp");
    env_.Set("TMPDIR", &tmp);
    // Cleared so that the runtime folder of the user's session plays no part in the test.
    env_.Set("XDG_RUNTIME_DIR", nullptr);
    const std::string args = ArgsFile(), job = JobCopy();
    env_.Set("KOLT_LP_ARGS", &args);
    env_.Set("KOLT_LP_JOB", &job);
    env_.Set("KOLT_LP_EXIT", nullptr);
  }

  void WriteScript(const char* name, const std::string& body) {
    const std::string file = dir_.File(std::string("bin/") + name);
    ASSERT_TRUE(kolt::test::WriteFileBytes(file, "#!/bin/sh\n" + body));
    ASSERT_EQ(::chmod(file.c_str(), 0700), 0);
  }
  std::string ArgsFile() const { return dir_.File("lp-args"); }
  std::string JobCopy() const { return dir_.File("lp-job"); }
  // The arguments lp received, as a list.
  std::vector<std::string> LpArguments() const {
    // Every argument ends in a NUL, so the text before each NUL is one argument: "-d", NUL,
    // "Cutter", NUL gives two entries. An empty argument stays in the list as an empty string, and
    // no bytes give an empty list.
    const std::string bytes = kolt::test::ReadFileBytes(ArgsFile());
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
      args.push_back(bytes.substr(start, end - start));
    }
    return args;
  }
  static TDW_DevicePort QueuePort(const char* name) {
    TDW_DevicePort port;
    port.type = kPortPrinter;
    port.port = kPrinterQueuePortNumber;
    port.path = name;
    port.name = name;
    return port;
  }

  // Members are destroyed in reverse order, so env_ puts the variables back before dir_ goes, and
  // none is left pointing into the folder.
  kolt::test::TempDir dir_;
  ScopedEnv env_;
};

}  // namespace

TEST_F(PrinterQueue, JobReachesLpUnchangedWithTheQueueAsOneArgument) {
  // This file would appear if a shell expanded the queue name, which carries the touch command in
  // both substitution forms. The spaces and quotes in the name would also split or change it on a
  // shell command line.
  const std::string marker = dir_.File("pwned");
  const std::string queueText = "Shop Laser 'A' \"B\" $(touch " + marker + "); `touch " + marker + "`";
  const char* queue = queueText.c_str();
  CDW_KoltDevice_GenericPrinterRaw device(nullptr);
  const TDW_DevicePort port = QueuePort(queue);
  device.SetPort(&port);
  ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
  ASSERT_NE(device.GetJobPath(), nullptr);
  const std::string jobFile = device.GetJobPath()->GetPosixText();
  // The suffix has 12 characters, so a last match at size minus 12 means the path ends with
  // exactly this file name.
  EXPECT_EQ(jobFile.rfind("/_ctdata.txt"), jobFile.size() - 12);

  // The literal has 25 characters, so a length of 26 takes in its closing NUL as well. The job is
  // 5026 bytes with a NUL inside, and a transport that treated it as C text would cut it short.
  const std::string job = std::string("IN;SP1;PU0,0;PD100,0;\x1b.R\n", 26) + std::string(5000, 'x');
  int written = 0;
  EXPECT_TRUE(device.Write(job.data(), static_cast<int>(job.size()), written));
  EXPECT_EQ(written, static_cast<int>(job.size()));
  char buffer[8];
  // Starting from -1 shows that Read itself stored the 0: reading from a queue succeeds but brings
  // no bytes.
  int read = -1;
  EXPECT_TRUE(device.Read(buffer, sizeof buffer, read));
  EXPECT_EQ(read, 0);

  // Submitting has to come before Close, which deletes the job file, as the last check shows.
  ASSERT_TRUE(device.SubmitJob());
  // Raw: the queue's driver would print the machine's commands as text.
  EXPECT_EQ(LpArguments(), (std::vector<std::string>{"-d", queue, "-o", "raw", "--", jobFile}));
  EXPECT_FALSE(device.QueueRefused());
  EXPECT_EQ(kolt::test::ReadFileBytes(JobCopy()), job);
  EXPECT_FALSE(CDW_FilePath(marker.c_str()).Exists());  // no shell ran the name
  EXPECT_TRUE(device.Close());
  EXPECT_FALSE(CDW_FilePath(jobFile.c_str()).Exists());
}

TEST_F(PrinterQueue, RefusedJobsAndUnsafeOrMissingFilesAreFailures) {
  {
    const std::string refuse = "1";
    env_.Set("KOLT_LP_EXIT", &refuse);
    CDW_KoltDevice_GenericPrinterRaw device(nullptr);
    const TDW_DevicePort port = QueuePort("Cutter");
    device.SetPort(&port);
    ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
    int written = 0;
    EXPECT_TRUE(device.Write("PU;", 3, written));
    EXPECT_FALSE(device.SubmitJob());
    EXPECT_EQ(LpArguments().size(), 6u);  // lp ran and said no
    EXPECT_TRUE(device.QueueRefused());
    env_.Set("KOLT_LP_EXIT", nullptr);
  }
  {
    // An option-like queue name never reaches lp.
    CDW_KoltDevice_GenericPrinterRaw device(nullptr);
    const TDW_DevicePort port = QueuePort("-oraw");
    device.SetPort(&port);
    // The name is turned down in Open already, so there is no job for SubmitJob to send.
    EXPECT_FALSE(device.Open(TDW_ConnectionSettings{}));
    EXPECT_FALSE(device.SubmitJob());
  }
  {
    // The job file went away before the job ended: nothing is sent.
    std::remove(ArgsFile().c_str());
    CDW_KoltDevice_GenericPrinterRaw device(nullptr);
    const TDW_DevicePort port = QueuePort("Cutter");
    device.SetPort(&port);
    ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
    std::remove(device.GetJobPath()->GetPosixText().c_str());
    EXPECT_FALSE(device.SubmitJob());
    // The queue was never asked, so a lost job file fails without counting as a refusal.
    EXPECT_FALSE(device.QueueRefused());
    // The record left by the first block was removed above, so empty bytes here mean lp was not
    // started.
    EXPECT_TRUE(kolt::test::ReadFileBytes(ArgsFile()).empty());
    EXPECT_TRUE(device.Close());
  }
  {
    // No lp on the system.
    const std::string noLp = dir_.File("tmp");
    // This folder becomes the whole PATH and holds no lp; the setting lasts until the fixture is
    // destroyed.
    env_.Set("PATH", &noLp);
    CDW_KoltDevice_GenericPrinterRaw device(nullptr);
    const TDW_DevicePort port = QueuePort("Cutter");
    device.SetPort(&port);
    ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
    EXPECT_FALSE(device.SubmitJob());
    // An lp that cannot be found is reported like one that exits with 1, unlike the lost job file
    // above.
    EXPECT_TRUE(device.QueueRefused());
  }
  {
    // Without a queue job nothing is submitted.
    CDW_KoltDevice_GenericPrinterRaw device(nullptr);
    EXPECT_FALSE(device.SubmitJob());
    EXPECT_TRUE(device.Close());
  }
}

TEST_F(PrinterQueue, HolderOpensTheSavedQueue) {
  kolt::test::TestCutter cutter;
  cutter.port = QueuePort("Engraver");
  CDW_KoltUsb_QelEngraver holder;
  ASSERT_TRUE(holder.FindForCutter(&cutter));
  // The cast is unchecked and relies on the kind constant selecting the raw printer device.
  auto* device =
      static_cast<CDW_KoltDevice_GenericPrinterRaw*>(holder.GetDevice(CDW_KoltUsb_Base::kKindPrinterRaw));
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(holder.ApplySettings(cutter.settings.connection));
  ASSERT_TRUE(holder.Open(cutter.settings.connection));
  int written = 0;
  EXPECT_TRUE(holder.Write("job", 3, written));
  // The bytes went in through the holder and the job is submitted on the device, so finding "job"
  // in the copy shows that both work on the same open device.
  EXPECT_TRUE(device->SubmitJob());
  EXPECT_EQ(kolt::test::ReadFileBytes(JobCopy()), "job");
  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder.IsOpen());
}

TEST_F(PrinterQueue, QueuesAreListedFromLpstat) {
  // Only the first two lines add queues. The second mixes tabs and a CRLF ending, the next three
  // mention no queue in the expected place, one of them ending in the bare word "printer", and the
  // last repeats Shop_Laser, which must not be listed twice.
  const std::string output =
      "printer Shop_Laser is idle.  enabled since Mon 01 Jan 2024\n"
      "printer\tVinyl-Cutter\tdisabled since Tue\r\n"
      "\tAlerts: none\n"
      "system default destination: Shop_Laser\n"
      "the last word is printer\n"
      "printer Shop_Laser now printing Shop_Laser-3.\n";
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir_.File("lpstat-out"), output));
  const std::string out = dir_.File("lpstat-out");
  env_.Set("KOLT_LPSTAT_OUT", &out);

  TDW_DevicePortList list;
  CDW_DevicePortEnumerator enumerator;
  EXPECT_TRUE(enumerator.ListPorts(nullptr, list, 0, kPortPrinter));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetAt(0)->path.c_str(), "Shop_Laser");
  EXPECT_STREQ(list.GetAt(0)->name.c_str(), "Shop_Laser");
  EXPECT_EQ(list.GetAt(0)->port, kPrinterQueuePortNumber);
  EXPECT_EQ(list.GetAt(0)->type, kPortPrinter);
  EXPECT_STREQ(list.GetAt(1)->path.c_str(), "Vinyl-Cutter");

  // Without lpstat the list simply stays as it was.
  const std::string noTools = dir_.File("tmp");
  env_.Set("PATH", &noTools);
  // A missing lpstat still counts as success, so the return value does not tell a caller whether
  // the queues were read.
  EXPECT_TRUE(ListPrinterQueues(list));
  EXPECT_EQ(list.GetCount(), 2);
}

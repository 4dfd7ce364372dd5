// The TCP transport over loopback against a listener thread of the test: a job and an answer, the
// host rules, a peer that goes away or stops reading mid-job, and the holder's saved tcp port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "devices/transports/CDW_KoltDevice_GenericAirPrint.h"
#include "devices/transports/CDW_KoltDevice_GenericTcp.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "devices/transports/CDW_PrintServerDirectory.h"
#include "tests/devices/TransportTestCutter.h"

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port; one connection is served by `serve`.
class Listener {
 public:
  // With port 0 the system picks a free port. When bind or listen fails, port_ stays 0, which is
  // how callers see that there is no listener.
  explicit Listener(int port = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 1) != 0)
      return;
    // After a bind to port 0 only the socket knows the number it was given, so it is read back, in
    // network byte order.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  // The thread polls and accepts on fd_, so it is joined before the descriptor is closed. This
  // waits for serve to return; a serve that blocks must be released first.
  ~Listener() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int Port() const { return port_; }

  // Accepts one connection and hands it to serve on a thread; serve owns the descriptor.
  template <typename Fn>
  void Serve(Fn serve) {
    // The thread keeps its own copy of serve, so the callable must be copyable; what it captures
    // by reference has to live until the thread ends.
    thread_ = std::thread([this, serve] {
      pollfd waiting{fd_, POLLIN, 0};
      // When nobody connects, the thread gives up after five seconds, so a failed test can still
      // join it.
      if (::poll(&waiting, 1, 5000) != 1) return;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client >= 0) serve(client);
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Collects pieces until count bytes are in, the peer closes or an error comes. The result can be
// shorter than count, and also longer, since the last recv may take more than was still needed.
std::string ReceiveAll(int fd, std::size_t count) {
  std::string data;
  char buffer[65536];
  while (data.size() < count) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// The path carries the host only; the port number travels in the connection settings.
TDW_DevicePort TcpPort(const char* host) {
  TDW_DevicePort port;
  port.type = kPortTcp;
  port.path = host;
  return port;
}

// One print server named "Shop Print Server" on this machine.
class TestDirectory : public CDW_PrintServerDirectory {
 public:
  // Registers itself for the transports to find, and the destructor takes the entry out again so
  // that no later test reaches a dead object. Only one may live at a time.
  TestDirectory() { SetPrintServerDirectory(this); }
  ~TestDirectory() override { SetPrintServerDirectory(nullptr); }
  void ListServices(TDW_DevicePortList& list) override {
    auto port = std::make_unique<TDW_DevicePort>();
    port->type = kPortAirPrint;
    port->path = "Shop Print Server";
    list.AddUnique(std::move(port));
  }
  bool Resolve(const char* serviceName, const CDW_String& pass, std::string& address) override {
    // Recorded before the name is looked at, so the password of a lookup that fails is kept too.
    password = pass.c_str();
    if (std::string(serviceName) != "Shop Print Server") return false;
    address = "127.0.0.1";
    return true;
  }
  // Claims to have taken everything and only adds up the sizes; the tests compare the total.
  long Send(const std::uint8_t*, std::size_t length) override {
    sent += length;
    return static_cast<long>(length);
  }
  void Disconnect() override { disconnects += 1; }

  std::string password;
  std::size_t sent = 0;
  int disconnects = 0;
};

// Whether something on this machine already answers on a port.
bool PortAnswers(int port) {
  CDW_TCPSocket probe;
  probe.SetHost("127.0.0.1");
  probe.SetPort(port);
  return probe.Connect();
}

std::string MakeTcpJob(std::size_t size) {
  std::string job(size, '\0');
  // The period of 253 does not divide the usual buffer sizes: 4096 % 253 is 48, so a lost or
  // doubled block of 4096 shifts the pattern and the comparison fails.
  for (std::size_t i = 0; i < size; ++i) job[i] = static_cast<char>(i % 253);
  return job;
}

}  // namespace

TEST(TcpTransport, SendsAJobAndReadsTheAnswer) {
  Listener listener;
  ASSERT_GT(listener.Port(), 0);
  // 3 MiB, far more than one recv of 65536 bytes takes, so the job has to arrive in many pieces.
  const std::string job = MakeTcpJob(3 << 20);
  std::promise<std::string> received;
  listener.Serve([&job, &received](int client) {
    received.set_value(ReceiveAll(client, job.size()));
    ::send(client, "READY\n", 6, MSG_NOSIGNAL);
    ::close(client);
  });

  CDW_KoltDevice_GenericTcp device(nullptr);
  // The saved port and the settings' port win over what SetHost was told.
  ASSERT_TRUE(device.SetHost("10.255.255.1", 1));
  const TDW_DevicePort port = TcpPort("127.0.0.1");
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.tcpPort = listener.Port();
  ASSERT_TRUE(device.Open(settings));
  int written = 0;
  EXPECT_TRUE(device.Write(job.data(), static_cast<int>(job.size()), written));
  EXPECT_EQ(written, static_cast<int>(job.size()));
  // Returns once the server has the job, which can be before it has sent READY; the Read below
  // then has to wait for the answer.
  EXPECT_TRUE(received.get_future().get() == job);

  char buffer[16] = {};
  int read = 0;
  EXPECT_TRUE(device.Read(buffer, sizeof buffer, read));
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(read)), "READY\n");
  // The peer has closed: a further read is a failure, not an empty success.
  EXPECT_FALSE(device.Read(buffer, sizeof buffer, read));
  EXPECT_EQ(read, 0);
  EXPECT_TRUE(device.Close());
}

TEST(TcpTransport, HostsThatCannotBeReached) {
  TDW_ConnectionSettings settings;
  settings.tcpPort = 9;
  CDW_KoltDevice_GenericTcp noHost(nullptr);
  EXPECT_FALSE(noHost.Find(0, 0, ""));
  EXPECT_FALSE(noHost.Open(settings));
  // Close answers false for a transport that was never opened, unlike the FTDI route in the serial
  // tests.
  EXPECT_FALSE(noHost.Close());
  int count = -1;
  EXPECT_FALSE(noHost.Write("x", 1, count));
  EXPECT_FALSE(noHost.Read(&count, 1, count));

  // SetHost takes each of these and it is Open that refuses: a host name, an IPv6 address, an
  // address with three parts and an empty one. No socket may be left behind.
  for (const char* host : {"localhost", "::1", "127.0.0", ""}) {
    CDW_KoltDevice_GenericTcp device(nullptr);
    ASSERT_TRUE(device.SetHost(host, 9));
    EXPECT_FALSE(device.Open(settings)) << host;
    EXPECT_EQ(device.GetSocket(), nullptr) << host;
  }
  // Nothing listens there: refused at once.
  int freePort = 0;
  {
    Listener gone;  // the port is free again once the listener is closed
    freePort = gone.Port();
  }
  CDW_KoltDevice_GenericTcp refused(nullptr);
  const TDW_DevicePort port = TcpPort("127.0.0.1");
  refused.SetPort(&port);
  settings.tcpPort = freePort;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(refused.Open(settings));
  // A refusal comes back at once over loopback, so a longer time would mean that Open waited or
  // tried again for too long.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(TcpTransport, PeerGoneMidJobFailsWithoutHanging) {
  Listener listener;
  listener.Serve([](int client) {
    ReceiveAll(client, 1000);
    // Lingering switched on with zero seconds makes close drop unsent data and send a reset in
    // place of an orderly end.
    linger hardClose{1, 0};  // reset, as a machine switched off would
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hardClose, sizeof hardClose);
    ::close(client);
  });
  CDW_KoltDevice_GenericTcp device(nullptr);
  const TDW_DevicePort port = TcpPort("127.0.0.1");
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.tcpPort = listener.Port();
  ASSERT_TRUE(device.Open(settings));
  // 32 MiB is more than the socket buffers are expected to hold, so the write is still busy when
  // the reset comes.
  const std::string job = MakeTcpJob(32 << 20);
  auto send = std::async(std::launch::async, [&device, &job] {
    int written = 0;
    return std::make_pair(device.Write(job.data(), static_cast<int>(job.size()), written), written);
  });
  ASSERT_EQ(send.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto [ok, written] = send.get();
  EXPECT_FALSE(ok);
  EXPECT_LT(written, static_cast<int>(job.size()));
}

TEST(TcpTransport, PeerThatStopsReadingEndsTheWriteAfterBoundedWaits) {
  Listener listener;
  std::promise<void> done;
  // Shared because Serve copies the lambda, and a plain future cannot be copied.
  auto finished = done.get_future().share();
  listener.Serve([finished](int client) {
    finished.wait();  // holds the connection open without reading
    ::close(client);
  });
  CDW_KoltDevice_GenericTcp device(nullptr);
  const TDW_DevicePort port = TcpPort("127.0.0.1");
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.tcpPort = listener.Port();
  ASSERT_TRUE(device.Open(settings));
  const std::string job = MakeTcpJob(64 << 20);
  int written = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(device.Write(job.data(), static_cast<int>(job.size()), written));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Bytes the system buffered count as written although the peer's program never read them.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(job.size()));
  // Lets the server thread close its end, so that the join in the listener's destructor can
  // finish.
  done.set_value();
}

TEST(TcpTransport, HolderOpensTheSavedTcpPort) {
  Listener listener;
  std::promise<std::string> received;
  listener.Serve([&received](int client) {
    received.set_value(ReceiveAll(client, 9));
    ::close(client);
  });
  kolt::test::TestCutter cutter;
  cutter.port = TcpPort("127.0.0.1");
  cutter.settings.connection.tcpPort = listener.Port();
  CDW_KoltUsb_Qel holder;
  ASSERT_TRUE(holder.FindForCutter(&cutter));
  // The holder is already open after FindForCutter; the Open below must then succeed on top of
  // that. The listener serves one connection, so the nine bytes have to come over the one it
  // accepted.
  EXPECT_TRUE(holder.IsOpen());
  EXPECT_NE(holder.GetDevice(CDW_KoltUsb_Base::kKindTcp), nullptr);
  ASSERT_TRUE(holder.Open(cutter.settings.connection));
  int written = 0;
  EXPECT_TRUE(holder.Write("IN;PA0,0;", 9, written));
  EXPECT_EQ(received.get_future().get(), "IN;PA0,0;");
  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder.IsOpen());
  EXPECT_FALSE(holder.Write("x", 1, written));
}

// The print-server transport connects to a fixed port that two tests here need, and CTest may
// run them at the same time: wait for the other one to let the port go.
std::unique_ptr<Listener> ListenOnPrintServerPort() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    auto listener = std::make_unique<Listener>(9202);
    // While another process holds the port, bind fails and Port() is 0. After 30 seconds the
    // listener is returned in that state, so callers must check the port and skip.
    if (listener->Port() == 9202 || std::chrono::steady_clock::now() > giveUp) return listener;
    // The failed socket is closed before the pause, and the next round starts with a new one.
    listener.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(TcpTransport, PrintServerIsReachedOnItsRawPortAndGetsTheWholeJob) {
  // Something answering on 9100 or 9101 could be connected to in place of the listener on 9202,
  // and the test job would go there.
  if (PortAnswers(9100) || PortAnswers(9101)) GTEST_SKIP() << "a raw printing port is in use here";
  const std::unique_ptr<Listener> listener = ListenOnPrintServerPort();
  if (listener->Port() != 9202) GTEST_SKIP() << "port 9202 is in use here";
  Listener& server = *listener;
  std::promise<std::string> received;
  server.Serve([&received](int client) {
    received.set_value(ReceiveAll(client, 130));
    ::close(client);
  });
  // Must exist before Open, which asks the registered directory for the address behind the service
  // name.
  TestDirectory directory;
  CDW_KoltDevice_GenericAirPrint device(nullptr);
  TDW_DevicePort port;
  port.type = kPortAirPrint;
  port.path = "Shop Print Server";
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.text = "pass";
  ASSERT_TRUE(device.Open(settings));
  EXPECT_EQ(device.GetConnectedPort(), 9202);
  EXPECT_EQ(directory.password, "pass");
  const std::string job = MakeTcpJob(130);
  int written = 0;
  EXPECT_TRUE(device.Write(job.data(), 100, written));
  EXPECT_TRUE(device.Write(job.data() + 100, 30, written));
  // The count is for one call, 30 and not 130, while the job size adds up over both calls.
  EXPECT_EQ(written, 30);
  EXPECT_EQ(device.GetJobSize(), 130u);
  EXPECT_FALSE(device.Read(&written, 1, written));
  // Comes before the job is compared, because the server waits for all 130 bytes and the job need
  // not be complete on the line until it is finished.
  EXPECT_TRUE(device.FinishJob());
  EXPECT_TRUE(received.get_future().get() == job);
  EXPECT_TRUE(device.Close());
  EXPECT_EQ(directory.disconnects, 1);
  EXPECT_EQ(device.GetJobSize(), 0u);
}

TEST(TcpTransport, DeadPrintServerEndsTheJobWithAnError) {
  if (PortAnswers(9100) || PortAnswers(9101)) GTEST_SKIP() << "a raw printing port is in use here";
  const std::unique_ptr<Listener> listener = ListenOnPrintServerPort();
  if (listener->Port() != 9202) GTEST_SKIP() << "port 9202 is in use here";
  Listener& server = *listener;
  // The server dies once the connection is open: a reset that came while the connect was still
  // being looked at would fail the open instead.
  std::promise<void> opened;
  std::shared_future<void> openedSeen = opened.get_future().share();
  server.Serve([openedSeen](int client) {
    openedSeen.wait_for(std::chrono::seconds(30));
    linger hardClose{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hardClose, sizeof hardClose);
    ::close(client);
  });
  TestDirectory directory;
  CDW_KoltDevice_GenericAirPrint device(nullptr);
  TDW_DevicePort port;
  port.path = "Shop Print Server";
  device.SetPort(&port);
  // Kept in a variable so that the server thread is released before the assertion can leave the
  // test.
  const bool open = device.Open(TDW_ConnectionSettings{});
  opened.set_value();
  ASSERT_TRUE(open);
  // Once the thread has ended, the reset is out, so the job is certain to meet a dead connection.
  server.Join();
  const std::string job = MakeTcpJob(1 << 20);
  int written = 0;
  // Write succeeds although the peer is gone, so its success says nothing about delivery; the
  // error shows in FinishJob.
  EXPECT_TRUE(device.Write(job.data(), static_cast<int>(job.size()), written));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(device.FinishJob());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST(TcpTransport, PrintServerWithoutDirectoryServiceOrSocket) {
  CDW_KoltDevice_GenericAirPrint device(nullptr);
  TDW_DevicePort port;
  port.path = "Shop Print Server";
  device.SetPort(&port);
  // Find needs only a path: it succeeds while no directory is registered, so it does not prove
  // that the server exists.
  EXPECT_TRUE(device.Find(0, 0, ""));
  EXPECT_FALSE(device.Open(TDW_ConnectionSettings{}));  // no registry running
  EXPECT_FALSE(device.FinishJob());
  EXPECT_FALSE(device.Close());

  TestDirectory directory;
  CDW_KoltDevice_GenericAirPrint unknown(nullptr);
  TDW_DevicePort other;
  other.path = "Other";
  unknown.SetPort(&other);
  EXPECT_FALSE(unknown.Open(TDW_ConnectionSettings{}));
  // Without a connection the job goes through the service; an empty job is not sent.
  EXPECT_FALSE(unknown.FinishJob());
  int written = 0;
  // The write is accepted although Open failed. FinishJob then hands the three bytes to the
  // directory's Send, which adds them to sent.
  EXPECT_TRUE(unknown.Write("PU;", 3, written));
  EXPECT_TRUE(unknown.FinishJob());
  EXPECT_EQ(directory.sent, 3u);

  // The Vantor holder falls back to the first discovered print server.
  kolt::test::TestCutter cutter;
  // Only the type is set and no path, so the holder has to take the name from ListServices.
  cutter.port.type = kPortAirPrint;
  CDW_KoltUsb_QelVantor holder;
  ASSERT_TRUE(holder.FindForCutter(&cutter));
  CDW_Device* network = holder.GetNetworkDevice();
  ASSERT_NE(network, nullptr);
  EXPECT_STREQ(network->GetPort().path.c_str(), "Shop Print Server");
  EXPECT_TRUE(holder.Close());
  // Close drops the network device, so the pointer taken above must not be used after it.
  EXPECT_EQ(holder.GetNetworkDevice(), nullptr);
}

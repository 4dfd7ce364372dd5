/*
 * Collects a print job in memory and sends it over a raw TCP connection, or through the
 * print-server directory when no socket is connected. Open empties the job, resolves the service
 * and connects; Write only appends, and nothing leaves until FinishJob. The directory is one
 * pointer shared by all devices and has to be installed before Open.
 */
#include "devices/transports/CDW_KoltDevice_GenericAirPrint.h"

#include <algorithm>
#include <string>

#include "devices/transports/CDW_PrintServerDirectory.h"

namespace {

CDW_PrintServerDirectory* installedDirectory = nullptr;

// Raw printing ports of network print servers, in the order they are tried.
constexpr int kRawPorts[] = {9100, 9101, 9202};

}  // namespace

CDW_PrintServerDirectory* GetPrintServerDirectory() { return installedDirectory; }

// Stores the pointer without taking ownership, so the directory must outlive its use here; null
// uninstalls it, and Open then answers false.
void SetPrintServerDirectory(CDW_PrintServerDirectory* directory) { installedDirectory = directory; }

CDW_KoltDevice_GenericAirPrint::~CDW_KoltDevice_GenericAirPrint() = default;

bool CDW_KoltDevice_GenericAirPrint::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  job_.clear();
  CDW_PrintServerDirectory* directory = GetPrintServerDirectory();
  if (directory == nullptr) return false;
  std::string address;
  if (!directory->Resolve(port_.path.c_str(), settings.text, address)) return false;
  socket_ = std::make_unique<CDW_TCPSocket>(CDW_TCPSocket::kModeTcp);
  socket_->SetHost(address.c_str());
  // The same socket object tries each port in turn and stops at the first that answers, which
  // GetConnectedPort then reports.
  for (int rawPort : kRawPorts) {
    socket_->SetPort(rawPort);
    if (socket_->Connect()) return true;
  }
  socket_.reset();
  return false;
}

bool CDW_KoltDevice_GenericAirPrint::Write(const void* data, int length, int& written) {
  written = 0;
  // A null pointer is accepted only with length 0, which leaves the job unchanged and succeeds.
  if (length < 0 || (data == nullptr && length > 0)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  job_.insert(job_.end(), bytes, bytes + length);
  written = length;
  return true;
}

bool CDW_KoltDevice_GenericAirPrint::Read(void*, int, int& read) {
  read = 0;
  return false;
}

bool CDW_KoltDevice_GenericAirPrint::FinishJob() {
  if (!socket_ || !socket_->IsConnected()) {
    CDW_PrintServerDirectory* directory = GetPrintServerDirectory();
    if (directory == nullptr || job_.empty()) return false;
    return directory->Send(job_.data(), job_.size()) > 0;
  }
  std::size_t position = 0;
  int attemptsLeft = kPieceAttempts;
  while (position < job_.size()) {
    // The last piece is whatever remains: a job of 150 bytes goes out as 64, 64 and 22.
    const std::size_t piece = std::min(kPieceSize, job_.size() - position);
    std::size_t written = 0;
    const bool ok = socket_->Write(job_.data() + position, piece, written);
    // Advances even after a failed write, so bytes already taken are not sent twice: if 20 of 64
    // went out, the next piece starts 20 bytes further on.
    position += written;
    if (ok) {
      // A full success restores the allowance, so only five failed writes in a row end the job,
      // not five spread over it; a lost connection ends it at once.
      attemptsLeft = kPieceAttempts;
    } else if (--attemptsLeft <= 0 || !socket_->IsConnected()) {
      return false;
    }
  }
  return true;
}

bool CDW_KoltDevice_GenericAirPrint::Close() {
  if (socket_) socket_->Close();
  CDW_PrintServerDirectory* directory = GetPrintServerDirectory();
  if (directory == nullptr) return false;
  directory->Disconnect();
  job_.clear();
  return true;
}

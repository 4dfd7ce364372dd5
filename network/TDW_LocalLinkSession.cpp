/*
 * Runs one server's connection from its event callbacks. The free functions below turn the
 * server's and receiver's C-style calls into session methods. Blocks enter at OnData and go to the
 * receiver, which hands finished commands back through OnCommand. A pairing attempt then opens the
 * receiver's gate or starts a hold, and a cut job goes on to the handler only while paired.
 * Failures are kept by address in peers_, apart from the connection's own state, so a reconnect
 * does not shed a delay.
 */
#include "network/TDW_LocalLinkSession.h"

#include <algorithm>
#include <memory>

#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"

namespace {

TDW_LocalLinkSession* SessionOf(void* user) { return static_cast<TDW_LocalLinkSession*>(user); }

void SessionConnected(void* user) { SessionOf(user)->OnConnected(); }
void SessionData(const void* bytes, std::size_t length, void* user) { SessionOf(user)->OnData(bytes, length); }
void SessionLost(void* user) { SessionOf(user)->OnLostConnection(); }
void SessionIgnore(void*) {}
void SessionIgnoreService(CDW_LocalNetworkService*, void*) {}
void SessionCommand(CDW_KoltLocalNetworkCommand* command, void* user) { SessionOf(user)->OnCommand(command); }

// A span of 0.2 ms gives 1, so a hold that is nearly over still counts; a span already past gives
// 0, which Hold takes as no hold. The cap also keeps the cast to int in range.
int SessionMilliseconds(TDW_LocalLinkSession::Clock::duration span) {
  // Rounded up: a hold never ends before the time it stands for.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, TDW_LocalLinkSession::kLongestDelayMs));
}

}  // namespace

TDW_LocalLinkSession::TDW_LocalLinkSession() {
  receiver_.SetCallback(SessionCommand, this);
  receiver_.SetGated(true);
}

// The hold timer's closure and the server's event table both carry this pointer; detaching
// withdraws them before the object goes.
TDW_LocalLinkSession::~TDW_LocalLinkSession() { Attach(nullptr); }

void TDW_LocalLinkSession::Attach(CDW_LocalNetworkServer* server) {
  CancelHold();
  // The table is cleared only while it still names this session; one attached to the same server
  // later has put its own pointer there.
  if (server_ != nullptr && server_->events.userData == this) server_->events = EVENT_CALLBACKS();
  server_ = server;
  if (server_ == nullptr) return;
  EVENT_CALLBACKS events;
  events.userData = this;
  events.connected = SessionConnected;
  events.data = SessionData;
  events.lostConnection = SessionLost;
  events.stopped = SessionIgnore;
  events.didNotStart = SessionIgnore;
  events.serviceAdded = SessionIgnoreService;
  events.serviceRemoved = SessionIgnore;
  server_->events = events;
}

const TDW_LocalLinkSession::PeerRecord* TDW_LocalLinkSession::FindPeer(const std::string& address) const {
  auto found = peers_.find(address);
  return found == peers_.end() ? nullptr : &found->second;
}

void TDW_LocalLinkSession::OnConnected() {
  CancelHold();
  receiver_.Reset();
  // Reset leaves the gate as it was, so a receiver opened by an earlier paired connection has to
  // be gated again here.
  receiver_.SetGated(true);
  pairing_.Reset();
  open_ = true;
  peer_ = server_ != nullptr ? server_->GetPeerAddress() : std::string();
  // A peer that reconnects after failures waits out what is left of its delay.
  if (const PeerRecord* record = FindPeer(peer_)) {
    // With a 2000 ms delay and a reconnect after 1500 ms, 500 ms are left.
    const int left = SessionMilliseconds(record->heldUntil - Clock::now());
    if (left > 0) {
      local_link::Log("Connection held for %d ms after %d failed pairings", left, record->failures);
      Hold(left);
    }
  }
}

void TDW_LocalLinkSession::OnData(const void* bytes, std::size_t length) {
  receiver_.Feed(bytes, length);
  // A command finished inside Feed may already have closed the connection, which also leaves the
  // receiver refused; open_ is false by then, so it is not closed twice.
  if (open_ && receiver_.IsRefused()) Close("frame refused before pairing");
}

void TDW_LocalLinkSession::OnLostConnection() {
  open_ = false;
  CancelHold();
  receiver_.Reset();
  pairing_.Reset();
  peer_.clear();
}

void TDW_LocalLinkSession::OnCommand(CDW_KoltLocalNetworkCommand* command) {
  std::unique_ptr<CDW_KoltLocalNetworkCommand> owned(command);
  if (!owned) return;
  if (owned->kind == CDW_KoltLocalNetworkCommand::kKindAuth) {
    OnAuth(static_cast<const CDW_KoltLocalNetworkCommand_Auth&>(*owned));
    return;
  }
  if (owned->kind != CDW_KoltLocalNetworkCommand::kKindCutJob) return;
  // The gate lets no job through before pairing; a pairing lost since drops it here.
  if (!pairing_.IsPaired()) {
    local_link::Log("Cut job dropped: connection not paired");
    return;
  }
  // Ownership passes on only when there is a handler; otherwise the unique_ptr deletes the job.
  if (jobHandler_) jobHandler_(static_cast<CDW_KoltLocalNetworkCommand_CutJob*>(owned.release()));
}

void TDW_LocalLinkSession::OnAuth(const CDW_KoltLocalNetworkCommand_Auth& auth) {
  const std::string password = password_ ? password_() : std::string();
  if (pairing_.OnAuth(auth, password.c_str())) {
    local_link::Log("Pairing verified");
    peers_.erase(peer_);
    receiver_.SetGated(false);
    if (server_ != nullptr) server_->KeepConnection(true);
    return;
  }
  // A failed attempt can also come on a connection that was paired, so both the open gate and the
  // kept connection are taken back.
  receiver_.SetGated(true);
  if (server_ != nullptr) server_->KeepConnection(false);
  PeerRecord& record = RecordFailure(peer_);
  local_link::Log("Pairing failed (%d); the peer is held for %d ms", pairing_.GetFailures(), record.delayMs);
  // Counted from now: nothing is heard of the peer before its failure was told plus the delay.
  record.lastFailure = Clock::now();
  record.heldUntil = record.lastFailure + std::chrono::milliseconds(record.delayMs);
  // The record already holds heldUntil, so the closed connection needs no timer: a reconnect from
  // the address picks up the delay in OnConnected.
  if (pairing_.ShouldClose()) {
    Close("failed pairings");
    return;
  }
  Hold(record.delayMs);
}

TDW_LocalLinkSession::PeerRecord& TDW_LocalLinkSession::RecordFailure(const std::string& address) {
  if (peers_.size() >= kMaximumPeers && peers_.count(address) == 0) {
    auto oldest = std::min_element(peers_.begin(), peers_.end(), [](const auto& a, const auto& b) {
      return a.second.lastFailure < b.second.lastFailure;
    });
    peers_.erase(oldest);
  }
  PeerRecord& record = peers_[address];
  ++record.failures;
  // Failures 1, 2 and 3 give 500, 1000 and 2000 ms; the 10th gives 256000 and the 11th, 512000, is
  // cut to 300000. The test for 20 keeps the shift from overflowing an int.
  record.delayMs = record.failures >= 20 ? kLongestDelayMs
                                         : std::min(kLongestDelayMs, kFirstDelayMs << (record.failures - 1));
  record.lastFailure = Clock::now();
  record.heldUntil = record.lastFailure + std::chrono::milliseconds(record.delayMs);
  return record;
}

void TDW_LocalLinkSession::Hold(int delayMs) {
  if (delayMs <= 0) return;
  CancelHold();
  // Pausing the receiver keeps the rest of the block now being read, while HoldInput stops further
  // reading at the server; EndHold undoes both.
  receiver_.Pause();
  if (server_ != nullptr) server_->HoldInput(true);
  holdTimer_ = local_link::RunAfter(delayMs, [this] { EndHold(); });
}

void TDW_LocalLinkSession::EndHold() {
  // Cleared before Resume, because a failed pairing among the kept bytes starts a new hold whose
  // timer must stay recorded. The server's input is released first for the same reason: afterwards
  // it would undo that new hold.
  holdTimer_ = 0;
  local_link::Log("Hold over");
  if (server_ != nullptr) server_->HoldInput(false);
  // What came meanwhile is taken now, in order; it may hold the peer again.
  receiver_.Resume();
  if (open_ && receiver_.IsRefused()) Close("frame refused before pairing");
}

void TDW_LocalLinkSession::CancelHold() {
  if (holdTimer_ != 0) local_link::CancelTimer(holdTimer_);
  holdTimer_ = 0;
}

void TDW_LocalLinkSession::Close(const char* why) {
  local_link::Log("Connection closed: %s", why);
  // Cleared first: Stop leaves the receiver refused, and the checks after Feed and Resume would
  // otherwise close again.
  open_ = false;
  CancelHold();
  if (server_ != nullptr) server_->CloseConnection();
  // Nothing more of this connection is taken, also not the rest of the block being read.
  receiver_.Stop();
  pairing_.Reset();
}

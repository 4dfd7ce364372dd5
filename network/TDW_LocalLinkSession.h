// The receiving end of the local-network link over one server: the receiver of the current
// connection, its pairing, and what a peer must earn before it is heard.
//
// - Until the connection pairs (an auth that verifies against the password), the receiver is
//   gated: only pairing frames are taken; any other frame closes the connection after its header.
// - Every failed pairing holds the peer's address back for a delay that doubles with each failure
//   from that address (kFirstDelayMs, at most kLongestDelayMs): nothing more is read from the
//   connection until a timer of the link's loop ends the hold, and a new connection from that
//   address starts held for what is left. Five failures on one connection still close it. A
//   pairing forgets the address's failures.
// - While the connection is paired, a newcomer is turned away rather than replacing it.
// - A cut job of a paired connection goes to the job handler, which owns it; other jobs are
//   dropped.
//
// Threading: the link's loop thread (main thread).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkReceiver.h"

class CDW_LocalNetworkServer;

class TDW_LocalLinkSession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kFirstDelayMs = 500;
  static constexpr int kLongestDelayMs = 5 * 60 * 1000;
  // Addresses remembered at most; the one whose last failure is oldest goes first.
  static constexpr std::size_t kMaximumPeers = 256;

  struct PeerRecord {
    int failures = 0;
    int delayMs = 0;            // of the last failure
    Clock::time_point heldUntil;
    Clock::time_point lastFailure;
  };

  TDW_LocalLinkSession();
  ~TDW_LocalLinkSession();
  TDW_LocalLinkSession(const TDW_LocalLinkSession&) = delete;
  TDW_LocalLinkSession& operator=(const TDW_LocalLinkSession&) = delete;

  // The server whose events this session takes (its event table is replaced); null detaches.
  void Attach(CDW_LocalNetworkServer* server);
  CDW_LocalNetworkServer* GetServer() const { return server_; }
  void SetPassword(std::function<std::string()> password) { password_ = std::move(password); }
  void SetJobHandler(std::function<void(CDW_KoltLocalNetworkCommand_CutJob*)> handler) { jobHandler_ = std::move(handler); }

  bool IsPaired() const { return pairing_.IsPaired(); }
  bool IsHeld() const { return holdTimer_ != 0; }
  // The address's record; null when it has no failure remembered.
  const PeerRecord* FindPeer(const std::string& address) const;
  const TDW_LocalLinkReceiver& GetReceiver() const { return receiver_; }

  // The server's events (public for the event table's callbacks).
  void OnConnected();
  void OnData(const void* bytes, std::size_t length);
  void OnLostConnection();
  void OnCommand(CDW_KoltLocalNetworkCommand* command);

 private:
  void OnAuth(const CDW_KoltLocalNetworkCommand_Auth& auth);
  // Holds the connection's input for delayMs (0 or less: no hold).
  void Hold(int delayMs);
  void EndHold();
  void CancelHold();
  void Close(const char* why);
  PeerRecord& RecordFailure(const std::string& address);

  CDW_LocalNetworkServer* server_ = nullptr;  // not owned
  TDW_LocalLinkReceiver receiver_;
  TDW_LocalLinkPairing pairing_;
  std::string peer_;
  bool open_ = false;  // a connection is up and not closed by this session
  std::map<std::string, PeerRecord> peers_;
  int holdTimer_ = 0;
  std::function<std::string()> password_;
  std::function<void(CDW_KoltLocalNetworkCommand_CutJob*)> jobHandler_;
};

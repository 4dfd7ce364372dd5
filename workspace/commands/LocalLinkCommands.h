// The main window's side of the local-network link: the receiver of the mobile-link server's
// data, the pairing state of the current connection, and the timer that pumps the link's loop
// from the main event loop.
#pragma once

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkReceiver.h"
#include "windowing/CarbonEvents.h"

class CDW_KoltWorkspaceUI;

struct TDW_LocalLinkHost {
  // How often the main loop looks at the link's sockets.
  static constexpr double kPumpInterval = 0.02;

  CDW_KoltWorkspaceUI* window = nullptr;
  TDW_LocalLinkReceiver receiver;
  TDW_LocalLinkPairing pairing;
  EventLoopTimerRef timer = nullptr;

  ~TDW_LocalLinkHost();
};

// The receiver's callback: hands the command (and its ownership) to the window.
void OnLocalLinkCommand(CDW_KoltLocalNetworkCommand* command, void* window);

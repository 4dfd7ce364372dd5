// The main window's side of the local-network link: the session over the mobile-link server (the
// receiver of its data, the pairing of the current connection and the hold of peers that failed
// it), and the timer that pumps the link's loop from the main event loop.
#pragma once

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkSession.h"
#include "windowing/CarbonEvents.h"

class CDW_KoltWorkspaceUI;

struct TDW_LocalLinkHost {
  // How often the main loop looks at the link's sockets.
  static constexpr double kPumpInterval = 0.02;

  CDW_KoltWorkspaceUI* window = nullptr;
  TDW_LocalLinkSession session;
  EventLoopTimerRef timer = nullptr;

  ~TDW_LocalLinkHost();
};

// Hands the command (and its ownership) to the window.
void OnLocalLinkCommand(CDW_KoltLocalNetworkCommand* command, void* window);

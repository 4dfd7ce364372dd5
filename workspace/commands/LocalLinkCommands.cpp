// The main window's local-network link: the mobile-link server feeding the receiver, the
// dispatch of received commands, and the Wi-Fi server command.
#include "workspace/commands/LocalLinkCommands.h"

#include <memory>
#include <string>

#include "cutting/ui/CDW_KoltCutUI.h"
#include "devices/dialogs/CDW_KoltWifiManagerDialog.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_PrintServerDirectory.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// The list of the default cutter families, whose companies a received session names.
constexpr std::int32_t kLocalLinkDefaultsList = 'd';

void LocalLinkPump(EventLoopTimerRef, void*) { local_link::Pump(0); }

void LocalLinkDeleteHost(TDW_LocalLinkHost* host) { delete host; }

class LocalLinkWifiOwner : public CDW_KoltWifiManagerOwner {
 public:
  explicit LocalLinkWifiOwner(CDW_KoltWorkspaceUI* window) : window_(window) {}
  bool StartLocalNetworkServer(bool start) override { return window_->StartLocalNetworkServer(start); }
  WindowRef GetMainWindowRef() override { return window_->GetWindow(); }

 private:
  CDW_KoltWorkspaceUI* window_;
};

}  // namespace

TDW_LocalLinkHost::~TDW_LocalLinkHost() {
  if (timer != nullptr) RemoveEventLoopTimer(timer);
  // The process-wide server outlives the window: its events must not reach the session any more.
  session.Attach(nullptr);
}

void OnLocalLinkCommand(CDW_KoltLocalNetworkCommand* command, void* window) {
  std::unique_ptr<CDW_KoltLocalNetworkCommand> owned(command);
  if (window != nullptr) static_cast<CDW_KoltWorkspaceUI*>(window)->HandleLocalLinkCommand(owned.release());
}

bool CDW_KoltWorkspaceUI::StartLocalNetworkServer(bool start) {
  if (!localLink_) {
    localLink_ = std::unique_ptr<TDW_LocalLinkHost, void (*)(TDW_LocalLinkHost*)>(new TDW_LocalLinkHost,
                                                                                 LocalLinkDeleteHost);
    localLink_->window = this;
    local_link::BindLoopThread();
    InstallEventLoopTimer(GetMainEventLoop(), TDW_LocalLinkHost::kPumpInterval, TDW_LocalLinkHost::kPumpInterval,
                          LocalLinkPump, nullptr, &localLink_->timer);
  }
  CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup([](const std::string& company) -> void* {
    TDW_CutterList* defaults = FindCutterList(kLocalLinkDefaultsList);
    return defaults != nullptr ? defaults->FindByCompany(company.c_str()) : nullptr;
  });
  InstallLocalNetworkPrintServerDirectory();
  TDW_LocalNetworkServerRegistry& registry = GetLocalNetworkServers();
  StartMobileLinkServer(registry);
  CDW_LocalNetworkServer* server = registry.mobileLink.server.get();
  if (server == nullptr) return true;
  TDW_LocalLinkSession& session = localLink_->session;
  session.SetPassword([] { return std::string(GetAppSettings().linkPassword.GetText()); });
  session.SetJobHandler([this](CDW_KoltLocalNetworkCommand_CutJob* job) { OnLocalLinkCommand(job, this); });
  session.Attach(server);
  if (!start) return true;
  // No peer may reach a machine without pairing: without a password nothing listens.
  if (GetAppSettings().linkPassword.IsEmpty()) {
    local_link::Log("Mobile link not started: no password set");
    return true;
  }
  server->Start(GetWindow(), 2);
  return true;
}

void CDW_KoltWorkspaceUI::HandleLocalLinkCommand(CDW_KoltLocalNetworkCommand* command) {
  std::unique_ptr<CDW_KoltLocalNetworkCommand> owned(command);
  TDW_LocalLinkHost* host = localLink_.get();
  if (!owned || host == nullptr) return;
  if (owned->kind != CDW_KoltLocalNetworkCommand::kKindCutJob) return;
  auto& job = static_cast<CDW_KoltLocalNetworkCommand_CutJob&>(*owned);
  // Whatever the password setting says, a job reaches the machine only from a paired peer (the
  // session hands on no other; pairings are the session's own).
  if (!host->session.IsPaired()) {
    local_link::Log("Cut job dropped: connection not paired");
    return;
  }
  auto* cutter = static_cast<CDW_KoltCutter*>(job.cutter);
  if (cutter == nullptr || GetCutUI() == nullptr) {
    local_link::Log("Cut job dropped: no cutter");
    return;
  }
  auto list = std::make_unique<TDW_DirectCommandList>();
  list->cutter = cutter;
  for (const TDW_LocalLinkDataBlock& block : job.dataBlocks)
    list->entries.emplace_back(block.bytes.begin(), block.bytes.end());
  // The job's model is selected for the run only; the cut front end restores the user's.
  cutter->RememberModel();
  if (job.hasModel) cutter->SelectModelByName(job.model.c_str());
  local_link::Log("Cut job of %zu blocks handed on", list->entries.size());
  TDW_DirectCommandList* given = list.release();
  // Taken, the driver owns the job from here; refused (a send runs), it is dropped.
  if (!GetCutUI()->RunNetworkJob(cutter, given, kLocalCutJobFlags)) {
    delete given;
    cutter->RestoreModel();
    local_link::Log("Cut job refused by the cut front end");
  }
}

void CDW_KoltWorkspaceUI::ShowWifiServer() {
  LocalLinkWifiOwner owner(this);
  CDW_KoltWifiManagerDialog dialog(&owner);
  dialog.DoModal(GetMainNibRef(), "IDD_WIFI_SERVER", GetWindow(), CDW_KoltWifiManagerDialog::kDialogId);
}

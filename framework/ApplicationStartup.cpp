#include "framework/ApplicationStartup.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "base/CDW_FilePath.h"
#include "framework/Alerts.h"
#include "framework/ApplicationFiles.h"
#include "framework/CDW_Application.h"
#include "framework/CDW_KoltMainWindow.h"
#include "framework/CDW_Menu.h"
#include "framework/CDW_XAppSplashScreen.h"
#include "framework/InterfaceBundle.h"
#include "framework/StartupLog.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "document/undo/UndoRegistration.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_UpdateCheck.h"
#include "document/ObjectDrawing.h"
#include "windowing/QtApplication.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

constexpr std::uint32_t kProductCode = 1216;
// From the project's version in CMakeLists.txt.
constexpr int kVersionMajor = KOLT_VERSION_MAJOR, kVersionMinor = KOLT_VERSION_MINOR;
constexpr EventTimerInterval kUpdatePollSeconds = 0.25;

TDW_MainWindowShownHook gShownHook = nullptr;
TDW_MainWindowFactory gMainWindowFactory = nullptr;
CDW_XAppSplashScreen* gStartupSplash = nullptr;
std::vector<std::string> gStartupDocuments;

constexpr const char* kProgramName = "koltbeam";

void PrintUsage(std::ostream& out) {
  out << "Usage: " << kProgramName << " [OPTION]... [FILE]...\n"
      << "Design for cutting plotters and laser engravers.\n"
      << "\n"
      << "  -h, --help     show this help and exit\n"
      << "      --version  show the name and version and exit\n";
}

// Start-up prepares folders and may change what a relative name means; the documents keep the
// folder the user named them from.
std::string AbsoluteDocumentPath(const std::string& argument) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
  return error ? argument : absolute.lexically_normal().string();
}

// The font manager's lines are text, not formats: a font name may hold '%'.
void LogFontManagerLine(const char* line) { StartupLogLine("%s", line ? line : ""); }

// What the document, geometry and text libraries need set once before the first document.
void RegisterLibraryServices() {
  RegisterUndoHistory();
  RegisterTextServices();
  RegisterTextLayouts();
  RegisterTextElementServices();
  SetFillClosedOnly(GetAppSettings().fillClosedOnly);
}

struct UpdateWatch {
  TDW_UpdateCheckTask task;
  CDW_KoltMainWindow* window = nullptr;
  EventLoopTimerRef timer = nullptr;
};

// Polls the worker from the event loop; the alert shows once, when a newer version was reported.
void PollUpdateCheck(EventLoopTimerRef timer, void* userData) {
  auto* watch = static_cast<UpdateWatch*>(userData);
  if (!watch->task.IsDone()) return;
  RemoveEventLoopTimer(timer);
  watch->timer = nullptr;
  if (watch->task.IsNewerVersionReported())
    StandardAlertById(watch->window ? watch->window->GetWindow() : nullptr, kAlertFlagsNote, 11007, 11008);
}

// The files named on the command line, in order, once the main window is up: each goes to the
// window as an opened document would, whatever the one before it answered.
void OpenStartupDocuments(CDW_KoltMainWindow& window) {
  for (const std::string& path : gStartupDocuments) {
    StartupLogLine("Open document %s", path.c_str());
    window.OpenDocument(CDW_FilePath(path.c_str()));
  }
}

}  // namespace

void SetMainWindowShownHook(TDW_MainWindowShownHook hook) { gShownHook = hook; }

void SetMainWindowFactory(TDW_MainWindowFactory factory) { gMainWindowFactory = factory; }

CDW_XAppSplashScreen* GetStartupSplash() { return gStartupSplash; }

TDW_CommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  TDW_CommandLine result;
  bool optionsEnded = false;
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    const std::string argument = argv[i];
    if (argument.empty()) continue;
    if (optionsEnded || argument[0] != '-') {
      result.documents.push_back(AbsoluteDocumentPath(argument));
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      PrintUsage(out);
      return {true, 0, {}};
    } else if (argument == "--version") {
      out << kProgramName << ' ' << kVersionMajor << '.' << kVersionMinor << '\n';
      return {true, 0, {}};
    } else {
      err << kProgramName << ": unknown option '" << argument << "'\n"
          << "Try '" << kProgramName << " --help' for more information.\n";
      return {true, 2, {}};
    }
  }
  return result;
}

const std::vector<std::string>& GetStartupDocuments() { return gStartupDocuments; }

bool InitApplication() {
  if (OpenStartupLog()) SetFontManagerLog(LogFontManagerLine);
  StartupLogLine("KOLT %d;%d", kVersionMajor, kVersionMinor);
  int osError = 0;
  if (!PrepareWorkingFolder(&osError)) ErrorAlertById(nullptr, 10000, 10510, osError);
  PrepareSupportFolders();
  StartupLogLine("Folders done");
  if (!OpenInterfaceBundle()) StartupLogLine("Interface file missing");
  const bool installerRead = ReadStartupInstallerFile();
  const std::string language = LoadStartupLanguage();
  SetInterfaceLanguage(language.c_str());
  StartupLogLine("Language done");
  CreateStartupCutterLists();
  if (!LoadStartupSettings(installerRead)) StartupLogLine("Preferences could not be read");
  StartupLogLine("Settings done");
  RegisterLibraryServices();
  if (LoadStartupCutterFile()) StartupLogLine("Cutter list file applied");
  return true;
}

bool RunApplication() {
  TDW_NibRef* nib = GetMainNibRef();
  TDW_SplashConfig splashConfig;
  auto splash = std::make_unique<CDW_XAppSplashScreen>(splashConfig);
  if (splash->CreateFromNib(nib, "IDD_SPLASH", nullptr, 0) || splash->GetWindow()) {
    splash->Show(true);
    RunCurrentEventLoop(0);
  }
  StartupLogLine("Splash done");
  if (!LoadMenuBar("IDR_MENU4_ENGRAVE")) StartupLogLine("Menu bar missing");
  RegisterProgramHelp();

  UpdateWatch watch;
  std::string server, pingHost;
  if (GetUpdateCheckSettings(server, pingHost) &&
      watch.task.Start(server.c_str(), pingHost.c_str(), kProductCode, kVersionMajor, kVersionMinor))
    StartupLogLine("Update check started");

  std::unique_ptr<CDW_KoltMainWindow> window(gMainWindowFactory ? gMainWindowFactory() : nullptr);
  if (!window) window = std::make_unique<CDW_KoltMainWindow>();
  // The window writes its start-up steps on the splash while it starts.
  gStartupSplash = splash.get();
  const bool windowMade = window->CreateFromNib(nib, "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow();
  gStartupSplash = nullptr;
  if (!windowMade) {
    StartupLogLine("Main window missing");
    splash->Destroy();
    return false;
  }
  StartupLogLine("Main window done");
  TDW_ApplicationHolder* holder = GetApplicationHolder(true);
  SetMainDialog(holder, window.get());
  // Its pictures go with it, before the main window paints.
  splash->Destroy();
  splash.reset();
  window->Show(true);
  watch.window = window.get();
  if (watch.task.IsRunning() || watch.task.IsDone())
    InstallEventLoopTimer(GetMainEventLoop(), kUpdatePollSeconds, kUpdatePollSeconds, PollUpdateCheck, &watch,
                          &watch.timer);
  OpenStartupDocuments(*window);
  if (gShownHook) gShownHook(window.get());
  StartupLogLine("Event loop");
  RunApplicationEventLoop();
  StartupLogLine("Event loop ended");
  if (watch.timer) RemoveEventLoopTimer(watch.timer);
  SetMainDialog(holder, nullptr);
  window.reset();
  return true;
}

bool ShutdownApplication() {
  ShutdownSettingsAndCutters();
  CloseInterfaceBundle();
  StartupLogLine("Shutdown done");
  SetFontManagerLog(nullptr);
  CloseStartupLog();
  return true;
}

int RunProgram(int argc, char** argv) {
  TDW_CommandLine commandLine = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (commandLine.exitNow) return commandLine.exitStatus;
  gStartupDocuments = std::move(commandLine.documents);
  // The splash draws text, and loading the font configuration is the slowest step before it: it
  // runs beside the window system's start-up instead of after it.
  std::thread fontConfiguration([] { FcInit(); });
  // Qt sees only the program's name: every argument is ours, and a document named like one of
  // Qt's own options must stay a document.
  EnsureQtApplication(argc > 0 ? 1 : 0, argv);
  TDW_ApplicationHolder* holder = GetApplicationHolder(true);
  InstallApplicationHandlers(holder);
  // Autosaves are written in slices between the events of the window.
  TDW_AutosaveIdleHooks idle;
  idle.schedule = [](int delay) { PostMainLoopIdleCall(&TDW_KoltAutosave::RunIdleTurn, delay); };
  idle.inputCount = &GetUserInputCount;
  TDW_KoltAutosave::SetIdleHooks(idle);
  if (InitApplication()) RunApplication();
  TDW_KoltAutosave::WaitForAllPendingWrites();
  TDW_KoltAutosave::SetIdleHooks(TDW_AutosaveIdleHooks());
  fontConfiguration.join();
  ShutdownApplication();
  holder->installed = nullptr;
  holder->application.Uninstall();
  DeleteApplicationHolder();
  gStartupDocuments.clear();
  return 0;
}

// The cut path from the main window to the machine, offscreen, as an installation of the Qel edition
// runs it: the cutter manager configures a Qel "Felmor", its connection is a serial port whose
// other end is played by a thread of the test, 'mCtP' (Device > Cut…) and 'mClz' (the outer
// contours only) send the page and hp2xx (an independent HPGL renderer) must draw what was sent as
// the design: every contour, or (cut by colour with blackout) all but the holes. Then the pen and
// blade prompts of a mixed page, a restart that keeps the configuration, the device commands and a
// machine that hangs up in the middle of a job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "base/image/CDW_ImagePng.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "cutting/ui/CutterFamilies.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltCutterSettingsToolData.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/TDW_DevicePort.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_Pen.h"
#include "framework/ApplicationFiles.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/ProcessSpawn.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/workspace/CutMachinePeer.h"
#include "text/CDW_KoltFont.h"
#include "text/TextServices.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

using kolt::test::CutMachinePeer;
using kolt::test::PtyPair;

constexpr double kCutE2eDesignUnits = 96;  // design units per inch
constexpr std::int32_t kCutE2eQelMaker = 10;
const std::chrono::seconds kCutE2eWait(60);

struct CutE2ePoint {
  double x, y;
};
using CutE2eOutline = std::vector<std::vector<CutE2ePoint>>;

// ---- the main window with its seams watched ----------------------------------------------------

class CutE2eWorkspace : public CDW_KoltWorkspaceUI {
 public:
  std::vector<std::string> modalNibs;                         // windows run through RunDialogModal
  std::vector<std::pair<std::int32_t, std::int32_t>> errors;  // (cutter kind, error) reported
  CDW_KoltCutterManagerDialog* manager = nullptr;             // the manager while it runs

  CDW_Dialog* NewCutterManagerDialog() override {
    CDW_Dialog* dialog = CDW_KoltWorkspaceUI::NewCutterManagerDialog();
    manager = static_cast<CDW_KoltCutterManagerDialog*>(dialog);
    return dialog;
  }
  bool RunCutterManagerDialog(CDW_Dialog* dialog) override {
    const bool ran = CDW_KoltWorkspaceUI::RunCutterManagerDialog(dialog);
    manager = nullptr;
    return ran;
  }
  void ReportJobError(std::int32_t cutterKind, std::int32_t errorCode, WindowRef parent) override {
    errors.emplace_back(cutterKind, errorCode);
    CDW_KoltWorkspaceUI::ReportJobError(cutterKind, errorCode, parent);
  }
  bool ShowedCutterNotFound() const {
    return std::find(modalNibs.begin(), modalNibs.end(), "IDD_CUTTER_NOT_FOUND") != modalNibs.end();
  }

 protected:
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                              WindowRef parent) override {
    modalNibs.push_back(nibName);
    return CDW_KoltWorkspaceUI::RunDialogModal(dialog, nibName, signature, parent);
  }
};

// ---- the design --------------------------------------------------------------------------------

CDW_KoltPath* CutE2ePolygon(const std::vector<CutE2ePoint>& points, bool closed) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x, points[i].y);
  if (closed) {
    contour->LineTo(points[0].x, points[0].y);
    contour->closed = 1;
  }
  return contour;
}

CDW_KoltPath* CutE2eCircle(double centreX, double centreY, double radius) {
  auto* circle = new CDW_KoltPath();
  const double d = kCutE2eDesignUnits;
  circle->AddCircle((centreX - radius) * d, (centreY - radius) * d, (centreX + radius) * d,
                    (centreY + radius) * d);
  circle->closed = 1;
  return circle;
}

CDW_KoltObject* CutE2eShape(const std::vector<CDW_KoltPath*>& contours) {
  auto* object = new CDW_KoltObjectShape();
  for (CDW_KoltPath* contour : contours) object->GetPathList()->AppendPath(contour);
  object->UpdateBoundsFromPaths();
  return object;
}

// Inches to design units.
std::vector<CutE2ePoint> CutE2eInches(std::vector<CutE2ePoint> points) {
  for (CutE2ePoint& p : points) p = {p.x * kCutE2eDesignUnits, p.y * kCutE2eDesignUnits};
  return points;
}

bool CutE2eInside(const std::vector<CutE2ePoint>& polygon, const CutE2ePoint& p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const CutE2ePoint a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Every contour of an object and of its children, cubics sampled finely, in design units. With
// withoutHoles, a contour lying inside another contour of its own object is left out: cut by
// colour cuts with blackout, which skips such holes.
void CutE2eCollectOutline(const CDW_KoltObject* object, bool withoutHoles, CutE2eOutline& out) {
  for (const CDW_KoltObject* child : object->GetChildren()) CutE2eCollectOutline(child, withoutHoles, out);
  const CDW_KoltPathList* list = object->GetPathList();
  if (list == nullptr) return;
  CutE2eOutline own;
  for (const CDW_KoltPath* contour : list->paths) {
    std::vector<CutE2ePoint> line;
    const auto& nodes = contour->nodes;
    for (std::size_t i = 0; i < nodes.size();) {
      if (nodes[i]->kind == CDW_KoltPathNode::kHandle && i + 2 < nodes.size() && !line.empty()) {
        const CutE2ePoint p0 = line.back(), p1{nodes[i]->x, nodes[i]->y},
                          p2{nodes[i + 1]->x, nodes[i + 1]->y}, p3{nodes[i + 2]->x, nodes[i + 2]->y};
        for (int k = 1; k <= 64; ++k) {
          const double t = k / 64.0, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          line.push_back(
              {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        i += 3;
      } else {
        line.push_back({nodes[i]->x, nodes[i]->y});
        ++i;
      }
    }
    if (!line.empty()) own.push_back(std::move(line));
  }
  for (std::size_t i = 0; i < own.size(); ++i) {
    bool hole = false;
    for (std::size_t j = 0; j < own.size() && withoutHoles && !hole; ++j) {
      if (j == i) continue;
      hole = std::all_of(own[i].begin(), own[i].end(),
                         [&](const CutE2ePoint& p) { return CutE2eInside(own[j], p); });
    }
    if (!hole) out.push_back(own[i]);
  }
}

// Where the machine must put a design point (design units in, device units out): the design in
// device units, turned with the mat. A horizontal mat runs x backwards from the far edge of the
// mat's width; a vertical mat (angle 90) exchanges the axes, each counted back from the far edge.
CutE2ePoint CutE2eDevicePoint(const CutE2ePoint& design, std::int32_t orientation, double matWidth,
                              double matHeight, double units) {
  const double x = design.x / kCutE2eDesignUnits * units, y = design.y / kCutE2eDesignUnits * units;
  if (orientation == 1) return {units * matWidth - y, units * matHeight - x};
  return {units * matWidth - x, y};
}

// ---- what the machine received -----------------------------------------------------------------

std::vector<std::string> CutE2eCommands(const std::string& bytes) {
  std::vector<std::string> commands;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find(';', start);
    if (end == std::string::npos) break;
    commands.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return commands;
}

bool CutE2eReadPoint(const std::string& command, CutE2ePoint& out) {
  if (command.size() <= 2) return false;
  const std::size_t comma = command.find(',', 2);
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  const long x = std::strtol(command.c_str() + 2, &end, 10);
  if (end != command.c_str() + comma) return false;
  const long y = std::strtol(command.c_str() + comma + 1, &end, 10);
  if (*end != '\0') return false;
  out = {static_cast<double>(x), static_cast<double>(y)};
  return true;
}

// The pen-down strokes of the stream, each from its pen-up point, in device units.
CutE2eOutline CutE2eStrokes(const std::string& bytes) {
  CutE2eOutline strokes;
  CutE2ePoint at{0, 0};
  bool down = false;
  for (const std::string& command : CutE2eCommands(bytes)) {
    CutE2ePoint p;
    if (command.rfind("PU", 0) == 0) {
      down = false;
      if (CutE2eReadPoint(command, p)) at = p;
    } else if (command.rfind("PD", 0) == 0 && CutE2eReadPoint(command, p)) {
      if (!down) strokes.push_back({at});
      down = true;
      strokes.back().push_back(p);
      at = p;
    }
  }
  return strokes;
}

// hp2xx reads plain HPGL: the Qel header's own commands (speed and force scaled for the machine,
// acceleration, tool offset, "AB") are dropped, and pen 0 ("SP0", which plots nothing in HPGL) is
// replaced by pen 1. The moves and pen states pass unchanged.
std::string CutE2ePlainHpgl(const std::string& bytes) {
  std::string plain;
  for (const std::string& command : CutE2eCommands(bytes)) {
    const std::string name = command.substr(0, 2);
    if (name == "IN")
      plain += "IN;SP1;";
    else if (name == "PA" || name == "PU" || name == "PD" || name == "PG")
      plain += command + ";";
  }
  return plain;
}

int CutE2eCount(const std::string& bytes, const std::string& what) {
  int count = 0;
  for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + what.size()))
    ++count;
  return count;
}

// ---- comparing the drawing with the design -----------------------------------------------------

struct CutE2eBox {
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;  // device units, y up
  void Add(const CutE2ePoint& p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
};

CutE2eBox CutE2eBoxOf(const CutE2eOutline& outline) {
  CutE2eBox box;
  for (const auto& line : outline)
    for (const CutE2ePoint& p : line) box.Add(p);
  return box;
}

// A picture's dark pixels as a grid.
struct CutE2eRaster {
  int width = 0, height = 0;
  std::vector<char> dark;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dark[y * width + x]; }
};

// Marks every pixel within radius of the polylines.
CutE2eRaster CutE2eNearOutline(const std::vector<std::vector<CutE2ePoint>>& lines, int width, int height,
                               double radius) {
  CutE2eRaster near{width, height, std::vector<char>(static_cast<std::size_t>(width) * height, 0)};
  const int r = static_cast<int>(std::ceil(radius));
  auto mark = [&](double cx, double cy) {
    for (int y = static_cast<int>(cy) - r - 1; y <= static_cast<int>(cy) + r + 1; ++y)
      for (int x = static_cast<int>(cx) - r - 1; x <= static_cast<int>(cx) + r + 1; ++x)
        if (x >= 0 && y >= 0 && x < width && y < height && std::hypot(x - cx, y - cy) <= radius)
          near.dark[y * width + x] = 1;
  };
  for (const auto& line : lines) {
    if (line.size() == 1) mark(line[0].x, line[0].y);
    for (std::size_t i = 1; i < line.size(); ++i) {
      const CutE2ePoint a = line[i - 1], b = line[i];
      const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 2)));
      for (int k = 0; k <= steps; ++k) mark(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
    }
  }
  return near;
}

// What hp2xx drew for the stream, against the design outline (device units, y up). The picture is
// cropped to the drawing, so it is placed by its dark extents against the design's; the absolute
// place is checked on the stream's own coordinates. Every dark pixel must lie within the tolerance
// of the design and every part of the design within it of a dark pixel.
void CutE2eExpectHp2xxDrawsDesign(const std::string& bytes, const CutE2eOutline& design,
                                  double toleranceUnits, const kolt::test::TempDir& dir,
                                  const std::string& name) {
  const std::string plt = dir.File(name + ".plt");
  ASSERT_TRUE(kolt::test::WriteFileBytes(plt, CutE2ePlainHpgl(bytes)));
  // 254 dpi: one pixel is four device units; pens 0.1 mm wide, about one pixel. The picture comes
  // on standard output: hp2xx aborts on an output path of 100 characters or more, which a long
  // temporary folder gives.
  const int dpi = 254;
  kolt::platform::ProcessResult result;
  ASSERT_TRUE(kolt::platform::RunProcess(
      {"/usr/bin/hp2xx", "-q", "-m", "png", "-t", "-d", std::to_string(dpi), "-p", "1", "-f", "-", plt}, result,
      std::size_t(64) << 20));
  ASSERT_EQ(result.exitStatus, 0);
  const std::string& picture = result.output;
  CDW_ImagePng image;
  ASSERT_TRUE(image.DecodePng(reinterpret_cast<const unsigned char*>(picture.data()), picture.size(), 24));
  CutE2eRaster drawn{image.GetWidth(), image.GetHeight(),
                     std::vector<char>(static_cast<std::size_t>(image.GetWidth()) * image.GetHeight(), 0)};
  int left = drawn.width, top = drawn.height, darkCount = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      std::uint32_t colour = 0;
      ASSERT_TRUE(image.GetPixel(x, y, colour));
      if ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF) >= 3 * 128) continue;
      drawn.dark[y * drawn.width + x] = 1;
      left = std::min(left, x), top = std::min(top, y);
      ++darkCount;
    }
  }
  ASSERT_GT(darkCount, 0) << "hp2xx drew nothing";

  const double scale = dpi / 1016.0;
  const CutE2eBox box = CutE2eBoxOf(design);
  std::vector<std::vector<CutE2ePoint>> lines;
  for (const auto& line : design) {
    std::vector<CutE2ePoint> pixels;
    for (const CutE2ePoint& p : line)
      pixels.push_back({left + (p.x - box.left) * scale, top + (box.top - p.y) * scale});
    lines.push_back(std::move(pixels));
  }
  // A pixel more for the raster and the pen's width.
  const double radius = toleranceUnits * scale + 1.5;
  const CutE2eRaster near = CutE2eNearOutline(lines, drawn.width, drawn.height, radius);
  int stray = 0, strayX = -1, strayY = -1;
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x)
      if (drawn.At(x, y) && !near.At(x, y)) {
        if (stray++ == 0) strayX = x, strayY = y;
      }
  EXPECT_EQ(stray, 0) << "hp2xx drew off the design, first at pixel " << strayX << "," << strayY << " of "
                      << drawn.width << "x" << drawn.height;
  int uncut = 0;
  const int r = static_cast<int>(std::ceil(radius));
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const CutE2ePoint p = line[i];
      bool found = false;
      for (int y = static_cast<int>(p.y) - r - 1; y <= static_cast<int>(p.y) + r + 1 && !found; ++y)
        for (int x = static_cast<int>(p.x) - r - 1; x <= static_cast<int>(p.x) + r + 1 && !found; ++x)
          found = drawn.At(x, y) && std::hypot(x - p.x, y - p.y) <= radius;
      if (!found) ++uncut;
    }
  }
  EXPECT_EQ(uncut, 0) << "parts of the design are missing from the drawing";
}

// ---- the fixture: the program of a Qel installation in a private home ---------------------------

class CutEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(
        kolt::test::WriteFileBytes(home.File("Installer.xml"), "<x><kolt_install bundle=\"qel\"/></x>"));
    RegisterCutterFamilies();
    StartProgram();
  }
  void TearDown() override {
    QuitProgram(false);
    SetDefaultCuttersHook(nullptr);
    SetCutterSettingsHooks({});
    ResetInstallerState();
  }

  // Start-up as the program does it, with the installer file of this home.
  void StartProgram() {
    ASSERT_TRUE(PrepareWorkingFolder(nullptr));
    PrepareSupportFolders();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(home.File("Installer.xml").c_str())));
    ASSERT_EQ(GetInstallerKind(), kInstallerQel);
    CreateStartupCutterLists();
    LoadStartupSettings(true);
    RegisterTextServices();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<CutE2eWorkspace>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    TDW_KoltDocument* document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    if (window->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
  }
  // Quit: with save, the presets and the settings are saved as the quit command saves them; then
  // the window goes and everything start-up made is let go.
  void QuitProgram(bool save) {
    TestClearModalAnswers();
    if (!window) return;
    if (save) {
      EXPECT_TRUE(SaveCutterPresetsAtQuit());
      EXPECT_TRUE(SaveSettingsForQuit());
    }
    window.reset();
    TestDisposeAllWindows();
    ShutdownSettingsAndCutters();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    kolt::test::StartupTestHome::Restart();
  }

  // The cutter manager, worked as a user does: maker "QEL", model "Felmor", Add, OK.
  void AddQelFelmor() {
    bool drove = false;
    TestQueueModalAnswer([this, &drove](WindowRef w) {
      CDW_KoltCutterManagerDialog* manager = window->manager;
      ASSERT_NE(manager, nullptr);
      ASSERT_TRUE(ChooseItem(manager->MakerList(), "QEL"));
      EXPECT_TRUE(manager->OnCommand(FourCC("mCmp"), nullptr));
      ASSERT_TRUE(ChooseItem(manager->ModelList(), "Felmor"));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      drove = true;
    });
    EXPECT_TRUE(window->OnCommand(FourCC("mMgC"), nullptr));
    EXPECT_TRUE(drove);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
  }
  static bool ChooseItem(CDW_ControlDropList& list, const char* text) {
    for (int i = 0; i < list.GetCount(); ++i) {
      CDW_String item;
      list.SetSelection(i);
      list.GetSelection(&item);
      if (item.EqualsText(text, true)) return true;
    }
    return false;
  }

  // The cutter items of the device menu's cutter submenu: text and check mark.
  std::vector<std::pair<std::string, bool>> CutterItems() {
    std::vector<std::pair<std::string, bool>> items;
    MenuRef menu = window->CutterMenu().GetMenuRef();
    const int count = window->CutterMenu().CountItems();
    for (int i = count - window->GetCutterItemCount(); i < count; ++i) {
      CFStringRef text = nullptr;
      char buffer[128] = "";
      if (menu && CopyMenuItemTextAsCFString(menu, MenuItemIndex(i + 1), &text) == noErr && text) {
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
      }
      items.emplace_back(buffer, IsMenuItemChecked(menu, MenuItemIndex(i + 1)));
    }
    return items;
  }

  static CDW_KoltCutter* Current() { return CDW_KoltWorkspaceUI::GetCurrentCutter(); }

  // The current cutter reaches its machine through the serial port at the pty's slave.
  void ConnectToPty(const PtyPair& pty) {
    CDW_KoltCutterSettings* settings = Current()->GetSettings();
    ASSERT_NE(settings, nullptr);
    TDW_DevicePort port;
    port.type = kPortSerial;
    port.port = 1;
    port.path = pty.SlavePath().c_str();
    settings->currentPortType = kPortSerial;
    settings->SetCurrentPort(&port);
  }

  CDW_KoltObject* AddToPage(CDW_KoltObject* object) {
    EXPECT_TRUE(window->GetCurrentPage()->AddObject(object, 0, nullptr));
    return object;
  }

  // Every modal window of a run takes one of these: the progress window ends by itself; the pen
  // and blade prompts and the alerts are recorded and answered with their 'ok  ' button.
  void AnswerModalWindows(int count = 24) {
    for (int i = 0; i < count; ++i) TestQueueModalAnswer([this](WindowRef w) { OnModalWindow(w); });
  }
  void OnModalWindow(WindowRef w) {
    CDW_KoltCutUI* ui = window ? window->GetCutUI() : nullptr;
    if (ui != nullptr && ui->GetProgress() != nullptr && ui->GetProgress()->GetWindow() == w) return;
    const std::vector<std::string> texts = TestWindowTexts(w);
    const auto shows = [&texts](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    if (shows("Insert this pen into the holder:")) {
      seen.push_back("insert pen");
      if (duringPrompt) duringPrompt();
    } else if (shows("Insert the blade into the holder.")) {
      seen.push_back("insert blade");
      if (duringPrompt) duringPrompt();
    } else {
      alertTexts.push_back(texts);
      seen.push_back("alert");
    }
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  }
  bool AlertShowed(int stringId) const {
    const std::string text(CDW_String(stringId).GetText());
    for (const auto& texts : alertTexts)
      for (const std::string& seenText : texts)
        if (seenText.find(text) != std::string::npos) return true;
    return false;
  }

  // The run ended and took its driver, progress window and worker thread with it.
  void ExpectRunEnded() {
    CDW_KoltCutUI* ui = window->GetCutUI();
    EXPECT_FALSE(ui->HasWorkerThread());
    EXPECT_EQ(ui->GetDriver(), nullptr);
    EXPECT_EQ(ui->GetProgress(), nullptr);
    EXPECT_FALSE(window->ShowedCutterNotFound());
  }

  kolt::test::StartupTestHome home;
  kolt::test::TempDir plots;
  CDW_KoltFont font;  // these two outlive the window, whose page uses them
  TDW_Pen pen;
  std::unique_ptr<CutE2eWorkspace> window;
  std::vector<std::string> seen;
  std::vector<std::vector<std::string>> alertTexts;
  std::function<void()> duringPrompt;
};

// ---- cases -------------------------------------------------------------------------------------

TEST_F(CutEndToEnd, TheManagerAddsAFelmorWhoseCutsReachTheMachineAsTheDesign) {
  if (::access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  AddQelFelmor();
  CDW_KoltCutter* qel = Current();
  ASSERT_NE(qel, nullptr);
  EXPECT_EQ(qel->makerCode, kCutE2eQelMaker);
  CDW_String model;
  qel->GetModelName(model);
  EXPECT_STREQ(model.c_str(), "Felmor");
  EXPECT_EQ(CutterItems(), (std::vector<std::pair<std::string, bool>>{{"QEL", true}}));
  EXPECT_EQ(window->modalNibs, std::vector<std::string>{"IDD_CUTTER_MANAGER"});

  // A square, a ring of two concentric circles and a word (whose "o" has a hole).
  AddToPage(
      CutE2eShape({CutE2ePolygon(CutE2eInches({{1.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}}), true)}));
  AddToPage(CutE2eShape({CutE2eCircle(4.0, 2.0, 0.6)}));
  AddToPage(CutE2eShape({CutE2eCircle(4.0, 2.0, 0.35)}));
  const std::string fontFile = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(fontFile.empty()) << "DejaVu Sans is not installed";
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(fontFile.c_str())));
  CDW_KoltObject* text = AddToPage(kolt::test::TypeText(font, U"Kolt", 0.8));
  text->SetPosition(1.5, 3.0);
  CutE2eOutline designUnits, withHoles;
  for (CDW_KoltObject* object : window->GetCurrentPage()->GetRoot()->GetChildren()) {
    CutE2eCollectOutline(object, true, designUnits);
    CutE2eCollectOutline(object, false, withHoles);
  }
  // The square, both circles, "K", "o", "l", "t"; the hole of the "o" is not cut.
  ASSERT_EQ(designUnits.size(), 7u);
  ASSERT_EQ(withHoles.size(), 8u);

  CDW_KoltCutterSettings* settings = qel->GetSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->unitsPerInchX, settings->unitsPerInchY);
  const double units = settings->unitsPerInchX;
  const double tolerance =
      settings->GetBladeOffsetMm(0) / 25.4 * units + settings->GetOvercutMm(0) / 25.4 * units + 1;

  TDW_KoltDocument& document = *window->GetDocument();
  EXPECT_EQ(document.orientation, 1) << "a new document's mat is vertical";
  const struct {
    const char* command;
    std::uint32_t code;
    std::int32_t orientation;
    const CutE2eOutline& design;
  } runs[] = {{"mClz", FourCC("mClz"), 1, designUnits},
              {"mClz", FourCC("mClz"), 0, designUnits},
              {"mCtP", FourCC("mCtP"), 1, withHoles}};
  for (const auto& run : runs) {
    const std::int32_t orientation = run.orientation;
    SCOPED_TRACE(std::string(run.command) + (orientation == 1 ? ", vertical mat" : ", horizontal mat"));
    document.SetMatOrientation(orientation, false);
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ConnectToPty(pty);
    CutMachinePeer machine(pty);
    seen.clear();
    AnswerModalWindows();
    EXPECT_TRUE(window->OnCommand(run.code, nullptr));
    // The run is modal: once the command returns, the job has been written.
    ASSERT_EQ(window->GetCutUI()->GetJobsSent(), 1);
    EXPECT_TRUE(window->errors.empty());
    ExpectRunEnded();
    ASSERT_TRUE(machine.WaitFor(
        [](const std::string& b) { return b.size() >= 3 && b.compare(b.size() - 3, 3, "PG;") == 0; },
        kCutE2eWait))
        << machine.Bytes().substr(0, 200);
    machine.Stop();
    const std::string bytes = machine.Bytes();
    EXPECT_EQ(bytes.rfind("IN;PA;SP0;", 0), 0u) << bytes.substr(0, 80);
    EXPECT_EQ(CutE2eCount(bytes, "IN;"), 1);

    double matWidth = 0, matHeight = 0;
    document.GetMatSize(matWidth, matHeight);
    CutE2eOutline expected;
    for (const auto& line : run.design) {
      std::vector<CutE2ePoint> device;
      for (const CutE2ePoint& p : line)
        device.push_back(CutE2eDevicePoint(p, orientation, matWidth, matHeight, units));
      expected.push_back(std::move(device));
    }
    // Where: the cut's extents are the design's, turned and placed on the mat.
    const CutE2eOutline strokes = CutE2eStrokes(bytes);
    EXPECT_EQ(strokes.size(), run.design.size());
    const CutE2eBox cut = CutE2eBoxOf(strokes), want = CutE2eBoxOf(expected);
    EXPECT_NEAR(cut.left, want.left, tolerance);
    EXPECT_NEAR(cut.right, want.right, tolerance);
    EXPECT_NEAR(cut.bottom, want.bottom, tolerance);
    EXPECT_NEAR(cut.top, want.top, tolerance);
    // What: an independent renderer draws the design.
    CutE2eExpectHp2xxDrawsDesign(bytes, expected, tolerance, plots,
                                 std::string(run.command) + (orientation == 1 ? "-vertical" : "-horizontal"));
    TestClearModalAnswers();
  }
  EXPECT_FALSE(window->ShowedCutterNotFound());
}

TEST_F(CutEndToEnd, APenJobAndABladeJobPromptForThePenThenForTheBlade) {
  AddQelFelmor();
  CDW_KoltCutter* qel = Current();
  ASSERT_NE(qel, nullptr);
  CDW_KoltCutterSettingsToolData* tool = qel->GetSettings()->GetTool(0);
  tool->holderKind = CDW_KoltCutterSettingsToolData::kHolderByJob;
  tool->forceCutDraw = false;
  AddToPage(
      CutE2eShape({CutE2ePolygon(CutE2eInches({{1.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}}), true)}));
  pen.Init();
  pen.name = "Fine black";
  CDW_KoltObject* drawn = AddToPage(CutE2eShape({CutE2eCircle(4.0, 2.0, 0.5)}));
  drawn->SetCutDrawType(kCutDrawDraw);
  drawn->SetPen(&pen);

  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectToPty(pty);
  CutMachinePeer machine(pty);
  int jobsAtBladePrompt = -1;
  duringPrompt = [&] {
    if (seen.back() != "insert blade") return;
    machine.WaitFor([](const std::string& b) { return CutE2eCount(b, "PG;") >= 1; }, kCutE2eWait);
    jobsAtBladePrompt = CutE2eCount(machine.Bytes(), "PG;");
  };
  AnswerModalWindows();
  CDW_KoltCutUI* ui = window->GetCutUI();
  // This edition builds no cut window (its factory answers none and its runner shows nothing), so
  // the front end is started as the cut command starts it and handed what that window hands over
  // on OK: one colour job of the page's ticked colours.
  EXPECT_TRUE(ui->Start(qel, 0));
  EXPECT_EQ(window->modalNibs, std::vector<std::string>{"IDD_CUTTER_MANAGER"});
  TDW_CutJobList& jobs = ui->GetColorJobs();
  auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
  jobs.colorGroups.CollectCheckedObjects(job->objects);
  ASSERT_EQ(job->objects.size(), 2u);
  jobs.Add(job);
  ui->OnCutDialogResult(static_cast<std::int32_t>(FourCC("ok  ")));

  std::vector<std::string> prompts;
  for (const std::string& s : seen)
    if (s != "alert") prompts.push_back(s);
  EXPECT_EQ(prompts, (std::vector<std::string>{"insert pen", "insert blade"}));
  EXPECT_EQ(jobsAtBladePrompt, 1) << "the pen job is sent before the blade is asked for";
  EXPECT_EQ(ui->GetJobsSent(), 2);
  EXPECT_TRUE(machine.WaitFor([](const std::string& b) { return CutE2eCount(b, "PG;") == 2; }, kCutE2eWait));
  EXPECT_TRUE(window->errors.empty());
  ExpectRunEnded();
}

TEST_F(CutEndToEnd, ARestartKeepsTheCutterItsModelTheCurrentCutterAndUserPresets) {
  AddQelFelmor();
  CDW_KoltCutter* qel = Current();
  ASSERT_NE(qel, nullptr);
  CDW_KoltCutMaterialPresetManager* presets = qel->GetMaterialPresetManager();
  ASSERT_NE(presets, nullptr);
  ASSERT_TRUE(presets->AddUser(
      new CDW_KoltCutMaterialPreset("Kraft card 300 g", 7, 33, CDW_KoltCutMaterialPreset::kTypeCut),
      CDW_KoltCutMaterialPresetManager::kMarkChanged));

  QuitProgram(true);
  StartProgram();

  qel = Current();
  ASSERT_NE(qel, nullptr);
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  ASSERT_NE(configured, nullptr);
  EXPECT_EQ(configured->GetCount(), 1);
  EXPECT_EQ(configured->GetCurrent(), qel);
  EXPECT_STREQ(qel->prefsName.c_str(), "QEL");
  EXPECT_EQ(qel->makerCode, kCutE2eQelMaker);
  CDW_String model;
  qel->GetModelName(model);
  EXPECT_STREQ(model.c_str(), "Felmor");
  EXPECT_EQ(CutterItems(), (std::vector<std::pair<std::string, bool>>{{"QEL", true}}));
  presets = qel->GetMaterialPresetManager();
  ASSERT_NE(presets, nullptr);
  const CDW_KoltCutMaterialPreset* kept = presets->FindUserByName("Kraft card 300 g", nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->speed, 7);
  EXPECT_EQ(kept->pressure, 33);
  EXPECT_FALSE(kept->isStandard);
}

// Load and Unload Material open the machine for control behind the please-wait window and send
// nothing; Test Connection asks the machine who it is and, with no answer from it, says so. The
// next cut's stream still begins with its own header, on a port they let go.
TEST_F(CutEndToEnd, TheDeviceCommandsLeaveThePortToTheNextCut) {
  AddQelFelmor();
  AddToPage(
      CutE2eShape({CutE2ePolygon(CutE2eInches({{1.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}}), true)}));
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectToPty(pty);
  CutMachinePeer machine(pty);
  for (const char* code : {"mMTl", "mMTu", "mMTt"}) {
    SCOPED_TRACE(code);
    const bool test = std::string(code) == "mMTt";
    // Taken by the please-wait window's modal run; it closes as soon as the worker is done.
    TestQueueModalAnswer([](WindowRef) {});
    std::vector<std::string> said;
    if (test) {
      TestQueueModalAnswer([&said](WindowRef w) {
        said = TestWindowTexts(w);
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      });
    }
    const std::uint32_t command = (std::uint32_t(std::uint8_t(code[0])) << 24) |
                                  (std::uint32_t(std::uint8_t(code[1])) << 16) |
                                  (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
    EXPECT_TRUE(window->OnCommand(command, nullptr));
    EXPECT_EQ(TestPendingModalAnswers(), 0) << "the please-wait window ran";
    EXPECT_FALSE(window->IsDeviceOperationPending());
    if (test) {
      const std::string words = pty.SlavePath() + " is open, but the cutter did not answer.";
      EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                              [&](const std::string& t) { return t.find(words) != std::string::npos; }))
          << (said.empty() ? std::string("no message") : said.back());
      EXPECT_EQ(machine.Bytes(), "IN;OI;");
    } else {
      EXPECT_EQ(machine.Bytes(), "");
    }
  }
  EXPECT_TRUE(window->modalNibs == std::vector<std::string>{"IDD_CUTTER_MANAGER"}) << "no other window ran";

  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mClz"), nullptr));
  ASSERT_EQ(window->GetCutUI()->GetJobsSent(), 1);
  EXPECT_TRUE(window->errors.empty());
  ASSERT_TRUE(machine.WaitFor(
      [](const std::string& b) { return b.size() >= 3 && b.compare(b.size() - 3, 3, "PG;") == 0; }, kCutE2eWait));
  EXPECT_EQ(machine.Bytes().rfind("IN;OI;IN;PA;SP0;", 0), 0u) << machine.Bytes().substr(0, 80);
  ExpectRunEnded();
}

// The lower half of the long mat is mat like any other: a square there reaches the machine within
// its area. The same square once the mat is made square lies wholly off it: nothing goes to the
// machine, and the run says why instead of ending without a word.
TEST_F(CutEndToEnd, TheLowerHalfOfALongMatIsCutAndADesignOffTheMatSendsNothingAndSaysSo) {
  AddQelFelmor();
  TDW_KoltDocument& document = *window->GetDocument();
  ASSERT_TRUE(document.SetMatSize(12, 24));
  ASSERT_EQ(document.orientation, 1);
  AddToPage(CutE2eShape({CutE2ePolygon(CutE2eInches({{2, 18}, {3, 18}, {3, 19}, {2, 19}}), true)}));
  {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ConnectToPty(pty);
    CutMachinePeer machine(pty);
    AnswerModalWindows();
    EXPECT_TRUE(window->OnCommand(FourCC("mClz"), nullptr));
    ASSERT_EQ(window->GetCutUI()->GetJobsSent(), 1);
    ASSERT_TRUE(machine.WaitFor(
        [](const std::string& b) { return b.size() >= 3 && b.compare(b.size() - 3, 3, "PG;") == 0; }, kCutE2eWait));
    machine.Stop();
    const CutE2eOutline strokes = CutE2eStrokes(machine.Bytes());
    ASSERT_EQ(strokes.size(), 1u);
    // The machine takes the mat along its 24 inches, from the lower right corner of the canvas.
    const CutE2eBox cut = CutE2eBoxOf(strokes);
    const double blade = Current()->GetSettings()->GetBladeOffsetMm(0) / 25.4 * 1016 + 1;
    EXPECT_NEAR(cut.left, (24 - 19) * 1016, blade);
    EXPECT_NEAR(cut.right, (24 - 18) * 1016, blade);
    EXPECT_NEAR(cut.bottom, (12 - 3) * 1016, blade);
    EXPECT_NEAR(cut.top, (12 - 2) * 1016, blade);
    EXPECT_FALSE(AlertShowed(3199));
    ExpectRunEnded();
    TestClearModalAnswers();
  }
  ASSERT_TRUE(document.SetMatSize(12, 12));
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectToPty(pty);
  CutMachinePeer machine(pty);
  alertTexts.clear();
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mClz"), nullptr));
  EXPECT_EQ(window->GetCutUI()->GetJobsSent(), 0);
  EXPECT_TRUE(AlertShowed(3199));
  EXPECT_TRUE(window->errors.empty());
  ExpectRunEnded();
  EXPECT_TRUE(machine.Bytes().empty()) << machine.Bytes().substr(0, 80);
  TestClearModalAnswers();
}

TEST_F(CutEndToEnd, AMachineThatHangsUpMidJobGivesTheErrorAlertAndLeavesNoThread) {
  AddQelFelmor();
  // A long job: a zigzag of 20,000 corners, far more than the line buffers hold.
  std::vector<CutE2ePoint> zigzag;
  for (int i = 0; i < 20000; ++i) zigzag.push_back({1.5 + i * 0.0003, i % 2 ? 3.5 : 1.5});
  AddToPage(CutE2eShape({CutE2ePolygon(CutE2eInches(zigzag), false)}));

  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ConnectToPty(pty);
  CutMachinePeer machine(pty, 4096);
  AnswerModalWindows();
  EXPECT_TRUE(window->OnCommand(FourCC("mClz"), nullptr));
  EXPECT_TRUE(machine.HungUp());
  EXPECT_EQ(window->GetCutUI()->GetJobsSent(), 1);
  ASSERT_EQ(window->errors.size(), 1u);
  EXPECT_EQ(window->errors[0].first, kCutE2eQelMaker);
  EXPECT_EQ(window->errors[0].second, CDW_KoltDevice::kErrorWriteFailed);
  EXPECT_TRUE(AlertShowed(CDW_KoltWorkspaceUI::JobErrorTextId(window->errors[0].second)));
  EXPECT_EQ(CutE2eCount(machine.Bytes(), "PG;"), 0) << "the job did not end";
  ExpectRunEnded();
}

}  // namespace

// The command dispatch of the main window's logic: the numeric ranges first, then one handler per
// four-character code of the command table, each followed by the canvas's key-up.
#include <algorithm>
#include <iterator>

#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// One row of the command table. A row holds no window of its own; the window is handed to the
// call, so one table can serve each window that dispatches through it.
struct DispatchEntry {
  // The key that the table is sorted and searched by, compared as a plain unsigned number. Letter
  // case counts: mODb calls DistributeBottom, while mODB selects distribute mode 2.
  std::uint32_t code;
  // A plain function pointer, which a lambda converts to only when it captures nothing. What a
  // handler needs must come through the window argument or be a constant in its body, as in
  // ShowImageFx(0) to ShowImageFx(4).
  void (*call)(CDW_KoltWorkspaceUI& window);
};

}  // namespace

// Tries the range handlers, then the table, and answers true once one of them has taken the id;
// the event is not read. True means that the command was recognised, not that it did its work: a
// save that fails to write still answers true here, because the table drops what Save returns.
bool CDW_KoltWorkspaceUI::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  // The handlers are asked from left to right and the first to answer true ends the chain, so it
  // hides the id from those after it and from the table. This return also leaves before the menu
  // update and the key-up below: a command moved from the table to one of these handlers loses
  // both unless the handler does them itself.
  if (HandleCutterCommand(id) || HandleListCommand(id) || HandleCustomMatCommand(id) || HandleExtraCommand(id))
    return true;
  // An id found nowhere leaves here with no menus updated and no key-up sent. The two calls below
  // must stay after this line, since the handler has to have run before the menus can follow the
  // selection it left.
  if (!DispatchTableCommand(id)) return false;
  // A command may have made a new selection (group, break apart, a boolean) without reporting it.
  UpdateSelectionMenus();
  // A tool held by a key goes back to the tool before it.
  SendCanvasKeyUp();
  // Reached for each code found in the table, even when its handler chose to do nothing: with an
  // empty selection mOLt and mOrh skip their Show calls, yet the command counts as handled.
  return true;
}

// Looks the code up by binary search and runs its handler on this window. Being a static local,
// the table is built on the first call and kept until the program ends; later calls only search
// it. The lambdas are written inside this member function, so they may call private members of the
// window too, which lambdas at namespace scope could not.
bool CDW_KoltWorkspaceUI::DispatchTableCommand(std::uint32_t code) {
  // Sorted once by code for the lookup.
  static const std::vector<DispatchEntry> table = [] {
    // A new row may stand anywhere in the list, but its code must not be there already, or only
    // one of the two would run. Several codes may share a handler: mNtx and mO2P both call
    // ConvertToPath, mLy0 and mOaF both call BringToFront. Where several commands share one method
    // with a parameter, the row passes the choice on: mLlk locks all layers with 1 and mLun
    // unlocks them with 0, while the mRu and mVS rows pass their own code.
    std::vector<DispatchEntry> entries = {
      {FourCC("clos"), [](CDW_KoltWorkspaceUI& w) { w.CloseCommand(); }},
      {FourCC("copy"), [](CDW_KoltWorkspaceUI& w) { w.CopySelection(); }},
      {FourCC("cut "), [](CDW_KoltWorkspaceUI& w) { w.CutSelection(); }},
      {FourCC("m2s2"), [](CDW_KoltWorkspaceUI& w) { w.SendToVersion2(); }},
      {FourCC("mBuy"), [](CDW_KoltWorkspaceUI& w) { w.ShowStore(); }},
      {FourCC("mClb"), [](CDW_KoltWorkspaceUI& w) { w.CalibrateCutter(); }},
      {FourCC("mClo"), [](CDW_KoltWorkspaceUI& w) { w.CalibrateOrigin(); }},
      {FourCC("mClz"), [](CDW_KoltWorkspaceUI& w) { w.StartCutJob(kCutModeByColor); }},
      {FourCC("mCtP"), [](CDW_KoltWorkspaceUI& w) { w.StartCutJob(kCutModeCut); }},
      {FourCC("mCtS"), [](CDW_KoltWorkspaceUI& w) { w.StartCutJob(kCutModeSettings); }},
      {FourCC("mCut"), [](CDW_KoltWorkspaceUI& w) { w.SendToEngraver(); }},
      {FourCC("mDou"), [](CDW_KoltWorkspaceUI& w) { w.ToggleOutlinesOnly(); }},
      {FourCC("mDsl"), [](CDW_KoltWorkspaceUI& w) { w.DeselectAll(); }},
      {FourCC("mExp"), [](CDW_KoltWorkspaceUI& w) { w.ExportFile(); }},
      {FourCC("mFCM"), [](CDW_KoltWorkspaceUI& w) { w.ShowBatchFcm(); }},
      {FourCC("mFPv"), [](CDW_KoltWorkspaceUI& w) { w.ShowFontPreview(); }},
      {FourCC("mGrc"), [](CDW_KoltWorkspaceUI& w) { w.ShowGridOptions(); }},
      {FourCC("mGrd"), [](CDW_KoltWorkspaceUI& w) { w.ToggleGrid(); }},
      {FourCC("mIbr"), [](CDW_KoltWorkspaceUI& w) { w.ShowImageFx(2); }},
      {FourCC("mIbw"), [](CDW_KoltWorkspaceUI& w) { w.ShowImageFx(1); }},
      {FourCC("mIgr"), [](CDW_KoltWorkspaceUI& w) { w.ShowImageFx(3); }},
      {FourCC("mIhf"), [](CDW_KoltWorkspaceUI& w) { w.ShowImageFx(4); }},
      {FourCC("mImg"), [](CDW_KoltWorkspaceUI& w) { w.ImportImage(); }},
      {FourCC("mImp"), [](CDW_KoltWorkspaceUI& w) { w.ImportFile(); }},
      {FourCC("mIsp"), [](CDW_KoltWorkspaceUI& w) { w.ShowImageFx(0); }},
      {FourCC("mLgI"), [](CDW_KoltWorkspaceUI& w) { w.ShowPublishLogin(); }},
      {FourCC("mLhd"), [](CDW_KoltWorkspaceUI& w) { w.SetAllLayersVisible(0); }},
      {FourCC("mLlk"), [](CDW_KoltWorkspaceUI& w) { w.SetAllLayersLocked(1); }},
      {FourCC("mLlt"), [](CDW_KoltWorkspaceUI& w) { w.ToggleAllLayersLocked(); }},
      {FourCC("mLmd"), [](CDW_KoltWorkspaceUI& w) { w.LayerCommandHook(); }},
      {FourCC("mLmu"), [](CDW_KoltWorkspaceUI& w) { w.LayerCommandHook(); }},
      {FourCC("mLsw"), [](CDW_KoltWorkspaceUI& w) { w.SetAllLayersVisible(1); }},
      {FourCC("mLun"), [](CDW_KoltWorkspaceUI& w) { w.SetAllLayersLocked(0); }},
      {FourCC("mLvt"), [](CDW_KoltWorkspaceUI& w) { w.ToggleAllLayersVisible(); }},
      {FourCC("mLxE"), [](CDW_KoltWorkspaceUI& w) { w.ApplyLayerOperation(); }},
      {FourCC("mLy0"), [](CDW_KoltWorkspaceUI& w) { w.BringToFront(); }},
      {FourCC("mLy1"), [](CDW_KoltWorkspaceUI& w) { w.BringForward(); }},
      {FourCC("mLy2"), [](CDW_KoltWorkspaceUI& w) { w.SendBackward(); }},
      {FourCC("mLy3"), [](CDW_KoltWorkspaceUI& w) { w.SendToBack(); }},
      {FourCC("mLyc"), [](CDW_KoltWorkspaceUI& w) { w.DuplicateLayers(); }},
      {FourCC("mLyd"), [](CDW_KoltWorkspaceUI& w) { w.DeleteLayers(); }},
      {FourCC("mLyf"), [](CDW_KoltWorkspaceUI& w) { w.NewLayer(); }},
      {FourCC("mLyh"), [](CDW_KoltWorkspaceUI& w) { w.LayerCommandHook(); }},
      {FourCC("mLyk"), [](CDW_KoltWorkspaceUI& w) { w.LayerCommandHook(); }},
      {FourCC("mLyp"), [](CDW_KoltWorkspaceUI& w) { w.ShowLayerProperties(); }},
      {FourCC("mLyv"), [](CDW_KoltWorkspaceUI& w) { w.RunSendToPageDialog(); }},
      {FourCC("mMTl"), [](CDW_KoltWorkspaceUI& w) { w.RunDeviceCommand(0, 1); }},
      {FourCC("mMTt"), [](CDW_KoltWorkspaceUI& w) { w.RunDeviceCommand(2, 0); }},
      {FourCC("mMTu"), [](CDW_KoltWorkspaceUI& w) { w.RunDeviceCommand(1, 0); }},
      {FourCC("mMgC"), [](CDW_KoltWorkspaceUI& w) { w.ShowCutterManager(); }},
      {FourCC("mNab"), [](CDW_KoltWorkspaceUI& w) { w.SubtractBackFromFront(); }},
      {FourCC("mNba"), [](CDW_KoltWorkspaceUI& w) { w.SubtractFrontFromBack(); }},
      {FourCC("mNcl"), [](CDW_KoltWorkspaceUI& w) { w.CloseSelectedPaths(); }},
      {FourCC("mNex"), [](CDW_KoltWorkspaceUI& w) { w.ExcludeSelection(); }},
      {FourCC("mNin"), [](CDW_KoltWorkspaceUI& w) { w.IntersectSelection(); }},
      {FourCC("mNjn"), [](CDW_KoltWorkspaceUI& w) { w.JoinPaths(); }},
      {FourCC("mNof"), [](CDW_KoltWorkspaceUI& w) { w.ShowPathOffset(); }},
      {FourCC("mNrv"), [](CDW_KoltWorkspaceUI& w) { w.ReverseSelectedPaths(); }},
      {FourCC("mNsm"), [](CDW_KoltWorkspaceUI& w) { w.ShowSimplify(); }},
      {FourCC("mNsp"), [](CDW_KoltWorkspaceUI& w) { w.SeparatePaths(); }},
      {FourCC("mNst"), [](CDW_KoltWorkspaceUI& w) { w.StrokePaths(); }},
      {FourCC("mNtx"), [](CDW_KoltWorkspaceUI& w) { w.ConvertToPath(); }},
      {FourCC("mNun"), [](CDW_KoltWorkspaceUI& w) { w.WeldSelection(); }},
      {FourCC("mO2P"), [](CDW_KoltWorkspaceUI& w) { w.ConvertToPath(); }},
      {FourCC("mO3d"), [](CDW_KoltWorkspaceUI& w) { w.ShowExtrude(); }},
      {FourCC("mO3r"), [](CDW_KoltWorkspaceUI& w) { w.OpenFx3dRotate(); }},
      {FourCC("mOAr"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxArch(); }},
      {FourCC("mOBg"), [](CDW_KoltWorkspaceUI& w) { w.ShowStencilBridge(); }},
      {FourCC("mOBl"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxBulge(); }},
      {FourCC("mOBr"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxBarrelDistortion(); }},
      {FourCC("mODB"), [](CDW_KoltWorkspaceUI& w) { w.SelectDistributeMode(2); }},
      {FourCC("mODb"), [](CDW_KoltWorkspaceUI& w) { w.DistributeBottom(); }},
      {FourCC("mODh"), [](CDW_KoltWorkspaceUI& w) { w.DistributeHorizontalCenters(); }},
      {FourCC("mODl"), [](CDW_KoltWorkspaceUI& w) { w.DistributeLeft(); }},
      {FourCC("mODp"), [](CDW_KoltWorkspaceUI& w) { w.SelectDistributeMode(0); }},
      {FourCC("mODr"), [](CDW_KoltWorkspaceUI& w) { w.DistributeRight(); }},
      {FourCC("mODs"), [](CDW_KoltWorkspaceUI& w) { w.SelectDistributeMode(1); }},
      {FourCC("mODt"), [](CDW_KoltWorkspaceUI& w) { w.DistributeTop(); }},
      {FourCC("mODv"), [](CDW_KoltWorkspaceUI& w) { w.DistributeVerticalCenters(); }},
      {FourCC("mODx"), [](CDW_KoltWorkspaceUI& w) { w.DistributeHorizontally(); }},
      {FourCC("mODy"), [](CDW_KoltWorkspaceUI& w) { w.DistributeVertically(); }},
      {FourCC("mOKn"), [](CDW_KoltWorkspaceUI& w) { w.ShowKnockout(); }},
      {FourCC("mOLt"), [](CDW_KoltWorkspaceUI& w) { if (w.GetSelectionCount() > 0) w.ShowLattice(); }},
      {FourCC("mOOp"), [](CDW_KoltWorkspaceUI& w) { w.ShowObjectOnPath(); }},
      {FourCC("mOPr"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxPerspective(); }},
      {FourCC("mOPz"), [](CDW_KoltWorkspaceUI& w) { w.ShowPuzzle(); }},
      {FourCC("mORe"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxRandomEdge(); }},
      {FourCC("mOSm"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxSphericalMap(); }},
      {FourCC("mOTc"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxTitleCrawl(); }},
      {FourCC("mOTl"), [](CDW_KoltWorkspaceUI& w) { w.TilingCommand(); }},
      {FourCC("mOTu"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxTunaCan(); }},
      {FourCC("mOWd"), [](CDW_KoltWorkspaceUI& w) { w.ShowWeed(); }},
      {FourCC("mOWr"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxWrapper(); }},
      {FourCC("mOWv"), [](CDW_KoltWorkspaceUI& w) { w.OpenFxWave(); }},
      {FourCC("mOaB"), [](CDW_KoltWorkspaceUI& w) { w.SendToBack(); }},
      {FourCC("mOaF"), [](CDW_KoltWorkspaceUI& w) { w.BringToFront(); }},
      {FourCC("mOab"), [](CDW_KoltWorkspaceUI& w) { w.SendBackward(); }},
      {FourCC("mOaf"), [](CDW_KoltWorkspaceUI& w) { w.BringForward(); }},
      {FourCC("mObb"), [](CDW_KoltWorkspaceUI& w) { w.BreakApartSelection(); }},
      {FourCC("mObg"), [](CDW_KoltWorkspaceUI& w) { w.GroupSelection(); }},
      {FourCC("mObh"), [](CDW_KoltWorkspaceUI& w) { w.HideSelection(); }},
      {FourCC("mObk"), [](CDW_KoltWorkspaceUI& w) { w.UnlockAllObjects(); }},
      {FourCC("mObl"), [](CDW_KoltWorkspaceUI& w) { w.LockSelection(); }},
      {FourCC("mObs"), [](CDW_KoltWorkspaceUI& w) { w.ShowAllObjects(); }},
      {FourCC("mObu"), [](CDW_KoltWorkspaceUI& w) { w.UngroupSelection(); }},
      {FourCC("mOdr"), [](CDW_KoltWorkspaceUI& w) { w.ShowRotatedDuplicate(); }},
      {FourCC("mOdu"), [](CDW_KoltWorkspaceUI& w) { w.ShowDuplicate(); }},
      {FourCC("mOlB"), [](CDW_KoltWorkspaceUI& w) { w.AlignBottom(); }},
      {FourCC("mOlC"), [](CDW_KoltWorkspaceUI& w) { w.AlignCenters(); }},
      {FourCC("mOlH"), [](CDW_KoltWorkspaceUI& w) { w.AlignHorizontalCenters(); }},
      {FourCC("mOlL"), [](CDW_KoltWorkspaceUI& w) { w.AlignLeft(); }},
      {FourCC("mOlP"), [](CDW_KoltWorkspaceUI& w) { w.AlignToPage(); }},
      {FourCC("mOlR"), [](CDW_KoltWorkspaceUI& w) { w.AlignRight(); }},
      {FourCC("mOlS"), [](CDW_KoltWorkspaceUI& w) { w.AlignToSelection(); }},
      {FourCC("mOlT"), [](CDW_KoltWorkspaceUI& w) { w.AlignTop(); }},
      {FourCC("mOlV"), [](CDW_KoltWorkspaceUI& w) { w.AlignVerticalCenters(); }},
      {FourCC("mOlf"), [](CDW_KoltWorkspaceUI& w) { w.ShowLineFill(); }},
      {FourCC("mOmg"), [](CDW_KoltWorkspaceUI& w) { w.MergeSelection(); }},
      {FourCC("mOpc"), [](CDW_KoltWorkspaceUI& w) { w.ShowPierce(); }},
      {FourCC("mOrh"), [](CDW_KoltWorkspaceUI& w) { if (w.GetSelectionCount() > 0) w.ShowRhinestone(); }},
      {FourCC("mOrx"), [](CDW_KoltWorkspaceUI& w) { w.RemoveEffects(); }},
      {FourCC("mOsh"), [](CDW_KoltWorkspaceUI& w) { w.ShowShadowLayer(); }},
      {FourCC("mOtF"), [](CDW_KoltWorkspaceUI& w) { w.FitSelectionToMat(); }},
      {FourCC("mOth"), [](CDW_KoltWorkspaceUI& w) { w.FlipSelectionHorizontal(); }},
      {FourCC("mOtm"), [](CDW_KoltWorkspaceUI& w) { w.ShowMove(); }},
      {FourCC("mOtr"), [](CDW_KoltWorkspaceUI& w) { w.ShowRotate(); }},
      {FourCC("mOts"), [](CDW_KoltWorkspaceUI& w) { w.ShowScale(); }},
      {FourCC("mOtv"), [](CDW_KoltWorkspaceUI& w) { w.FlipSelectionVertical(); }},
      {FourCC("mP2c"), [](CDW_KoltWorkspaceUI& w) { w.StartCutJob(kCutModePrintAndCut); }},
      {FourCC("mPgd"), [](CDW_KoltWorkspaceUI& w) { w.DeletePageAsk(); }},
      {FourCC("mPgn"), [](CDW_KoltWorkspaceUI& w) { w.AddPage(); }},
      {FourCC("mPgp"), [](CDW_KoltWorkspaceUI& w) { w.ShowPageProperties(); }},
      {FourCC("mPrv"), [](CDW_KoltWorkspaceUI& w) { w.ShowPreview(); }},
      {FourCC("mRu1"), [](CDW_KoltWorkspaceUI& w) { w.SetUnitsCommand(FourCC("mRu1")); }},
      {FourCC("mRu2"), [](CDW_KoltWorkspaceUI& w) { w.SetUnitsCommand(FourCC("mRu2")); }},
      {FourCC("mRu3"), [](CDW_KoltWorkspaceUI& w) { w.SetUnitsCommand(FourCC("mRu3")); }},
      {FourCC("mS2C"), [](CDW_KoltWorkspaceUI& w) { w.ShowScanAndCut(); }},
      {FourCC("mScc"), [](CDW_KoltWorkspaceUI& w) { w.ToggleMatCircles(); }},
      {FourCC("mSnc"), [](CDW_KoltWorkspaceUI& w) { w.ShowMissingDesignsDialog(); }},
      {FourCC("mSrl"), [](CDW_KoltWorkspaceUI& w) { w.ToggleRulers(); }},
      {FourCC("mTbm"), [](CDW_KoltWorkspaceUI& w) { w.ShowAutotrace(); }},
      {FourCC("mVSb"), [](CDW_KoltWorkspaceUI& w) { w.ToggleSnapOption(FourCC("mVSb")); }},
      {FourCC("mVSc"), [](CDW_KoltWorkspaceUI& w) { w.ToggleSnapOption(FourCC("mVSc")); }},
      {FourCC("mVSg"), [](CDW_KoltWorkspaceUI& w) { w.ToggleSnapOption(FourCC("mVSg")); }},
      {FourCC("mVSl"), [](CDW_KoltWorkspaceUI& w) { w.ToggleSnapOption(FourCC("mVSl")); }},
      {FourCC("mWif"), [](CDW_KoltWorkspaceUI& w) { w.ShowWifiServer(); }},
      {FourCC("mWns"), [](CDW_KoltWorkspaceUI& w) { w.ToggleLibrary(); }},
      {FourCC("mZma"), [](CDW_KoltWorkspaceUI& w) { w.ZoomActualSize(); }},
      {FourCC("mZmf"), [](CDW_KoltWorkspaceUI& w) { w.ZoomToFit(); }},
      {FourCC("mZmi"), [](CDW_KoltWorkspaceUI& w) { w.ZoomIn(); }},
      {FourCC("mZmo"), [](CDW_KoltWorkspaceUI& w) { w.ZoomOut(); }},
      {FourCC("mZms"), [](CDW_KoltWorkspaceUI& w) { w.ZoomToSelection(); }},
      {FourCC("new "), [](CDW_KoltWorkspaceUI& w) { w.NewCommand(); }},
      {FourCC("open"), [](CDW_KoltWorkspaceUI& w) { w.OpenCommand(); }},
      {FourCC("past"), [](CDW_KoltWorkspaceUI& w) { w.Paste(); }},
      {FourCC("pref"), [](CDW_KoltWorkspaceUI& w) { w.ShowPreferences(); }},
      {FourCC("redV"), [](CDW_KoltWorkspaceUI& w) { w.Redo(); }},
      {FourCC("sall"), [](CDW_KoltWorkspaceUI& w) { w.SelectAll(); }},
      {FourCC("save"), [](CDW_KoltWorkspaceUI& w) { w.Save(); }},
      {FourCC("svas"), [](CDW_KoltWorkspaceUI& w) { w.SaveAs(); }},
      {FourCC("undV"), [](CDW_KoltWorkspaceUI& w) { w.Undo(); }},
      {FourCC("mVSd"), [](CDW_KoltWorkspaceUI& w) { w.ToggleSnapOption(FourCC("mVSd")); }},
    };
    // The search below needs ascending codes, and the list as written does not promise them: the
    // mVSd row stands last, after undV, and gets its place only here. This comparison and the one
    // in the search must order by code in the same direction. The sort does not keep equal codes
    // in their written order, so position would not settle which of two duplicates runs.
    std::sort(entries.begin(), entries.end(),
              [](const DispatchEntry& a, const DispatchEntry& b) { return a.code < b.code; });
    // Hands the sorted rows to the static table, which is const from then on, so each later search
    // can rely on the order made here.
    return entries;
  }();
  // Finds the first row whose code is not below the wanted one. The comparison takes a row on the
  // left and a bare code on the right, the order in which lower_bound passes them. With rows 10,
  // 20 and 30, looking for 20 stops at 20, looking for 25 stops at 30, and looking for 35 gives
  // the end.
  const auto found = std::lower_bound(table.begin(), table.end(), code,
                                      [](const DispatchEntry& entry, std::uint32_t value) { return entry.code < value; });
  // A stop is not yet a match. The end is tested first because there is no row there to read; then
  // the code is compared, since a missing code below the highest stops at the next higher row. In
  // the example above, 25 would otherwise run the handler of 30.
  if (found == table.end() || found->code != code) return false;
  // Runs before the return, so OnCommand sees what the handler did to the selection. A handler may
  // still leave its work for later: with unsaved changes, NewCommand puts up the save question and
  // the reset runs by way of AnswerSaveChanges.
  found->call(*this);
  return true;
}

// The distorting warp commands of the main window: arch, barrel distortion, bulge and wrapper,
// each made on the current page's selection and run on the window of its kind.
#include "designtools/ui/CDW_KoltFxDialog_Arch.h"
#include "designtools/ui/CDW_KoltFxDialog_BarrelDistortion.h"
#include "designtools/ui/CDW_KoltFxDialog_Bulge.h"
#include "designtools/ui/CDW_KoltFxDialog_Wrapper.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

template <typename Dialog>
CDW_KoltFxDialog* MakeFxDistortDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection) {
  return new Dialog(host, selection);
}

}  // namespace

void CDW_KoltWorkspaceUI::OpenFxArch() { OpenFxDialog(&MakeFxDistortDialog<CDW_KoltFxDialog_Arch>); }
void CDW_KoltWorkspaceUI::OpenFxBarrelDistortion() {
  OpenFxDialog(&MakeFxDistortDialog<CDW_KoltFxDialog_BarrelDistortion>);
}
void CDW_KoltWorkspaceUI::OpenFxBulge() { OpenFxDialog(&MakeFxDistortDialog<CDW_KoltFxDialog_Bulge>); }
void CDW_KoltWorkspaceUI::OpenFxWrapper() { OpenFxDialog(&MakeFxDistortDialog<CDW_KoltFxDialog_Wrapper>); }

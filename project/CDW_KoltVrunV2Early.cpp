// The early layout of kolt2_data, as the version-2 product writes it: a named mat size or a mat in
// units, pages whose layers hold the objects, no selection and no current page.
#include <cmath>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/Version2PageForm.h"
#include "project/VrunDataElement.h"
#include "project/VrunXml.h"

namespace {

const char* const kEarlyOrientations[] = {"horizontal", "vertical"};
const char* const kEarlyUnits[] = {"in", "mm", "cm"};

struct EarlyMatSize {
  const char* name;
  double width;
  double height;
};
const EarlyMatSize kEarlyMatSizes[] = {{"12x6", 12, 6}, {"12x12", 12, 12}, {"24x12", 24, 12}};

// Mat settings of the element, applied once its pages were read.
struct EarlyMatSettings {
  bool apply = false;
  double width = 12, height = 6;
  std::int32_t orientation = -1;
  std::int32_t units = -1;
  bool haveZoom = false;
  double zoom = 1.0;
  std::int32_t tool = -1;
};

// Units to thousandths, truncated; a value within a millionth of a whole thousandth counts as
// that thousandth, so that a mat written as 1.001 reads back as 1001 and not 1000.
std::int32_t EarlyThousandths(double units) {
  const double scaled = units * 1000.0;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 2.0e9) return UnitsToThousandths(units);
  const double nearest = std::nearbyint(scaled);
  return static_cast<std::int32_t>(std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled));
}

bool EarlyReadPage(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) {
  return static_cast<CDW_KoltVrunV2&>(format).ReadEarlyPage(page, element);
}

TDW_VrunDataForm EarlyForm() {
  TDW_VrunDataForm form;
  form.elementName = "kolt2_data";
  form.toolNames = kVersion2ToolNames;
  form.toolCount = kVersion2ToolCount;
  form.mergeImport = false;
  form.readPage = EarlyReadPage;
  return form;
}

// Every page is appended, the last one current; none replaces a page by id.
void EarlyAppendPages(CDW_KoltVrun& format, TDW_KoltDocument* target, TDW_VrunPageList& pages,
                      const TDW_VrunDataForm& form, const std::string& importSuffix) {
  if (pages.empty()) return;
  TDW_VrunLoadContext& context = format.loadContext;
  const std::uint32_t flags = context.readFlags;
  context.readFlags = (flags & ~(kVrunReadState | kVrunReadReplaceEmpty)) | kVrunReadAppendPages;
  const std::int32_t last = target->PageCount() + static_cast<std::int32_t>(pages.size()) - 1;
  MakeVrunIdsUnique(format, target, pages);
  PlaceVrunPages(format, target, pages, last, form, importSuffix);
  context.readFlags = flags;
}

}  // namespace

bool CDW_KoltVrunV2::ReadEarlyData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  using namespace vrunxml;
  if (target == nullptr) return false;
  const bool importing = (loadContext.readFlags & kVrunReadImport) != 0;
  loadContext.highestPageId = 0;
  loadContext.highestObjectId = 0;
  EarlyMatSettings mat;
  CDW_XmlAttributes attributes;
  if (!importing && element.GetAttributes(attributes) && CountAttributes(element) > 0) {
    mat.apply = true;
    std::string text;
    if (GetText(attributes, "mat_size", text)) {
      for (const EarlyMatSize& size : kEarlyMatSizes) {
        if (text == size.name) {
          mat.width = size.width;
          mat.height = size.height;
        }
      }
    }
    GetDouble(attributes, "mat_w", mat.width);
    GetDouble(attributes, "mat_h", mat.height);
    if (GetText(attributes, "mat_orientation", text))
      mat.orientation = KeywordIndex(kEarlyOrientations, 2, text);
    if (GetText(attributes, "mat_units", text)) mat.units = KeywordIndex(kEarlyUnits, 3, text);
    mat.haveZoom = GetDouble(attributes, "mat_zoom", mat.zoom);
    if (GetText(attributes, "tool_type", text))
      mat.tool = KeywordIndex(kVersion2ToolNames, kVersion2ToolCount, text);
  }

  const TDW_VrunDataForm form = EarlyForm();
  TDW_VrunPageList pages;
  ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "pages") {
      TDW_VrunPageList more;
      std::int32_t ignored = 0;
      StageVrunPages(*this, child, form, more, ignored);
      for (auto& page : more) pages.push_back(std::move(page));
    }
    return !loadContext.IsRefused();
  });
  if (loadContext.IsRefused()) return false;

  // Everything was read: from here on the document changes. This layout starts from a new
  // document on state reads too.
  if (!importing) target->ResetSettings();
  if (mat.apply) {
    // Outside the document's limits (or not finite) the new document's mat stays.
    target->SetMatSizeThousandths(EarlyThousandths(mat.width), EarlyThousandths(mat.height));
    if (mat.orientation >= 0) target->SetMatOrientation(mat.orientation, false);
    if (mat.units >= 0) target->SetMatUnits(mat.units);
    if (mat.haveZoom) target->SetZoom(mat.zoom);
    if (mat.tool >= 0) target->SetToolData(mat.tool);
  }
  EarlyAppendPages(*this, target, pages, form, importSuffix_);
  // The rest of the program works on a current page: a file without pages opens as one empty page.
  if (target->PageCount() == 0) target->AddPage(new TDW_KoltPage(target));
  target->UpdateCutterOffsets();
  return true;
}

bool CDW_KoltVrunV2::ReadEarlyPages(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  if (target == nullptr) return false;
  const TDW_VrunDataForm form = EarlyForm();
  TDW_VrunPageList pages;
  std::int32_t ignored = 0;
  StageVrunPages(*this, element, form, pages, ignored);
  if (loadContext.IsRefused()) return false;
  EarlyAppendPages(*this, target, pages, form, importSuffix_);
  return true;
}

bool CDW_KoltVrunV2::ReadEarlyPage(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return ReadLayeredPage(page, element, true);
}

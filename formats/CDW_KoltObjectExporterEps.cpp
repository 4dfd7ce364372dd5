/*
 * Exports the visible objects of a page as an EPS file whose box is the whole mat. Everything that
 * can be refused early is checked before a file is created. The objects are then drawn through
 * cairo into a scratch file beside the target, and EpsCopyWithBox copies that to the target with
 * the box lines replaced. Until that copy starts, a file already at the target is left alone.
 */
#include "formats/CDW_KoltObjectExporterEps.h"

#include <cairo-ps.h>
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "draw/CDW_DrawContext.h"

namespace {

// Drawing units per inch; with 72 points per inch the scale becomes 0.75.
constexpr double kEpsUnitsPerInch = 96.0;
constexpr double kEpsPointsPerInch = 72.0;
// The renderer's object flags: fill and stroke in the objects' own attributes, no score lines.
constexpr std::uint32_t kEpsDrawFlags = 0x80803;
constexpr std::uint32_t kEpsDrawFlagsLinked = 0x80807;
// The largest box PostScript readers take without trouble (about 2.5 km).
constexpr double kEpsMaxPoints = 7.0e6;

// Copies cairo's EPS file to target with every bounding-box comment set to the box (0, 0, w, h).
// False, with nothing left at target, when reading or writing fails.
bool EpsCopyWithBox(const std::string& source, const std::string& target, int width, int height) {
  // Binary on both sides, so the lines that are not replaced are copied byte for byte.
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string box = " 0 0 " + std::to_string(width) + " " + std::to_string(height);
  std::string line;
  while (std::getline(in, line)) {
    // Reaching the end while reading means the last line had no line feed, so none is added.
    const bool ended = !in.eof();
    if (line.rfind("%%BoundingBox:", 0) == 0)
      line = "%%BoundingBox:" + box;
    else if (line.rfind("%%HiResBoundingBox:", 0) == 0)
      line = "%%HiResBoundingBox:" + box;
    else if (line.rfind("%%PageBoundingBox:", 0) == 0)
      line = "%%PageBoundingBox:" + box;
    out << line;
    if (ended) out << '\n';
  }
  // Flushed before the check, so that a full disk shows up while the target can still be removed.
  out.flush();
  const bool ok = !in.bad() && static_cast<bool>(out);
  out.close();
  if (!ok || out.fail()) {
    std::remove(target.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool CDW_KoltObjectExporterEps::Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                                       TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr || options == nullptr) return false;

  TDW_KoltOutputSet set;
  std::vector<CDW_KoltObject*> objects;
  if (!CollectVisiblePageObjects(set, page, options->selectedOnly, objects)) return false;

  // The mat as stored; the renderer's picture is H wide and W high before its turn.
  double matWidth = 0, matHeight = 0;
  document->GetMatSize(matWidth, matHeight);
  // The sides are swapped: a stored mat of 12 by 24 inches gives a box 1728 points wide and 864
  // high.
  const double boxWidth = matHeight * kEpsPointsPerInch;
  const double boxHeight = matWidth * kEpsPointsPerInch;
  // Written as a negated test so that a size that is not a number is refused too. The upper limit
  // also keeps the later casts to int in range.
  if (!(boxWidth > 0 && boxHeight > 0 && boxWidth <= kEpsMaxPoints && boxHeight <= kEpsMaxPoints)) return false;

  if (path.IsFolder()) return false;
  const std::string target = path.GetPathText();
  // cairo writes to a private file first: its box is the ink's, which the copy replaces.
  std::string scratch = target + ".XXXXXX";
  const int fd = mkstemp(scratch.data());
  if (fd < 0) return false;
  // mkstemp has created the file under a unique name; cairo opens it again by that name, so the
  // descriptor is not needed.
  close(fd);
  cairo_surface_t* surface = cairo_ps_surface_create(scratch.c_str(), boxWidth, boxHeight);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Has to be set before anything is drawn on the page.
    cairo_ps_surface_set_eps(surface, 1);
    cairo_ps_surface_dsc_comment(surface, "%%Title: Koltwerk");
  }
  bool ok = false;
  {
    CDW_DrawContext context;
    if (context.CreateForSurface(surface, static_cast<int>(std::ceil(boxWidth)), static_cast<int>(std::ceil(boxHeight)))) {
      const double s = kEpsPointsPerInch / kEpsUnitsPerInch;
      context.resolutionX = context.resolutionY = kEpsPointsPerInch;
      context.scale = s;
      context.Save();
      if (document->orientation != 1) {
        // The shift is in points, as it comes before the scaling: 24 inches give 1728, the full
        // box width, which brings the picture back into the box after the quarter turn.
        context.Translate(matHeight * kEpsUnitsPerInch * s, 0);
        context.Rotate(90);
      }
      context.Scale(s, s);
      for (CDW_KoltObject* object : objects) {
        if (object == nullptr) continue;
        DrawOutline(*object, context, object->GetLinkedObject() != nullptr ? kEpsDrawFlagsLinked : kEpsDrawFlags, 0, 0);
      }
      if (options->regMarks) {
        CDW_KoltCutter* cutter = GetCurrentCutter();
        CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
        // Marks are optional: without a cutter, or when they cannot be built, the export goes on
        // without them.
        if (marks != nullptr && marks->BuildMarks(document, page)) marks->DrawForOutput(context);
      }
      context.Restore();
      cairo_surface_t* drawn = context.GetSurface();
      // Finishing writes out the rest of the file, so the status is read only afterwards and
      // includes write errors.
      cairo_surface_finish(drawn);
      ok = cairo_status(context.GetContext()) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(drawn) == CAIRO_STATUS_SUCCESS;
    }
  }
  if (ok) ok = EpsCopyWithBox(scratch, target, static_cast<int>(std::ceil(boxWidth)), static_cast<int>(std::ceil(boxHeight)));
  // Runs after success and failure alike, so no scratch file stays beside the target.
  std::remove(scratch.c_str());
  return ok;
}

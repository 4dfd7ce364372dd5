/*
 * Writes a page, or each of its tiles, as SVG. Export chooses between one file and several; both
 * ways end in WriteFile, which compresses when the extension asks for it, and WriteFileContents,
 * which fixes the units and walks the object tree. WriteObject sends each object on as a group,
 * text, image or shape, and Place attaches or writes the result. Elements are held in kept_ and
 * commands_ until DropKept, so they must reach the file before that call. Settings, scale and used
 * ids are members shared by these methods, so one export must finish before another starts.
 */
#include "formats/svg/CDW_KoltObjectExporterSvg.h"

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_Point.h"
#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgClipPath.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGradient.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgHeader.h"
#include "base/svgtk/CDW_SvgImage.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "base/svgtk/CDW_SvgStyle.h"
#include "base/svgtk/CDW_SvgTransform.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "document/TDW_Pen.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsCrop.h"

namespace {

constexpr double kSvgExportUnitsPerInch = 96.0;
constexpr int kSvgExportAllEffects = 0x1F;
// The program's own namespace, holding kolt:dpi.
constexpr const char* kSvgExportNamespace = "xmlns:kolt=\"http://www.koltwerk.invalid/svg-export/1\"";

// A g element that leaves the id attribute out when there is no id, so unnamed groups carry none.
class SvgExportGroup : public svgtk::CDW_SvgGroup {
 public:
  // Without an id the tags are written by hand and the children follow in order, null ones
  // skipped; with an id the base class does the work.
  void Write(svgtk::CDW_SvgFile& file) override {
    if (id.empty()) {
      file.WriteText("<g>\n");
      for (svgtk::CDW_SvgObj* child : children)
        if (child != nullptr) child->Write(file);
      file.WriteText("</g>\n");
      return;
    }
    CDW_SvgGroup::Write(file);
  }
};

bool SvgExportIsCompressed(const CDW_FilePath& path) {
  std::string extension = path.GetExtensionText(false);
  // The extension is compared without regard to case. The cast to unsigned char is needed because
  // tolower is undefined for negative char values.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "svgz";
}

// Gzips the file at source into target (replaced); false on any read or write failure.
bool SvgExportGzip(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  gzFile out = gzopen(target.c_str(), "wb9");
  if (out == nullptr) return false;
  bool ok = true;
  char buffer[65536];
  // The last read normally comes up short and sets the stream's fail state, which ends the loop
  // after its bytes are written; gcount tells how many bytes of the buffer are real.
  while (ok && in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    if (got > 0 && gzwrite(out, buffer, static_cast<unsigned>(got)) != static_cast<int>(got)) ok = false;
  }
  // Only bad() marks a read error here, since reaching the end of the file sets the fail state as
  // well.
  if (in.bad()) ok = false;
  // gzclose writes out the compressed data still held back, so its result decides too.
  if (gzclose(out) != Z_OK) ok = false;
  if (!ok) std::remove(target.c_str());
  return ok;
}

// An id the file's own definitions use ("grad<n>", "CLIP<n>"), which a name may not take.
bool SvgExportIsReservedId(const std::string& id) {
  // "grad7" is reserved, while "grad" has no digits and "grade7" has a letter after the prefix, so
  // both of those stay free.
  for (const std::string prefix : {"grad", "CLIP"}) {
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) continue;
    if (id.find_first_not_of("0123456789", prefix.size()) == std::string::npos) return true;
  }
  return false;
}

constexpr double kSvgExportDashFlatness = 0.25;           // document units
constexpr double kSvgExportFinestDashPattern = 0.01;     // document units per dash and gap run
constexpr double kSvgExportMostDashPatterns = 200000.0;  // pattern runs along one outline

// Cuts the polyline (document units) into the dashes of pattern (dash, gap, dash, gap, ...),
// starting at the style's offset into it, each an open subpath of move and line commands in file
// units.
template <class Add>
void SvgExportAddDashes(const std::vector<CDW_PointD>& points, const std::vector<double>& pattern,
                        const TDW_DashStyle& style, double scale, Add&& add) {
  // Two positions advance together: t along the current segment, and left, the rest of pattern
  // entry k. Even entries are dashes and odd ones are gaps.
  if (points.size() < 2 || pattern.empty()) return;
  int start = 0;
  double left = 0;
  style.StartPhase(start, left);
  // A start index outside the pattern falls back to its first entry.
  std::size_t k = start >= 0 && static_cast<std::size_t>(start) < pattern.size() ? static_cast<std::size_t>(start) : 0;
  // The negated test replaces NaN as well as a remainder longer than the entry itself.
  if (!(left <= pattern[k])) left = pattern[k];
  bool drawing = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const CDW_PointD a = points[i - 1], b = points[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0)) continue;
    double t = 0;
    // With pattern 10, 5 and a segment of 20, this draws 0 to 10, skips to 15 and draws to 20.
    // Five units of that dash remain in left and go on along the next segment. At least one entry
    // must be positive: with zeros alone t would never advance. WriteShape sees to that by
    // dropping patterns with too small a total.
    while (t < length) {
      const double step = std::min(left, length - t);
      const bool on = (k % 2) == 0;
      if (on && step > 0) {
        // A move is written only where a dash begins. When a dash runs past a corner, drawing
        // stays true and the next line joins on, so the corner is kept in one subpath.
        if (!drawing) {
          add(new svgtk::CDW_SvgPathCommandMoveTo((a.x + (b.x - a.x) * t / length) * scale,
                                                  (a.y + (b.y - a.y) * t / length) * scale, true));
          drawing = true;
        }
        add(new svgtk::CDW_SvgPathCommandLineTo((a.x + (b.x - a.x) * (t + step) / length) * scale,
                                                (a.y + (b.y - a.y) * (t + step) / length) * scale, true));
      }
      t += step;
      left -= step;
      // An entry is used up, so the next one starts at full length, wrapping round at the end of
      // the pattern. Clearing drawing makes the next dash open its own subpath.
      if (left <= 0) {
        k = (k + 1) % pattern.size();
        left = pattern[k];
        drawing = false;
      }
    }
  }
}

}  // namespace

CDW_KoltObjectExporterSvg::CDW_KoltObjectExporterSvg() = default;

CDW_KoltObjectExporterSvg::~CDW_KoltObjectExporterSvg() = default;

bool CDW_KoltObjectExporterSvg::Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                                       TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr || options == nullptr) return false;
  // Fewer than two tiles means there is nothing to split, so the page is written whole.
  if (options->tiled && options->tiles != nullptr && options->tiles->TileCount() >= 2)
    return ExportTiles(document, page, path, options);
  document_ = document;
  page_ = page;
  options_ = options;
  return WriteFile(path, nullptr);
}

bool CDW_KoltObjectExporterSvg::ExportTiles(TDW_KoltDocument* document, TDW_KoltPage* page,
                                            const CDW_FilePath& path, TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr || options == nullptr || !options->tiled || options->tiles == nullptr)
    return false;
  // One failed tile does not stop the others; the result is true only if all of them were written.
  bool allWritten = true;
  const std::int32_t count = options->tiles->TileCount();
  for (std::int32_t i = 0; i < count; ++i) {
    // The first tile takes the path exactly as the caller gave it. Later ones go into the same
    // folder under a numbered name, the second ending in _T02.svg and the third in _T03.svg.
    if (i == 0) {
      if (!ExportTile(0, document, page, path, options)) allWritten = false;
      continue;
    }
    CDW_FilePath folder;
    path.GetParentFolder(folder);
    char name[64];
    std::snprintf(name, sizeof name, "_T%02d.svg", static_cast<int>(i + 1));
    CDW_FilePath tilePath;
    const std::string base = path.GetFileNameText(true) + name;
    if (!tilePath.SetToFolderItem(base.c_str(), folder) || !ExportTile(i, document, page, tilePath, options))
      allWritten = false;
  }
  return allWritten;
}

// The members are set anew for each tile, because WriteFile and all it calls read the document,
// page and options from them.
bool CDW_KoltObjectExporterSvg::ExportTile(int index, TDW_KoltDocument* document, TDW_KoltPage* page,
                                           const CDW_FilePath& path, TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr || options == nullptr || options->tiles == nullptr) return false;
  const TDW_KoltTile* tile = options->tiles->TileAt(index);
  if (tile == nullptr) return false;
  document_ = document;
  page_ = page;
  options_ = options;
  return WriteFile(path, tile);
}

bool CDW_KoltObjectExporterSvg::WriteFile(const CDW_FilePath& path, const TDW_KoltTile* tile) {
  if (!SvgExportIsCompressed(path)) return WriteFileContents(path, tile);
  // The plain document goes to a private file beside the target, then compressed into place.
  const std::string target = path.GetPathText();
  std::string scratch = target + ".XXXXXX";
  // mkstemp fills in the X characters in place and creates the file, so the name belongs to this
  // export. Its descriptor is closed at once, since the contents are written by name.
  const int fd = mkstemp(scratch.data());
  if (fd < 0) return false;
  close(fd);
  bool ok = WriteFileContents(CDW_FilePath(scratch.c_str()), tile);
  // The target is touched only after the plain document was written in full, so a failure before
  // that leaves an existing file as it was.
  if (ok) ok = SvgExportGzip(scratch, target);
  // The scratch file goes whether or not the export worked.
  std::remove(scratch.c_str());
  return ok;
}

bool CDW_KoltObjectExporterSvg::WriteFileContents(const CDW_FilePath& path, const TDW_KoltTile* tile) {
  // The modes are set afresh for each file, so plain output from an earlier export does not carry
  // over.
  writeIds = true;
  expandDashes = false;
  plain = false;
  if (options_->plainSvg) {
    plain = true;
    writeIds = false;
    expandDashes = true;
    // This changes the caller's options, not a copy, so the value is still there after the export.
    options_->resolution = 72.0;
  }
  // A resolution that is zero, negative, NaN or infinite falls back to 72.
  const double resolution = std::isfinite(options_->resolution) && options_->resolution > 0 ? options_->resolution : 72.0;

  // Units: the view box factor turns the header's size into view box numbers.
  int unit = svgtk::kSvgUnitIn;
  double factor = 1000.0;
  double perInch = 1.0;  // header units per inch
  switch (options_->unit) {
    case TDW_ExportOptions::kUnitInches: break;
    case TDW_ExportOptions::kUnitCentimetres: unit = svgtk::kSvgUnitCm, perInch = 2.54; break;
    case TDW_ExportOptions::kUnitMillimetres: unit = svgtk::kSvgUnitMm, perInch = 25.4; break;
    default: factor = resolution; break;  // pixels: declared in inches, the view box in pixels
  }
  // File units for one document unit. Inches give 1000 / 96 = 10.417, millimetres 25.4 * 1000 / 96
  // = 264.58, and pixels at a resolution of 72 give 72 / 96 = 0.75.
  scale = perInch * factor / kSvgExportUnitsPerInch;

  double widthInches = 0, heightInches = 0;
  if (tile == nullptr) {
    document_->GetMatSizeOriented(widthInches, heightInches);
  } else {
    // The page is the tile with its overlaps: the rectangle the shapes are cropped to and moved by.
    TDW_KoltTileRect rect;
    // The same widened rectangle is worked out again in WriteObject, and the two must agree, or
    // shapes would be cropped to a different page. One 960 document units wide makes a page of 10
    // inches.
    options_->tiles->WidenTile(*tile, rect);
    widthInches = (static_cast<double>(rect.right) - rect.left) / kSvgExportUnitsPerInch;
    heightInches = (static_cast<double>(rect.bottom) - rect.top) / kSvgExportUnitsPerInch;
  }
  options_->width = widthInches;
  options_->height = heightInches;
  // From here on WriteObject crops shapes to this tile; null means the whole page.
  currentTile = tile;

  svgtk::CDW_SvgHeader header;
  header.SetSize(widthInches * perInch, heightInches * perInch, unit);
  // The writer truncates the view box; a hair more keeps 30.48 x 1000 from becoming 30479.
  header.scale = factor * (1.0 + 1e-12);
  header.resolution = static_cast<int>(resolution);

  // Ids and gradient numbers only need to be unique within one file, so both start over here.
  gradientCount_ = 0;
  usedIds_.clear();
  DropKept();

  bool ok = true;
  {
    svgtk::CDW_SvgFile file;
    file.comment = "Koltwerk";
    file.extraAttribute1 = kSvgExportNamespace;
    char dpi[48];
    // The limit of 1e9 keeps the cast within int however large the resolution is.
    std::snprintf(dpi, sizeof dpi, "kolt:dpi=\"%d\"", static_cast<int>(std::trunc(std::min(resolution, 1e9))));
    file.extraAttribute2 = dpi;
    if (!file.Open(path, header, true)) return false;

    CDW_KoltObject* root = page_->GetRoot();
    if (root != nullptr) {
      for (int i = 0; i < root->GetChildCount(); ++i) {
        // The result is ignored, because false also stands for a hidden or unselected object,
        // which is no failure. With a null parent the elements are written at once, so they can be
        // dropped after each top-level object, and memory holds the elements of one such object at
        // a time.
        WriteObject(root->ChildAt(i), nullptr, file);
        DropKept();
      }
    }
    // Registration marks belong to the whole page and are left out of tiles.
    if (tile == nullptr && options_->regMarks) WriteRegMarks(file);
    DropKept();
    // Closing the file gives the result of the whole export.
    ok = file.Close();
  }
  currentTile = nullptr;
  return ok;
}

void CDW_KoltObjectExporterSvg::WriteRegMarks(svgtk::CDW_SvgFile& file) {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
  // With no current cutter, or one without marks, the file simply goes without them.
  if (marks == nullptr) return;
  // The marks are built for this document and page before the pointers below are read.
  marks->BuildMarks(document_, page_);
  auto* group = Keep(new SvgExportGroup());
  group->id = MakeId("Reg Marks");
  if (group->id.empty()) group->id = "Reg Marks";  // plain mode keeps the group's name too
  // A corner without a mark needs no test here, since WriteObject returns at once for null.
  for (CDW_KoltObject* mark : {static_cast<CDW_KoltObject*>(marks->topLeftMark), static_cast<CDW_KoltObject*>(marks->topRightMark),
                               static_cast<CDW_KoltObject*>(marks->bottomLeftMark), static_cast<CDW_KoltObject*>(marks->bottomRightMark)})
    WriteObject(mark, group, file);
  if (marks->segmentedMarks) {
    for (const auto* list : {&marks->topMarks, &marks->bottomMarks, &marks->leftMarks, &marks->rightMarks})
      for (CDW_KoltObjectShape* mark : *list) WriteObject(mark, group, file);
  }
  // The group is written last, once its children are attached, because a top-level element goes
  // out as it stands.
  file.WriteObject(group, true);
}

template <class T>
T* CDW_KoltObjectExporterSvg::Keep(T* element) {
  // Callers go on using the raw pointer, which is good only until the next DropKept.
  kept_.emplace_back(element);
  return element;
}

// Call this only when no element still waits to be written: groups and paths refer to the elements
// and commands released here.
void CDW_KoltObjectExporterSvg::DropKept() {
  kept_.clear();
  commands_.clear();
}

void CDW_KoltObjectExporterSvg::Place(svgtk::CDW_SvgObj* element, svgtk::CDW_SvgGroup* parent,
                                      svgtk::CDW_SvgFile& file) {
  // With a parent, nothing reaches the file yet; the element goes out when its outermost group is
  // written. Without one it is written immediately, so it must be complete by then.
  if (parent != nullptr)
    parent->AddChild(element);
  else
    file.WriteObject(element, true);
}

// Gives each name once per file: a second "Leaf" becomes "Leaf_2" and a third "Leaf_3", while
// "grad1" becomes "grad1_2" even when it is the first. An empty result means no id, for unnamed
// objects and in plain mode.
std::string CDW_KoltObjectExporterSvg::MakeId(const std::string& name) {
  if (!writeIds || name.empty()) return {};
  std::string id = name;
  for (int n = 2; usedIds_.count(id) != 0 || SvgExportIsReservedId(id); ++n) id = name + "_" + std::to_string(n);
  usedIds_.insert(id);
  return id;
}

// Handles one object and all below it. False means it was null, hidden or left out by the
// selection; shapes and pictures that yield nothing visible still return true.
bool CDW_KoltObjectExporterSvg::WriteObject(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent,
                                            svgtk::CDW_SvgFile& file) {
  if (object == nullptr || !object->IsVisible()) return false;
  if (object->GetChildCount() > 0) {
    if (object->IsTextGroup()) {
      // Text is exported by the object itself, which gets this exporter as its maker. makerFile_
      // tells MakeElements which file is being written during that call, and the outer value is
      // put back so that a text group within another one works.
      svgtk::CDW_SvgFile* outer = makerFile_;
      makerFile_ = &file;
      TDW_SvgPathsOptions paths;
      paths.maker = this;
      object->ExportPaths(file, parent != nullptr ? &parent->children : nullptr, paths);
      makerFile_ = outer;
      return true;
    }
    auto* group = Keep(new SvgExportGroup());
    group->id = MakeId(object->GetName().GetText());
    // The children go in before Place, which writes a group without a parent on the spot.
    for (int i = 0; i < object->GetChildCount(); ++i) WriteObject(object->ChildAt(i), group, file);
    Place(group, parent, file);
    return true;
  }
  // Selection is tested after the group branch, so it is the single shapes and pictures that
  // count: a selected shape inside an unselected group is still found.
  if (options_->selectedOnly && !object->IsSelected()) return false;
  if (object->GetKind() == kKindImage) return WriteImage(object, parent, file);

  if (currentTile == nullptr || options_->tiles == nullptr) return WriteShape(object, parent, file);
  TDW_KoltTileRect rect;
  options_->tiles->WidenTile(*currentTile, rect);
  CDW_KoltObjectUtilsCrop crop;
  // The cropped object is released through DeleteSelf on each way out of this method, so piece,
  // which may be its child, must not be used after that.
  std::unique_ptr<CDW_KoltObject, void (*)(CDW_KoltObject*)> cropped(
      crop.CropToIntRect(object, rect.left, rect.top, rect.right, rect.bottom, CDW_KoltObjectUtilsCrop::kCropClosed),
      [](CDW_KoltObject* o) { if (o != nullptr) o->DeleteSelf(); });
  // Nothing of the object is left inside this tile, which is not an error.
  if (cropped == nullptr) return true;
  CDW_KoltObject* piece = cropped->GetChildCount() > 0 ? cropped->ChildAt(0) : cropped.get();
  if (piece == nullptr) return true;
  CDW_KoltPathList* paths = piece->GetEffectivePathList(kSvgExportAllEffects);
  if (paths == nullptr || paths->PathCount() == 0) return true;
  // Moves the tile's corner to the file's origin. Translate takes inches here, so a tile starting
  // at 960 document units shifts the shape by -10.
  piece->Translate(-rect.left / kSvgExportUnitsPerInch, -rect.top / kSvgExportUnitsPerInch, kTransformStore);
  // An unnamed piece takes over the object's name, so that its id comes from the original.
  if (piece->GetName().GetLength() == 0) piece->SetName(object->GetName());
  return WriteShape(piece, parent, file);
}

void CDW_KoltObjectExporterSvg::MakeElements(CDW_KoltObject& object, std::vector<svgtk::CDW_SvgObj*>& out) {
  // Works only while WriteObject is exporting a text group, because makerFile_ is null at other
  // times.
  if (makerFile_ == nullptr) return;
  SvgExportGroup holder;  // only collects what WriteObject places
  WriteObject(&object, &holder, *makerFile_);
  // Only the pointers are copied; the elements themselves stay registered through Keep after
  // holder is gone.
  out.insert(out.end(), holder.children.begin(), holder.children.end());
}

svgtk::CDW_SvgGroup* CDW_KoltObjectExporterSvg::MakeGroup(CDW_KoltObject& object) {
  // The group comes back empty and not yet placed in a parent or the file.
  auto* group = Keep(new SvgExportGroup());
  group->id = MakeId(object.GetName().GetText());
  return group;
}

bool CDW_KoltObjectExporterSvg::WriteImage(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent,
                                           svgtk::CDW_SvgFile& file) {
  // Plain mode leaves pictures out. This and the failures below return true, so one missing
  // picture does not count against the export.
  if (plain) return true;
  auto* placed = dynamic_cast<CDW_KoltObjectImage*>(object);
  if (placed == nullptr) return true;
  CDW_Image picture;
  if (!placed->LoadImage(picture)) return true;
  auto* image = Keep(new svgtk::CDW_SvgImage());
  if (!image->SetImage(picture)) return true;
  image->SetPosition(0, 0);
  const TDW_Matrix3x3& m = placed->GetImageMatrix();
  auto* transform = new svgtk::CDW_SvgTransform();
  // The matrix keeps its translation in the third row. All six numbers are multiplied, since the
  // matrix maps to document units: with a scale of 2, a translation of (10, 5) becomes (20, 10).
  transform->SetMatrix(m.m[0][0] * scale, m.m[0][1] * scale, m.m[1][0] * scale, m.m[1][1] * scale,
                       m.m[2][0] * scale, m.m[2][1] * scale);
  image->SetTransform(transform);
  Place(image, parent, file);
  return true;
}

bool CDW_KoltObjectExporterSvg::WriteShape(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent,
                                           svgtk::CDW_SvgFile& file) {
  // From here source supplies the outline, stroke and style, while the name and fill still come
  // from object, even when source is switched to the dash outline below.
  CDW_KoltObject* source = object;
  const TDW_DashStyle* dash = object->GetCustomStroke();
  // Expanded dashes come from the object's dash outline; without one the dash array stands in.
  const bool useDashObject = dash != nullptr && expandDashes && object->GetDashObject() != nullptr;
  if (useDashObject) source = object->GetDashObject();

  CDW_KoltPathList* paths = source->GetEffectivePathList(kSvgExportAllEffects);
  if (paths == nullptr || paths->PathCount() == 0) return true;

  auto* path = Keep(new svgtk::CDW_SvgPath());
  const std::string id = MakeId(object->GetName().GetText());
  if (!id.empty()) path->id = id;

  auto* style = new svgtk::CDW_SvgStyle();
  path->SetStyle(style);
  // Collects which parts of the style count. It is handed over only after the dash handling, which
  // can still take the colour fill away.
  int flags = 0;
  std::int32_t strokeType = kStrokeNone;
  source->GetStrokeType(strokeType);
  if (strokeType == kStrokeColor) {
    std::uint32_t colour = 0;
    source->GetStrokeColor(colour);
    style->SetStrokeColor(colour);
    flags |= svgtk::kSvgStyleStroke;
  } else if (strokeType == kStrokePen) {
    const TDW_Pen* pen = nullptr;
    source->GetPen(pen);
    if (pen != nullptr) {
      // Only the low 24 bits, the colour itself, are passed on.
      style->SetStrokeColor(pen->color & 0xFFFFFFu);
      flags |= svgtk::kSvgStyleStroke;
    }
  }

  std::int32_t fillType = kFillNone;
  object->GetFillType(fillType);
  // Rhinestone objects and plain output use the fill colour whatever the object's own fill type
  // is, so gradients and patterns are not reached for them.
  if (object->GetRhinestoneSettings() != nullptr || plain) fillType = kFillColor;
  if (fillType == kFillColor) {
    std::uint32_t colour = 0;
    object->GetFillColor(colour);
    style->SetFillColor(colour);
    flags |= svgtk::kSvgStyleFill;
  } else if (fillType == kFillGradient) {
    const CDW_KoltGradient* gradient = nullptr;
    object->GetGradient(gradient);
    if (gradient != nullptr) {
      const bool linear = gradient->GetKind() == CDW_KoltGradient::kLinear;
      auto* definition = Keep(new svgtk::CDW_SvgGradient(linear ? svgtk::kSvgGradientLinear : svgtk::kSvgGradientRadial));
      // Counts up within the file, so each gradient gets a number of its own.
      definition->number = ++gradientCount_;
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      gradient->GetLinearPoints(x0, y0, x1, y1);
      if (linear) {
        definition->SetStart(x0 * scale, y0 * scale);
        definition->SetEnd(x1 * scale, y1 * scale);
      } else {
        double r0 = 0, r1 = 0;
        gradient->GetRadii(r0, r1);
        definition->SetCenter(x0 * scale, y0 * scale);
        definition->SetRadius((r1 - r0) * scale);
      }
      for (int i = 0; i < gradient->GetStopCount(); ++i) {
        TDW_KoltGradientStop stop;
        if (gradient->GetStop(i, stop)) definition->AddStop(stop.position, stop.colour, stop.opacity);
      }
      // The definition is written straight to the file even if the shape waits inside a group, so
      // it comes before the path that refers to it.
      file.WriteObject(definition, true);
      style->SetGradient(definition);
      flags |= svgtk::kSvgStyleGradient;
    }
  }
  // A pattern fill becomes the tiling's picture clipped to the outline; without a picture the
  // outline is written unfilled.
  svgtk::CDW_SvgImage* patternImage = nullptr;
  if (fillType == kFillPattern) patternImage = MakePatternImage(object);

  // Without a dash outline, plain mode cuts the dashes itself from the flattened contours.
  std::vector<double> pattern;
  // pattern stays empty unless the dashes are to be cut here, and the code below uses that as its
  // test.
  if (dash != nullptr && expandDashes && !useDashObject) {
    double total = 0;
    for (int i = 0; i < dash->segmentCount && i < TDW_DashStyle::kPairs; ++i) {
      // Negative, NaN and infinite lengths count as zero. Each pair is stored as dash then gap,
      // which gives SvgExportAddDashes its rule that even entries are drawn.
      const double on = std::isfinite(dash->dash[i]) ? std::max(0.0, dash->dash[i]) : 0.0;
      const double off = std::isfinite(dash->gap[i]) ? std::max(0.0, dash->gap[i]) : 0.0;
      pattern.push_back(on);
      pattern.push_back(off);
      total += on + off;
    }
    // Outline length over pattern length gives the number of runs: 3000 units with a pattern of 15
    // make 200. The total is tested first, so a zero total clears the pattern before the division
    // and cannot stall the dash loop.
    double length = 0;
    for (int p = 0; p < paths->PathCount(); ++p)
      if (const CDW_KoltPath* contour = paths->PathAt(p)) length += contour->GetLength();
    // A pattern too fine for the outline would make millions of dashes: the dash array stands in.
    if (!(total >= kSvgExportFinestDashPattern) || !(length / total <= kSvgExportMostDashPatterns)) pattern.clear();
  }
  if (dash != nullptr) {
    // The dash array serves both normal output and patterns rejected above. Its lengths and offset
    // are put into file units like the coordinates.
    if (!useDashObject && pattern.empty()) {
      std::vector<double> lengths;
      for (int i = 0; i < dash->segmentCount && i < TDW_DashStyle::kPairs; ++i) {
        lengths.push_back(dash->dash[i] * scale);
        lengths.push_back(dash->gap[i] * scale);
      }
      if (!lengths.empty()) {
        style->SetDashArray(lengths);
        style->dashOffset = dash->offset * scale;
        flags |= svgtk::kSvgStyleDashArray;
      }
    }
    flags &= ~svgtk::kSvgStyleFill;  // dashed shapes are not filled with colour
  }
  style->SetFlags(flags);

  std::int32_t objectStyle = kStyleNormal;
  source->GetStyle(objectStyle);
  // Blacked-out styles drop their inner contours, so holes are filled over.
  const bool skipInner = objectStyle == kStyleBlackout || objectStyle == kStyleShadowBlackout;
  // Each command is recorded in commands_ as well as in the path, and both last until DropKept.
  auto add = [this, path](svgtk::CDW_SvgPathCommand* command) {
    commands_.emplace_back(command);
    path->AddCommand(command);
  };
  for (int p = 0; p < paths->PathCount(); ++p) {
    const CDW_KoltPath* contour = paths->PathAt(p);
    if (contour == nullptr || contour->nodes.empty()) continue;
    if (skipInner && contour->role == CDW_KoltPath::kRoleInner) continue;
    if (!pattern.empty()) {
      std::vector<CDW_PointD> points;
      // Points stay in document units, as do the pattern lengths; the scale is applied when the
      // dashes are written.
      contour->FlattenToList(kSvgExportDashFlatness, 1.0, false, points);
      SvgExportAddDashes(points, pattern, *dash, scale, add);
      continue;
    }
    const auto& nodes = contour->nodes;
    // A path must open with a move to a point on the outline, so leading handles are skipped, and
    // a contour of handles alone adds nothing.
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsHandle()) ++i;
    if (i == nodes.size()) continue;
    add(new svgtk::CDW_SvgPathCommandMoveTo(nodes[i]->x * scale, nodes[i]->y * scale, true));
    for (++i; i < nodes.size();) {
      if (nodes[i]->IsHandle()) {
        // A curve needs two handles and an end point; an incomplete one at the end of the list is
        // left out.
        if (i + 2 >= nodes.size()) break;
        const auto* h1 = nodes[i];
        const auto* h2 = nodes[i + 1];
        const auto* end = nodes[i + 2];
        add(new svgtk::CDW_SvgPathCommandCubicCurve(h1->x * scale, h1->y * scale, h2->x * scale, h2->y * scale,
                                                     end->x * scale, end->y * scale, true));
        i += 3;
      } else {
        add(new svgtk::CDW_SvgPathCommandLineTo(nodes[i]->x * scale, nodes[i]->y * scale, true));
        ++i;
      }
    }
    if (contour->closed != 0) add(new svgtk::CDW_SvgPathCommandClosePath());
  }
  if (patternImage != nullptr) {
    // With a picture to show, the path serves as the clip outline and is not placed itself. The
    // clip is written to the file first, and then the picture that refers to it is placed.
    auto* clip = Keep(new svgtk::CDW_SvgClipPath());
    clip->AddChild(path);
    file.WriteObject(clip, true);
    patternImage->SetClipPath(clip);
    Place(patternImage, parent, file);
    return true;
  }
  Place(path, parent, file);
  return true;
}

// Returns null when there is no pattern object or no usable picture, and WriteShape then places
// the bare outline.
svgtk::CDW_SvgImage* CDW_KoltObjectExporterSvg::MakePatternImage(CDW_KoltObject* object) {
  auto* pattern = dynamic_cast<CDW_KoltObjectPattern*>(object->GetPatternFillObject());
  if (pattern == nullptr) return nullptr;
  // Companions made from a stored record do not know their owner yet; the tiling needs its size.
  if (pattern->GetOwner() == nullptr) pattern->SetOwner(object);
  CDW_Image picture;
  // The size test also rules out an empty picture, which would give an image of no extent.
  if (!pattern->RenderToImage(picture) || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return nullptr;
  auto* image = Keep(new svgtk::CDW_SvgImage());
  if (!image->SetImage(picture)) return nullptr;
  // The picture's top left is the object's; its pixels are at the output resolution. Sizes are
  // written in file units so that the clip path and the image share one user space.
  image->SetPosition(object->GetX() * kSvgExportUnitsPerInch * scale, object->GetY() * kSvgExportUnitsPerInch * scale);
  // Pixels become inches, then document units, then file units: 600 pixels at 300 per inch are 2
  // inches or 192 units, and with a scale of 1000 / 96 come out as 2000. Width and height use
  // their own resolutions, which may differ.
  image->width = picture.GetWidth() * kSvgExportUnitsPerInch / pattern->GetRenderedResolutionX() * scale;
  image->height = picture.GetHeight() * kSvgExportUnitsPerInch / pattern->GetRenderedResolutionY() * scale;
  return image;
}

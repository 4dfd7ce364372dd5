/*
 * Turns a page, or one parentless group, into an FCM file: millimetre-boxed pieces holding paths
 * of line and curve runs, plus a rendered thumbnail. Export has the output set prepare the page,
 * finds the top-level group behind each resulting object, and lets AddObjectPieces fill one piece
 * per group. ExportGroup puts the group on a temporary page and walks it directly, without an
 * output set. Both check the destination first and write there only as the last step, once pieces
 * and thumbnail exist. WriteThumbnail draws document_, so that member must be set before it is
 * called.
 */
#include "formats/fcm/CDW_KoltObjectExporterFcm.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/BmpEncoder.h"
#include "base/image/CDW_Image.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "formats/fcm/TDW_FcmFile.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/PagePreview.h"

namespace {

constexpr double kFcmUnitsPerInch = 96.0;
constexpr double kFcmMmPerInch = 25.4;
constexpr int kFcmAllEffects = 0x1f;
constexpr std::int32_t kFcmCutTypeDraw = 1;
constexpr std::int32_t kFcmCutTypePrintCutCut = 3;
constexpr std::int32_t kFcmCutTypePrintCutPrint = 4;
constexpr double kFcmLongMatInches = 12.0;

// Boxes are kept in millimetres while path points are written in inches, so coordinates are
// converted in two ways here. 48 units give 12.7 mm as a box value and 0.5 as a point.
double FcmUnitsToMm(double units) { return units / kFcmUnitsPerInch * kFcmMmPerInch; }

// Every cut type without a case of its own gets the plain cut flags. Print-and-cut print objects
// do not get this far, since AddObjectPieces returns before asking for flags.
std::int32_t FcmPathFlags(std::int32_t cutType, bool closed) {
  switch (cutType) {
    case kFcmCutTypeDraw:
      return closed ? kFcmDrawClosed : kFcmDrawOpen;
    case kFcmCutTypePrintCutCut:
      return closed ? kFcmPrintCutClosed : kFcmPrintCutOpen;
    default:
      return closed ? kFcmCutClosed : kFcmCutOpen;
  }
}

std::unique_ptr<TDW_FcmPiece> FcmPieceFor(const CDW_KoltObject& object) {
  auto piece = std::make_unique<TDW_FcmPiece>();
  const TDW_ObjectRect& b = object.GetBounds();
  piece->minX = FcmUnitsToMm(b.left);
  piece->minY = FcmUnitsToMm(b.top);
  piece->maxX = FcmUnitsToMm(b.right);
  piece->maxY = FcmUnitsToMm(b.bottom);
  return piece;
}

// The page's top-level object that an output object stands for: its own ancestor below the root,
// or that of the source it was made from (weld and crop results have no parent).
const CDW_KoltObject* FcmTopLevelOf(const CDW_KoltObject* object, const std::vector<CDW_KoltObject*>& sources,
                                    const CDW_KoltObject* root) {
  // When several sources share one weld result, the first in source order decides the group. A
  // parentless object that matches no source stands for itself.
  const CDW_KoltObject* at = object;
  if (at->GetParent() == nullptr) {
    at = nullptr;
    for (const CDW_KoltObject* source : sources)
      if (source == object || source->GetCropResult() == object || source->GetWeldLink() == object) {
        at = source;
        break;
      }
    if (at == nullptr) return object;
  }
  while (at->GetParent() != nullptr && at->GetParent() != root) at = at->GetParent();
  return at;
}

// The anchors' box of a contour, in millimetres.
void FcmContourBox(const CDW_KoltPath& contour, double box[4]) {
  // Handles are skipped, so a curve bulging past its anchors reaches outside this box. A contour
  // without anchors gets a zero box instead of uninitialised values.
  bool any = false;
  for (const CDW_KoltPathNode* node : contour.nodes) {
    if (node->IsHandle()) continue;
    const double x = FcmUnitsToMm(node->x), y = FcmUnitsToMm(node->y);
    if (!any) {
      box[0] = box[2] = x;
      box[1] = box[3] = y;
      any = true;
    } else {
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  }
  if (!any) box[0] = box[1] = box[2] = box[3] = 0;
}

// A folder of our own under the program's temporary folder, removed with its contents on exit.
class FcmPrivateFolder {
 public:
  FcmPrivateFolder() {
    CDW_FilePath base;
    // Any failure in this constructor leaves path_ empty; Item then answers false and the
    // destructor deletes nothing.
    if (!base.SetToTemporaryItem("", true)) return;
    std::string text = base.GetPathText();
    if (text.empty()) return;
    ::mkdir(text.c_str(), 0700);
    if (text.back() != '/') text += '/';
    text += "fcm-XXXXXX";
    // mkdtemp overwrites the trailing X characters in place, so it needs a writable,
    // null-terminated copy of the template. The result of mkdir is not looked at because the base
    // folder may already exist; if it is really absent, mkdtemp fails.
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) != nullptr) path_ = name.data();
  }
  ~FcmPrivateFolder() {
    if (path_.empty()) return;
    CDW_FilePath folder(path_.c_str());
    folder.DeleteFolder(true);
  }
  FcmPrivateFolder(const FcmPrivateFolder&) = delete;
  FcmPrivateFolder& operator=(const FcmPrivateFolder&) = delete;

  bool Item(const char* name, CDW_FilePath& out) const {
    return !path_.empty() && out.SetToFolderItem(name, CDW_FilePath(path_.c_str()));
  }

 private:
  std::string path_;
};

// Whether the file can be created (replacing an existing one) and written.
bool FcmCanCreate(const CDW_FilePath& path) {
  // An existing target must be a regular file, so a folder or device at the path is refused. The
  // parent folder must exist and be writable; it is not created here.
  const std::string text = path.GetPathText();
  if (text.empty()) return false;
  struct stat info {};
  if (::stat(text.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  CDW_FilePath parent;
  if (!path.GetParentFolder(parent) || !parent.IsFolder()) return false;
  return ::access(parent.GetPathText().c_str(), W_OK) == 0;
}

}  // namespace

std::string EncodeFcmThumbnailBmp(int width, int height, const unsigned char* rgba) {
  const std::vector<unsigned char> bmp = EncodeBmp24(width, height, 32, rgba, 2835);  // 72 dpi
  return std::string(bmp.begin(), bmp.end());
}

bool CDW_KoltObjectExporterFcm::WriteThumbnail(const CDW_FilePath& path) {
  if (document_ == nullptr) return false;
  TDW_PagePreviewStyle style;
  style.framed = false;
  style.margin = 21;
  style.backgroundColor = 0xffffffffu;
  CDW_DrawContext context;
  if (!context.Create(kThumbnailWidth, kThumbnailHeight, 1)) return false;
  RenderPagePreview(style, document_, 0, context);
  CDW_Image image;
  if (!context.CopyToImage(image)) return false;
  // The picture copied from the context may differ in size from what was asked for, so it is
  // brought to the fixed thumbnail size. The encoder is told 32 bits per pixel, which is why
  // another depth is refused below.
  if ((image.GetWidth() != kThumbnailWidth || image.GetHeight() != kThumbnailHeight) &&
      !image.Resize(kThumbnailWidth, kThumbnailHeight, false))
    return false;
  if (image.GetBitsPerPixel() != 32 || image.GetPixels() == nullptr) return false;
  const std::string bmp = EncodeFcmThumbnailBmp(image.GetWidth(), image.GetHeight(), image.GetPixels());
  return !bmp.empty() && WriteFile(path, bmp.data(), bmp.size(), true);
}

bool CDW_KoltObjectExporterFcm::SaveWithThumbnail(TDW_FcmFile& file, const CDW_FilePath& path) {
  // The folder has to outlive Save, because the file object holds only the path of the thumbnail
  // inside it. It is removed on return, whether or not saving worked.
  FcmPrivateFolder folder;
  CDW_FilePath thumbnail;
  if (!folder.Item("preview.bmp", thumbnail) || !WriteThumbnail(thumbnail)) return false;
  file.thumbnailPath.Assign(thumbnail);
  return file.Save(path);
}

bool CDW_KoltObjectExporterFcm::Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                                       TDW_ExportOptions* options) {
  if (document == nullptr || page == nullptr) return false;
  document_ = document;
  page_ = page;
  options_ = options;
  if (!FcmCanCreate(path)) return false;

  TDW_KoltOutputArea area;
  double a = document->GetCutAreaLeft(), b = document->GetCutAreaRight();
  double c = document->GetCutAreaTop(), d = document->GetCutAreaBottom();
  // In this orientation the cut area's axes trade places: left 1 and top 2 become left 2 and top
  // 1, and right and bottom swap likewise.
  if (document->orientation == 1) {
    std::swap(a, c);
    std::swap(b, d);
  }
  area.left = a;
  area.right = b;
  area.top = c;
  area.bottom = d;
  area.simplifyThreshold = 0.1;
  area.simplify = true;
  TDW_KoltOutputSet set;
  set.AddCuttableObjects(page);
  if (!set.Build(area)) return false;
  std::vector<CDW_KoltObject*> objects;
  CollectOutputObjects(set, objects, 0);

  TDW_FcmFile file;
  file.title.Set(path.GetFileNameText(true).c_str());
  double matWidth = 0, matHeight = 0;
  document->GetMatSize(matWidth, matHeight);
  // The longer side decides: a 12 by 24 mat gives kMat24, while 12 by 12 gives kMat12 because the
  // comparison is strict.
  file.document.matKind = std::max(matWidth, matHeight) > kFcmLongMatInches ? TDW_FcmDocument::kMat24
                                                                             : TDW_FcmDocument::kMat12;
  // The output set lists leaves; the leaves of one top-level group share that group's piece.
  std::vector<std::pair<const CDW_KoltObject*, TDW_FcmPiece*>> groupPieces;
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr) continue;
    const CDW_KoltObject* top = FcmTopLevelOf(object, set.GetSources(), page->GetRoot());
    TDW_FcmPiece* piece = nullptr;
    // An object that is itself top level passes no piece on, and AddObjectPieces makes one for it.
    // A group's piece takes its box from the whole group, not from the leaves that reach the
    // output.
    if (top != nullptr && top != object && top->GetChildCount() > 0) {
      for (const auto& [group, groupPiece] : groupPieces)
        if (group == top) piece = groupPiece;
      if (piece == nullptr) {
        file.document.AddPiece(FcmPieceFor(*top));
        piece = file.document.pieces.back().get();
        groupPieces.emplace_back(top, piece);
      }
    }
    // AddObjectPieces also answers false for a hidden object, so only a false for a visible one
    // counts as a failure and ends the export.
    if (!AddObjectPieces(object, piece, file.document) && object->IsVisible()) return false;
  }
  return SaveWithThumbnail(file, path);
}

bool CDW_KoltObjectExporterFcm::ExportGroup(CDW_KoltObject* group, const CDW_FilePath& path,
                                            TDW_ExportOptions* options) {
  if (group == nullptr) return false;
  if (!FcmCanCreate(path)) return false;
  CDW_KoltObject* const formerParent = group->GetParent();
  // The group is moved to a temporary page and detached again below, which would tear it out of a
  // parent it already had.
  if (formerParent != nullptr) return false;  // the group must not belong to a page of the caller
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  document_ = &document;
  page_ = page;
  options_ = options;
  page->AddObject(group, 0, nullptr);
  group->SetPosition(0, 0);

  TDW_FcmFile file;
  file.title.Set(path.GetFileNameText(true).c_str());
  // A hidden group is no failure; it gives a file without pieces.
  const bool built = AddObjectPieces(group, nullptr, file.document) || !group->IsVisible();
  // The thumbnail needs the group on the page; the pieces are already built.
  FcmPrivateFolder folder;
  CDW_FilePath thumbnail;
  const bool hasThumbnail = folder.Item("preview.bmp", thumbnail) && WriteThumbnail(thumbnail);
  // Nothing may return between adding the group to the page and this point: the document is local,
  // and the group must be off its page before the document goes. That is why both results are
  // checked only afterwards.
  group->RemoveFromParent();
  group->SetPageRecursive(nullptr);
  document_ = nullptr;
  page_ = nullptr;
  if (!built || !hasThumbnail) return false;
  file.thumbnailPath.Assign(thumbnail);
  return file.Save(path);
}

// Recursive: the outermost group without a piece makes one, and everything nested below adds its
// paths to it. Images are passed over as a success, so they do not stop the export.
bool CDW_KoltObjectExporterFcm::AddObjectPieces(CDW_KoltObject* object, TDW_FcmPiece* piece,
                                                TDW_FcmDocument& document) {
  if (object == nullptr || !object->IsVisible()) return false;
  if (object->GetKind() == kKindImage) return true;
  if (object->GetChildCount() > 0) {
    if (piece == nullptr) {
      document.AddPiece(FcmPieceFor(*object));
      piece = document.pieces.back().get();
    }
    for (CDW_KoltObject* child : object->GetChildren())
      if (!AddObjectPieces(child, piece, document) && child != nullptr && child->IsVisible()) return false;
    return true;
  }
  CDW_KoltPathList* paths = object->GetEffectivePathList(kFcmAllEffects);
  std::int32_t cutType = 0;
  object->GetCutDrawType(cutType);
  // Tested before a piece is made, so a print-only object leaves no empty piece behind.
  if (cutType == kFcmCutTypePrintCutPrint) return true;
  if (piece == nullptr) {
    document.AddPiece(FcmPieceFor(*object));
    piece = document.pieces.back().get();
  }
  if (paths == nullptr) return true;
  // Each rhinestone contour is written as a circle, with half the box width in millimetres as its
  // size and the box centre in inches as its start. Anchors from 10 to 13 mm across give 1.5 and a
  // centre x of 11.5 / 25.4, about 0.453.
  if (object->GetRhinestoneSettings() != nullptr) {
    for (const CDW_KoltPath* contour : paths->paths) {
      auto record = std::make_unique<TDW_FcmPath>();
      FcmContourBox(*contour, record->box);
      record->flags = FcmPathFlags(cutType, contour->closed != 0);
      TDW_FcmPath* at = record.get();
      piece->AddPath(std::move(record));
      const double cx = (at->box[0] + at->box[2]) * 0.5 / kFcmMmPerInch;
      const double cy = (at->box[1] + at->box[3]) * 0.5 / kFcmMmPerInch;
      if (!at->SetCircle((at->box[2] - at->box[0]) * 0.5) || !at->SetStart(cx, cy)) return false;
    }
    return true;
  }
  std::int32_t style = 0;
  object->GetStyle(style);
  const bool blackout = style == 2 || style == 3;
  for (const CDW_KoltPath* contour : paths->paths) {
    // With these two styles the inner contours are dropped, so the holes do not reach the file.
    if (blackout && contour->role == CDW_KoltPath::kRoleInner) continue;
    if (contour->NodeCount() < 2) continue;
    auto record = std::make_unique<TDW_FcmPath>();
    FcmContourBox(*contour, record->box);
    record->flags = FcmPathFlags(cutType, contour->closed != 0);
    // The raw pointer is taken before the move, since record is empty once the piece owns the
    // path.
    TDW_FcmPath* at = record.get();
    piece->AddPath(std::move(record));
    const auto& nodes = contour->nodes;
    // A path has to start on an anchor, so leading handles are skipped.
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsHandle()) ++i;
    if (i >= nodes.size()) continue;
    if (!at->SetStart(nodes[i]->x / kFcmUnitsPerInch, nodes[i]->y / kFcmUnitsPerInch)) return false;
    for (++i; i < nodes.size();) {
      const CDW_KoltPathNode* node = nodes[i];
      // A handle opens a curve of two handles and an anchor; an anchor here is the end of a line.
      // Neighbours of one type share a run: anchors A, B, C, handles h1, h2, then anchor D give
      // start A, a line run B, C and a curve run h1, h2, D.
      const std::int32_t type = node->IsHandle() ? TDW_FcmSegment::kCurves : TDW_FcmSegment::kLines;
      // A curve takes nodes i to i + 2, so with fewer left the loop ends rather than reading past
      // the last node.
      if (type == TDW_FcmSegment::kCurves && i + 2 >= nodes.size()) break;
      TDW_FcmSegment* run = at->LastSegment();
      if (run == nullptr || run->type != type) {
        auto added = std::make_unique<TDW_FcmSegment>();
        added->type = type;
        at->AddSegment(std::move(added));
        run = at->LastSegment();
      }
      const int take = type == TDW_FcmSegment::kCurves ? 3 : 1;
      // This loop advances i as well, which is why the outer loop has no step of its own.
      for (int k = 0; k < take; ++k, ++i)
        if (!run->AddPoint(nodes[i]->x / kFcmUnitsPerInch, nodes[i]->y / kFcmUnitsPerInch)) return false;
    }
  }
  return true;
}

// The window's font services: the font lists filled and read again, a font applied to the selected
// text and made the default text font, a glyph inserted on the page, font files installed into
// the user's font folders (the library's font view and Text > Install Font...). Every change of
// the page is one page snapshot step.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/TDW_AppData.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryUI.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/views/CDW_KoltMyLibraryViewUI_Fonts.h"
#include "platform/FontCatalog.h"
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontMissingDialog.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

constexpr int kFontsErrorTitle = 10000;
constexpr int kFontsInstalledTitle = 3146;
constexpr int kFontsInstalledText = 3145;
// Flags of ApplyFont that refresh the properties panel.
constexpr std::uint32_t kFontsRefreshPanel = 0x1 | 0x4 | 0x10;
constexpr std::uint32_t kFontsChooseFontFiles = 1 | 16;  // several files, fonts

// Each line flows again from its first glyph by the glyphs' (new) advances; the lines below the
// first are stacked by their new heights, then aligned and recomputed.
void FontsReflowText(CDW_KoltObjectGroupText& text) {
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text.Glyphs();
  std::size_t i = 0;
  while (i < glyphs.size()) {
    const int line = glyphs[i]->GetLine();
    double x = glyphs[i]->GetObjectMatrix().m[2][0] / UnitsPerInch;
    for (; i < glyphs.size() && glyphs[i]->GetLine() == line; ++i) {
      const double dx = x - glyphs[i]->GetObjectMatrix().m[2][0] / UnitsPerInch;
      if (dx != 0) glyphs[i]->Translate(dx, 0, kTransformKeepPoints | kTransformStore);
      x += glyphs[i]->GetAdvanceWidth();
    }
  }
  text.StackLines(1);
  text.ApplyAlignment();
  text.ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
}

bool FontsGlyphHasFont(const CDW_KoltObjectGlyph& glyph, const CDW_KoltFont& font) {
  const CDW_KoltFont& own = glyph.GetFont();
  return !font.DiffersFrom(own) && font.IsBold() == own.IsBold() && font.IsItalic() == own.IsItalic();
}

// The font for every glyph of a text, or for a glyph selected on its own; glyphs that have it
// already are left alone, so that choosing the same font changes nothing.
void FontsApplyToObject(CDW_KoltObject* object, const CDW_KoltFont& font, const TDW_DigiKeyStore* context) {
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(object)) {
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
    if (std::all_of(glyphs.begin(), glyphs.end(),
                    [&](const CDW_KoltObjectGlyph* glyph) { return FontsGlyphHasFont(*glyph, font); }))
      return;
    // A column, a path or an arc lays its glyphs out its own way; only lines flow again here.
    if (text->GetLayoutKind() != CDW_KoltObjectGroupText::kLayoutHorizontal) {
      text->SetFont(&font, context, true);
      return;
    }
    for (CDW_KoltObjectGlyph* glyph : glyphs)
      if (!FontsGlyphHasFont(*glyph, font)) glyph->ChangeFont(&font, context);
    FontsReflowText(*text);
  } else if (auto* glyph = dynamic_cast<CDW_KoltObjectGlyph*>(object)) {
    if (!FontsGlyphHasFont(*glyph, font)) glyph->ChangeFont(&font, context);
  }
}

bool FontsIsFontFileName(const CDW_FilePath& path) {
  std::string extension = path.GetExtensionText(false);
  for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "ttf" || extension == "otf" || extension == "opf";
}

bool FontsSameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Where the font file goes in the folder: its own name, the copy already there when it is the same
// file, else the name with " 2", " 3", ... before the extension; never an existing other file.
// Empty when no free name is found.
std::filesystem::path FontsInstallTarget(const std::filesystem::path& folder, const std::filesystem::path& source) {
  const std::filesystem::path name = source.filename();
  std::error_code error;
  for (int n = 1; n < 1000; ++n) {
    const std::filesystem::path candidate =
        n == 1 ? folder / name : folder / (name.stem().string() + " " + std::to_string(n) + name.extension().string());
    if (!std::filesystem::exists(candidate, error)) return candidate;
    if (FontsSameBytes(source, candidate)) return candidate;
  }
  return {};
}

}  // namespace

namespace {

// The texts of the tree below object, in tree order.
void FontsCollectTexts(CDW_KoltObject* object, std::vector<CDW_KoltObjectGroupText*>& texts) {
  if (object == nullptr) return;
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(object)) {
    texts.push_back(text);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) FontsCollectTexts(child, texts);
}

// Every glyph drawn with the missing font (the name it keeps from the file) takes the
// replacement, and its text lays itself out again; answers whether a glyph changed.
bool FontsReplaceMissing(TDW_KoltDocument& document, const std::string& missing, const CDW_KoltFont& font,
                         const TDW_DigiKeyStore* context) {
  bool replaced = false;
  for (int p = 0; p < document.PageCount(); ++p) {
    TDW_KoltPage* page = document.PageAt(p);
    if (page == nullptr) continue;
    std::vector<CDW_KoltObjectGroupText*> texts;
    FontsCollectTexts(page->GetRoot(), texts);
    for (CDW_KoltObjectGroupText* text : texts) {
      const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
      auto drawnWithMissing = [&](const CDW_KoltObjectGlyph* glyph) {
        return glyph->GetLibraryName().c_str() != nullptr && missing == glyph->GetLibraryName().c_str();
      };
      const auto count = std::count_if(glyphs.begin(), glyphs.end(), drawnWithMissing);
      if (count == 0) continue;
      replaced = true;
      if (text->GetLayoutKind() != CDW_KoltObjectGroupText::kLayoutHorizontal &&
          count == static_cast<std::ptrdiff_t>(glyphs.size())) {
        text->SetFont(&font, context, true);
        continue;
      }
      for (CDW_KoltObjectGlyph* glyph : glyphs)
        if (drawnWithMissing(glyph)) glyph->ChangeFont(&font, context);
      if (text->GetLayoutKind() == CDW_KoltObjectGroupText::kLayoutHorizontal) {
        FontsReflowText(*text);
      } else {
        text->RebuildGuide();
      }
    }
  }
  return replaced;
}

}  // namespace

void CDW_KoltWorkspaceUI::OfferMissingFonts(std::map<std::string, CDW_KoltFont*>& missing) {
  CDW_KoltFontManager* manager = GetFontManager();
  TDW_KoltDocument* document = GetDocument();
  if (manager == nullptr || document == nullptr || missing.empty()) return;
  const TDW_DigiKeyStore* context = GetLibraryHost()->GetDigiKeyStore();
  // The samples are always on, as in the side bar's font list: no preference switches them off.
  const bool samples = true;
  CDW_UndoAction_Kolt* step = nullptr;
  for (auto& [name, chosen] : missing) {
    if (name.empty() || manager->FindFontByName(name.c_str(), CDW_KoltFontManager::kListAll) != nullptr) continue;
    CDW_KoltFontMissingDialog dialog(manager, context, name.c_str(), samples);
    if (dialog.DoModal(GetMainNibRef(), CDW_KoltFontMissingDialog::kWindowName, GetWindow(),
                       CDW_KoltFontMissingDialog::kDialogId) != kDialogResultOk)
      continue;
    chosen = manager->FindFontByName(dialog.GetChosenName().c_str(), CDW_KoltFontManager::kListAll);
    if (chosen == nullptr) continue;
    if (step == nullptr) {
      ResetChangeCounter();
      step = CreateUndoAction(kApplyFontStepText, 0);
      if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    }
    FontsReplaceMissing(*document, name, *chosen, context);
  }
  CommitUndoActionIfChanged(step, GetChangeCounter(false) != 0);
  RefreshCanvas(0);
  RefreshPropertiesPanel();
}

CDW_KoltFont* CDW_KoltWorkspaceUI::GetDefaultTextFont() {
  if (!defaultTextFont_) {
    defaultTextFont_.reset(new CDW_KoltFont);
    defaultTextFont_->SetDefault();
  }
  return defaultTextFont_.get();
}

bool CDW_KoltWorkspaceUI::ApplyFont(CDW_KoltFont* font, int rowIndex, std::uint32_t flags) {
  (void)rowIndex;
  if (font == nullptr) return false;
  TDW_KoltPage* page = GetCurrentPage();
  if ((flags & kApplyFontToSelection) != 0 && page != nullptr && page->GetSelection().Count() > 0 &&
      page->GetSelection().IsAllText()) {
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(kApplyFontStepText, 0);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    const TDW_DigiKeyStore* context = GetLibraryHost()->GetDigiKeyStore();
    TDW_ObjectSelection& selection = page->GetSelection();
    for (int i = 0; i < selection.Count(); ++i) FontsApplyToObject(selection.At(i), *font, context);
    CommitUndoActionIfChanged(step, GetChangeCounter(false) != 0);
    RefreshCanvas(0);
  }
  // The default text font takes the face and keeps its size.
  CDW_KoltFont* defaultFont = GetDefaultTextFont();
  defaultFont->AssignWithSize(*font, defaultFont->GetSize() > 0 ? defaultFont->GetSize() : CDW_KoltFont::kDefaultSize);
  // Typing takes its face from the current text format, so the chosen font goes there too.
  CurrentTextFormat().SetFont(*font);
  // The font menu's mark (flag 2) comes with the font menu.
  if ((flags & kFontsRefreshPanel) != 0) RefreshPropertiesPanel();
  return true;
}

const TDW_DigiKeyStore* CDW_KoltWorkspaceUI::GetFontSampleContext() { return GetLibraryHost()->GetDigiKeyStore(); }

bool CDW_KoltWorkspaceUI::InsertGlyph(const CDW_KoltObjectGlyph* glyph) {
  if (glyph == nullptr || GetCurrentPage() == nullptr) return false;
  CDW_KoltFont font;
  font.Assign(glyph->GetFont());
  const int size = GetDefaultTextFont()->GetSize();
  TDW_GlyphFormat format;
  format.character = glyph->GetCharacter();
  format.font = &font;
  format.size = size > 0 ? size / UnitsPerInch : 1.0;
  format.context = GetLibraryHost()->GetDigiKeyStore();
  auto* glyphObject = new CDW_KoltObjectGlyph;
  if (!glyphObject->LoadGlyph(format)) {
    glyphObject->DeleteSelf();
    return false;
  }
  // Glyphs live in texts: the new glyph is the first line of a text of its own.
  glyphObject->SetLine(1);
  glyphObject->Translate(0, -glyphObject->GetAscent(), kTransformKeepPoints | kTransformStore);
  auto* text = new CDW_KoltObjectGroupText;
  if (!text->InsertGlyph(glyphObject)) {
    glyphObject->DeleteSelf();
    text->DeleteSelf();
    return false;
  }
  if (AddObject(text, kPlaceAtPlacementPoint, 0, 0) == 0) {
    text->DeleteSelf();
    return false;
  }
  RefreshPropertiesPanel();
  return true;
}

void CDW_KoltWorkspaceUI::AddFontFiles() {
  FilePathList chosen;
  if (!ChooseImportFiles(chosen, kFontsChooseFontFiles) || chosen.GetCount() == 0) return;
  InstallFontFiles(chosen);
}

bool CDW_KoltWorkspaceUI::InstallFontFiles(const FilePathList& paths) {
  CDW_KoltFontManager* fonts = GetFontManager();
  TDW_AppData* folders = GetAppFolders();
  const std::string folderText = folders != nullptr ? folders->paths[kAppFolderMyFonts].GetPosixText() : std::string();
  bool allInstalled = fonts != nullptr && !folderText.empty();
  std::error_code error;
  if (allInstalled) allInstalled = std::filesystem::create_directories(folderText, error) || !error;
  FilePathList installed;
  for (const CDW_FilePath* path : paths.items) {
    if (path == nullptr || !allInstalled) continue;
    // Only what reads as a font goes into the folder the font lists are filled from.
    CDW_KoltFont probe;
    if (!FontsIsFontFileName(*path) || path->IsFolder() || !probe.SetFileFont(*path)) {
      allInstalled = false;
      continue;
    }
    const std::filesystem::path source = path->GetPosixText();
    const std::filesystem::path target = FontsInstallTarget(folderText, source);
    if (target.empty()) {
      allInstalled = false;
      continue;
    }
    if (!std::filesystem::exists(target, error) &&
        !std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error)) {
      allInstalled = false;
      continue;
    }
    AddToFilePathList(installed, CDW_FilePath(target.string().c_str()));
  }
  // The copies lie in the user's font folder, which every fill scans: the menu, the Text section
  // and the font view get them from the reload.
  if (fonts != nullptr && installed.GetCount() > 0) ReloadFonts();
  if (!allInstalled) ErrorAlertById(GetWindow(), kFontsErrorTitle, kFontInstallFailedText);
  return allInstalled;
}

bool CDW_KoltWorkspaceUI::FillFontLists() {
  CDW_KoltFontManager* fonts = GetFontManager();
  if (fonts == nullptr) return false;
  const TDW_DigiKeyStore* context = GetLibraryHost()->GetDigiKeyStore();
  const TDW_AppData* folders = GetAppFolders();
  const CDW_FilePath downloads = folders != nullptr ? folders->paths[kAppFolderFontDownloads] : CDW_FilePath();
  const CDW_FilePath myFonts = folders != nullptr ? folders->paths[kAppFolderMyFonts] : CDW_FilePath();
  fonts->ScanFolder(downloads, context, 0);
  fonts->ScanFolder(myFonts, context, CDW_KoltFontManager::kAppend);
  fonts->ScanInstalledFonts(CDW_KoltFontManager::kAppend);
  CDW_FilePath shared, sharedFonts;
  if (GetSharedFolder(shared) && sharedFonts.SetToFolderItem("Fonts", shared))
    fonts->ScanFolder(sharedFonts, context, CDW_KoltFontManager::kAppend);
  if (!userFontFiles_.empty()) {
    FilePathList files;
    for (const CDW_FilePath& path : userFontFiles_) AddToFilePathList(files, path);
    fonts->LoadFontFiles(files, CDW_KoltFontManager::kAppend);
  }
  fonts->SortAndRemoveDuplicates();
  return true;
}

void CDW_KoltWorkspaceUI::LoadFavoriteFonts() {
  CDW_KoltFontManager* fonts = GetFontManager();
  if (fonts == nullptr) return;
  for (const CDW_String& name : GetAppSettings().favouriteFonts) {
    if (name.GetText() == nullptr) continue;
    if (CDW_KoltFont* font = fonts->FindFontByName(name.GetText(), CDW_KoltFontManager::kListAll))
      fonts->AddFavorite(font);
  }
}

bool CDW_KoltWorkspaceUI::ReloadFonts() {
  CDW_KoltFontManager* fonts = GetFontManager();
  if (fonts == nullptr) return true;
  // The font view's entries, the Text section's list and the font menu's samples point at the
  // records the fill replaces: they let go first.
  CDW_KoltMyLibraryUI* library = GetLibraryUI();
  auto* view = dynamic_cast<CDW_KoltMyLibraryViewUI_Fonts*>(library != nullptr ? library->GetFontsView() : nullptr);
  if (view != nullptr) view->Unload();
  if (fontLibrary_) fontLibrary_->ClearTree();
  CDW_KoltPropertiesUI4* panel = GetPropertiesUI();
  CDW_KoltPropertiesSectionUI4Text* text = panel != nullptr ? panel->GetTextSection() : nullptr;
  FillFontLists();
  LoadFontMenu();
  if (text != nullptr) text->ShowFontList(CDW_KoltFontManager::kListAll);
  if (fontLibrary_) fontLibrary_->Reload();
  if (view != nullptr) {
    view->Reload();
    view->SelectFont(GetDefaultTextFont(), 0);
  }
  return true;
}

bool CDW_KoltWorkspaceUI::AddUserFontFile(const CDW_FilePath& path) {
  for (const CDW_FilePath& known : userFontFiles_)
    if (known.GetPosixText() == path.GetPosixText()) return false;
  userFontFiles_.push_back(path);
  return true;
}

void CDW_KoltWorkspaceDialog::InstallFontCommand() {
  CDW_KoltChooseFileUI chooser(this);
  TDW_FileDialogSettings& settings = chooser.settings;
  settings.flags |= kFileDialogFilters;
  const char* fontFiles[] = {"*.ttf", "*.otf", "*.opf"};
  settings.filters.AddFilter("Font Files (*.ttf, *.otf, *.opf)", 3, fontFiles, 65535);
  for (const char* pattern : {"*.ttf", "*.otf"}) settings.filters.AddKnownFilter(pattern, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  dialog.Run(settings, result, nullptr);
  if (!result.hasPaths) return;
  // Only what reads as a font is installed.
  CDW_KoltFont probe;
  std::string installed;
  if (result.first.IsFolder() || !probe.SetFileFont(result.first) ||
      !InstallUserFontFile(result.first.GetPosixText(), installed)) {
    ErrorAlertById(GetWindow(), kFontsErrorTitle, kFontInstallFailedText);
    return;
  }
  // A font file installed before in this run is there already; a single-line font is read again.
  const bool singleLine = strcasecmp(result.first.GetExtensionText(false).c_str(), "opf") == 0;
  if (!AddUserFontFile(CDW_FilePath(installed.c_str())) && !singleLine) return;
  ReloadFonts();
  NoteAlertById(GetWindow(), kFontsInstalledTitle, kFontsInstalledText, probe.GetName().c_str());
}

// The installed fonts as fontconfig knows them: enumeration of every scalable font file and lookup
// of one font by PostScript name, full name or family and style. This is the program's stand-in
// for the platform's font enumeration and name lookup; outlines and metrics are read elsewhere
// (FreeType over the file this catalogue names).
//
// Names are UTF-8. Thread-safe (fontconfig's own configuration is used read-only).
#pragma once

#include <string>
#include <vector>

struct TDW_InstalledFont {
  std::string postScriptName;  // may be empty for fonts that do not name one
  std::string fullName;        // e.g. "DejaVu Sans Bold"; family and style when the font has none
  std::string family;          // the first family name
  std::string style;           // the first style name, e.g. "Book", "Bold Italic"
  std::string path;            // the font file
  int index = 0;               // face index inside the file
  bool bold = false;           // weight at or above bold
  bool italic = false;         // italic or oblique slant
};

// Appends every installed scalable font in the order fontconfig lists them (one entry per face),
// and refreshes the listing that FindInstalledFont searches.
// False when fontconfig cannot be initialised; out is then unchanged.
bool ListInstalledFonts(std::vector<TDW_InstalledFont>& out);

// The installed font whose PostScript name, else full name, equals name exactly (case-sensitive).
// False when none does; no substitution. Searches the last listing (made on first use).
bool FindInstalledFont(const char* name, TDW_InstalledFont& out);

// A face of the given font's family with the bold and italic traits as asked (the closest by
// fontconfig's rules among that family's faces). False when the family has no such face.
bool FindInstalledFontWithTraits(const TDW_InstalledFont& font, bool bold, bool italic, TDW_InstalledFont& out);

// The user's own font folder, which fontconfig reads at start: $XDG_DATA_HOME/fonts, else
// $HOME/.local/share/fonts. False when neither variable names an absolute folder.
bool GetUserFontFolder(std::string& out);

// Installs a font file for the user: copies it into the user's font folder (made when missing) and
// adds it to this process's listing at once, so that ListInstalledFonts names it without a
// restart. An identical file already there is used as it is; another file of that name is never
// replaced (the copy takes " 2", " 3", ... before the extension). installedPath is where the font
// now lies. False, with nothing left behind, when the file cannot be copied or fontconfig does not
// read it as a font.
bool InstallUserFontFile(const std::string& path, std::string& installedPath);

// Takes the files InstallUserFontFile added back out of this process's listing; the files stay
// where they are. For tests, whose private font folder goes away when they end.
void ForgetInstalledUserFontFiles();

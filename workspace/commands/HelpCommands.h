// Helpers of the main window's help, language and export commands that need no window: the web
// addresses the help menu opens, the support address chosen by cutter and edition, the language
// table and the export resolutions. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The web addresses of the help menu and the store. They are program settings, fixed here and
// never built from outside input; tests may point them elsewhere.
struct TDW_WebAddresses {
  std::string forum = "https://www.tarnwelde.com/forum";
  std::string tutorials = "https://www.tarnwelde.com/tutorials";
  std::string support = "https://www.tarnwelde.com/support";
  std::string qelContact = "https://www.tarnwelde.com/support/qel";
  std::string tollentShop = "https://www.tarnwelde.com/shop/tollent";
  std::string storeBase = "https://store.tarnwelde.com";
};
TDW_WebAddresses& GetWebAddresses();

// The support address: the Qel contact page for maker 11 and for maker 10 model 23, the Tollent
// shop for makers 18 and 32, else the maker's support page; the installer edition (3 Tollent,
// 1 Qel) decides over the cutter.
const std::string& ChooseSupportAddress(const TDW_WebAddresses& addresses, bool hasCutter, int makerId, int modelIndex,
                                        std::int32_t installerKind);

// The two-letter code of a language command ('mlDE' ... 'mlZH'); null for any other command.
const char* LanguageCodeForCommand(std::uint32_t command);
// Selects the interface file of a language code: "EN" and unknown codes the base file (true);
// the others their localized file, true only when it opened (otherwise English stays).
bool LoadLanguageNib(const char* code);

// The SVG export resolution of the "svg_dpi" setting: 1 gives 90, anything else 72.
std::int32_t SvgExportDpi(std::int32_t setting);
// The export command's starting resolutions: 96 by 96 dots per inch.
void SetDefaultExportResolution(std::int32_t resolution[2]);

// The text size of a size command: 'mTs1' to 'mTs9' 1 to 9, 'mTs0' 10; 0 for any other code.
double TextSizeForCommand(std::uint32_t command);

/*
 * Lists printers through CUPS, keeps page formats and print settings, and prints by drawing a PDF
 * with cairo and handing it to the lp command. A session takes a snapshot of the destinations when
 * it is created; formats and settings are filled from its current printer. Printing then runs in a
 * fixed order: begin document, begin page, draw in the cairo context, end page, end document, and
 * the last step submits the file. Failures return a status, leave a text for the calling thread
 * and, where a session is at hand, mostly mark the session too.
 */
#include "platform/PrintManager.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/LateLibrary.h"
#include "platform/ProcessSpawn.h"

// One print session and at most one open document. A non-null surface means a document is open,
// and inPage means context is valid; the begin and end calls test these to refuse steps out of
// order.
struct PMPrintSessionObject {
  std::vector<PMDestination> destinations;
  // Index into destinations, valid only while that list is not empty; the functions that use it
  // check for that first.
  std::size_t current = 0;
  // The status of the last failure recorded on the session. Later successes do not clear it; only
  // beginning a document does. Ending a document refuses to submit while it is set.
  OSStatus error = noErr;
  std::string documentPath;
  // True only when documentPath was made by this code. It decides whether the file is deleted
  // afterwards; a path given by the caller is left alone.
  bool temporaryDocument = false;
  // Printer, paper and orientation are copied when the document begins, so changing the settings
  // or the format while drawing cannot alter how the finished file is submitted.
  std::string sendTo;
  std::string sendPaper;
  PMOrientation sendOrientation = kPMPortrait;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  int pages = 0;
  bool inPage = false;
};

// The paper is a full copy, not a reference into a printer's list, so a format stays usable after
// the session it was filled from is released.
struct PMPageFormatObject {
  std::string printerId;
  PMPaper paper;
  PMOrientation orientation = kPMPortrait;
  double scale = 100;
};

struct PMPrintSettingsObject {
  std::string destination;
  // firstPage and lastPage are the pages chosen; minPage and maxPage are the bounds set by
  // PMSetPageRange, which resets the chosen pages to those bounds.
  std::uint32_t firstPage = 1;
  std::uint32_t lastPage = kPMPrintAllPages;
  std::uint32_t minPage = 1;
  std::uint32_t maxPage = kPMPrintAllPages;
  std::map<std::string, bool> values;
};

struct PMPrinterObject {
  PMDestination destination;
};

namespace {

// One text per thread: it must be read on the thread where the call failed. Successful calls do
// not clear it, so it means something only right after a failure.
thread_local std::string printLastError;
// When set, this replaces CUPS as the source of destinations for new sessions and for printer
// lookups by name; null goes back to CUPS.
PMDestinationLister printLister = nullptr;

OSStatus PrintFail(OSStatus status, const std::string& text) {
  printLastError = text;
  return status;
}

// A null session is allowed, so callers can test for a null session and a wrong state in one
// condition and report both through here.
OSStatus PrintSessionFail(PMPrintSession session, OSStatus status, const std::string& text) {
  if (session != nullptr) session->error = status;
  return PrintFail(status, text);
}

// Hundredths of a millimetre to points.
double PrintPointsFromCupsUnits(int value) { return value / 2540.0 * 72.0; }

PMPaper PrintPaperFromCups(const cups_size_t& size) {
  PMPaper paper;
  paper.name = size.media;
  paper.width = PrintPointsFromCupsUnits(size.width);
  paper.height = PrintPointsFromCupsUnits(size.length);
  paper.left = PrintPointsFromCupsUnits(size.left);
  paper.top = PrintPointsFromCupsUnits(size.top);
  paper.right = PrintPointsFromCupsUnits(size.right);
  paper.bottom = PrintPointsFromCupsUnits(size.bottom);
  return paper;
}

// Papers every destination can be asked for when the printer itself cannot say.
void PrintFallbackPapers(PMDestination& destination) {
  PMPaper letter;
  letter.name = "na_letter_8.5x11in";
  PMPaper a4;
  a4.name = "iso_a4_210x297mm";
  a4.width = 595.2756;
  a4.height = 841.8898;
  destination.papers = {letter, a4};
  destination.defaultPaper = 0;
}

// libcups and the TLS and Kerberos libraries under it are loaded when printers are first listed
// instead of at every start, ahead of the first window. Null when it cannot be loaded.
struct CupsCalls {
  // decltype takes each pointer's type from the CUPS header without calling the function, so a
  // signature cannot drift from its declaration. A new CUPS call needs both a member here and an
  // entry in the list in Cups().
  decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
  decltype(&cupsGetDestMediaCount) getDestMediaCount = nullptr;
  decltype(&cupsGetDestMediaByIndex) getDestMediaByIndex = nullptr;
  decltype(&cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
  decltype(&cupsFindDestDefault) findDestDefault = nullptr;
  decltype(&ippGetResolution) getResolution = nullptr;
  decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
  decltype(&cupsSetServer) setServer = nullptr;
  decltype(&cupsGetDests2) getDests2 = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsGetDestMediaByName) getDestMediaByName = nullptr;
  decltype(&cupsLocalizeDestMedia) localizeDestMedia = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&ippGetString) getString = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
};

const CupsCalls* Cups() {
  // The initializer runs once, even when several threads arrive together, and its result is kept:
  // a failed load is not tried again while the process lives.
  static const CupsCalls* calls = []() -> const CupsCalls* {
    static CupsCalls loaded;
    const bool all = LoadLateLibrary("libcups.so.2",
                                     LateCall{"cupsCopyDestInfo", loaded.copyDestInfo},
                                     LateCall{"cupsGetDestMediaCount", loaded.getDestMediaCount},
                                     LateCall{"cupsGetDestMediaByIndex", loaded.getDestMediaByIndex},
                                     LateCall{"cupsGetDestMediaDefault", loaded.getDestMediaDefault},
                                     LateCall{"cupsFindDestDefault", loaded.findDestDefault},
                                     LateCall{"ippGetResolution", loaded.getResolution},
                                     LateCall{"cupsFreeDestInfo", loaded.freeDestInfo},
                                     LateCall{"cupsSetServer", loaded.setServer},
                                     LateCall{"cupsGetDests2", loaded.getDests2},
                                     LateCall{"cupsLastError", loaded.lastError},
                                     LateCall{"cupsServer", loaded.server},
                                     LateCall{"cupsLastErrorString", loaded.lastErrorString},
                                     LateCall{"cupsFreeDests", loaded.freeDests},
                                     LateCall{"cupsGetDestMediaByName", loaded.getDestMediaByName},
                                     LateCall{"cupsLocalizeDestMedia", loaded.localizeDestMedia},
                                     LateCall{"cupsGetOption", loaded.getOption},
                                     LateCall{"ippGetString", loaded.getString},
                                     LateCall{"httpConnect2", loaded.connect},
                                     LateCall{"httpClose", loaded.close},
                                     LateCall{"ippPort", loaded.port},
                                     LateCall{"cupsEncryption", loaded.encryption});
    // All or nothing: one unresolved function makes the whole set unavailable, so callers check
    // this single pointer and not each member.
    return all ? &loaded : nullptr;
  }();
  return calls;
}

// The paper the destination starts with: the user's own choice for it (lpoptions), else the
// destination's default. libcups's cupsGetDestMediaDefault reads only the first and otherwise
// answers US Letter, whatever the printer's default is.
void PrintChooseDefaultPaper(const CupsCalls& cups, cups_dest_t* dest, cups_dinfo_t* info,
                             PMDestination& destination) {
  // The choice falls through in order: the user's "media" option, the printer's own default, then
  // whatever libcups names as default. A wanted name that matches no size also ends up at the last
  // step.
  std::string wanted;
  if (const char* own = cups.getOption("media", dest->num_options, dest->options)) wanted = own;
  if (wanted.empty()) {
    if (ipp_attribute_t* given = cups.findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media"))
      if (const char* name = cups.getString(given, 0, nullptr)) wanted = name;
  }
  cups_size_t size;
  // The name may be a legacy or PPD one ("A4"): the service says which of its sizes it means.
  const bool found =
      !wanted.empty() && cups.getDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, wanted.c_str(), 0, &size);
  if (!found && !cups.getDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size)) return;
  // The default is stored as an index, so the size must be found by name among the papers already
  // read; this function has to run after the list is filled. If a filled list has no such name,
  // the index is left as it was.
  for (std::size_t i = 0; i < destination.papers.size(); ++i)
    if (destination.papers[i].name == size.media) {
      destination.defaultPaper = i;
      return;
    }
  // A printer that lists no papers but does have a default gets that one paper, which also keeps
  // the caller from using the fallback papers.
  if (destination.papers.empty() && size.width > 0 && size.length > 0)
    destination.papers.push_back(PrintPaperFromCups(size));
}

// http is a connection to the service for the papers' display names (null: none are read).
void PrintReadDestinationDetails(const CupsCalls& cups, http_t* http, cups_dest_t* dest, PMDestination& destination) {
  // Asks the printer for its capabilities. If that fails, the destination is still listed, with
  // the fallback papers and its resolution left unset here.
  cups_dinfo_t* info = cups.copyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (info == nullptr) {
    PrintFallbackPapers(destination);
    return;
  }
  const int count = cups.getDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    // Entries without a positive width and length are dropped, since a page cannot be laid out on
    // them.
    if (!cups.getDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size) || size.width <= 0 || size.length <= 0)
      continue;
    PMPaper paper = PrintPaperFromCups(size);
    // The display name is kept in the info record; it needs a connection of its own.
    if (http != nullptr)
      if (const char* shown = cups.localizeDestMedia(http, dest, info, 0, &size)) paper.displayName = shown;
    destination.papers.push_back(std::move(paper));
  }
  PrintChooseDefaultPaper(cups, dest, info, destination);
  // Comes after the default was chosen, because that step may itself add a paper. From here on the
  // list has at least one entry.
  if (destination.papers.empty()) PrintFallbackPapers(destination);
  if (ipp_attribute_t* attribute = cups.findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = cups.getResolution(attribute, 0, &y, &units);
    // Resolutions are kept per inch. A printer that answers 118 dots per centimetre gives 118 *
    // 2.54 = 299.72. If either direction is not positive, neither is stored.
    const double factor = units == IPP_RES_PER_CM ? 2.54 : 1.0;
    if (x > 0 && y > 0) {
      destination.resolutionX = x * factor;
      destination.resolutionY = y * factor;
    }
  }
  cups.freeDestInfo(info);
}

// Characters a paper name may hold on lp's command line: lp splits an option's text at blanks
// and reads quotes and commas in it.
bool PrintPaperNameIsPlain(const std::string& name) {
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

bool PrintListDestinations(std::vector<PMDestination>& destinations, std::string& error) {
  destinations.clear();
  if (printLister != nullptr) return printLister(destinations, error);
  return PMListServiceDestinations(destinations, error);
}

// The result points into the given list and is valid only while that list lives unchanged, so
// callers copy what they keep.
const PMDestination* PrintFindDestination(const std::vector<PMDestination>& list, const std::string& name) {
  for (const PMDestination& d : list)
    if (d.name == name) return &d;
  return nullptr;
}

// A name is written as one word of a line in the lpoptions file, so blanks and control bytes would
// break the line apart. Bytes above 0x7F are accepted because the comparison is unsigned.
bool PrintNameIsPlain(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (unsigned char c : name)
    if (c <= ' ' || c == 0x7F || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') return false;
  return true;
}

// HOME comes first, then the account's entry in the password database. An empty result means that
// no home folder is known, and the caller must check for it.
std::string PrintUserOptionsPath() {
  const char* home = std::getenv("HOME");
  std::string folder;
  if (home != nullptr && home[0] != '\0') {
    folder = home;
  } else if (const passwd* entry = getpwuid(getuid())) {
    folder = entry->pw_dir;
  }
  if (folder.empty()) return {};
  return folder + "/.cups/lpoptions";
}

// Leaves documentPath, pages and error alone, because ending a document still needs them after the
// surface is gone. It may be called when nothing is open.
void PrintCloseDocument(PMPrintSession session) {
  if (session->context != nullptr) cairo_destroy(session->context);
  session->context = nullptr;
  if (session->surface != nullptr) cairo_surface_destroy(session->surface);
  session->surface = nullptr;
  session->inPage = false;
}

void PrintRemoveTemporaryDocument(PMPrintSession session) {
  if (session->temporaryDocument && !session->documentPath.empty()) unlink(session->documentPath.c_str());
  // The path is cleared with its file, so the next document makes a new temporary one. A path set
  // by the caller stays and is used again for the next document.
  if (session->temporaryDocument) session->documentPath.clear();
  session->temporaryDocument = false;
}

}  // namespace

const char* PMGetLastErrorText() { return printLastError.c_str(); }

void PMSetDestinationLister(PMDestinationLister lister) { printLister = lister; }

bool PMListServiceDestinations(std::vector<PMDestination>& destinations, std::string& error) {
  destinations.clear();
  const CupsCalls* loaded = Cups();
  if (loaded == nullptr) {
    error = "The print service (CUPS) cannot be reached: its library libcups.so.2 could not be loaded.";
    return false;
  }
  const CupsCalls& cups = *loaded;
  // The server is looked up again each time, so a changed CUPS_SERVER or client.conf counts.
  cups.setServer(nullptr);
  cups_dest_t* dests = nullptr;
  const int count = cups.getDests2(CUPS_HTTP_DEFAULT, &dests);
  // A count of zero is an error only if CUPS also reports a failing status; otherwise it means
  // that no printers are set up, and the function returns true with an empty list.
  if (count <= 0) {
    const ipp_status_t status = cups.lastError();
    if (count < 0 || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      const char* server = cups.server();
      // No daemon behind the socket or port: CUPS then reports whatever the failed connect left
      // in errno, which says nothing to the user.
      if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        error = std::string("No print service was found: CUPS cannot be reached at ") +
                (server != nullptr ? server : "?") + ".";
      else
        error = std::string("The print service (CUPS) cannot be reached at ") + (server != nullptr ? server : "?") +
                ": " + (cups.lastErrorString() != nullptr ? cups.lastErrorString() : "unknown error") + ".";
      if (dests != nullptr) cups.freeDests(count, dests);
      return false;
    }
  }
  // This connection serves only the papers' display names. The attempt is limited to 30000
  // milliseconds, and if it fails the printers are still listed, just without those names.
  http_t* http = count > 0 ? cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                                          30000, nullptr)
                           : nullptr;
  for (int i = 0; i < count; ++i) {
    cups_dest_t* dest = &dests[i];
    // An instance is a second set of saved options for the same queue, so only the plain queue is
    // listed and each printer appears once.
    if (dest->instance != nullptr) continue;
    PMDestination destination;
    destination.name = dest->name;
    destination.isDefault = dest->is_default != 0;
    PrintReadDestinationDetails(cups, http, dest, destination);
    destinations.push_back(std::move(destination));
  }
  if (http != nullptr) cups.close(http);
  cups.freeDests(count, dests);
  return true;
}

// Listing happens here once; printers added later are not seen by this session. The caller's
// pointer is nulled before the listing, so it is never left dangling on failure. Without a default
// printer the first one is current, and with several the last marked one wins. Free the session
// with PMRelease.
OSStatus PMCreateSession(PMPrintSession* session) {
  if (session == nullptr) return PrintFail(kPMInvalidParameter, "No session to create.");
  *session = nullptr;
  std::vector<PMDestination> destinations;
  std::string error;
  if (!PrintListDestinations(destinations, error))
    return PrintFail(kPMServiceUnavailable, error.empty() ? "The print service cannot be reached." : error);
  if (destinations.empty()) return PrintFail(kPMNoDefaultPrinter, "No printer is set up.");
  auto* made = new PMPrintSessionObject;
  made->destinations = std::move(destinations);
  for (std::size_t i = 0; i < made->destinations.size(); ++i)
    if (made->destinations[i].isDefault) made->current = i;
  *session = made;
  return noErr;
}

OSStatus PMSessionError(PMPrintSession session) { return session != nullptr ? session->error : kPMInvalidParameter; }

// The reference goes into the session and ends with PMRelease. A null session gives a shared empty
// list instead of an error.
const std::vector<PMDestination>& PMSessionGetDestinations(PMPrintSession session) {
  static const std::vector<PMDestination> none;
  return session != nullptr ? session->destinations : none;
}

// Gives a copy of the destination that the caller must release. A later change of the session's
// current printer does not show in it.
OSStatus PMSessionGetCurrentPrinter(PMPrintSession session, PMPrinter* printer) {
  if (session == nullptr || printer == nullptr || session->destinations.empty())
    return PrintFail(kPMInvalidParameter, "No printer in this print session.");
  *printer = new PMPrinterObject{session->destinations[session->current]};
  return noErr;
}

OSStatus PMSessionSetCurrentPrinterName(PMPrintSession session, const std::string& name) {
  if (session == nullptr) return PrintFail(kPMInvalidParameter, "No print session.");
  for (std::size_t i = 0; i < session->destinations.size(); ++i) {
    if (session->destinations[i].name != name) continue;
    session->current = i;
    return noErr;
  }
  // The current printer stays as it was. The failure is recorded on the session, so during an open
  // document it would stop that document from being submitted; beginning a new document clears it.
  return PrintSessionFail(session, kPMInvalidPrinter, "The printer \"" + name + "\" is not available.");
}

OSStatus PMCreatePageFormat(PMPageFormat* format) {
  if (format == nullptr) return PrintFail(kPMInvalidParameter, "No page format to create.");
  *format = new PMPageFormatObject;
  return noErr;
}

// Overwrites every field of the format, so choices of paper, orientation or scale must be made
// after this call.
OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format) {
  if (session == nullptr || format == nullptr || session->destinations.empty())
    return PrintFail(kPMInvalidParameter, "No printer for a page format.");
  const PMDestination& destination = session->destinations[session->current];
  format->printerId = destination.name;
  format->paper = destination.papers.empty() ? PMPaper{} : destination.papers[destination.defaultPaper];
  format->orientation = kPMPortrait;
  format->scale = 100;
  return noErr;
}

// A format counts as valid while its printer is in the session's list, even if another printer is
// current. Otherwise it moves to the current printer and changed is set, while orientation and
// scale are kept.
OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, bool* changed) {
  if (changed != nullptr) *changed = false;
  if (session == nullptr || format == nullptr || session->destinations.empty())
    return PrintFail(kPMInvalidParameter, "No printer for the page format.");
  if (PrintFindDestination(session->destinations, format->printerId) != nullptr) return noErr;
  const PMDestination& destination = session->destinations[session->current];
  format->printerId = destination.name;
  const PMPaper* same = nullptr;
  for (const PMPaper& paper : destination.papers)
    if (paper.name == format->paper.name) same = &paper;
  if (same != nullptr) {
    // Taken from the new printer even though the name is the same, since its margins may differ.
    // With no match the printer's default paper is used, and if it lists none the old paper stays.
    format->paper = *same;
  } else if (!destination.papers.empty()) {
    format->paper = destination.papers[destination.defaultPaper];
  }
  if (changed != nullptr) *changed = true;
  return noErr;
}

OSStatus PMCopyPageFormat(PMPageFormat source, PMPageFormat destination) {
  if (source == nullptr || destination == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *destination = *source;
  return noErr;
}

OSStatus PMSetPageFormatPaper(PMPageFormat format, const std::string& printerId, const PMPaper& paper) {
  // Written as !(x > 0) so that NaN is refused too, since every comparison with NaN is false;
  // isfinite then catches infinity.
  if (format == nullptr || !(paper.width > 0) || !(paper.height > 0) || !std::isfinite(paper.width) ||
      !std::isfinite(paper.height))
    return PrintFail(kPMInvalidParameter, "The paper has no size.");
  format->printerId = printerId;
  format->paper = paper;
  return noErr;
}

OSStatus PMGetPageFormatPaper(PMPageFormat format, PMPaper* paper) {
  if (format == nullptr || paper == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *paper = format->paper;
  return noErr;
}

OSStatus PMGetOrientation(PMPageFormat format, PMOrientation* orientation) {
  if (format == nullptr || orientation == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *orientation = format->orientation;
  return noErr;
}

OSStatus PMSetOrientation(PMPageFormat format, PMOrientation orientation) {
  if (format == nullptr || (orientation != kPMPortrait && orientation != kPMLandscape))
    return PrintFail(kPMInvalidParameter, "No such orientation.");
  format->orientation = orientation;
  return noErr;
}

OSStatus PMGetScale(PMPageFormat format, double* scale) {
  if (format == nullptr || scale == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *scale = format->scale;
  return noErr;
}

OSStatus PMSetScale(PMPageFormat format, double scale) {
  if (format == nullptr || !(scale > 0) || !std::isfinite(scale)) return PrintFail(kPMInvalidParameter, "No such scale.");
  format->scale = scale;
  return noErr;
}

// PMRect is filled as top, left, bottom, right, so the height comes before the width. Both
// unadjusted rectangles measure from the sheet's corner and ignore the orientation.
OSStatus PMGetUnadjustedPaperRect(PMPageFormat format, PMRect* rect) {
  if (format == nullptr || rect == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *rect = {0, 0, format->paper.height, format->paper.width};
  return noErr;
}

OSStatus PMGetUnadjustedPageRect(PMPageFormat format, PMRect* rect) {
  if (format == nullptr || rect == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  const PMPaper& p = format->paper;
  *rect = {p.top, p.left, p.height - p.bottom, p.width - p.right};
  return noErr;
}

// The origin is the corner of the printable area, so the sheet's own corner has negative
// coordinates. For 612 by 792 with margins left 18, top 36, right 10 and bottom 20, portrait gives
// -36, -18, 756, 594 and landscape gives -10, -36, 602, 756.
OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect) {
  if (format == nullptr || rect == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  const PMPaper& p = format->paper;
  if (format->orientation == kPMLandscape) {
    // Turned a quarter anticlockwise: the right margin comes on top, the top margin on the left.
    *rect = {-p.right, -p.top, p.width - p.right, p.height - p.top};
  } else {
    *rect = {-p.top, -p.left, p.height - p.top, p.width - p.left};
  }
  return noErr;
}

OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect) {
  if (format == nullptr || rect == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  const PMPaper& p = format->paper;
  // On a 612 by 792 sheet with margins left 18, top 36, right 10 and bottom 20, across is 584 and
  // down is 736. Portrait then ends at 736, 584 and landscape at 584, 736, in the same coordinates
  // as the adjusted paper rectangle.
  const double across = p.width - p.left - p.right;
  const double down = p.height - p.top - p.bottom;
  if (format->orientation == kPMLandscape) {
    *rect = {0, 0, across, down};
  } else {
    *rect = {0, 0, down, across};
  }
  return noErr;
}

OSStatus PMPageFormatGetPrinterID(PMPageFormat format, std::string* id) {
  if (format == nullptr || id == nullptr) return PrintFail(kPMInvalidParameter, "No page format.");
  *id = format->printerId;
  return noErr;
}

// Lists the destinations anew instead of using a session, so it sees the printers as they are now,
// at the cost of a full query. An unreachable service and an unknown name give different statuses.
// The caller releases the printer.
OSStatus PMPrinterCreateFromPrinterID(const std::string& id, PMPrinter* printer) {
  if (printer == nullptr) return PrintFail(kPMInvalidParameter, "No printer to create.");
  *printer = nullptr;
  std::vector<PMDestination> destinations;
  std::string error;
  if (!PrintListDestinations(destinations, error)) return PrintFail(kPMServiceUnavailable, error);
  const PMDestination* found = PrintFindDestination(destinations, id);
  if (found == nullptr) return PrintFail(kPMInvalidPrinter, "The printer \"" + id + "\" is not available.");
  *printer = new PMPrinterObject{*found};
  return noErr;
}

bool PMPrinterIsDefault(PMPrinter printer) { return printer != nullptr && printer->destination.isDefault; }

std::string PMPrinterGetName(PMPrinter printer) { return printer != nullptr ? printer->destination.name : std::string(); }

const PMDestination* PMPrinterGetDestination(PMPrinter printer) {
  return printer != nullptr ? &printer->destination : nullptr;
}

OSStatus PMPrinterGetOutputResolution(PMPrinter printer, PMPrintSettings settings, PMResolution* resolution) {
  (void)settings;
  if (printer == nullptr || resolution == nullptr) return PrintFail(kPMInvalidParameter, "No printer.");
  const PMDestination& d = printer->destination;
  if (!(d.resolutionX > 0) || !(d.resolutionY > 0) || !std::isfinite(d.resolutionX) || !std::isfinite(d.resolutionY))
    return PrintFail(kPMKeyNotFound, "The printer does not give its resolution.");
  *resolution = {d.resolutionX, d.resolutionY};
  return noErr;
}

// Rewrites the user's lpoptions file so that the given printer carries the Default keyword. The
// printer itself is not looked up again; only its name is checked and stored.
OSStatus PMPrinterSetDefault(PMPrinter printer) {
  if (printer == nullptr) return PrintFail(kPMInvalidParameter, "No printer.");
  const std::string name = printer->destination.name;
  if (!PrintNameIsPlain(name)) return PrintFail(kPMInvalidPrinter, "The printer name cannot be stored.");
  const std::string path = PrintUserOptionsPath();
  if (path.empty()) return PrintFail(kPMGeneralError, "No home folder for the printer options.");
  const std::string folder = path.substr(0, path.rfind('/'));
  // Only the last folder is made, so the home folder must exist. A folder that is already there is
  // fine.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return PrintFail(kPMGeneralError, "The printer options folder cannot be made.");
  // Every line keeps its options; only the Default/Dest word moves to the new default.
  std::vector<std::string> lines;
  bool listed = false;
  {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string keyword, dest;
      words >> keyword >> dest;
      std::string lower = keyword;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // With "Default office media=A4" and "Dest lab" in the file, choosing lab gives "Dest office
      // media=A4" and "Default lab". An instance such as "lab/draft" is a different word, so it
      // becomes or stays Dest.
      if (lower == "default" || lower == "dest") {
        const std::string rest = line.substr(line.find(keyword) + keyword.size());
        const bool ours = dest == name;
        listed = listed || ours;
        line = (ours ? "Default" : "Dest") + rest;
      }
      lines.push_back(line);
    }
  }
  // Covers a printer without a line of its own and also a file that does not exist yet, which
  // reads as no lines.
  if (!listed) lines.push_back("Default " + name);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Buffered output can fail as late as the flush, so the stream is tested only after it;
    // otherwise a full disk could replace the options with a cut-off file.
    out.flush();
    if (!out) {
      unlink(temporary.c_str());
      return PrintFail(kPMGeneralError, "The printer options cannot be written.");
    }
  }
  // The new file lies in the same folder, so the rename replaces the old one in a single step and
  // readers see either the old or the new options.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return PrintFail(kPMGeneralError, "The printer options cannot be written.");
  }
  return noErr;
}

OSStatus PMCreatePrintSettings(PMPrintSettings* settings) {
  if (settings == nullptr) return PrintFail(kPMInvalidParameter, "No print settings to create.");
  *settings = new PMPrintSettingsObject;
  return noErr;
}

OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings) {
  if (session == nullptr || settings == nullptr || session->destinations.empty())
    return PrintFail(kPMInvalidParameter, "No printer for the print settings.");
  *settings = PMPrintSettingsObject{};
  settings->destination = session->destinations[session->current].name;
  return noErr;
}

// Also resets the first and last page to the new bounds, so a narrower choice must be set after
// this call.
OSStatus PMSetPageRange(PMPrintSettings settings, std::uint32_t minPage, std::uint32_t maxPage) {
  if (settings == nullptr || minPage < 1 || maxPage < minPage) return PrintFail(kPMInvalidParameter, "No such page range.");
  settings->minPage = minPage;
  settings->maxPage = maxPage;
  settings->firstPage = minPage;
  settings->lastPage = maxPage;
  return noErr;
}

OSStatus PMGetFirstPage(PMPrintSettings settings, std::uint32_t* page) {
  if (settings == nullptr || page == nullptr) return PrintFail(kPMInvalidParameter, "No print settings.");
  *page = settings->firstPage;
  return noErr;
}

OSStatus PMGetLastPage(PMPrintSettings settings, std::uint32_t* page) {
  if (settings == nullptr || page == nullptr) return PrintFail(kPMInvalidParameter, "No print settings.");
  *page = settings->lastPage;
  return noErr;
}

OSStatus PMSetFirstPage(PMPrintSettings settings, std::uint32_t page, bool lock) {
  (void)lock;
  if (settings == nullptr || page < 1) return PrintFail(kPMInvalidParameter, "No such page.");
  settings->firstPage = page;
  return noErr;
}

OSStatus PMSetLastPage(PMPrintSettings settings, std::uint32_t page, bool lock) {
  (void)lock;
  if (settings == nullptr || page < 1) return PrintFail(kPMInvalidParameter, "No such page.");
  settings->lastPage = page;
  return noErr;
}

OSStatus PMSetDestinationName(PMPrintSettings settings, const std::string& name) {
  if (settings == nullptr) return PrintFail(kPMInvalidParameter, "No print settings.");
  settings->destination = name;
  return noErr;
}

OSStatus PMGetDestinationName(PMPrintSettings settings, std::string* name) {
  if (settings == nullptr || name == nullptr) return PrintFail(kPMInvalidParameter, "No print settings.");
  *name = settings->destination;
  return noErr;
}

OSStatus PMPrintSettingsSetValue(PMPrintSettings settings, const std::string& key, bool value, bool locked) {
  (void)locked;
  if (settings == nullptr || key.empty()) return PrintFail(kPMInvalidParameter, "No print settings key.");
  settings->values[key] = value;
  return noErr;
}

OSStatus PMPrintSettingsGetValue(PMPrintSettings settings, const std::string& key, bool* value) {
  if (settings == nullptr || value == nullptr) return PrintFail(kPMInvalidParameter, "No print settings.");
  const auto found = settings->values.find(key);
  // On a key that was never set, the caller's variable is left untouched, so a default put there
  // beforehand survives.
  if (found == settings->values.end()) return PrintFail(kPMKeyNotFound, "No value under " + key + ".");
  *value = found->second;
  return noErr;
}

// Builds the command line without running it. Printer office, paper iso_a4_210x297mm and landscape
// give: lp -d office -o media=iso_a4_210x297mm -o orientation-requested=4 -o print-scaling=none --
// file. On a refusal arguments stays empty and error holds the reason.
bool PMMakeLpArguments(const std::string& destination, const std::string& paperName, PMOrientation orientation,
                       const std::string& file, std::vector<std::string>& arguments, std::string& error) {
  arguments.clear();
  error.clear();
  if (destination.empty()) {
    error = "No printer was chosen.";
    return false;
  }
  if (!PrintPaperNameIsPlain(paperName)) {
    error = "The paper \"" + paperName + "\" cannot be asked of the printer.";
    return false;
  }
  arguments = {"lp", "-d", destination};
  if (!paperName.empty()) arguments.insert(arguments.end(), {"-o", "media=" + paperName});
  // 3 portrait, 4 landscape (IPP's orientation-requested).
  arguments.insert(arguments.end(), {"-o", orientation == kPMLandscape ? "orientation-requested=4"
                                                                       : "orientation-requested=3",
                                     "-o", "print-scaling=none", "--", file});
  return true;
}

// Must come before the document begins, because the surface is tied to its path when it is
// created. An empty path brings back the temporary file.
OSStatus PMSessionSetDocumentFile(PMPrintSession session, const std::string& path) {
  if (session == nullptr || session->surface != nullptr) return PrintFail(kPMOutOfScope, "The document has begun.");
  PrintRemoveTemporaryDocument(session);
  session->documentPath = path;
  return noErr;
}

OSStatus PMSessionBeginCGDocumentNoDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format) {
  if (session == nullptr || settings == nullptr || format == nullptr)
    return PrintFail(kPMInvalidParameter, "No print session, settings or page format.");
  if (session->surface != nullptr) return PrintSessionFail(session, kPMOutOfScope, "A document is already open.");
  // Settings without a printer name use the session's current one. Either way the name must be in
  // the session's own list, which may be older than the service's present state.
  const std::string destination = settings->destination.empty() && !session->destinations.empty()
                                      ? session->destinations[session->current].name
                                      : settings->destination;
  if (PrintFindDestination(session->destinations, destination) == nullptr)
    return PrintSessionFail(session, kPMInvalidPrinter, "The printer \"" + destination + "\" is not available.");
  if (session->documentPath.empty()) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/print-XXXXXX.pdf";
    // The 4 is the length of ".pdf", which mkstemps must skip to find the X characters. It creates
    // the file, so the unique name is taken before cairo opens it by path.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return PrintSessionFail(session, kPMDocumentFailed, "No temporary file for the printed page.");
    close(fd);
    session->documentPath = pattern;
    session->temporaryDocument = true;
  }
  const PMPaper& paper = format->paper;
  const bool turned = format->orientation == kPMLandscape;
  // Landscape swaps the sides: a 612 by 792 sheet becomes a page 792 wide and 612 high. The size
  // holds for the whole document, since beginning a page does not change it.
  session->surface = cairo_pdf_surface_create(session->documentPath.c_str(), turned ? paper.height : paper.width,
                                              turned ? paper.width : paper.height);
  if (cairo_surface_status(session->surface) != CAIRO_STATUS_SUCCESS) {
    const std::string text = cairo_status_to_string(cairo_surface_status(session->surface));
    // The surface pointer is cleared again, because a leftover one would make the session look as
    // if a document were open.
    PrintCloseDocument(session);
    PrintRemoveTemporaryDocument(session);
    return PrintSessionFail(session, kPMDocumentFailed, "The printed page cannot be written: " + text + ".");
  }
  session->sendTo = destination;
  session->sendPaper = paper.name;
  session->sendOrientation = format->orientation;
  session->pages = 0;
  // Forgets failures from before this document; from here on, a recorded error keeps it from being
  // submitted.
  session->error = noErr;
  return noErr;
}

OSStatus PMSessionBeginPageNoDialog(PMPrintSession session, PMPageFormat format, const PMRect* rect) {
  (void)format;
  (void)rect;
  if (session == nullptr || session->surface == nullptr || session->inPage)
    return PrintSessionFail(session, kPMOutOfScope, "No document to begin a page in.");
  // Each page gets its own context on the shared surface, so clips, transforms and colours from
  // one page do not carry over. cairo_create reports failure through the context's status, not by
  // returning null.
  session->context = cairo_create(session->surface);
  if (cairo_status(session->context) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(session->context);
    session->context = nullptr;
    return PrintSessionFail(session, kPMDocumentFailed, "The page cannot be drawn.");
  }
  session->inPage = true;
  return noErr;
}

// The context is lent, not given: the session destroys it at the end of the page, so callers must
// neither keep nor destroy it.
OSStatus PMSessionGetCGGraphicsContext(PMPrintSession session, cairo_t** context) {
  if (context == nullptr) return PrintFail(kPMInvalidParameter, "No context to give.");
  *context = nullptr;
  if (session == nullptr || !session->inPage) return PrintSessionFail(session, kPMOutOfScope, "No page is open.");
  *context = session->context;
  return noErr;
}

OSStatus PMSessionEndPageNoDialog(PMPrintSession session) {
  if (session == nullptr || !session->inPage) return PrintSessionFail(session, kPMOutOfScope, "No page is open.");
  cairo_show_page(session->context);
  // A cairo context remembers its first error, so this one check also covers drawing done by the
  // caller since the page began. A failed page is not counted.
  const cairo_status_t status = cairo_status(session->context);
  cairo_destroy(session->context);
  session->context = nullptr;
  session->inPage = false;
  if (status != CAIRO_STATUS_SUCCESS)
    return PrintSessionFail(session, kPMDocumentFailed,
                            std::string("The page cannot be drawn: ") + cairo_status_to_string(status) + ".");
  ++session->pages;
  return noErr;
}

// Finishes the PDF and submits it only if writing succeeded, no error was recorded since the
// document began and at least one page was completed. Whatever the outcome, the document is closed
// afterwards and the session can begin another.
OSStatus PMSessionEndDocumentNoDialog(PMPrintSession session) {
  if (session == nullptr || session->surface == nullptr) return PrintSessionFail(session, kPMOutOfScope, "No document is open.");
  // A page still open is ended first. If that fails, the error lands in the session and is picked
  // up below, so the return value is not needed here.
  if (session->inPage) PMSessionEndPageNoDialog(session);
  // Finishing writes the rest of the PDF. It must come before the status is read, or late write
  // errors would be missed, and before lp opens the file.
  cairo_surface_finish(session->surface);
  const cairo_status_t status = cairo_surface_status(session->surface);
  const int pages = session->pages;
  const OSStatus pageError = session->error;
  PrintCloseDocument(session);
  OSStatus result = noErr;
  if (status != CAIRO_STATUS_SUCCESS) {
    result = PrintSessionFail(session, kPMDocumentFailed,
                              std::string("The printed page cannot be written: ") + cairo_status_to_string(status) + ".");
  } else if (pageError != noErr) {
    result = pageError;  // its text is already the last one
  } else if (pages == 0) {
    result = PrintSessionFail(session, kPMDocumentFailed, "There is no page to print.");
  } else {
    std::vector<std::string> arguments;
    std::string refused;
    kolt::platform::ProcessResult run;
    if (!PMMakeLpArguments(session->sendTo, session->sendPaper, session->sendOrientation, session->documentPath,
                           arguments, refused)) {
      result = PrintSessionFail(session, kPMSubmitFailed, refused);
    } else if (!kolt::platform::RunProcess(arguments, run)) {
      result = PrintSessionFail(session, kPMSubmitFailed, "The print command lp cannot be started.");
    } else if (run.exitStatus != 0) {
      result = PrintSessionFail(session, kPMSubmitFailed,
                                "The print command lp refused the page for \"" + session->sendTo + "\" (status " +
                                    std::to_string(run.exitStatus) + ").");
    }
  }
  // Every path comes through here, and only after lp has been run, because lp reads the file by
  // its path.
  PrintRemoveTemporaryDocument(session);
  return result;
}

// Releasing a session with an open document drops that document: nothing is submitted and the
// temporary file is deleted. Any context obtained from the session is invalid afterwards.
void PMRelease(PMPrintSession session) {
  if (session == nullptr) return;
  PrintCloseDocument(session);
  PrintRemoveTemporaryDocument(session);
  delete session;
}

// These objects hold their own copies, so they can be released in any order, before or after the
// session; null is allowed.
void PMRelease(PMPageFormat format) { delete format; }
void PMRelease(PMPrintSettings settings) { delete settings; }
void PMRelease(PMPrinter printer) { delete printer; }

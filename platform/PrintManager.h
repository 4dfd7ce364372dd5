// The platform's print manager on the print service (CUPS): print sessions, page formats, print
// settings and printers, with the calls of the print road named as the application uses them.
//
// A destination's papers, their printable margins and its resolution come from the service; a
// printer whose resolution is not listed reports none (callers then take 300 dots per inch). A
// page is drawn into a cairo context and the document becomes one PDF file, sent to the
// destination with lp (PMMakeLpArguments, run without a shell) when the document ends. Setting
// the default printer writes only the user's lpoptions file.
//
// Units: rectangles and paper sizes in points (1/72 inch). The page context has its origin at the
// top-left corner of the paper, y growing downwards, one unit a point.
//
// Every failing call answers a status other than noErr and leaves a text for the user in
// PMGetLastErrorText (per thread). Objects are released with PMRelease. Any one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

typedef struct _cairo cairo_t;

inline constexpr OSStatus kPMGeneralError = -30870;
inline constexpr OSStatus kPMInvalidParameter = -50;
inline constexpr OSStatus kPMNoDefaultPrinter = -30872;
inline constexpr OSStatus kPMInvalidPrinter = -30882;
inline constexpr OSStatus kPMKeyNotFound = -30895;
inline constexpr OSStatus kPMServiceUnavailable = -30896;  // the print service cannot be reached
inline constexpr OSStatus kPMOutOfScope = -30871;          // a call out of the session's order
inline constexpr OSStatus kPMDocumentFailed = -30897;      // the PDF could not be made
inline constexpr OSStatus kPMSubmitFailed = -30898;        // lp could not take the document

using PMOrientation = std::uint16_t;
inline constexpr PMOrientation kPMPortrait = 1;
inline constexpr PMOrientation kPMLandscape = 2;
inline constexpr std::uint32_t kPMPrintAllPages = 0xFFFFFFFFu;

struct PMRect {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
};

struct PMResolution {
  double hRes = 0;
  double vRes = 0;
};

// One paper of a destination: size and the margins the printer cannot print on. The name is the
// service's own (a PWG self-describing name such as "iso_a4_210x297mm"), the one a job asks for;
// displayName is what the service gives for showing it ("A4"), empty when it gives none.
struct PMPaper {
  std::string name;
  std::string displayName;
  double width = 612;
  double height = 792;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// A destination as the print service lists it. Resolution 0 when the service does not say. The
// default paper is the user's own for the destination (lpoptions), else the destination's.
struct PMDestination {
  std::string name;
  bool isDefault = false;
  std::vector<PMPaper> papers;
  std::size_t defaultPaper = 0;
  double resolutionX = 0;
  double resolutionY = 0;
};

struct PMPrintSessionObject;
struct PMPageFormatObject;
struct PMPrintSettingsObject;
struct PMPrinterObject;
using PMPrintSession = PMPrintSessionObject*;
using PMPageFormat = PMPageFormatObject*;
using PMPrintSettings = PMPrintSettingsObject*;
using PMPrinter = PMPrinterObject*;

// The text of the last failure on this thread ("" after none).
const char* PMGetLastErrorText();

// Where the destinations come from: the print service unless replaced (tests). A lister answers
// false with a text when the service cannot be asked. Null restores the print service.
using PMDestinationLister = bool (*)(std::vector<PMDestination>& destinations, std::string& error);
void PMSetDestinationLister(PMDestinationLister lister);
// The print service's listing: destinations with their papers, margins and resolution.
bool PMListServiceDestinations(std::vector<PMDestination>& destinations, std::string& error);

// A session holds the destinations listed when it was made; no destination at all is a failure,
// as is a service that cannot be reached.
OSStatus PMCreateSession(PMPrintSession* session);
OSStatus PMSessionError(PMPrintSession session);
const std::vector<PMDestination>& PMSessionGetDestinations(PMPrintSession session);
OSStatus PMSessionGetCurrentPrinter(PMPrintSession session, PMPrinter* printer);
// The session's current destination becomes the named one.
OSStatus PMSessionSetCurrentPrinterName(PMPrintSession session, const std::string& name);

// A format starts as Letter, portrait, 100 %, without a printer.
OSStatus PMCreatePageFormat(PMPageFormat* format);
// The current destination's default paper.
OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format);
// A format whose printer the session does not list moves to the current destination, keeping a
// paper of the same name there, else taking that destination's default paper.
OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, bool* changed);
OSStatus PMCopyPageFormat(PMPageFormat source, PMPageFormat destination);
OSStatus PMSetPageFormatPaper(PMPageFormat format, const std::string& printerId, const PMPaper& paper);
OSStatus PMGetPageFormatPaper(PMPageFormat format, PMPaper* paper);
OSStatus PMGetOrientation(PMPageFormat format, PMOrientation* orientation);
OSStatus PMSetOrientation(PMPageFormat format, PMOrientation orientation);
OSStatus PMGetScale(PMPageFormat format, double* scale);
OSStatus PMSetScale(PMPageFormat format, double scale);
// The paper (0, 0, height, width), not turned by the orientation.
OSStatus PMGetUnadjustedPaperRect(PMPageFormat format, PMRect* rect);
// The printable area inside it.
OSStatus PMGetUnadjustedPageRect(PMPageFormat format, PMRect* rect);
// Turned by the orientation, with the printable area's top-left corner as origin: the paper
// rectangle starts at minus the margins, the page rectangle at 0.
OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect);
OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect);
// The destination name, empty when the format has none.
OSStatus PMPageFormatGetPrinterID(PMPageFormat format, std::string* id);

// A printer of the current listing by destination name.
OSStatus PMPrinterCreateFromPrinterID(const std::string& id, PMPrinter* printer);
bool PMPrinterIsDefault(PMPrinter printer);
std::string PMPrinterGetName(PMPrinter printer);
const PMDestination* PMPrinterGetDestination(PMPrinter printer);
// The destination's resolution; kPMKeyNotFound when the service did not give one.
OSStatus PMPrinterGetOutputResolution(PMPrinter printer, PMPrintSettings settings, PMResolution* resolution);
// Writes "Default <name>" into the user's lpoptions file (the former default stays as a plain
// destination line); names with spaces, slashes, '#' or control characters are refused.
OSStatus PMPrinterSetDefault(PMPrinter printer);

OSStatus PMCreatePrintSettings(PMPrintSettings* settings);
// One copy, all pages, the session's current destination.
OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings);
OSStatus PMSetPageRange(PMPrintSettings settings, std::uint32_t minPage, std::uint32_t maxPage);
OSStatus PMGetFirstPage(PMPrintSettings settings, std::uint32_t* page);
OSStatus PMGetLastPage(PMPrintSettings settings, std::uint32_t* page);
OSStatus PMSetFirstPage(PMPrintSettings settings, std::uint32_t page, bool lock);
OSStatus PMSetLastPage(PMPrintSettings settings, std::uint32_t page, bool lock);
OSStatus PMSetDestinationName(PMPrintSettings settings, const std::string& name);
OSStatus PMGetDestinationName(PMPrintSettings settings, std::string* name);
// Custom boolean values under the caller's keys; an unknown key answers kPMKeyNotFound.
OSStatus PMPrintSettingsSetValue(PMPrintSettings settings, const std::string& key, bool value, bool locked);
OSStatus PMPrintSettingsGetValue(PMPrintSettings settings, const std::string& key, bool* value);

// The lp command for a document: the destination, the paper by its name, the orientation and no
// scaling, so that the page is printed at its own size on the paper it was made for rather than
// fitted to the queue's default paper; the file last. An empty paper name leaves the paper to the
// queue. False, with a text for the user, when the destination is empty or the paper name holds
// anything but letters, digits and "._-" (lp would read more options out of it).
bool PMMakeLpArguments(const std::string& destination, const std::string& paperName, PMOrientation orientation,
                       const std::string& file, std::vector<std::string>& arguments, std::string& error);

// The document file: the given path, else a private temporary file removed after sending.
OSStatus PMSessionSetDocumentFile(PMPrintSession session, const std::string& path);
// Starts the PDF at the format's paper size for the settings' destination.
OSStatus PMSessionBeginCGDocumentNoDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format);
OSStatus PMSessionBeginPageNoDialog(PMPrintSession session, PMPageFormat format, const PMRect* rect);
// The page's context while a page is open; owned by the session.
OSStatus PMSessionGetCGGraphicsContext(PMPrintSession session, cairo_t** context);
OSStatus PMSessionEndPageNoDialog(PMPrintSession session);
// Finishes the PDF and sends it with lp for the paper and orientation of the format it began with.
// A document without a page, a drawing error or a failing lp sends nothing and answers the failure.
OSStatus PMSessionEndDocumentNoDialog(PMPrintSession session);

void PMRelease(PMPrintSession session);
void PMRelease(PMPageFormat format);
void PMRelease(PMPrintSettings settings);
void PMRelease(PMPrinter printer);

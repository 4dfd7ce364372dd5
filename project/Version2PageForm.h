// The page form of the early version-2 layout, the layout the version-2 product reads: every object
// becomes one filled, cut shape with an identity transform and its current outline, each in a layer
// of its own. Both the hand-over of a page to a running version-2 product and saving a ".vrun2"
// file write it. Groups, text, images, fills, styles and effects are not carried as such; only
// their outlines are.
#pragma once

#include <cstdint>
#include <vector>

class CDW_FilePath;
class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlWriter;
class TDW_KoltDocument;
class TDW_KoltPage;

// The tool table of the version-2 layouts: tool_type names by tool code (it has text_circle
// and no arched text).
constexpr int kVersion2ToolCount = 10;
extern const char* const kVersion2ToolNames[kVersion2ToolCount];

// Root values of the hand-over file.
constexpr std::int32_t kVersion2PageFormMajor = 2;
constexpr std::int32_t kVersion2PageFormMinor = 44;

// Writes the hand-over file: koltwerk (2.44), kolt2_data with the document's mat, one page (id 1,
// the page's name and colour) whose layers hold objects in order. The file is written to a
// temporary beside path and renamed over it only when everything was written. False (and the
// format's status kStatusCannotCreate or kStatusWriteFailed, path untouched) when there is no
// page or document, or the file cannot be created or written.
bool WriteVersion2PageFile(CDW_KoltVrun& format, const CDW_FilePath& path, TDW_KoltDocument* document,
                           TDW_KoltPage* page, const std::vector<CDW_KoltObject*>& objects);

// One object as a layer holding one shape. Images are skipped, a text writes its glyphs, an object
// whose effective outline has no contour is skipped and takes no id. Each layer written takes the
// next layer id and the next shape id.
void WriteVersion2ObjectLayer(CDW_KoltObject* object, CDW_XmlWriter& writer, std::int32_t& nextLayerId,
                              std::int32_t& nextShapeId);

// ---- pieces shared with the ".vrun2" writer -------------------------------------------------------

// The kolt2_data start tag with the attributes the early layout reads: mat_w, mat_h,
// mat_orientation, mat_units, then (withZoom, a saved project) mat_zoom, then cut_machine and
// tool_type: the document's tool with withZoom, else "arrow" (the hand-over).
void WriteVersion2DataStartTag(TDW_KoltDocument* document, CDW_XmlWriter& writer, bool withZoom);

// One page element with id, name and colour and a layers element holding objects, each through
// WriteVersion2ObjectLayer with the running counters.
void WriteVersion2Page(TDW_KoltPage* page, std::int32_t pageId, const std::vector<CDW_KoltObject*>& objects,
                       CDW_XmlWriter& writer, std::int32_t& nextLayerId, std::int32_t& nextShapeId);

// The objects a page contributes to the page form, in page order: its visible leaves (groups,
// folders and group paths are opened; a visible text stays whole, its glyphs are written by
// WriteVersion2ObjectLayer).
std::vector<CDW_KoltObject*> CollectVersion2PageObjects(TDW_KoltPage* page);

// True when some object of the page is stored differently in the page form than in the page
// (a group, text, image, fill, style or effect that becomes plain outlines).
bool Version2PageFormFlattens(TDW_KoltPage* page);

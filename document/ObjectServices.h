// Services of later libraries that design objects call: effect builders, shadow outlines and
// pattern fills. The libraries that implement them register their functions at start-up; a
// service that is not registered makes the calling operation report failure (false or null)
// and leave the object as it was.
#pragma once

#include <cstdint>
#include <vector>

class CDW_BitReader;
class CDW_BitStream;
class CDW_DrawContext;
class CDW_FilePath;
class CDW_Image;
class CDW_KoltObject;
class CDW_KoltObjectShape;
class TDW_ObjectRecord;
struct TDW_PixelRect;

struct TDW_ObjectServices {
  // Effect objects, built from a source object and its settings record; owned by the caller.
  CDW_KoltObject* (*buildRhinestones)(const TDW_ObjectRecord& settings, CDW_KoltObject& source) = nullptr;
  CDW_KoltObjectShape* (*buildLattice)(const TDW_ObjectRecord& settings, CDW_KoltObject& source) = nullptr;
  CDW_KoltObjectShape* (*buildLineFill)(const TDW_ObjectRecord& settings, CDW_KoltObject& source) = nullptr;
  CDW_KoltObject* (*buildPierce)(const TDW_ObjectRecord& settings, CDW_KoltObject& source) = nullptr;
  // Lays an existing rhinestone object out again for source, from settings or, when null, from
  // the stones it carries; false when it cannot.
  bool (*rebuildRhinestones)(CDW_KoltObject& rhinestones, const TDW_ObjectRecord* settings,
                             CDW_KoltObject& source) = nullptr;
  // Draws the stone shapes of a rhinestone object over its stone outlines (drawn before it).
  // Unregistered: the outlines alone.
  void (*drawRhinestoneStones)(CDW_KoltObject& rhinestones, CDW_DrawContext& context, std::uint32_t flags) = nullptr;
  // The keep-outline flag of a line fill settings record: the object's own contours are cut
  // beside the fill lines. Unregistered: not kept.
  bool (*lineFillKeepsOutline)(const TDW_ObjectRecord& settings) = nullptr;
  // Shadow outline of an object for its style, shadow type and size; owned by the caller.
  CDW_KoltObjectShape* (*buildShadow)(CDW_KoltObject& source) = nullptr;

  // Pattern fills: a new pattern fill object carrying a copy of the record (owned by the caller),
  // the record an existing pattern fill object carries, and the record's stream form.
  CDW_KoltObject* (*createPatternFill)(const TDW_ObjectRecord& record) = nullptr;
  const TDW_ObjectRecord* (*patternFillRecord)(const CDW_KoltObject& patternObject) = nullptr;
  bool (*writePatternFill)(CDW_BitStream& stream, const TDW_ObjectRecord& record) = nullptr;
  // A new record read from the stream, or null when the data is damaged.
  TDW_ObjectRecord* (*readPatternFill)(CDW_BitReader& reader) = nullptr;

  // Layer thumbnails (the drawing library): a new cleared context of a size (owned by the
  // object, released with releaseContext), redrawing an object into it (white area, black frame,
  // the object fitted 2 pixels inside) and painting it onto another context.
  CDW_DrawContext* (*createContext)(int width, int height) = nullptr;
  void (*releaseContext)(CDW_DrawContext* context) = nullptr;
  bool (*drawThumbnail)(CDW_DrawContext& context, CDW_KoltObject& object) = nullptr;
  void (*paintContext)(CDW_DrawContext& source, CDW_DrawContext& target, int x, int y) = nullptr;

  // Raster image objects (kind 13) made by readers of object streams; owned by the caller.
  CDW_KoltObject* (*createImageObject)() = nullptr;
  // A picture file read by the media importers: the whole picture (or the rectangle of it) as
  // 32-bit straight R, G, B, A with the resolution the file states (72 where it states none);
  // false when no importer reads it. Unregistered: image objects and pattern fills decode PNG,
  // JPEG and GIF themselves, at 72 dots per inch. tooLarge, when given, is set to whether a false
  // answer is a picture larger than the image limits allow.
  bool (*readPictureFile)(const CDW_FilePath& path, CDW_Image& image, const TDW_PixelRect* rect,
                          bool* tooLarge) = nullptr;
  // Stand-alone rhinestone objects (kind 11) made by project readers; owned by the caller.
  // Unregistered: their elements are kept whole as read.
  CDW_KoltObject* (*createRhinestoneObject)() = nullptr;

  // Output preparation. weldObjects: one shape uniting two or more objects' outlines, carrying
  // the first one's attributes (simplified when asked), or null. cropObject: a new object with the
  // part of an object inside a rectangle (left, top, right, bottom in internal units; mode as the
  // crop utility's), or null. Both owned by the caller.
  CDW_KoltObjectShape* (*weldObjects)(const std::vector<CDW_KoltObject*>& objects, bool simplify,
                                      double threshold) = nullptr;
  CDW_KoltObject* (*cropObject)(CDW_KoltObject& object, double left, double top, double right, double bottom,
                                int mode) = nullptr;
};

// The registered services; every member is null until a library fills it in.
TDW_ObjectServices& ObjectServices();

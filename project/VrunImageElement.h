// The image element (a placed picture, kind 13) as every project layout writes and reads it. The
// layouts differ only in what they write and read through the format object's own operations
// (object attributes, transform, outline element), so these functions call those operations of
// the format they are given.
//
// A project file embeds the picture's bytes and nothing else of the files counts: paths in it
// name files on someone else's machine. An undo snapshot or autosave (write flag
// kVrunWriteSnapshot) names the working files of this program instead; on reading, those paths
// count only when the load context's projectFileRead is false, and only inside the assets folder.
// A project read always draws fresh working-file numbers, so that two images never share one.
#pragma once

#include <cstdint>

class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;

// Largest embedded picture, in bytes (the base64 text is 4/3 of it). A larger one reads as the
// blank picture, marked damaged; a write that meets one sets the load context's
// embeddedDataTooLarge and the format's Write refuses to save (file untouched).
inline constexpr std::int64_t kVrunMaxEmbeddedBytes = std::int64_t{256} << 20;
// Largest image resolution accepted, in pixels per inch.
inline constexpr std::int32_t kVrunMaxImageResolution = 1000000;

// One image element: "<image", the image attributes, format.WriteObjectAttributes, the start tag's
// end, format.WriteTransform, format.WritePathList (path_list or outlines by the layout),
// "</image>". Nothing for an object that is not an image.
void WriteVrunImage(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer);

// Reads an image element into an image object (an element with img_src goes to
// ReadVrunImageLegacy). The outline is always the picture's rectangle under the transform
// (format.ReadTransform), whatever outline child the element holds. The picture comes from the
// embedded data, else (snapshot reads only) from this program's working files, else the blank
// 1 x 1 picture, marked damaged: the image is never dropped. False only for a refused read or
// an object that is not an image.
bool ReadVrunImage(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element);

// The oldest form: img_src, raw pixels img_w x img_h at img_d bits, the outline in an outlines
// child (format.ReadPathList). Pixels that do not match the size give a blank picture of that
// size (marked damaged).
bool ReadVrunImageLegacy(CDW_KoltVrun& format, CDW_KoltObject* object, const CDW_XmlNode& element);

// A new image read from its element (owned by the caller), or null when the read was refused.
CDW_KoltObject* ReadVrunImageElement(CDW_KoltVrun& format, const CDW_XmlNode& element);

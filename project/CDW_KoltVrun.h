// CDW_KoltVrun: base of the project file formats (one subclass per file generation). It holds the
// state of one read or write (load context, status code, layout variant, probe flag), declares
// one reader and one writer per element kind, and implements the operations that work on a file
// of any generation without a full read: probing, reading the embedded preview and extracting the
// embedded help.
//
// Element readers take the element being read; element writers append markup to the writer.
// Readers answer true when they accepted the element. Nothing throws. A format object serves one
// read or write (or the pages of one undo snapshot) on the caller's thread.
#pragma once

#include <cstdint>

#include "project/TDW_VrunLoadContext.h"

class CDW_FilePath;
class CDW_ImagePng;
class CDW_KoltFont;
class CDW_KoltGradient;
class CDW_KoltObject;
class CDW_KoltProjectNotes;
class CDW_UndoAction_Kolt;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_ObjectRecord;

// Read flags of Read (the front objects and the main window pass them).
enum VrunReadOptions : int {
  kVrunOpenImport = 1,       // merge into the open document
  kVrunOpenAppendPages = 2,  // every page of the file becomes a page of its own
  kVrunOpenState = 4,        // state read: pages replace pages of the same id
  kVrunOpenReplaceEmpty = 8, // with kVrunOpenImport: may replace a single empty page
};

// Write flags of Write.
enum VrunWriteOptions : int {
  kVrunSavePagePreview = 1,  // preview of the first page instead of the mat picture
  kVrunSaveState = 2,        // no project_notes and no project_help
  kVrunSaveNoPreview = 4,
};

class CDW_KoltVrun {
 public:
  // Status codes of the last Read or Write.
  enum Status : std::int32_t {
    kStatusOk = 0,
    kStatusNotXml = 1,        // not well-formed XML, no root, or children not listed
    kStatusNoData = 2,        // no project root or no data element of the file's generation
    kStatusRefused = 3,       // damaged or hostile content (too deep, too large, wrong kinds)
    kStatusUnsupported = 4,   // a generation this build cannot read or write
    kStatusNoPreview = 5,     // the preview could not be made; the file was written anyway
    kStatusCannotCreate = 6,  // the output file could not be created
    kStatusWriteFailed = 7,   // writing or replacing the file failed; the old file is kept
  };

  explicit CDW_KoltVrun(std::int32_t layoutVariant = -1);
  CDW_KoltVrun(const CDW_KoltVrun&) = delete;
  CDW_KoltVrun& operator=(const CDW_KoltVrun&) = delete;
  virtual ~CDW_KoltVrun();

  // ---- whole files -----------------------------------------------------------------------------
  // True as soon as an element named koltwerk starts (any generation); false for a file that
  // cannot be opened, is not well-formed before that point, or has no such element.
  virtual bool Probe(const CDW_FilePath& path);
  // The base reads nothing: false with kStatusUnsupported.
  virtual bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags);
  // Decodes the first preview element's PNG into image.
  virtual bool ReadPreview(const CDW_FilePath& path, CDW_ImagePng& image);
  // Reads the first project_help element into notes and writes its pages into folder.
  virtual bool ReadHelp(const CDW_FilePath& path, const CDW_FilePath& folder, CDW_KoltProjectNotes& notes);
  // The base writes nothing: false with kStatusUnsupported.
  virtual bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags);
  virtual void OnStartElement(const char* name, const char** attributes);
  virtual void OnEndElement(const char* name);
  // Repairs the root lines of a sibling product's file; false when the file has no such lines.
  virtual bool FixSiblingHeader(const CDW_FilePath& path);

  // ---- document level --------------------------------------------------------------------------
  virtual void WriteFont(const CDW_KoltFont* font, CDW_XmlWriter& writer);
  virtual bool ReadFont(CDW_KoltFont* font, const CDW_XmlNode& element);
  virtual void WriteProjectNotes(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer);
  virtual bool ReadProjectNotes(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element);
  virtual void WriteProjectHelp(const CDW_KoltProjectNotes& notes, CDW_XmlWriter& writer);
  virtual bool ReadProjectHelp(CDW_KoltProjectNotes& notes, const CDW_XmlNode& element);
  virtual void WriteData(TDW_KoltDocument* document, CDW_XmlWriter& writer);
  virtual bool ReadData(TDW_KoltDocument* document, const CDW_XmlNode& element);
  virtual bool ReadPages(TDW_KoltDocument* document, const CDW_XmlNode& element);

  // ---- pages -----------------------------------------------------------------------------------
  // One page element: id, name, colour, registration marks, selection and objects.
  virtual void WritePage(TDW_KoltPage* page, CDW_XmlWriter& writer);
  virtual void WriteSelection(TDW_KoltPage* page, CDW_XmlWriter& writer);
  // Reads a page element into a page whose root has no children; restores objects and selection.
  // False when the element is refused (the page then holds what was read; the caller drops it).
  virtual bool ReadPage(TDW_KoltPage* page, const CDW_XmlNode& element);
  virtual bool ReadSelection(TDW_KoltPage* page, const CDW_XmlNode& element);
  virtual bool ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element);

  // ---- objects ---------------------------------------------------------------------------------
  virtual bool ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element);
  // A new object (owned by the caller) of the class the element name denotes, read from the
  // element; null when the kind is not read by this build or the read failed.
  virtual CDW_KoltObject* ReadObjectByKind(const char* elementName, const CDW_XmlNode& element);
  // One object element chosen by the object's kind, children included.
  virtual void WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer);
  // Reads an element written by WriteObject into an existing object of the matching class.
  virtual bool ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void ReadObjectId(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer);
  virtual bool ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element);
  virtual bool ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element);
  virtual bool ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element);
  virtual void WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual bool ReadImageLegacy(CDW_KoltObject* object, const CDW_XmlNode& element);

  // ---- attributes ------------------------------------------------------------------------------
  // Write a run of attributes into an open start tag, beginning with a blank; the closing quote
  // of the last value is left to the caller. The layer attributes are name, library,
  // layer_color, visible, locked and expanded.
  virtual void WriteObjectAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadObjectAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                                    const CDW_XmlAttributes& attributes);
  virtual void WriteLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadLayerAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                                   const CDW_XmlAttributes& attributes);

  // ---- transform and outline -------------------------------------------------------------------
  virtual void WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual void WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element);
  virtual bool ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx);
  virtual bool ReadPoint(CDW_KoltObject* object, const CDW_XmlNode& element);

  // ---- effects and fills (records are the object's settings records) -------------------------
  virtual void WriteRhinestone(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadRhinestone(TDW_ObjectRecord* settings, const CDW_XmlNode& element);
  virtual void WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadLattice(TDW_ObjectRecord* settings, const CDW_XmlNode& element);
  virtual void WriteLineFill(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadLineFill(TDW_ObjectRecord* settings, const CDW_XmlNode& element);
  virtual void WritePierce(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadPierce(TDW_ObjectRecord* settings, const CDW_XmlNode& element);
  virtual void WritePatternFill(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadPatternFill(TDW_ObjectRecord* record, const CDW_XmlNode& element);
  virtual bool ReadPatternFillLegacy(TDW_ObjectRecord* record, const CDW_XmlNode& element);
  virtual void WriteGradientFill(CDW_KoltObject* object, CDW_XmlWriter& writer);
  virtual bool ReadGradientFill(CDW_KoltGradient* gradient, const CDW_XmlNode& element);

  // ---- state -----------------------------------------------------------------------------------
  std::int32_t GetStatus() const { return status_; }
  void SetStatus(std::int32_t status) { status_ = status; }
  // Why the file of the last Write could not be made or replaced (a TDW_SaveFailureReason; 0 when
  // it was, or the write failed for another reason), and the system's error number.
  std::int32_t GetSaveFailureReason() const { return saveFailureReason_; }
  int GetSaveSystemError() const { return saveSystemError_; }
  void SetSaveFailure(std::int32_t reason, int systemError) {
    saveFailureReason_ = reason;
    saveSystemError_ = systemError;
  }
  std::int32_t GetLayoutVariant() const { return layoutVariant_; }
  bool GetProbeFlag() const { return probeFlag_; }
  TDW_VrunLoadContext& GetLoadContext() { return loadContext; }
  const TDW_VrunLoadContext& GetLoadContext() const { return loadContext; }
  // The load context's write-flag word (VrunWriteFlags) and read-flag word (VrunReadFlags); the
  // undo history sets them before it writes or reads pages and objects itself.
  std::uint32_t& WriteOptions() { return loadContext.writeFlags; }
  std::uint32_t& ReadOptions() { return loadContext.readFlags; }

  TDW_VrunLoadContext loadContext;
  // The document being written or read by page and object operations called directly (undo);
  // not owned. Read and Write set it themselves.
  TDW_KoltDocument* document = nullptr;
  // The undo step being replayed, or null; not owned.
  CDW_UndoAction_Kolt* undoStep = nullptr;

 protected:
  bool probeFlag_ = false;
  std::int32_t status_ = kStatusOk;
  std::int32_t layoutVariant_ = -1;
  std::int32_t saveFailureReason_ = 0;
  int saveSystemError_ = 0;
};

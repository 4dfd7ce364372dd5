// Digital design files, digital patterns and bundles from the online store, on the tagged layout of
// base/DigiTagFile.h (the one reader that digital fonts use as well).
//
// A digital file (magic "DKOLT") holds these tags; offsets inside tags count from the digital
// file's first byte (for a bundle part, from the part's start):
//   1 header: uint32 store design id, uint32 file flags, texts title, artist, category,
//     description, uint32 keyword count, keyword texts.
//   2 contents / 7 canvas contents: uint8 thumbnail kind (0 none, 2 JPEG, 3 PNG), uint32 thumbnail
//     offset, uint32 thumbnail length, uint8 payload flags (bit 0: protected), uint32 design
//     offset, uint32 design length. The design is a group in the object stream form.
//   3 extra contents / 8 extra canvas: uint32 count, per design uint32 offset, uint32 length.
//   4 instructions: uint32 page count, per page a name text, uint32 offset, uint32 length.
//   5 pattern: uint8 picture kind (2 JPEG, 3 PNG), uint8 flags (bit 0: protected), uint32 offset,
//     uint32 length.
// A canvas file (magic "MKOLT", online/CDW_KoltDigiCanvas.h) keeps its design in tag 7 and may
// hold extra-canvas tags of type 11, which that header describes.
// A bundle (magic "BKOLT") holds tag 10: uint32 kind (0 designs, 1 canvas templates), uint32 part
// count, per part uint32 offset, uint32 length, each part a whole digital file.
//
// Every offset, length and count is checked against the bytes before anything is read or
// allocated; a damaged file is an error result. Protected payloads need keys of the reading
// context; without them (no store, no account) reading them fails cleanly.
// Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/DigiTagFile.h"

class CDW_Image;
class CDW_KoltObject;

// Error codes of a failed read.
enum DigiFileError : std::int32_t {
  kDigiErrorNone = 0,
  kDigiErrorMissing = 1,    // no such file, not a regular file, or it cannot be read
  kDigiErrorNotDigital = 2, // wrong magic or version
  kDigiErrorDamaged = 3,    // a tag, offset, length or count outside the file
  kDigiErrorTooLarge = 4,
  kDigiErrorNoHeader = 5,
  kDigiErrorProtected = 6,  // protected content and no key for it
};

// A byte range of a digital file, counted from its first byte.
struct TDW_DigiBlock {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

class CDW_KoltDigiFile_TagHeader {
 public:
  std::uint32_t designId = 0;
  std::uint32_t fileFlags = 0;
  CDW_String title;
  CDW_String artist;
  CDW_String category;
  CDW_String description;
  std::vector<CDW_String> keywords;
};

// The contents tag (and the canvas contents tag): the thumbnail picture and the design payload.
class CDW_KoltDigiFile_TagContents {
 public:
  std::int32_t thumbnailKind = 0;  // 0 none, 2 JPEG, 3 PNG
  TDW_DigiBlock thumbnail;
  bool isProtected = false;
  TDW_DigiBlock design;

  bool HasData() const { return design.length > 0; }
  // A new design object read from the stand-alone file at path, or null.
  CDW_KoltObject* ReadDesign(const CDW_FilePath& path, const TDW_DigiKeyStore* context) const;
  // The same for a part of a bundle: the digital file lies at partOffset, partLength bytes long.
  CDW_KoltObject* ReadDesign(const CDW_FilePath& path, std::uint32_t partOffset, std::uint32_t partLength,
                             const TDW_DigiKeyStore* context) const;
  // A new JPEG or PNG picture, or null (no thumbnail, unreadable or undecodable).
  CDW_Image* ReadThumbnail(const CDW_FilePath& path) const;
  CDW_Image* ReadThumbnail(const CDW_FilePath& path, std::uint32_t partOffset) const;
};

// An extra-contents tag: further designs of the file.
class CDW_KoltDigiFile_TagExtraContents {
 public:
  std::vector<TDW_DigiBlock> designs;
};

struct TDW_DigiPage {
  CDW_String name;
  TDW_DigiBlock block;
};

// The instructions tag: help pages stored in the file.
class CDW_KoltDigiFile_TagInstructions {
 public:
  std::vector<TDW_DigiPage> pages;
  // Writes every page into folder under its stored name, replacing files of that name. A name
  // that is not one plain path component refuses the whole write; false on any failure.
  bool WritePages(const CDW_FilePath& path, std::uint32_t partOffset, const CDW_FilePath& folder) const;
};

// The pattern tag of a digital pattern.
class CDW_KoltDigiFile_TagPattern {
 public:
  std::int32_t pictureKind = 0;  // 2 JPEG, 3 PNG
  bool isProtected = false;
  TDW_DigiBlock picture;
};

class CDW_KoltDigiFile {
 public:
  static constexpr int kReadHeader = 1;  // read flags: header and tag table
  static constexpr int kReadTags = 2;
  static constexpr std::uint32_t kFileFlagReadOnly = 0x80;  // a read-only pattern in the library
  static constexpr std::uint32_t kTagHeader = 1;
  static constexpr std::uint32_t kTagContents = 2;
  static constexpr std::uint32_t kTagExtraContents = 3;
  static constexpr std::uint32_t kTagInstructions = 4;
  static constexpr std::uint32_t kTagPattern = 5;
  static constexpr std::uint32_t kTagCanvasContents = 7;
  static constexpr std::uint32_t kTagExtraCanvas = 8;
  static constexpr char kMagic[5] = {'D', 'K', 'O', 'L', 'T'};

  CDW_KoltDigiFile();
  virtual ~CDW_KoltDigiFile();
  CDW_KoltDigiFile(const CDW_KoltDigiFile&) = delete;
  CDW_KoltDigiFile& operator=(const CDW_KoltDigiFile&) = delete;

  // True when the header and tag table were read; otherwise GetErrorCode tells why (the header
  // stays readable when it was read before the damage was found).
  bool ReadFile(const CDW_FilePath& path, int flags, const TDW_DigiKeyStore* context);
  // The same for a digital file inside a bundle.
  bool ReadPart(const CDW_FilePath& path, std::uint32_t partOffset, std::uint32_t partLength, int flags,
                const TDW_DigiKeyStore* context);
  // The same over bytes in memory.
  bool ReadBytes(const std::uint8_t* data, std::size_t size, int flags, const TDW_DigiKeyStore* context);

  std::int32_t GetErrorCode() const { return error_; }
  // Null until a read found the tag.
  const CDW_KoltDigiFile_TagHeader* GetHeader() const { return header_.get(); }
  // The file's design tag: the contents tag here, the canvas contents tag of a canvas file.
  virtual const CDW_KoltDigiFile_TagContents* GetContents() const { return contents_.get(); }
  // Replaces the file's design tag (the one GetContents answers), deleting the one it held.
  virtual void SetContents(std::unique_ptr<CDW_KoltDigiFile_TagContents> tag) { contents_ = std::move(tag); }
  // Reads the five magic bytes, stopping at the first that differs; true when all match.
  virtual bool CheckMagic(CDW_DigiByteCursor& reader) const;
  // Appends the five magic bytes of this kind of file.
  virtual void WriteMagic(std::vector<std::uint8_t>& file) const;
  const CDW_KoltDigiFile_TagContents* GetCanvasContents() const { return canvasContents_.get(); }
  void SetCanvasContents(std::unique_ptr<CDW_KoltDigiFile_TagContents> tag) { canvasContents_ = std::move(tag); }
  const CDW_KoltDigiFile_TagInstructions* GetInstructions() const { return instructions_.get(); }
  const CDW_KoltDigiFile_TagPattern* GetPattern() const { return pattern_.get(); }
  const std::vector<CDW_KoltDigiFile_TagExtraContents>& GetExtraContents() const { return extra_; }
  const std::vector<CDW_KoltDigiFile_TagExtraContents>& GetExtraCanvas() const { return extraCanvas_; }
  // Designs in all extra-contents tags together.
  int GetExtraCount() const;
  std::uint32_t GetFileFlags() const { return header_ ? header_->fileFlags : 0; }
  std::uint32_t GetDesignId() const { return header_ ? header_->designId : 0; }

  // Reads the digital file (at offset, to the end of the file for 0 length parts) and builds the
  // design with running index across its extra-contents tags; null when the file cannot be read,
  // the index lies past the last design or (load false) nothing is to be built. Owned by the caller.
  static CDW_KoltObject* ReadExtraDesign(const CDW_FilePath& path, int index, std::uint32_t offset,
                                         const TDW_DigiKeyStore* context, bool load);

 protected:
  // A tag of a type this class does not know: the tag's bytes, and the whole file's. A subclass
  // reads its own tags here; false marks the file damaged. The base skips it.
  virtual bool ReadOtherTag(std::uint32_t type, CDW_DigiByteCursor& tag, const std::uint8_t* data, std::size_t size);
  // Forgets the tags a subclass read (called before every read).
  virtual void ResetOtherTags() {}

 private:
  bool Parse(const std::uint8_t* data, std::size_t size);
  void Reset();

  std::int32_t error_ = kDigiErrorNone;
  std::unique_ptr<CDW_KoltDigiFile_TagHeader> header_;
  std::unique_ptr<CDW_KoltDigiFile_TagContents> contents_;
  std::unique_ptr<CDW_KoltDigiFile_TagContents> canvasContents_;
  std::unique_ptr<CDW_KoltDigiFile_TagInstructions> instructions_;
  std::unique_ptr<CDW_KoltDigiFile_TagPattern> pattern_;
  std::vector<CDW_KoltDigiFile_TagExtraContents> extra_;
  std::vector<CDW_KoltDigiFile_TagExtraContents> extraCanvas_;
};

// A digital pattern file: a digital file whose pattern tag holds a picture.
class CDW_KoltDigiPattern : public CDW_KoltDigiFile {
 public:
  // A new picture decoded from the pattern tag of the file at path (the file read before), or
  // null. A protected picture needs the context's keys: without them, null.
  CDW_Image* DecodePicture(const CDW_FilePath& path, const TDW_DigiKeyStore* context) const;
};

struct TDW_DigiBundlePart {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// A digital bundle: several digital files in one.
class CDW_KoltDigiBundle {
 public:
  static constexpr std::uint32_t kTagParts = 10;
  static constexpr std::uint32_t kMaxParts = 4096;
  static constexpr char kMagic[5] = {'B', 'K', 'O', 'L', 'T'};
  enum Kind : std::int32_t { kDesigns = 0, kCanvas = 1 };

  // True when the part table was read and every part lies inside the file without overlapping
  // another or the table itself.
  bool ReadFile(const CDW_FilePath& path);
  std::int32_t GetErrorCode() const { return error_; }
  std::int32_t GetKind() const { return kind_; }
  const std::vector<TDW_DigiBundlePart>& GetParts() const { return parts_; }

 private:
  std::int32_t error_ = kDigiErrorNone;
  std::int32_t kind_ = kDesigns;
  std::vector<TDW_DigiBundlePart> parts_;
};

// Writing digital files (publishing and tests).
class CDW_KoltDigiFileWriter {
 public:
  CDW_KoltDigiFile_TagHeader header;
  // Design payload of the contents tag (object stream of a group); empty: no contents tag.
  std::vector<std::uint8_t> design;
  std::int32_t thumbnailKind = 0;
  std::vector<std::uint8_t> thumbnail;
  std::vector<std::vector<std::uint8_t>> extraDesigns;  // one extra-contents tag when not empty
  std::vector<std::pair<CDW_String, std::vector<std::uint8_t>>> pages;
  std::int32_t patternKind = 0;  // 0: no pattern tag
  std::vector<std::uint8_t> pattern;
  bool canvas = false;  // contents and extras as canvas tags
  // Further tags written after the others: type and body (offsets in bodies are not adjusted).
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> otherTags;
  // The kind of file whose magic is written (not owned); null writes a design file's.
  const CDW_KoltDigiFile* kind = nullptr;

  std::vector<std::uint8_t> Build() const;
  bool WriteFile(const CDW_FilePath& path) const;
  // The stream form of a design as stored in a contents tag; empty when it cannot be written.
  static std::vector<std::uint8_t> DesignBytes(const CDW_KoltObject& design);
  // A bundle of the given digital files.
  static std::vector<std::uint8_t> BuildBundle(const std::vector<std::vector<std::uint8_t>>& parts,
                                               std::int32_t kind);
};

// A new group read from the stream form of a design as stored in a contents tag, or null.
CDW_KoltObject* DecodeDigiDesign(const std::vector<std::uint8_t>& bytes);

// The online account: there is no store connection, so no account is ever logged in.
class CDW_KoltOnlineAccountSession {
 public:
  bool IsLoggedIn() const { return false; }
  CDW_String GetUserName() const { return CDW_String(); }
};

// Canvas files: a digital file (magic "MKOLT") whose design is one whole canvas held in the canvas
// contents tag, and the extra-canvas tag that carries the further canvases of a multi-design item.
//
// The extra-canvas tag (type 11) is self-contained: uint32 value, the name as one length byte k
// and k bytes of UTF-8, uint16 item count c, c uint32 item body sizes, then the c item bodies.
// An item body: uint32 value, the name (one length byte and UTF-8), uint32 design length n, and n
// bytes of the design in the object stream form (no key exists, so the payload is plain).
// Every count and size is checked against the bytes left before anything is read or allocated;
// an item never reads past its own size. Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "base/DigiTagFile.h"
#include "online/CDW_KoltDigiFile.h"

class CDW_KoltObject;

// How a tag is read: whether its design payload is opened (decoded into objects).
struct TDW_DigiReadContext {
  bool openPayload = true;
  const TDW_DigiKeyStore* keys = nullptr;
};

// One canvas of an extra-canvas tag.
class CDW_KoltDigiFile_TagContentsCanvas {
 public:
  static constexpr std::size_t kMaxNameBytes = 255;

  explicit CDW_KoltDigiFile_TagContentsCanvas(int flag) : flag_(flag) {}
  virtual ~CDW_KoltDigiFile_TagContentsCanvas();
  CDW_KoltDigiFile_TagContentsCanvas(const CDW_KoltDigiFile_TagContentsCanvas&) = delete;
  CDW_KoltDigiFile_TagContentsCanvas& operator=(const CDW_KoltDigiFile_TagContentsCanvas&) = delete;

  int GetFlag() const { return flag_; }
  std::uint32_t GetValue() const { return value_; }
  void SetValue(std::uint32_t value) { value_ = value; }
  const CDW_String& GetName() const { return name_; }
  void SetName(const CDW_String& name) { name_ = name; }
  // Stores the design's stream form; false when it cannot be written.
  bool SetDesign(const CDW_KoltObject& design);
  const std::vector<std::uint8_t>& GetDesignBytes() const { return design_; }
  // The design decoded by the last Read with an opened payload (owned by the tag), or null.
  CDW_KoltObject* GetObject() const { return object_.get(); }
  // The same, handed to the caller.
  CDW_KoltObject* ReleaseObject() { return object_.release(); }

  // Reads a body (the reader holds exactly the item's bytes or more); with an opened payload the
  // design must decode. False for a body cut short or a design that does not decode.
  virtual bool Read(CDW_DigiByteCursor& reader, const TDW_DigiReadContext& context);
  // Appends the body.
  void Write(std::vector<std::uint8_t>& out) const;

 private:
  int flag_;
  std::uint32_t value_ = 0;
  CDW_String name_;
  std::vector<std::uint8_t> design_;
  std::unique_ptr<CDW_KoltObject> object_;
};

// A tag of a value, a name and owned items, written as the layout above describes.
class CDW_KoltDigiFile_TagContentsExtra {
 public:
  static constexpr std::size_t kMaxItems = 65535;

  CDW_KoltDigiFile_TagContentsExtra() = default;
  virtual ~CDW_KoltDigiFile_TagContentsExtra();
  CDW_KoltDigiFile_TagContentsExtra(const CDW_KoltDigiFile_TagContentsExtra&) = delete;
  CDW_KoltDigiFile_TagContentsExtra& operator=(const CDW_KoltDigiFile_TagContentsExtra&) = delete;

  // Deletes the items; value and name stay.
  virtual void Clear();
  virtual std::uint32_t GetType() const { return 0; }
  // Appends the body; false (nothing appended) for more than kMaxItems items.
  virtual bool Write(std::vector<std::uint8_t>& out) const;
  virtual bool Read(CDW_DigiByteCursor& reader, const TDW_DigiReadContext& context) = 0;
  virtual CDW_KoltDigiFile_TagContentsCanvas* AddItem(std::uint32_t value) = 0;
  virtual CDW_KoltObject* ReadItem(int index, CDW_DigiByteCursor& reader, TDW_DigiReadContext& context, int flags) = 0;

  std::uint32_t value = 0;
  CDW_String name;
  const std::vector<std::unique_ptr<CDW_KoltDigiFile_TagContentsCanvas>>& GetItems() const { return items_; }

 protected:
  // Reads value, name, count and size table; false when any of it lies past the bytes, or the
  // sizes add up to more than the bytes left.
  bool ReadTable(CDW_DigiByteCursor& reader, std::vector<std::uint32_t>& sizes);
  // Reads one item of size bytes from the reader with the context; the reader then stands after
  // the item whatever the item read. Null (nothing appended) when the item fails.
  CDW_KoltDigiFile_TagContentsCanvas* ReadOneItem(CDW_DigiByteCursor& reader, std::uint32_t size,
                                                 const TDW_DigiReadContext& context);

  std::vector<std::unique_ptr<CDW_KoltDigiFile_TagContentsCanvas>> items_;
};

// The extra-canvas tag: every item a canvas contents tag made with flag 1.
class CDW_KoltDigiFile_TagContentsExtraCanvas : public CDW_KoltDigiFile_TagContentsExtra {
 public:
  static constexpr std::uint32_t kType = 11;

  std::uint32_t GetType() const override { return kType; }
  // Every item; false at the first item that fails (the items before it stay).
  bool Read(CDW_DigiByteCursor& reader, const TDW_DigiReadContext& context) override;
  // A new item holding the value, or null for 0.
  CDW_KoltDigiFile_TagContentsCanvas* AddItem(std::uint32_t value) override;
  // Reads the items up to index. With flags bit 0 the item's payload is not opened and a new
  // plain object named like the item is answered; otherwise the item's design. The object is the
  // caller's. Null when the index lies past the items or the item fails.
  CDW_KoltObject* ReadItem(int index, CDW_DigiByteCursor& reader, TDW_DigiReadContext& context, int flags) override;
};

// A canvas file.
class CDW_KoltDigiCanvas : public CDW_KoltDigiFile {
 public:
  static constexpr char kMagic[5] = {'M', 'K', 'O', 'L', 'T'};

  CDW_KoltDigiCanvas() = default;
  ~CDW_KoltDigiCanvas() override;

  // The canvas contents tag; the plain contents tag is left alone.
  const CDW_KoltDigiFile_TagContents* GetContents() const override { return GetCanvasContents(); }
  void SetContents(std::unique_ptr<CDW_KoltDigiFile_TagContents> tag) override { SetCanvasContents(std::move(tag)); }
  bool CheckMagic(CDW_DigiByteCursor& reader) const override;
  void WriteMagic(std::vector<std::uint8_t>& file) const override;

  // The extra-canvas tags of the last read, their payloads not opened.
  const std::vector<std::unique_ptr<CDW_KoltDigiFile_TagContentsExtraCanvas>>& GetExtraCanvasTags() const {
    return extraCanvasTags_;
  }

 protected:
  bool ReadOtherTag(std::uint32_t type, CDW_DigiByteCursor& tag, const std::uint8_t* data, std::size_t size) override;
  void ResetOtherTags() override { extraCanvasTags_.clear(); }

 private:
  std::vector<std::unique_ptr<CDW_KoltDigiFile_TagContentsExtraCanvas>> extraCanvasTags_;
};

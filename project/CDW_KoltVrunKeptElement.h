// CDW_KoltVrunKeptElement: an object element of a kind this build has no class for (a
// shape_rhinestone before the rhinestone object exists), kept whole. It stands at its place among
// its parent's children, holds the element's markup as read and is written back unchanged (its id
// brought up to date) by a format of the same generation, also in undo snapshots. It has no
// outline: it draws, cuts and selects as nothing. Other generations leave it out.
//
// Main thread only, like every design object.
#pragma once

#include <cstdint>
#include <string>

#include "document/CDW_KoltObject.h"

class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;

// Generations that keep elements: the data layouts of the project formats.
enum VrunKeptGeneration : std::int32_t {
  kVrunKeptVersion2Layout = 2,
  kVrunKeptVersion3Layout = 3,
  kVrunKeptVersion4 = 4,
};

class CDW_KoltVrunKeptElement : public CDW_KoltObject {
 public:
  // Largest markup kept, in bytes; a larger element is skipped as damage.
  static constexpr std::size_t kMaxMarkupBytes = std::size_t{64} << 20;

  CDW_KoltVrunKeptElement(std::int32_t generation, std::string elementName, std::string markup);
  ~CDW_KoltVrunKeptElement() override;

  // Copies keep the generation and markup (clones, undo copies).
  CDW_KoltObject* NewSameKind() const override;

  std::int32_t GetGeneration() const { return generation_; }
  const std::string& GetElementName() const { return elementName_; }
  const std::string& GetMarkup() const { return markup_; }

 private:
  std::int32_t generation_;
  std::string elementName_;
  std::string markup_;
};

// A kept element for the element (owned by the caller): its id attribute becomes the object's
// id, the load context counts it in keptElements. Null (read status 1, counted as skipped) when
// the markup is too large or cannot be taken.
CDW_KoltObject* KeepVrunElement(CDW_KoltVrun& format, std::int32_t generation, const CDW_XmlNode& element);

// True when object is a kept element: its markup is written when its generation is generation,
// else nothing. False for any other object (nothing written).
bool WriteVrunKeptElement(std::int32_t generation, CDW_KoltObject* object, CDW_XmlWriter& writer);

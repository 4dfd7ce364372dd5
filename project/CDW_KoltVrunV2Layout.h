// CDW_KoltVrunV2Layout: the version-2 layout of the data element (kolt2_data), shared by the
// version-2 format and by the version-3 format while its layout variant is 0. It holds the object
// elements with their attributes, transform, outlines, effects, fills and images, and the readers
// of a page's layers, layer folders and groups.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "project/CDW_KoltVrun.h"
#include "project/VrunLayers.h"

class CDW_KoltPathNode;

class CDW_KoltVrunV2Layout : public CDW_KoltVrun {
 public:
  explicit CDW_KoltVrunV2Layout(std::int32_t layoutVariant);
  ~CDW_KoltVrunV2Layout() override;

  // ---- object elements, attributes, transform, outlines, effects, fills and images ------------
  // Which class writes and reads this layout. The version-2 class keeps kGeneration2; the
  // version-3 class sets kGeneration3 in its constructor (gradient fills, inline members of
  // group paths, layer_color/expanded, stored points in outlines, shadow_size in twentieths).
  static constexpr std::int32_t kGeneration2 = 2;
  static constexpr std::int32_t kGeneration3 = 3;
  std::int32_t GetLayoutGeneration() const { return layoutGeneration_; }
  bool IsVersion3Layout() const { return layoutGeneration_ == kGeneration3; }

  // The layout keeps its objects in layers: answers false without reading.
  bool ReadChildObjects(CDW_KoltObject* parent, const CDW_XmlNode& element) override;
  // Kinds 1 group, 2 shape, 5 glyph, 8 text, 13 image; every other kind (the root included, which
  // the version-3 class writes itself) as object or object_group.
  void WriteObject(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteObjectElement(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // group: transform, then the members: obj/obj_group references in the version-2 class unless
  // kVrunWriteGroupMembers asks for them inline; always inline in the version-3 class, whose own
  // reader takes them (a group without its members would reopen empty). ReadGroup takes both,
  // under every element name WriteObject writes.
  void WriteGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // One obj or obj_group reference: its id joins the group's reference-id list.
  void ReadObjectId(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // The ids the group's references named in its last ReadGroup (empty when none); the page's
  // group records resolve them.
  const std::vector<std::int32_t>& GetReferenceIds(const CDW_KoltObject* group) const;
  void WriteVectorShape(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadShape(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) override;
  bool ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) override;
  bool ReadGlyphTransform(CDW_KoltObject* glyph, const CDW_XmlNode& element) override;
  bool ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) override;
  // group_text, group_text_vert or group_text_path by layout code (arched text as group_text).
  void WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // No element of their own here (a group path is written as object_group): writes nothing.
  // A group_path element of an older file is read as a group with its members and start_length.
  void WritePathGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  // The version-4 image element with this layout's attribute list and outlines child.
  void WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  bool ReadImageLegacy(CDW_KoltObject* object, const CDW_XmlNode& element) override;

  // The version-4 attribute list with fewer attributes (see VrunAttributes.h).
  void WriteObjectAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadObjectAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                            const CDW_XmlAttributes& attributes) override;
  // Version 3 only; the version-2 class writes nothing and answers false.
  void WriteLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadLayerAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                           const CDW_XmlAttributes& attributes) override;

  // transform as in version 4; outlines: one path element per contour, one pt per node. The
  // version-3 class writes stored points and each object's matrix; the version-2 class writes
  // current points and therefore the identity (images keep their matrix: their outline is made
  // from the picture's rectangle), so that nothing reads back transformed twice.
  void WriteTransform(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadTransform(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  void WritePathList(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPathList(CDW_KoltObject* object, const CDW_XmlNode& element) override;
  bool ReadPath(CDW_KoltObject* object, const CDW_XmlNode& element, std::uint32_t emx) override;
  using CDW_KoltVrun::ReadPoint;
  // One node (owned by the caller) from a pt element, unmasked when emx and the contour's mask
  // are both non-zero; null for an element without attributes.
  CDW_KoltPathNode* ReadPoint(const CDW_XmlNode& element, std::uint32_t emx, std::uint32_t contourMask,
                              std::uint32_t contourNumber, double x0, double y0);

  // Effect and fill children of shape, object and glyph elements (rhinestone, lattice,
  // pattern_fill, and gradient_fill in version 3), read into the object; false for other names.
  bool ReadEffectChild(CDW_KoltObject* object, const std::string& name, const CDW_XmlNode& child);

 protected:
  std::int32_t layoutGeneration_ = kGeneration2;

 private:
  // A new object of the class an element name written by WriteObject denotes, read through
  // ReadObject; null for other names and for a text or glyph that was dropped.
  CDW_KoltObject* ReadMemberElement(const std::string& name, const CDW_XmlNode& element);
  std::map<const CDW_KoltObject*, std::vector<std::int32_t>> referenceIds_;

 public:

  // ---- effects and fills ----------------------------------------------------------------------
  // rhinestone and lattice as version 4; pattern_fill as version 4 except that an element without
  // attributes answers false without marking the read damaged; gradient_fill (version 3 only) as
  // version 4, the eight radial end points included so that they survive. The version-2 class
  // writes no gradient_fill and its ReadGradientFill answers false; line fill and pierce keep the
  // empty operations of the base in both classes.
  void WriteRhinestone(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadRhinestone(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  void WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadLattice(TDW_ObjectRecord* settings, const CDW_XmlNode& element) override;
  void WritePatternFill(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadPatternFill(TDW_ObjectRecord* record, const CDW_XmlNode& element) override;
  bool ReadPatternFillLegacy(TDW_ObjectRecord* record, const CDW_XmlNode& element) override;
  void WriteGradientFill(CDW_KoltObject* object, CDW_XmlWriter& writer) override;
  bool ReadGradientFill(CDW_KoltGradient* gradient, const CDW_XmlNode& element) override;
  // Set by WritePatternFill when a pattern picture was too large to embed.
  bool PatternDataTooLarge() const { return patternDataTooLarge_; }

 private:
  bool patternDataTooLarge_ = false;

 public:

  // ---- layers, layer folders and groups --------------------------------------------------------
  // The layers element of a page and everything under it (see VrunLayers.h): layer objects go to
  // the parent with the layer's name, colour, visibility and lock; a layer folder becomes one
  // container. The version-2 class also regroups objects through its pending-group table.
  bool ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) override;
  virtual bool ReadLayerFolder(CDW_KoltObject* parent, const CDW_XmlNode& element);
  // The content of a folder (never null, owned by the caller).
  virtual CDW_KoltObject* ReadFolderGroup(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  virtual CDW_KoltObject* ReadMemberGroup(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  virtual CDW_KoltObject* ReadMemberGroupPath(std::vector<std::int32_t>& memberIds, const CDW_XmlNode& element);
  virtual bool ReadLayerList(CDW_KoltObject* parent, const CDW_XmlNode& element);
  virtual bool ReadLayer(CDW_KoltObject* parent, const CDW_XmlNode& element);
  virtual bool ReadLayerObjects(CDW_KoltObject* parent, const CDW_XmlNode& element,
                                const TDW_VrunLayerRecord& record);
  virtual void ReadLayerInfo(TDW_VrunLayerRecord& record, const CDW_XmlNode& element,
                             const CDW_XmlAttributes& attributes);

 protected:
  // A layer reader for this format's generation (the pending-group table only for version 2).
  TDW_VrunLayerReader MakeLayerReader();
  // Version 2: object id -> the group that claims it; emptied for every page.
  TDW_VrunPendingGroups pendingGroups_;
};

// Layers, layer folders and groups of the version-2 layout (the code lives in VrunLayers.cpp, which
// the version-4 class shares).
#include "project/CDW_KoltVrunV2Layout.h"

// The reader is made afresh for each call and keeps no state between calls; what must last, the
// pending groups, lives in this object and is passed by address. The reader must not outlive this
// object, which its factory also captures.
TDW_VrunLayerReader CDW_KoltVrunV2Layout::MakeLayerReader() {
  TDW_VrunLayerReader reader(*this, layoutGeneration_, &pendingGroups_);
  // Texts and rhinestone objects are built by this layout's own element factory.
  reader.SetObjectFactory([this](const std::string& name, const CDW_XmlNode& element) {
    // Hands the reader's object elements back to this class, so members inside layers are built by
    // the same code as other objects of the layout.
    return ReadMemberElement(name, element);
  });
  return reader;
}

// Groups claimed here stay in pendingGroups_ after the call, so the caller must clear the table
// between pages, as ReadLayeredPage does.
bool CDW_KoltVrunV2Layout::ReadLayers(TDW_KoltPage* page, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadLayers(page, element);
}

bool CDW_KoltVrunV2Layout::ReadLayerFolder(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadLayerFolder(parent, element);
}

// The caller supplies memberIds, and the same list is handed on to the reader.
CDW_KoltObject* CDW_KoltVrunV2Layout::ReadFolderGroup(std::vector<std::int32_t>& memberIds,
                                                      const CDW_XmlNode& element) {
  return MakeLayerReader().ReadFolderGroup(memberIds, element);
}

CDW_KoltObject* CDW_KoltVrunV2Layout::ReadMemberGroup(std::vector<std::int32_t>& memberIds,
                                                      const CDW_XmlNode& element) {
  return MakeLayerReader().ReadMemberGroup(memberIds, element);
}

CDW_KoltObject* CDW_KoltVrunV2Layout::ReadMemberGroupPath(std::vector<std::int32_t>& memberIds,
                                                          const CDW_XmlNode& element) {
  return MakeLayerReader().ReadMemberGroupPath(memberIds, element);
}

bool CDW_KoltVrunV2Layout::ReadLayerList(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadLayerList(parent, element);
}

bool CDW_KoltVrunV2Layout::ReadLayer(CDW_KoltObject* parent, const CDW_XmlNode& element) {
  return MakeLayerReader().ReadLayer(parent, element);
}

// The record carries the layer's settings, so it has to be filled before the objects are read.
bool CDW_KoltVrunV2Layout::ReadLayerObjects(CDW_KoltObject* parent, const CDW_XmlNode& element,
                                            const TDW_VrunLayerRecord& record) {
  return MakeLayerReader().ReadLayerObjects(parent, element, record);
}

// Works from the attributes already taken from the element, so the element itself is not used.
void CDW_KoltVrunV2Layout::ReadLayerInfo(TDW_VrunLayerRecord& record, const CDW_XmlNode&,
                                         const CDW_XmlAttributes& attributes) {
  MakeLayerReader().ReadLayerInfo(record, attributes);
}

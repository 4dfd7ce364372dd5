// The child elements of one element of a CDW_XmlReader tree or of a CDW_XmlFlatReader's tables
// (text and comments not counted).
#pragma once

typedef struct _xmlNode xmlNode;
class CDW_XmlFlatReader;
class CDW_XmlNode;

// Does not own the element: valid while its reader lives.
class CDW_XmlNodeList {
 public:
  CDW_XmlNodeList() = default;

  int GetCount() const { return count_; }
  // The index-th child element into out (a negative index gives the first); false, out
  // unchanged, past the end. Each call walks from the first child: O(index).
  bool GetAt(int index, CDW_XmlNode& out) const;

  void SetParent(xmlNode* parent, int count) {
    parent_ = parent;
    flat_ = nullptr;
    count_ = count;
  }
  void SetFlatParent(const CDW_XmlFlatReader* reader, int parent, int count) {
    parent_ = nullptr;
    flat_ = reader;
    flatParent_ = parent;
    count_ = count;
  }

 private:
  xmlNode* parent_ = nullptr;
  const CDW_XmlFlatReader* flat_ = nullptr;
  int flatParent_ = -1;
  int count_ = 0;
};

// One page in the current project format, written a part at a time: the bytes
// CDW_KoltVrunV4::WritePage writes, spread over calls that each stop soon after a deadline, so the
// interface can answer between them.
//
// Between calls it keeps no pointer into the document: only the page's id and the position
// (indexes of the containers it is inside and of the next child), looked up again at every call.
// A position that no longer exists answers kLost. The caller must begin again whenever the
// document changed between calls: the lookup only keeps a changed document from being read
// through freed objects, it cannot tell a changed page from an unchanged one.
//
// Layers and plain groups are entered, so a part ends between any two other objects; any other
// object is written whole within one part. One thread; nothing throws.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class CDW_KoltVrunV4;
class CDW_XmlWriter;
class TDW_KoltDocument;

class TDW_VrunPageSlices {
 public:
  enum Result : int { kMore = 0, kDone = 1, kLost = 2 };

  // Starts over with the page of that id; nothing is written yet.
  void Begin(std::int32_t pageId);
  // Writes on from where the last call stopped until the page is complete or the deadline has
  // passed (at least one object each call). kLost when the page or the position is gone.
  Result WriteSome(CDW_KoltVrunV4& format, TDW_KoltDocument* document, CDW_XmlWriter& writer,
                   std::chrono::steady_clock::time_point deadline);
  std::int32_t GetPageId() const { return pageId_; }
  bool IsStarted() const { return started_; }

 private:
  struct Frame {
    std::size_t at = 0;    // which child of the container before it this one is
    std::size_t next = 0;  // its next child to write
    bool group = false;    // a plain group, else a layer (the page's own list at the bottom)
  };
  std::int32_t pageId_ = 0;
  bool started_ = false;
  bool done_ = false;
  std::vector<Frame> frames_;
};

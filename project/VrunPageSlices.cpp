/*
 * Walks the page's object tree with an explicit stack instead of recursion, so the walk can stop
 * after one object and resume in a later call. Only indexes survive in frames_; WriteSome rebuilds
 * the matching container pointers from them, then pushes and pops both stacks together. Begin
 * resets the position, and a page written after kLost has to start from there.
 */
#include "project/VrunPageSlices.h"


#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunObjectTree.h"

namespace {

enum class Entered { kNo, kGroup, kFolder };

// The containers CDW_KoltVrunV4::WriteObject writes as a head, the children and a tail; any other
// object is written whole.
Entered EnteredAs(CDW_KoltObject* object) {
  // Tested before the kind, so a kept element is written whole whatever kind it reports.
  if (dynamic_cast<const CDW_KoltVrunKeptElement*>(object) != nullptr) return Entered::kNo;
  if (object->GetKind() == kKindFolder) return Entered::kFolder;
  if (object->GetKind() == kKindGroup && object->GetPathList()->PathCount() == 0) return Entered::kGroup;
  return Entered::kNo;
}

}  // namespace

void TDW_VrunPageSlices::Begin(std::int32_t pageId) {
  pageId_ = pageId;
  started_ = false;
  done_ = false;
  frames_.clear();
}

TDW_VrunPageSlices::Result TDW_VrunPageSlices::WriteSome(CDW_KoltVrunV4& format, TDW_KoltDocument* document,
                                                         CDW_XmlWriter& writer,
                                                         std::chrono::steady_clock::time_point deadline) {
  // Comes before the page lookup: a finished page keeps answering kDone and writes nothing more.
  if (done_) return kDone;
  TDW_KoltPage* page = document != nullptr ? document->FindPageById(pageId_) : nullptr;
  if (page == nullptr) return kLost;
  // The containers of the position, from the page's object list up.
  std::vector<CDW_KoltObject*> containers;
  CDW_KoltObject* root = page->GetRoot();
  if (!started_) {
    format.WritePageHead(page, writer);
    started_ = true;
    frames_.assign(1, Frame());
  }
  if (root == nullptr) {
    format.WritePageTail(writer);
    done_ = true;
    return kDone;
  }
  containers.push_back(root);
  // Level 0 is the root. With at values 2 and 0 above it, the path is the root's child 2, then
  // that object's child 0.
  for (std::size_t level = 1; level < frames_.size(); ++level) {
    const auto& children = containers.back()->GetChildren();
    if (frames_[level].at >= children.size()) return kLost;
    CDW_KoltObject* inner = children[frames_[level].at];
    if (EnteredAs(inner) == Entered::kNo) return kLost;
    containers.push_back(inner);
  }
  for (;;) {
    Frame& frame = frames_.back();
    const auto& children = containers.back()->GetChildren();
    // Equal to the size means all children are written; beyond it, the list has shrunk since the
    // last call.
    if (frame.next > children.size()) return kLost;
    if (frame.next == children.size()) {
      if (frames_.size() == 1) {
        format.WritePageTail(writer);
        done_ = true;
        return kDone;
      }
      WriteVrunContainerTail(frame.group ? "group" : "group_folder", writer);
      frames_.pop_back();
      containers.pop_back();
      // The parent's next stayed on this container while it was open, so it moves on only after
      // the tail.
      ++frames_.back().next;
      continue;
    }
    CDW_KoltObject* child = children[frame.next];
    const Entered entered = child != nullptr ? EnteredAs(child) : Entered::kNo;
    if (entered == Entered::kNo) {
      format.WriteObject(child, writer);
      ++frame.next;
    } else {
      if (entered == Entered::kGroup)
        WriteVrunGroupHead(format, child, writer);
      else
        WriteVrunFolderHead(format, child, writer);
      Frame inner;
      inner.at = frame.next;
      inner.group = entered == Entered::kGroup;
      // Can reallocate frames_ and invalidate frame, so frame.next is copied into inner first.
      frames_.push_back(inner);
      containers.push_back(child);
    }
    // Checked after the write, so even an expired deadline lets each call advance.
    if (std::chrono::steady_clock::now() >= deadline) return kMore;
  }
}

// The output area and the output set: the objects of one page turned into the flat list an output
// path consumes (cut and engrave runs, the cut preview, image export). Weld-marked objects that
// overlap are united, objects reaching past the area are cropped to it and dashed strokes are
// replaced by their dash objects.
//
// Weld, crop and dash need geometry operations this system does not have yet. Until it does, a
// build that would need one of them stops: Build answers false, names the missing steps
// (GetMissingSteps) and leaves the output list empty, so nothing is sent unprepared. What needs no
// geometry still happens: a lone weld-marked object comes out as itself, an object wholly outside
// the area comes out as nothing (cropping would leave nothing of it).
//
// Units: the area in inches; objects in document units (96 per inch). Ownership: sources and
// images are the page's; the set owns nothing it does not create. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDW_KoltObject;
class TDW_KoltPage;

struct TDW_KoltOutputArea {
  double left = 0;     // inches
  double right = 12;
  double top = 0;
  double bottom = 12;
  double simplifyThreshold = 0.2;  // for the weld step, with simplify
  bool simplify = false;
  bool weld = true;
  bool crop = true;
  bool dashes = true;
  bool includeImages = false;  // read by the colour-job list: take the page's images as well
};

class TDW_KoltOutputSet {
 public:
  // The preparation steps a page needs that cannot run yet (GetMissingSteps).
  enum MissingStep : std::int32_t { kMissingNone = 0, kMissingWeld = 1, kMissingCrop = 2, kMissingDashes = 4 };

  TDW_KoltOutputSet() = default;
  ~TDW_KoltOutputSet();
  TDW_KoltOutputSet(const TDW_KoltOutputSet&) = delete;
  TDW_KoltOutputSet& operator=(const TDW_KoltOutputSet&) = delete;

  // Insert the page's printable, respectively cuttable, objects in front of the sources; an object
  // listed twice keeps its first entry. A null page does nothing.
  void AddVisibleObjects(TDW_KoltPage* page);
  void AddCuttableObjects(TDW_KoltPage* page);
  // AddCuttableObjects, then the page's visible images in front of the images list.
  void AddCuttableObjectsAndImages(TDW_KoltPage* page);
  // Prepares the output list with the area. False, with an empty output list, when the page needs
  // a step that cannot run (GetMissingSteps tells which).
  bool Build(const TDW_KoltOutputArea& area);
  // Empties sources, output and images; object state on the former sources stays.
  void ClearClones();

  const std::vector<CDW_KoltObject*>& GetSources() const { return sources_; }
  const std::vector<CDW_KoltObject*>& GetOutput() const { return output_; }
  const std::vector<CDW_KoltObject*>& GetImages() const { return images_; }
  const TDW_KoltOutputArea& GetArea() const { return area_; }
  // MissingStep bits of the last Build; 0 when it prepared the page.
  std::int32_t GetMissingSteps() const { return missing_; }

 private:
  // True when two weld-marked sources overlap (they would have to be united).
  bool NeedsWeld() const;
  // Marks the sources reaching past the area; true when one of them is not wholly outside.
  bool MarkOutsideSources(const TDW_KoltOutputArea& area);
  bool NeedsDashes() const;
  void ClearOutsideMarks();

  std::vector<CDW_KoltObject*> sources_;  // not owned
  std::vector<CDW_KoltObject*> output_;   // not owned
  std::vector<CDW_KoltObject*> images_;   // not owned
  std::vector<CDW_KoltObject*> restore_;  // lone weld-marked sources whose flag Build clears
  TDW_KoltOutputArea area_;
  std::int32_t missing_ = kMissingNone;
};

// Appends, in order, the set's output objects that pass the tests the flags switch on: always
// visible; 8 also selected; 1 skips images; 2 skips print-and-cut cut; 4 skips print-and-cut print.
void CollectOutputObjects(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out, std::int32_t flags);
// The same, then the set's visible images (with flag 8 visible and selected), untested otherwise;
// an image the output list already gave is not taken twice.
void CollectOutputObjectsWithImages(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out,
                                    std::int32_t flags);

// The string id of the alert of a page that stops before sending (MissingStep bits, the first
// missing step in the order weld, crop, dashes); 0 when nothing is missing.
int MissingOutputStepTextId(std::int32_t missing);

// The output area and the output set: the objects of one page turned into the flat list an output
// path consumes (cut and engrave runs, the cut preview, image export). Weld-marked objects that
// overlap are united, objects reaching past the area are cropped to it and dashed strokes are
// replaced by their dash objects.
//
// Welding and cropping run through the object services (weldObjects, cropObject) that the shape
// library registers at start-up. A build that needs a step it cannot run (a service missing) or
// whose crop failed on an outline stops: Build answers false, names the steps (GetMissingSteps)
// and leaves the output list empty, so nothing is sent unprepared. A lone weld-marked object comes out as itself, and so do the members of a
// cluster the weld gives no shape for (weld flags set again when the build ends).
//
// Units: the area in inches; objects in document units (96 per inch). Ownership: sources and
// images are the page's; the set owns the weld and crop results and the dash objects it takes
// into the output, until ClearClones, the
// next build of the same step or its destruction. Sources keep links to them (CDW_KoltObject::
// GetWeldLink, GetCropResult) that are valid only as long as the set keeps them. Main thread only.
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
  // Why a build stopped (GetMissingSteps): kMissing..., a step the page needs that cannot run
  // (service not registered); kFailed..., a step that ran but gave no result for an
  // outline (refused coordinates). A cluster the weld refuses is no failure: it comes out as its
  // members.
  enum MissingStep : std::int32_t {
    kMissingNone = 0,
    kMissingWeld = 1,
    kMissingCrop = 2,
    kMissingDashes = 4,
    kFailedCrop = 16,
  };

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
  // Prepares the output list with the area. False, with an empty output list, when a step the page
  // needs cannot run or failed (GetMissingSteps tells which).
  bool Build(const TDW_KoltOutputArea& area);
  // Destroys the weld and crop results and empties sources, output and images; object state on the
  // former sources stays.
  void ClearClones();

  // The weld step: clusters the weld-marked sources whose bounds overlap; each cluster of two or
  // more becomes one united shape linked from its first member; a lone object, and each member of
  // a cluster the weld gives no shape for, gets a self link and has its weld flag cleared until the
  // build ends.
  void WeldSources(bool simplify, double threshold);
  // The crop step: marks the sources and weld results reaching past the area (inches) and links
  // each to the part of it inside the area.
  void CropToArea(double left, double right, double top, double bottom);

  const std::vector<CDW_KoltObject*>& GetSources() const { return sources_; }
  const std::vector<CDW_KoltObject*>& GetOutput() const { return output_; }
  const std::vector<CDW_KoltObject*>& GetImages() const { return images_; }
  const TDW_KoltOutputArea& GetArea() const { return area_; }
  const std::vector<CDW_KoltObject*>& GetWeldResults() const { return weldResults_; }
  const std::vector<CDW_KoltObject*>& GetCropResults() const { return cropResults_; }
  // MissingStep bits of the last Build; 0 when it prepared the page.
  std::int32_t GetMissingSteps() const { return missing_; }
  // How many sources the last Build left out of the output because they lie wholly outside the
  // area (the crop kept nothing of them).
  std::int32_t GetCroppedAwayCount() const { return croppedAway_; }

 private:
  // The dash step: every weld result without crop link, every crop result and every source gets
  // its dash object made anew (or loses the one it had when it is no longer dashed).
  void BuildDashes();
  CDW_KoltObject* DashFormOf(CDW_KoltObject* form);
  // The dash form of what the crop kept of an object reaching past the area; counts it when nothing.
  CDW_KoltObject* KeptFormOf(CDW_KoltObject* cropped);
  // The object standing for a source in the output, or null.
  CDW_KoltObject* OutputFormOf(CDW_KoltObject* source);
  static void DestroyAll(std::vector<CDW_KoltObject*>& objects);

  std::vector<CDW_KoltObject*> sources_;  // not owned
  std::vector<CDW_KoltObject*> output_;   // not owned
  std::vector<CDW_KoltObject*> images_;   // not owned
  std::vector<CDW_KoltObject*> restore_;  // lone weld-marked sources whose flag Build clears
  std::vector<CDW_KoltObject*> weldResults_;  // owned
  std::vector<CDW_KoltObject*> cropResults_;  // owned
  std::vector<CDW_KoltObject*> dashes_;       // owned: dash objects taken into the output
  TDW_KoltOutputArea area_;
  std::int32_t missing_ = kMissingNone;
  std::int32_t croppedAway_ = 0;
};

// Appends, in order, the set's output objects that pass the tests the flags switch on: always
// visible; 8 also selected; 1 skips images; 2 skips print-and-cut cut; 4 skips print-and-cut print.
void CollectOutputObjects(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out, std::int32_t flags);
// The same, then the set's visible images (with flag 8 visible and selected), untested otherwise;
// an image the output list already gave is not taken twice.
void CollectOutputObjectsWithImages(const TDW_KoltOutputSet& set, std::vector<CDW_KoltObject*>& out,
                                    std::int32_t flags);
// What the picture exports draw: builds the page's visible objects into set uncropped, then
// appends its visible output objects less print-and-cut cut lines (selectedOnly: selected ones
// only). False when a step the page needs cannot run; set owns what it made.
bool CollectVisiblePageObjects(TDW_KoltOutputSet& set, TDW_KoltPage* page, bool selectedOnly,
                               std::vector<CDW_KoltObject*>& out);

// The string id of the alert of a page that stops before sending (MissingStep bits, the first
// missing or failed step in the order weld, crop, dashes); 0 when nothing is missing.
int MissingOutputStepTextId(std::int32_t missing);

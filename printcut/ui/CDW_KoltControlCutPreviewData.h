// What a cut or engrave preview shows: the objects of one output job, the job's cut mode, the
// colour-job list of the run and the run's driver. Nothing here is owned; the owner keeps the
// objects, the list and the driver alive as long as a preview shows them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltDevice;
class CDW_KoltObject;
class TDW_CutJobList;

class CDW_KoltControlCutPreviewData {
 public:
  enum : std::int32_t { kCutModeAsPlaced = 0, kCutModeFromOrigin = 1 };

  CDW_KoltControlCutPreviewData() = default;
  virtual ~CDW_KoltControlCutPreviewData() = default;
  CDW_KoltControlCutPreviewData(const CDW_KoltControlCutPreviewData&) = delete;
  CDW_KoltControlCutPreviewData& operator=(const CDW_KoltControlCutPreviewData&) = delete;

  // Ignores null; true when added.
  virtual bool AddObject(CDW_KoltObject* object);
  // Appends; false for an empty vector.
  virtual bool AddObjects(const std::vector<CDW_KoltObject*>& objects);
  virtual void Clear();
  // Union of the objects' bounds in inches (left, top, right, bottom), over the selected objects
  // only when the job list says selection only; false, rect zeroed, when nothing has bounds.
  virtual bool GetBounds(double rect[4]) const;
  virtual std::vector<CDW_KoltObject*>& GetObjects() { return objects_; }
  virtual std::int32_t GetCutMode() const { return cutMode_; }
  virtual void SetCutMode(std::int32_t mode) { cutMode_ = mode; }
  // The job list's option flags (selection only, mirror across, mirror along); false or no effect
  // without a job list.
  virtual void SetSelectionOnly(bool on);
  virtual bool IsSelectionOnly() const;
  virtual void SetJobListFlag2(bool on);
  virtual bool GetJobListFlag2() const;
  virtual void SetJobListFlag3(bool on);
  virtual bool GetJobListFlag3() const;
  // Drop the draw objects; drop cut, score, print-and-cut cut and colour-layer-key cut objects;
  // drop the objects of any other tool.
  virtual void RemoveDrawObjects();
  virtual void RemoveCutObjects();
  virtual void KeepTool(std::int32_t tool);
  virtual void SetJobList(TDW_CutJobList* jobs) { jobs_ = jobs; }
  virtual TDW_CutJobList* GetJobList() const { return jobs_; }
  virtual void SetDevice(CDW_KoltDevice* device) { device_ = device; }
  virtual CDW_KoltDevice* GetDevice() const { return device_; }

 private:
  std::vector<CDW_KoltObject*> objects_;
  std::int32_t cutMode_ = kCutModeAsPlaced;
  TDW_CutJobList* jobs_ = nullptr;
  CDW_KoltDevice* device_ = nullptr;
};

// The engrave preview's record; it adds nothing.
class CDW_KoltControlCutEngravePreviewData : public CDW_KoltControlCutPreviewData {};

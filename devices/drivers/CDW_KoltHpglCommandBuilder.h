// The command builder of every driver: turns the emit calls into a TDW_HpglCommandList, collecting
// the lines and curves of one contour into a cut path until EndPath hands it to the list (whose
// append step applies overcut and blade compensation, see TDW_HpglCommandList).
//
// Ownership: the builder owns its list, the path being built and its optional pen record. The
// renderers only read the list. Used on the send worker thread only.
#pragma once

#include <memory>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/TDW_HpglCommandList.h"

class CDW_KoltHpglCommandCutPath;
struct TDW_CutPoint;
struct TDW_Pen;

class CDW_KoltHpglCommandBuilder : public CDW_KoltCommandBuilderBase {
 public:
  TDW_HpglCommandList list;
  std::unique_ptr<CDW_KoltHpglCommandCutPath> path;  // the path being built
  std::unique_ptr<TDW_Pen> pen;                      // null unless set; freed by Clear
  TDW_CutPoint* lastPoint = nullptr;                 // last point added to the path being built
  double direction = 0;                              // of the last segment, degrees
  std::int32_t totalPoints = 0;                      // output points of the appended paths

  CDW_KoltHpglCommandBuilder();
  ~CDW_KoltHpglCommandBuilder() override;

  void Clear() override;
  bool Reset() override;
  void BeginBlackout() override;
  void EndBlackout() override;
  void BeginPierce() override;
  void EndPierce() override;
  void SetColor(std::int32_t colour) override;
  void AddEngraveImage(CDW_KoltObject* object, CDW_KoltCutter* cutter) override;
  void SetPassCount(std::int32_t passes) override;
  bool MarkPassStart(std::int32_t pass) override;
  void SetZDepth(std::int32_t depth) override;
  void SetToolIndex(std::int32_t index) override;
  void ActionDraw() override;
  void ActionCut() override;
  void ActionScore() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x0, double y0, double x1, double y1) override;
  void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
  void EndPath(bool closed) override;
  void Mirror(bool flipY, bool flipX) override;
  void MirrorAbout(bool flipY, bool flipX, double cx, double cy) override;
  int GetCommandCount() const override { return list.GetCount(); }

 private:
  void AddToBounds(double x, double y);
  CDW_KoltHpglCommandCutPath* CurrentPath();
  void NotePoint(TDW_CutPoint* point);
};

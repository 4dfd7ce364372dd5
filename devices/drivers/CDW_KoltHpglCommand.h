// The device-neutral commands of a cut or engrave job. A builder appends them to a command list in
// emission order; the drivers' renderers walk the list and write their own language. Coordinates
// are device units (doubles). Commands are created, filled and rendered on the send worker thread.
//
// Type codes (6, 8 and 10 are not used):
//  1 move, 2 cut path, 3 cut line, 4 cut curve, 5 cut line start, 7 cut line continue, 9 start cut,
//  11 draw, 12 cut, 13 score, 14/15 begin/end blackout, 16/17 begin/end pierce, 18 colour,
//  19 engrave image, 20 tool index, 21 Z depth, 22 pass count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/drivers/TDW_CutPoint.h"

class CDW_KoltObject;

class CDW_KoltHpglCommand {
 public:
  enum Type : int {
    kMove = 1,
    kCutPath = 2,
    kCutLine = 3,
    kCutCurve = 4,
    kCutLineStart = 5,
    kCutLineContinue = 7,
    kStartCut = 9,
    kActionDraw = 11,
    kActionCut = 12,
    kActionScore = 13,
    kBeginBlackout = 14,
    kEndBlackout = 15,
    kBeginPierce = 16,
    kEndPierce = 17,
    kSetColor = 18,
    kEngraveImage = 19,
    kToolIndex = 20,
    kSetZDepth = 21,
    kMultiCutPass = 22,
  };

  virtual ~CDW_KoltHpglCommand() = default;
  // A new command of the same class and payload (caller owns it).
  virtual CDW_KoltHpglCommand* Clone() const = 0;
  virtual int GetType() const = 0;
};

using TDW_CutPointList = std::vector<std::unique_ptr<TDW_CutPoint>>;

class CDW_KoltHpglCommandMove : public CDW_KoltHpglCommand {
 public:
  double x = 0;
  double y = 0;
  CDW_KoltHpglCommandMove(double px, double py) : x(px), y(py) {}
  CDW_KoltHpglCommand* Clone() const override { return new CDW_KoltHpglCommandMove(x, y); }
  int GetType() const override { return kMove; }
};

// A command without payload, told apart by its type code.
template <int Code>
class TDW_HpglPlainCommand : public CDW_KoltHpglCommand {
 public:
  CDW_KoltHpglCommand* Clone() const override { return new TDW_HpglPlainCommand<Code>(); }
  int GetType() const override { return Code; }
};

using CDW_KoltHpglCommandCutActionDraw = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kActionDraw>;
using CDW_KoltHpglCommandCutActionCut = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kActionCut>;
using CDW_KoltHpglCommandCutActionScore = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kActionScore>;
using CDW_KoltHpglCommandCutBeginBlackout = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kBeginBlackout>;
using CDW_KoltHpglCommandCutEndBlackout = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kEndBlackout>;
using CDW_KoltHpglCommandCutBeginPierce = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kBeginPierce>;
using CDW_KoltHpglCommandCutEndPierce = TDW_HpglPlainCommand<CDW_KoltHpglCommand::kEndPierce>;

// A command with one integer payload (colour 0x00RRGGBB, tool index, depth, pass count).
template <int Code>
class TDW_HpglValueCommand : public CDW_KoltHpglCommand {
 public:
  std::int32_t value = 0;
  explicit TDW_HpglValueCommand(std::int32_t v) : value(v) {}
  CDW_KoltHpglCommand* Clone() const override { return new TDW_HpglValueCommand<Code>(value); }
  int GetType() const override { return Code; }
};

using CDW_KoltHpglCommandSetColor = TDW_HpglValueCommand<CDW_KoltHpglCommand::kSetColor>;
using CDW_KoltHpglCommandToolIndex = TDW_HpglValueCommand<CDW_KoltHpglCommand::kToolIndex>;
using CDW_KoltHpglCommandSetZDepth = TDW_HpglValueCommand<CDW_KoltHpglCommand::kSetZDepth>;
using CDW_KoltHpglCommandMultiCutPass = TDW_HpglValueCommand<CDW_KoltHpglCommand::kMultiCutPass>;

// An image to engrave; the design object is borrowed from the job and outlives the list.
class CDW_KoltHpglCommandEngraveImage : public CDW_KoltHpglCommand {
 public:
  CDW_KoltObject* image = nullptr;
  explicit CDW_KoltHpglCommandEngraveImage(CDW_KoltObject* object) : image(object) {}
  CDW_KoltHpglCommand* Clone() const override { return new CDW_KoltHpglCommandEngraveImage(image); }
  int GetType() const override { return kEngraveImage; }
};

// A lead-in: the start point, then points every 10 units towards the approach point (the last
// may pass it by up to 10 units), then the approach point itself.
class CDW_KoltHpglCommandStartCut : public CDW_KoltHpglCommand {
 public:
  TDW_CutPoint start;
  TDW_CutPoint approach;
  std::int32_t value = 0;
  TDW_CutPointList leadIn;

  CDW_KoltHpglCommandStartCut(double sx, double sy, double ax, double ay, std::int32_t v);
  CDW_KoltHpglCommand* Clone() const override;
  int GetType() const override { return kStartCut; }
};

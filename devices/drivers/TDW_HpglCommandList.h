// The ordered commands of one job, as a builder produced them and the renderers walk them.
// Appending a finished cut path is where its cutting geometry is decided: overcut, drag-knife
// compensation, a better start for a closed path and the swivel arc that turns the blade before a
// path, all from the process-wide tool parameters (TDW_CutToolParams). The list keeps the blade
// state of the job (the last cut segment) from path to path.
//
// Ownership: the list owns its commands (and a path its points); Clear and Destroy delete them.
// Used on the send worker thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/drivers/CDW_KoltHpglCommand.h"

class CDW_KoltHpglCommandCutPath;

class TDW_HpglCommandList {
 public:
  std::vector<std::unique_ptr<CDW_KoltHpglCommand>> commands;
  CDW_KoltHpglCommand* previous = nullptr;  // the command appended last
  TDW_CutPoint bladeStart{0, 0};
  TDW_CutPoint bladeEnd{0, 1};  // the first blade direction is 90 degrees
  std::int32_t paths = 0;
  double lastDirection = 0;  // degrees in [0, 360) of the last cut segment
  std::int32_t tool = 0;     // index of the last tool-index command

  TDW_HpglCommandList() { Init(); }
  TDW_HpglCommandList(const TDW_HpglCommandList&) = delete;
  TDW_HpglCommandList& operator=(const TDW_HpglCommandList&) = delete;

  void Init();
  // Deletes every command; the blade state and the tool index are kept.
  void Clear();
  // As Clear, also releasing the vector's storage.
  void Destroy();
  // Takes ownership of the command, processes a cut path or tool index, then appends it.
  void Append(CDW_KoltHpglCommand* command);
  // Mirrors the cutting coordinates about (cx, cy); every coordinate is truncated to an integer.
  void Mirror(bool flipY, bool flipX, double cx, double cy);

  int GetCount() const { return static_cast<int>(commands.size()); }
  CDW_KoltHpglCommand* GetAt(int index) const { return commands[static_cast<size_t>(index)].get(); }

 private:
  void ProcessPath(CDW_KoltHpglCommandCutPath* path);
  void StartPath(CDW_KoltHpglCommandCutPath* path, double bladeOffset);
  void Insert(CDW_KoltHpglCommand* command);
};

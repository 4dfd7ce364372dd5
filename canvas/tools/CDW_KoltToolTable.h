// The tool table: which class serves each tool id. The canvas builds one instance of every tool
// with it when it is constructed (InstallTool for each id that answers one) and destroys them with
// itself. Main thread only.
#pragma once

#include <memory>

#include "canvas/tools/CDW_KoltToolUI.h"

// A new instance of the id's tool for the canvas; null for ids that have no tool here: 5, 12 and
// 24 never have one, and the tools of the later ids are not offered yet (selecting such an id
// keeps the current tool).
std::unique_ptr<CDW_KoltToolUI> CreateEditingTool(int id, CDW_KoltControlMatUI* canvas);
// Whether CreateEditingTool answers a tool for the id.
bool IsEditingToolOffered(int id);

// What the main window's start-up prepares for the design tools: the gradient preset list with
// key 0 (built-ins and the user's ".grad" files), the dash style list with key 0 and its custom
// styles, and stone catalogue 0 from the "Rhinestones" folder of the program's resources. Each does
// nothing when its list already exists. Main thread.
#pragma once

#include "base/CDW_FilePath.h"

void InitGradientPresets(const CDW_FilePath& gradientsFolder);
void InitDashStyles(const CDW_FilePath& lineStylesFolder);
// With an empty folder the "Rhinestones" folder of the program's resources is used.
void InitStoneCatalogue(const CDW_FilePath& stonesFolder);

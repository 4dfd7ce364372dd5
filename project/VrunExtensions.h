// The project file generation an extension stands for.
#pragma once

class CDW_FilePath;

// 4, 3, 2 or 1 by the extension (compared without regard to case); for writing, "sstate" is 4,
// "vrun" and unknown extensions are 0 (not written); for reading, unknown extensions are 3.
int VrunGenerationForPath(const CDW_FilePath& path, bool forWriting);

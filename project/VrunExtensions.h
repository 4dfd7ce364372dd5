// The project file generation an extension stands for, and the generation a file's data element
// calls for.
#pragma once

class CDW_FilePath;

// 4, 3, 2 or 1 by the extension (compared without regard to case); for writing, "sstate" is 4,
// "vrun" and unknown extensions are 0 (not written); for reading, unknown extensions are 3.
int VrunGenerationForPath(const CDW_FilePath& path, bool forWriting);
// True when the extension names a project generation ("vrun", "vrun2", "vrun3" or a version-4
// extension).
bool VrunIsProjectExtension(const CDW_FilePath& path);
// The generation whose data element the file holds first: kolt4_data 4, kolt3_data and kolt2_data 3
// (the version-3 class reads both layouts), kolt_data 2, cricut_data 1; 0 when the file cannot be
// read, is not well-formed before such an element, or holds none. Reads only as far as that
// element.
int VrunGenerationOfData(const CDW_FilePath& path);

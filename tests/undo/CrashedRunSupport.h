// What a run that crashed leaves behind, for the tests of crash recovery: the id of a process that
// has ended and the autosave of a page in the crashed run's document folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {

// The process id of a process that has ended.
inline pid_t EndedProcessId() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Copies the autosave of a page with the number of rectangles into folder.
inline void LeaveCrashedAutosave(const std::string& folder, int rectangles) {
  TDW_KoltDocument source;
  auto* page = new TDW_KoltPage(&source);
  ASSERT_TRUE(source.AddPage(page));
  for (int i = 0; i < rectangles; ++i)
    ASSERT_TRUE(page->AddObject(MakeRectShape(i * 100.0, 0, i * 100.0 + 50, 50), 0, nullptr));
  TDW_KoltAutosave& autosave = source.GetUndoManager()->GetAutosave();
  ASSERT_TRUE(autosave.Write(&source, TDW_KoltAutosave::kWriteAllPages));
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  ASSERT_TRUE(WriteFileBytes(folder + "/" + autosave.GetIndexFile().GetFileNameText(),
                             ReadFileBytes(autosave.GetIndexFile().GetPosixText())));
  for (CDW_FilePath* file : autosave.GetPageFiles().items)
    ASSERT_TRUE(WriteFileBytes(folder + "/" + file->GetFileNameText(), ReadFileBytes(file->GetPosixText())));
}

}  // namespace kolt::test

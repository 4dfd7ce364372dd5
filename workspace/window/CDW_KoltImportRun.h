// Reads an outside file on a thread of its own while the interface thread stays free: the reader
// builds its objects off the interface thread, and whoever asked places them (document changes,
// the undo step) on the interface thread once the reader is done. A read that takes longer than
// half a second gets a progress window whose Cancel stops the reader at its next unit of work
// (the PostScript run, a PDF object, an SVG element, a picture's rows where its decoder allows);
// a cancelled read places nothing and says nothing. Interface thread only.
#pragma once

#include <atomic>
#include <functional>

class CDW_KoltObject;

class CDW_KoltImportRun {
 public:
  // Runs on the reader's thread. It may look at cancel between its units of work; it answers
  // what it read (given to the caller) or none.
  using Reader = std::function<CDW_KoltObject*(const std::atomic<bool>& cancel)>;

  // What the reader answered, or none when it answered none or the user cancelled (cancelled
  // then tells which). The notices the reader's importers gave go to the notice scope of this
  // thread, as when they read here.
  static CDW_KoltObject* Read(const Reader& reader, bool* cancelled = nullptr);

  // How long a read runs before the progress window shows (seconds; half a second by default).
  static void SetQuietSeconds(double seconds);
  static double GetQuietSeconds();
  // The progress window's status text.
  static constexpr int kReadingText = 3102;
};

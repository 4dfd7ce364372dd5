// Common base of the vector importers. An importer reads one file and hands back a newly built tree
// of design objects (a group, or its single child); it never touches a document. One importer object
// serves one import, on the thread that calls it.
#pragma once

#include <atomic>
#include <cstdint>

class CDW_FilePath;
class CDW_KoltObject;
class CDW_KoltObjectGroup_Base;

class CDW_KoltObjectImporter {
 public:
  CDW_KoltObjectImporter() = default;
  virtual ~CDW_KoltObjectImporter() = default;
  CDW_KoltObjectImporter(const CDW_KoltObjectImporter&) = delete;
  CDW_KoltObjectImporter& operator=(const CDW_KoltObjectImporter&) = delete;

  // A new object tree owned by the caller, or null when the file cannot be read. flags are the
  // importer's own option bits. The base reads nothing.
  virtual CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags);
  // Whether the file is of the importer's kind; callers choose importers by extension instead.
  virtual bool CanImport(const CDW_FilePath& path);

  // Turns children lying inside other children into holes of those (compound paths): the enclosing
  // child takes copies of the enclosed one's contours after its own and the enclosed one is deleted.
  // Placed images take no part. The result is that of repeatedly merging the first enclosing pair
  // in child order and starting over, computed without the restarts. False only for null.
  bool MergeNestedShapes(CDW_KoltObjectGroup_Base* group);

  // Document units per unit of the file being read.
  double scale = 72.0;

  // What an import left out that the user should be told of (bits): text, or content past the
  // reader's bounds on nesting and shape counts; the picture is still whole otherwise. And why an
  // import that answered none refused the file: it is larger than the program takes.
  enum : std::uint32_t { kNoticeTextLeftOut = 1u, kNoticeContentLeftOut = 2u, kNoticeTooLarge = 4u };
  std::uint32_t GetNotices() const { return notices_; }

  // A flag another thread may set to stop the import at its next unit of work; a stopped import
  // answers none. None (the default): the import runs to its end.
  void SetCancelFlag(const std::atomic<bool>* flag) { cancelFlag_ = flag; }
  const std::atomic<bool>* GetCancelFlag() const { return cancelFlag_; }
  bool IsCancelled() const { return cancelFlag_ != nullptr && cancelFlag_->load(std::memory_order_relaxed); }

 protected:
  // Records a notice on the importer and in the innermost notice scope open on this thread.
  void AddNotice(std::uint32_t notice);

  // Path building shared by the format importers: file coordinates times scale go into shape's
  // path list, a new contour closing when its ends meet. Nothing happens without a shape.
  void ShapeMoveTo(CDW_KoltObject* shape, double x, double y) const;
  void ShapeLineTo(CDW_KoltObject* shape, double x, double y) const;
  void ShapeCurveTo(CDW_KoltObject* shape, double x1, double y1, double x2, double y2, double x3, double y3) const;

 private:
  std::uint32_t notices_ = 0;
  const std::atomic<bool>* cancelFlag_ = nullptr;
};

// Collects the notices of every import made on this thread while it lives, whichever importer
// ran and however deep (a page chooser importing for its caller), so that the window that started
// the import tells the user once. Scopes nest; the innermost one collects.
class TDW_ImportNoticeScope {
 public:
  TDW_ImportNoticeScope();
  ~TDW_ImportNoticeScope();
  TDW_ImportNoticeScope(const TDW_ImportNoticeScope&) = delete;
  TDW_ImportNoticeScope& operator=(const TDW_ImportNoticeScope&) = delete;

  std::uint32_t GetNotices() const { return notices_; }
  // Records notices gathered elsewhere (an import read on another thread) in the innermost
  // scope open on this thread, if any.
  static void Pass(std::uint32_t notices);

 private:
  friend class CDW_KoltObjectImporter;
  TDW_ImportNoticeScope* outer_;
  std::uint32_t notices_ = 0;
};

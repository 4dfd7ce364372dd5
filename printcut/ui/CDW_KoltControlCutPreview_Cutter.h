// The machine pictures drawn around the mat of a cut or engrave preview: a few pieces of vector
// artwork (SVG files of the resources folder) loaded as design objects, stretched and placed
// around a mat of the job's size, turned a quarter turn when the mat is shown lying, and drawn as
// the bed under the mat and the frame over it. Every position and size is in inches in the
// preview's content frame divided by 96; the mat's top-left corner is at (mat offset X, mat
// offset Y).
//
// The artwork is read through the importer registered with SetMachineArtworkImporter (the SVG
// importer). A part that is missing or unreadable, or no importer, makes Build fail: the preview
// then shows the mat without a machine picture. Owned by one preview; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDW_DrawContext;
class CDW_KoltObject;
class TDW_KoltDocument;

// Parses one artwork file into one object group moved to the origin (flags 0x20: 72 user units
// per inch); null when the bytes are not a drawing. The caller owns the result.
using TDW_MachineArtworkImporter = CDW_KoltObject* (*)(const unsigned char* data, std::size_t size,
                                                      std::uint32_t flags);
void SetMachineArtworkImporter(TDW_MachineArtworkImporter importer);
TDW_MachineArtworkImporter GetMachineArtworkImporter();

class CDW_KoltControlCutPreview_Cutter {
 public:
  static constexpr std::uint32_t kArtworkImportFlags = 0x20;
  static constexpr std::uint32_t kPartDrawFlags = 7;    // the part's own colours and opacity
  static constexpr std::uint32_t kFrameDrawFlags = 38;  // fill opacity times the outline dimming

  CDW_KoltControlCutPreview_Cutter() = default;
  virtual ~CDW_KoltControlCutPreview_Cutter();
  CDW_KoltControlCutPreview_Cutter(const CDW_KoltControlCutPreview_Cutter&) = delete;
  CDW_KoltControlCutPreview_Cutter& operator=(const CDW_KoltControlCutPreview_Cutter&) = delete;

  // Stores the mat size ((a, b) with a vertical document, (b, a) otherwise), loads and lays out
  // the parts and sets the offsets. False when the artwork could not be loaded.
  virtual bool Build(TDW_KoltDocument* document, double a, double b);
  // Build with the document's own mat size (width, height).
  virtual bool Rebuild(TDW_KoltDocument* document);
  virtual void DrawFrame(CDW_DrawContext& context);
  virtual void DrawBed(CDW_DrawContext& context);
  // Left width + top width + right width.
  virtual double GetTotalWidth() const;
  // The left part's height.
  virtual double GetSideHeight() const;
  // Re-fits the parts to the current machine without reloading.
  virtual void Relayout() {}
  virtual bool LoadArtwork(TDW_KoltDocument* document);

  double GetMatOffsetX() const { return matOffsetX_; }
  double GetMatOffsetY() const { return matOffsetY_; }
  double GetRightPartWidth() const { return rightPartWidth_; }
  double GetMatWidth() const { return matWidth_; }
  double GetMatHeight() const { return matHeight_; }

  // Reads the named file of the resources folder whole and imports it; null when the file is
  // missing or unreadable, no importer is registered or the import fails.
  static std::unique_ptr<CDW_KoltObject> LoadArtworkFile(const char* fileName);

 protected:
  // One artwork part; tests lay out parts they build themselves.
  virtual std::unique_ptr<CDW_KoltObject> LoadPart(const char* fileName);
  // Loads every named file into parts (same order); false, with every part dropped, when one fails.
  bool LoadParts(const char* const* fileNames, std::size_t count, std::vector<std::unique_ptr<CDW_KoltObject>*> parts);
  void StoreMatSize(TDW_KoltDocument* document, double a, double b);
  static bool IsVertical(const TDW_KoltDocument* document);
  // Turns the parts a quarter turn about their common centre.
  static void TurnQuarter(const std::vector<CDW_KoltObject*>& parts);
  // Moves the parts together so that their common left/top is (x, y).
  static void MoveTopLeftTo(const std::vector<CDW_KoltObject*>& parts, double x, double y);
  static void DrawPart(CDW_KoltObject* part, CDW_DrawContext& context, std::uint32_t flags);
  static void Stretch(CDW_KoltObject* part, double width, double height);

  TDW_KoltDocument* document_ = nullptr;  // not owned
  double matWidth_ = 0;
  double matHeight_ = 0;
  double matOffsetX_ = 0;
  double rightPartWidth_ = 0;
  double matOffsetY_ = 0;
};

// The five-part layout of a cutter body across the feed end of the mat.
class CDW_KoltControlCutPreview_Hpgl : public CDW_KoltControlCutPreview_Cutter {
 public:
  ~CDW_KoltControlCutPreview_Hpgl() override;
  bool Build(TDW_KoltDocument* document, double a, double b) override;
  bool Rebuild(TDW_KoltDocument* document) override;
  void DrawFrame(CDW_DrawContext& context) override;
  void DrawBed(CDW_DrawContext& context) override;
  double GetTotalWidth() const override;
  double GetSideHeight() const override;
  bool LoadArtwork(TDW_KoltDocument* document) override;

  CDW_KoltObject* Left() const { return left_.get(); }
  CDW_KoltObject* Right() const { return right_.get(); }
  CDW_KoltObject* Top() const { return top_.get(); }
  CDW_KoltObject* Bottom() const { return bottom_.get(); }
  CDW_KoltObject* Buttons() const { return buttons_.get(); }

 protected:
  bool HasParts() const { return left_ && right_ && top_ && bottom_ && buttons_; }
  std::vector<CDW_KoltObject*> Parts() const;

  std::unique_ptr<CDW_KoltObject> left_, right_, top_, bottom_, buttons_;
  double leftRight_ = 0;  // the left part's right edge, before any turn
  double topRight_ = 0;   // the top part's right edge, before any turn
};

class CDW_KoltControlCutPreview_Qel : public CDW_KoltControlCutPreview_Hpgl {
 public:
  // The width of the body for a mat w inches across: whole feet rounded up, at least one, made odd.
  static double MachineWidthFor(double matWidth);

  // Loads the five parts and places them around the mat stored by Build.
  bool LoadArtwork(TDW_KoltDocument* document) override;

  double GetLeftRight() const { return leftRight_; }
  double GetTopRight() const { return topRight_; }
};

class CDW_KoltControlCutPreview_QelEngraver : public CDW_KoltControlCutPreview_Cutter {
 public:
  ~CDW_KoltControlCutPreview_QelEngraver() override;
  bool Build(TDW_KoltDocument* document, double a, double b) override;
  void DrawFrame(CDW_DrawContext& context) override;
  void DrawBed(CDW_DrawContext& context) override;
  double GetTotalWidth() const override;
  double GetSideHeight() const override;
  void Relayout() override;

  CDW_KoltObject* Left() const { return left_.get(); }
  CDW_KoltObject* Right() const { return right_.get(); }
  CDW_KoltObject* Top() const { return top_.get(); }
  CDW_KoltObject* Bottom() const { return bottom_.get(); }
  CDW_KoltObject* Buttons() const { return buttons_.get(); }

 private:
  bool HasParts() const { return left_ && right_ && top_ && bottom_ && buttons_; }
  // Fits the parts to the current cutter's work area; answers it grown by the bed's margins.
  void Fit(double& width, double& height);

  std::unique_ptr<CDW_KoltObject> left_, right_, top_, bottom_, buttons_;
};

class CDW_KoltControlCutPreview_Vantor : public CDW_KoltControlCutPreview_Cutter {
 public:
  ~CDW_KoltControlCutPreview_Vantor() override;
  bool Build(TDW_KoltDocument* document, double a, double b) override;
  void DrawFrame(CDW_DrawContext& context) override;
  void DrawBed(CDW_DrawContext& context) override;
  double GetTotalWidth() const override;
  double GetSideHeight() const override;

  CDW_KoltObject* Left() const { return left_.get(); }
  CDW_KoltObject* Right() const { return right_.get(); }
  CDW_KoltObject* Top() const { return top_.get(); }
  CDW_KoltObject* Bottom() const { return bottom_.get(); }

 private:
  bool HasParts() const { return left_ && right_ && top_ && bottom_; }

  std::unique_ptr<CDW_KoltObject> left_, right_, top_, bottom_;
};

// Image effects: one raster filter run over the placed images among a set of objects (also inside
// groups). Every update filters each image's stored picture afresh into a filtered picture and a
// free-standing preview object placed like the source; Commit gives the sources their filtered
// pictures. The effect never inserts anything into a document. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_KoltImageFxSettings.h"

class CDW_DrawContext;
class CDW_KoltObject;
class CDW_KoltObjectImage;
class CDW_UndoAction;

// What an effect keeps per source image: none of it before the first update, or when the
// picture could not be loaded or filtered.
struct TDW_KoltImageFxSource {
  TDW_KoltImageFxSource();
  ~TDW_KoltImageFxSource();
  void Clear();

  std::unique_ptr<CDW_Image> filtered;
  std::unique_ptr<CDW_KoltObjectImage> preview;
};

class CDW_KoltImageFx {
 public:
  CDW_KoltImageFx() = default;
  CDW_KoltImageFx(const CDW_KoltImageFx&) = delete;
  CDW_KoltImageFx& operator=(const CDW_KoltImageFx&) = delete;
  virtual ~CDW_KoltImageFx();

  // Collects the image objects of the list and of their children, each once, and the union of
  // their bounds in inches. True.
  virtual bool SetSources(const std::vector<CDW_KoltObject*>& objects);
  // Filters every source's stored picture afresh; a source that fails keeps an empty record.
  // True.
  virtual bool Update();
  // Gives every source that holds a filtered picture that picture (stored as its new image file).
  // The action is the dialog's; the effects do not record anything in it. True.
  virtual bool Commit(CDW_UndoAction* action);
  virtual CDW_KoltImageFxSettings& GetSettings() = 0;
  virtual void BeforeUpdate() {}
  virtual void ReleaseCache() {}

  // Each preview object, or the source itself where there is none.
  void Draw(CDW_DrawContext& context) const;
  void ClearSources();

  const std::map<CDW_KoltObjectImage*, std::unique_ptr<TDW_KoltImageFxSource>>& GetSources() const {
    return sources_;
  }
  // Left, top, right, bottom in inches; all 0 without sources.
  double GetLeft() const { return left_; }
  double GetTop() const { return top_; }
  double GetRight() const { return right_; }
  double GetBottom() const { return bottom_; }

 protected:
  // Loads the source's picture, filters a copy of it with ConvertPicture and makes the preview.
  // False, record left empty, when loading or the conversion fails.
  virtual bool ProcessImage(CDW_KoltObjectImage& source, TDW_KoltImageFxSource& record);
  // The effect's filter from the picture into the destination, which starts as a copy of it (same
  // size and depth), so that a filter writing nothing leaves the picture as it was.
  virtual bool ConvertPicture(const CDW_Image& picture, CDW_Image& destination) = 0;

 private:
  void AddSource(CDW_KoltObject* object);

  std::map<CDW_KoltObjectImage*, std::unique_ptr<TDW_KoltImageFxSource>> sources_;
  double left_ = 0.0;
  double top_ = 0.0;
  double right_ = 0.0;
  double bottom_ = 0.0;
};

class CDW_KoltImageFxBrightness : public CDW_KoltImageFx {
 public:
  CDW_KoltImageFxSettings& GetSettings() override { return settings_; }
  CDW_KoltImageFxBrightnessSettings& GetBrightnessSettings() { return settings_; }

 protected:
  bool ConvertPicture(const CDW_Image& picture, CDW_Image& destination) override;

 private:
  CDW_KoltImageFxBrightnessSettings settings_;
};

class CDW_KoltImageFxGrayscale : public CDW_KoltImageFx {
 public:
  CDW_KoltImageFxSettings& GetSettings() override { return settings_; }
  CDW_KoltImageFxGrayscaleSettings& GetGrayscaleSettings() { return settings_; }

 protected:
  bool ConvertPicture(const CDW_Image& picture, CDW_Image& destination) override;

 private:
  CDW_KoltImageFxGrayscaleSettings settings_;
};

class CDW_KoltImageFxBlackWhite : public CDW_KoltImageFx {
 public:
  CDW_KoltImageFxSettings& GetSettings() override { return settings_; }
  CDW_KoltImageFxBlackWhiteSettings& GetBlackWhiteSettings() { return settings_; }

 protected:
  bool ConvertPicture(const CDW_Image& picture, CDW_Image& destination) override;

 private:
  CDW_KoltImageFxBlackWhiteSettings settings_;
};

// "Dithering" is the ordered pattern of the settings, "Error Diffusion" the settings' diffusion
// method, both to black and white against the halftone filter's threshold.
class CDW_KoltImageFxHalftone : public CDW_KoltImageFx {
 public:
  CDW_KoltImageFxSettings& GetSettings() override { return settings_; }
  CDW_KoltImageFxHalftoneSettings& GetHalftoneSettings() { return settings_; }

 protected:
  bool ConvertPicture(const CDW_Image& picture, CDW_Image& destination) override;

 private:
  CDW_KoltImageFxHalftoneSettings settings_;
};

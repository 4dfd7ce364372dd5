// CDW_KoltObjectGroupTextPath (kind 8, layout 2): a text laid along the outline of another object.
// Each glyph's baseline point at its em_xmin sits on the guide at the text's start length plus
// the advances before it, turned to the direction of the guide's segment there.
//
// The guide (a CDW_KoltObjectPath) belongs to the followed object; the text only points at it
// (the followed guide of the object). Guide lengths are internal units, metrics user units.
// Main thread only.
#pragma once

#include "document/TDW_TextElements.h"
#include "text/CDW_KoltObjectGroupText.h"

class CDW_KoltObjectPath;

class CDW_KoltObjectGroupTextPath : public CDW_KoltObjectGroupText, public TDW_PathTextFields {
 public:
  CDW_KoltObjectGroupTextPath();
  ~CDW_KoltObjectGroupTextPath() override;

  CDW_KoltObject* NewSameKind() const override;

  // Makes the text follow the guide and the guide's owner the text; no layout. False for null.
  bool SetGuidePath(CDW_KoltObjectPath* guide);
  // The guide followed, or null.
  CDW_KoltObjectPath* GetGuidePath() const;
  double GetPathStart() const override;
  // False for a negative or non-finite length; true without effect when there is no guide;
  // otherwise a changed length goes into the guide and the text is laid out again.
  bool SetPathStart(double offset) override;
  // Lays every glyph along the guide again (one pass over the glyphs and the guide).
  void RebuildGuide() override;

  // Places the typed glyph on the guide; the glyphs after it stay until the next RebuildGuide.
  bool InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) override;
  int DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) override;
  void GetCaretRect(double& x0, double& y0, double& x1, double& y1) const override;

  // Every glyph is recomputed with the text's transform times t (never stored: the glyphs' places
  // come from the guide, which follows the object it copies), and each glyph's gradient fill takes
  // t with the caller's flags.
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;

  bool SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool all) override;
  bool SetFontSize(double size, int flags, bool all) override;
  bool SetFontWidth(double factor, int flags, bool all) override;
  bool SetFontTracking(double factor, bool all) override;
  bool SetFontVOffset(double offset, bool all) override;
  bool SetRotation(double degrees, bool all) override;
  bool SetSkew(double degrees, bool all) override;

  // Read glyphs wait until the guide is known (the text owns them; anything but a glyph is deleted).
  using CDW_KoltObjectGroupText::AddPendingGlyph;
  void AddPendingGlyph(CDW_KoltObject* glyph) override;

 private:
  // Rebuilds the glyph from its loaded transform and places it `advance` inches after the start
  // length; without a usable guide it stays where it was loaded.
  template <typename Walker>
  void PlaceGlyph(CDW_KoltObjectGlyph& glyph, double advance, const Walker& walker);
  template <typename PerGlyph>
  bool ForRange(bool all, PerGlyph perGlyph);
  void UpdateTextBounds();
};

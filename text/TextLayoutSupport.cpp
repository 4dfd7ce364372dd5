/*
 * Keeps a process-wide set of text addresses and offers stateless helpers for glyph attributes,
 * the insert point and 3x3 matrices. A text's address enters the set through NoteLiveText and must
 * be taken out before the text is gone, since IsLiveText answers from the address alone.
 */
#include "text/TextLayoutSupport.h"

#include <cmath>
#include <unordered_set>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltWorkspace.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace kolt_text_layout {

namespace {

// Built on the first call, so it exists whenever the first text notes itself.
std::unordered_set<const void*>& LiveLayoutTexts() {
  static std::unordered_set<const void*> texts;
  return texts;
}

}  // namespace

void NoteLiveText(const void* text, bool alive) {
  if (alive) {
    LiveLayoutTexts().insert(text);
  } else {
    LiveLayoutTexts().erase(text);
  }
}

bool IsLiveText(const void* text) { return LiveLayoutTexts().count(text) != 0; }

void PassTextAttributes(const CDW_KoltObject& text, CDW_KoltObjectGlyph& glyph) {
  std::int32_t value = 0;
  text.GetStyle(value);
  glyph.SetStyle(value, true);
  // Null settings are not passed on, so the glyph keeps what it had; the same goes for the stroke
  // below.
  if (text.GetRhinestoneSettings() != nullptr)
    glyph.SetRhinestoneSettings(text.GetRhinestoneSettings(), true);
  if (text.GetLatticeSettings() != nullptr) glyph.SetLatticeSettings(text.GetLatticeSettings(), true);
  text.GetCutDrawType(value);
  glyph.SetCutDrawType(value);
  bool weld = false;
  text.GetWeld(weld);
  glyph.SetWeld(weld);
  if (text.HasCustomStroke()) glyph.SetCustomStroke(text.GetCustomStroke(), true);
}

void MoveInsertPoint(double dx, double dy) {
  // A zero move returns before the workspace is looked up.
  if (dx == 0 && dy == 0) return;
  TDW_KoltWorkspace* workspace = FindWorkspace(0);
  TDW_KoltDocument* document = workspace != nullptr ? workspace->GetCurrentDocument() : nullptr;
  if (document == nullptr) return;
  double x = 0, y = 0;
  document->GetInsertPoint(x, y);
  document->SetInsertPoint(x + dx, y + dy);
}

TDW_Matrix3x3 Translation(double a, double b) {
  TDW_Matrix3x3 m;
  // With row vectors the offset sits in the third row, not the third column.
  m.m[2][0] = a;
  m.m[2][1] = b;
  return m;
}

TDW_Matrix3x3 Rotation(double phi) {
  TDW_Matrix3x3 m;
  const double c = std::cos(phi), s = std::sin(phi);
  m.m[0][0] = c;
  m.m[0][1] = -s;
  m.m[1][0] = s;
  m.m[1][1] = c;
  return m;
}

TDW_Matrix3x3 Product(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  TDW_Matrix3x3 out;
  TDW_Matrix3x3::Multiply(a, b, out);
  return out;
}

}  // namespace kolt_text_layout

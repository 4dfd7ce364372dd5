/*
 * Keeps a row of owned children in step with the group: a change of size, angle, flip, weld or
 * style is passed down to them, and their width changes come back through ChildWidthChanged. The
 * group's width is therefore a running sum that is never set directly, while its height is a
 * stored value. Reading collects the children first, applies the group's placement and then
 * restores each child's own. Most setters end by updating the selection box, when there is one.
 */
#include "project/legacy/CDW_CricutObjectGroup.h"

#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectGroup.h"
#include "project/VrunXml.h"
#include "project/legacy/CDW_CricutObjectGlyph.h"
#include "project/legacy/CDW_CricutObjectShape.h"

CDW_CricutObjectGroup::CDW_CricutObjectGroup() {
  kind_ = kCricutKindGroup;
  AttachSelectionBox();
}

// Destroys the children while the group they have as parent still has its other members and its
// base part.
CDW_CricutObjectGroup::~CDW_CricutObjectGroup() { children_.clear(); }

// The width sum has to be reset together with the list, since no child is left to report its width
// going away.
void CDW_CricutObjectGroup::ClearOutlines() {
  children_.clear();
  childWidth_ = 0;
}

CDW_CricutObject* CDW_CricutObjectGroup::ChildAt(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// The group's own count already includes the problems of children that ReadXml dropped, so nothing
// is lost with them.
std::int32_t CDW_CricutObjectGroup::CountProblems() const {
  std::int32_t count = problems_;
  for (const auto& child : children_) count += child->CountProblems();
  return count;
}

CDW_KoltObject* CDW_CricutObjectGroup::BuildDesignObject() {
  auto* group = new CDW_KoltObjectGroup();
  std::vector<CDW_KoltObject*> shapes;
  shapes.reserve(children_.size());
  for (const auto& child : children_) shapes.push_back(child->BuildDesignObject());
  group->AppendChildrenDeferred(shapes);
  return group;
}

void CDW_CricutObjectGroup::ChildWidthChanged(CDW_CricutObject* child, double oldWidth, double newWidth) {
  // Selection boxes of the group and of its children have the group as parent too.
  if (child == nullptr || child->GetKind() == kCricutKindSelectionBox) return;
  // Applying the difference avoids a new sum: in a group 6 wide, a child going from 2 to 2.5 makes
  // it 6.5.
  childWidth_ += newWidth - oldWidth;
}

// The position is taken from the width before the object is counted, so objects 2 and 3 wide land
// at x 0 and 2 and give a width of 5. The width is added by hand here; once the parent is set,
// later changes arrive through ChildWidthChanged.
void CDW_CricutObjectGroup::AppendChild(CDW_CricutObject* object) {
  object->SetX(GetWidth());
  children_.emplace_back(object);
  childWidth_ += object->GetWidth();
  refW_ = GetWidth();
  refH_ = GetHeight();
  object->SetParent(this);
  object->SetWeld(weld_);
}

void CDW_CricutObjectGroup::UpdateChildrenAndBox() {
  for (const auto& child : children_) child->Update();
  if (attached_ == nullptr) return;
  attached_->SetWidth(GetWidth());
  attached_->SetHeight(GetHeight());
  attached_->Update();
}

void CDW_CricutObjectGroup::AddChild(CDW_CricutObject* object) {
  if (object == nullptr) return;
  AppendChild(object);
  UpdateChildrenAndBox();
}

// Refuses zero, negative and NaN widths. With the aspect kept, the height follows the reference
// size: from 4 by 2, a width of 6 grows the height by 2 / 4 * 6 - 2 = 1, to 3. The reference is
// then renewed from the sizes actually reached, which may differ from the request because the grow
// methods can decline.
bool CDW_CricutObjectGroup::SetWidth(double w) {
  if (!(w > 0)) return false;
  GrowWidth(w - GetWidth());
  if (keepAspectRatio_ && refW_ != 0) {
    const double d = refH_ / refW_ * GetWidth() - GetHeight();
    if (std::isfinite(d)) GrowHeight(d);
  }
  refW_ = GetWidth();
  refH_ = GetHeight();
  return true;
}

// The counterpart of SetWidth: height first, then the width from the reference ratio. A reference
// height of zero, as in a group without height, skips the second step.
bool CDW_CricutObjectGroup::SetHeight(double h) {
  if (!(h > 0)) return false;
  GrowHeight(h - h_);
  if (keepAspectRatio_ && refH_ != 0) {
    const double d = refW_ / refH_ * GetHeight() - GetWidth();
    if (std::isfinite(d)) GrowWidth(d);
  }
  refW_ = GetWidth();
  refH_ = GetHeight();
  return true;
}

// Shares the growth equally and closes the row up again. With three children and d = 3 each grows
// by 1 and they move by 0, 1 and 2, the growth of those to their left. The sum is not touched
// here; it follows as the children report. An empty group skips the loop, so d / n is never
// computed with n = 0.
void CDW_CricutObjectGroup::GrowWidth(double d) {
  if (!(GetWidth() + d > 0)) return;
  const double n = static_cast<double>(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    CDW_CricutObject* child = children_[i].get();
    child->GrowWidth(d / n);
    child->SetX(child->GetX() + static_cast<double>(i) * d / n);
  }
  if (attached_ == nullptr) return;
  attached_->SetWidth(GetWidth());
  attached_->SetHeight(GetHeight());
  attached_->Update();
}

void CDW_CricutObjectGroup::GrowHeight(double d) {
  if (!(h_ + d > 0)) return;
  h_ += d;
  // The children stand side by side, so each takes the whole growth instead of a share.
  for (const auto& child : children_) child->GrowHeight(d);
  if (attached_ == nullptr) return;
  attached_->SetWidth(GetWidth());
  attached_->SetHeight(GetHeight());
  attached_->Update();
}

void CDW_CricutObjectGroup::AccumulateBounds(double& minX, double& minY, double& maxX, double& maxY) const {
  // The caller's values are overwritten, not extended. An empty group leaves the minimum at 99999,
  // above the maximum of 0.
  minX = minY = 99999;
  maxX = maxY = 0;
  for (const auto& child : children_) child->AccumulateBounds(minX, minY, maxX, maxY);
}

// The group's box is tested first, then the children's boxes in list order, so where boxes overlap
// the earlier child wins. A point inside the group's box but in no child's box gives the group
// itself.
CDW_CricutObject* CDW_CricutObjectGroup::HitTestAt(std::int32_t x, std::int32_t y) {
  if (attached_ == nullptr || attached_->HitTestAt(x, y) == nullptr) return nullptr;
  for (const auto& child : children_) {
    CDW_CricutObject* box = child->GetAttachedObject();
    if (box != nullptr && box->HitTestAt(x, y) != nullptr) return child.get();
  }
  return this;
}

bool CDW_CricutObjectGroup::ContainsPoint(double x, double y) {
  std::int32_t rect[4];
  GetAbsoluteRect(rect);
  // The point is scaled to the units of the rectangle and truncated to whole units; the edges
  // count as inside. This test only rules points out, and a child still has to contain the point.
  const double px = std::trunc(kCricutUnitsPerInch * x);
  const double py = std::trunc(kCricutUnitsPerInch * y);
  if (px < rect[0] || px > rect[2] || py < rect[1] || py > rect[3]) return false;
  for (const auto& child : children_) {
    if (child->ContainsPoint(x, y)) return true;
  }
  return false;
}

void CDW_CricutObjectGroup::SetAngle(double a) {
  a = ReduceAngle(a);
  // While the skew is linked it follows the angle, so it must be set before the children update.
  if (skewUnlinked_ == 0 && skew_ != a) skew_ = a;
  angle_ = a;
  for (const auto& child : children_) child->Update();
  if (attached_ != nullptr) attached_->Update();
}

void CDW_CricutObjectGroup::SetSkew(double a) {
  a = ReduceAngle(a);
  if (a == skew_) return;
  skew_ = a;
  for (const auto& child : children_) child->Update();
  if (attached_ != nullptr) attached_->Update();
}

void CDW_CricutObjectGroup::SetFlip(bool flip) {
  if (flip == flip_) return;
  flip_ = flip;
  for (const auto& child : children_) child->SetFlip(flip);
}

void CDW_CricutObjectGroup::SetWeld(bool weld) {
  // Returning early relies on AppendChild, which gives every new child the group's current weld
  // state.
  if (weld == weld_) return;
  weld_ = weld;
  for (const auto& child : children_) child->SetWeld(weld);
}

// The result is worked out from the children on each call and kept in style_, which an emptied
// group then goes on reporting. One differing child is enough to make the style mixed.
std::int32_t CDW_CricutObjectGroup::GetStyle() {
  if (children_.empty()) return style_;
  std::int32_t style = children_[0]->GetStyle();
  for (const auto& child : children_) {
    if (child->GetStyle() != style) {
      style = kCricutStyleMixed;
      break;
    }
  }
  style_ = style;
  return style;
}

void CDW_CricutObjectGroup::SetStyle(std::int32_t style) {
  // Mixed is only an answer of GetStyle; passing it on would overwrite the children's differing
  // styles.
  if (style == kCricutStyleMixed) return;
  for (const auto& child : children_) child->SetStyle(style);
}

bool CDW_CricutObjectGroup::SetShadowSize(double d) {
  // Written this way so that NaN becomes 0 as well as negative sizes.
  if (!(d > 0)) d = 0;
  d = std::fmin(d, kMaxShadowSize);
  if (d != shadowSize_) shadowSize_ = d;
  for (const auto& child : children_) child->SetShadowSize(d);
  return true;
}

void CDW_CricutObjectGroup::OnResized() {
  for (const auto& child : children_) child->OnResized();
}

void CDW_CricutObjectGroup::ResetTransform() {
  CDW_CricutObject::ResetTransform();
  for (const auto& child : children_) child->ResetTransform();
}

void CDW_CricutObjectGroup::CollectIfOutsideMat(double left, double right, double top, double bottom,
                                                std::vector<CDW_CricutObject*>& list) {
  for (const auto& child : children_) child->CollectIfOutsideMat(left, right, top, bottom, list);
}

// Children and saved placements are matched by index, so the group must be empty when reading
// starts.
bool CDW_CricutObjectGroup::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  TDW_CricutPlacement placement;
  ReadElementAttributes(element, attributes, placement);
  std::vector<TDW_CricutPlacement> placements;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    std::unique_ptr<CDW_CricutObject> object;
    if (name == "glyph") {
      object = std::make_unique<CDW_CricutObjectGlyph>();
    } else if (name == "shape" || name == "shape_svg") {
      object = std::make_unique<CDW_CricutObjectShapeSvg>();
    } else {
      return true;
    }
    if (!object->ReadXml(child)) {
      // A child that cannot be read leaves its problems behind with the group.
      problems_ += object->CountProblems();
      return true;
    }
    // Saved before AppendChild, which replaces the x read from the element with the place in the
    // row.
    placements.push_back({object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight()});
    AppendChild(object.release());
    return true;
  });
  UpdateChildrenAndBox();
  // A width or height that is not positive is refused, which leaves the size that came from the
  // children.
  SetWidth(placement.w);
  SetHeight(placement.h);
  SetX(placement.x);
  SetY(placement.y);
  SetFlip(placement.flip);
  SetAngle(placement.angle);
  // AddChild and the group's own placement moved and resized the children: each gets back the
  // placement of its own element.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    CDW_CricutObject* child = children_[i].get();
    child->SetWidth(placements[i].w);
    child->SetHeight(placements[i].h);
    child->SetX(placements[i].x);
    child->SetY(placements[i].y);
  }
  // A group without a single readable child counts as not read.
  return !children_.empty();
}

bool CDW_CricutObjectGroup::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<group_data total_obj=\"") << GetChildCount();
  WriteAttributes(writer);
  writer.WriteRaw("\" >\n");
  for (const auto& child : children_) child->WriteXml(writer);
  writer.WriteRaw("</group_data>\n");
  return true;
}

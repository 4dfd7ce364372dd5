#include "document/CDW_KoltObjectShape.h"

CDW_KoltObjectShape::CDW_KoltObjectShape() { kind_ = kKindShape; }

CDW_KoltObjectShape::~CDW_KoltObjectShape() = default;

CDW_KoltObject* CDW_KoltObjectShape::NewSameKind() const { return new CDW_KoltObjectShape; }

void CDW_KoltObjectShape::Reset() { CDW_KoltObject::Reset(); }

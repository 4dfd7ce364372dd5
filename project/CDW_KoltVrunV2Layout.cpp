/*
 * Hands the layout variant to the base class; the layout generation starts as kGeneration2.
 */
#include "project/CDW_KoltVrunV2Layout.h"

CDW_KoltVrunV2Layout::CDW_KoltVrunV2Layout(std::int32_t layoutVariant) : CDW_KoltVrun(layoutVariant) {}

CDW_KoltVrunV2Layout::~CDW_KoltVrunV2Layout() = default;

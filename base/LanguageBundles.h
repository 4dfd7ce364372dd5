// The string bundles that localized texts come from: the user's language bundle, when one is loaded,
// and the English bundle, the fallback of every lookup.
#pragma once

#include "platform/CoreFoundation.h"

// The language bundle or null.
CFBundleRef GetLanguageBundle();
// Takes over one reference to the bundle (null clears it) and releases the previous one.
void SetLanguageBundle(CFBundleRef bundle);
// Loads "English.lproj" from the resources folder once and keeps it; false when it is missing.
bool LoadEnglishBundle();
// The English bundle, loaded on first use; null when it cannot be loaded.
CFBundleRef GetEnglishBundle();
// Releases both bundles (shutdown and tests).
void ReleaseLanguageBundles();

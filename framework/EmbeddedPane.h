// The window's bars and panels stand in its interface file as placeholder views; each is replaced
// by its own pane at start-up. Main thread only.
#pragma once

#include <cstdint>

class CDW_Dialog;

// Takes the window's placeholder view out and puts the pane paneCode of the nib window paneName
// into its parent at the placeholder's frame, shown, with pane's controls bound under
// signature. False when the window lacks the placeholder, or when the pane cannot be made (the
// placeholder is gone then all the same).
bool EmbedPaneInPlaceOf(CDW_Dialog& pane, CDW_Dialog& window, std::uint32_t placeholderCode, const char* paneName,
                        std::uint32_t paneCode, std::int32_t signature);

/*
 * Swaps a placeholder view for a live pane: it finds the placeholder, notes its parent and frame,
 * removes it, then creates the pane in the same spot and shows it.
 */
#include "framework/EmbeddedPane.h"

#include "draw/TDW_Rect.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"

bool EmbedPaneInPlaceOf(CDW_Dialog& pane, CDW_Dialog& window, std::uint32_t placeholderCode, const char* paneName,
                        std::uint32_t paneCode, std::int32_t signature) {
  CDW_Control placeholder;
  if (!window.BindControl(placeholderCode, placeholder) || placeholder.GetControl() == nullptr) return false;
  HIViewRef view = placeholder.GetControl();
  // Parent and frame must be read before the removal, which detaches the view from its parent.
  HIViewRef parent = HIViewGetSuperview(view);
  if (parent == nullptr) return false;
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  HIViewRemoveFromSuperview(view);
  // Edges are truncated, not the size: x 10.6 with width 20.6 gives left 10 and right 31.
  const TDW_Rect rect{static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                      static_cast<int>(frame.origin.x + frame.size.width),
                      static_cast<int>(frame.origin.y + frame.size.height)};
  if (!pane.CreateEmbedded(nullptr, paneName, paneCode, &rect, &window, parent, signature)) return false;
  HIViewSetVisible(pane.GetRootView(), true);
  return true;
}

#pragma once
// The design window's option boxes and its volume and transparency bars. Each handler stores
// the new state in its setting and applies it to the main window at once; every other writer
// of these settings ticks the box or moves the bar instead of applying the setting itself.
// The toolkit runs a change handler only on a real change, so those writers never loop.
#include "interaction/DesignLinks.h"

#include <memory>

namespace tolvane {

void CheckBox10Change(DesignContext& ctx); // ShowInTaskbar
void CheckBox9Change(DesignContext& ctx);  // AlwaysOnTop
void CheckBox5Change(DesignContext& ctx);  // Borderless
void CheckBox12Change(DesignContext& ctx); // Follow Pointer
void CheckBox13Change(DesignContext& ctx); // Pin Showmenu
void CheckBox14Change(DesignContext& ctx); // TouchScreen
void CheckBox4Change(DesignContext& ctx);  // Autohide
void CheckBox8Change(DesignContext& ctx);  // Idlemodus
void CheckBox11Change(DesignContext& ctx); // ShowAxis
void CheckBox7Change(DesignContext& ctx);  // Showhint
void CheckBox6Change(DesignContext& ctx);  // Showmenu
void CheckBox15Change(DesignContext& ctx); // TouchDelay
void ScrollBar1Change(DesignContext& ctx); // volume
void ScrollBar2Change(DesignContext& ctx); // transparency

// Heights of the main window's menu panel: pinned open, and just unpinned here (the next
// pointer move over the view makes it the unpinned 17).
inline constexpr int MenuPanelPinnedHeight = 85;
inline constexpr int MenuPanelUnpinnedHeight = 18;
// The touch timer's interval when TouchScreen starts it with the touch pointer return off.
inline constexpr int TouchTimerInterval = 1000;

// Installs the handlers above on ctx->form3's boxes and bars.
void InstallDesignOptionHandlers(const std::shared_ptr<DesignContext>& ctx);

} // namespace tolvane

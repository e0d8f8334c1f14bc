#pragma once
// The design window's own behaviour: where it opens, how it remembers its place, moving it by
// dragging its panels, the label refresh and what closing it does. Its option boxes and bars
// are in DesignOptions.h; SetUpDesignWindow installs both and runs the window's creation.
#include "core/ToolWindowPlace.h"
#include "interaction/DesignLinks.h"
#include "platform/ui/Controls.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tolvane {

// The window's designed width; the placement beside the main window's box uses it.
inline constexpr int DesignWindowWidth = 363;
// Where the window opens: its stored place (OpeningPlace), else beside the main window's
// expanded box (`maxLeft`, `maxTop`, settings 1 and 2; BesideExpandedBox); a box entry that is
// no number puts it at `fallback`.
QPoint DesignWindowPlace(const StoredPlace& stored, std::optional<int> maxLeft,
                         std::optional<int> maxTop, QSize size, const std::vector<QRect>& screens,
                         QPoint fallback);

StoredPlace ReadDesignWindowPlace(const DesignContext& ctx);
// Writes "rememberpos" := 1 and the window's Left and Top.
void StoreDesignWindowPlace(const DesignContext& ctx);

// The creation: empties the key-hide range, sets the key range to 1 .. 1, places the window
// and ticks Borderless, Showmenu and Showhint from the settings (running their handlers).
void DesignFormCreate(DesignContext& ctx);
// The close box (and Close from code): leaves design mode and puts the main window back on
// top; the window then hides, which stores its place.
void DesignFormClose(DesignContext& ctx);
// Timer1: the range labels follow the range edits.
void DesignTimer1Timer(DesignContext& ctx);

// The drag family. `press` / `move` get the pointer in the surface's client coordinates.
void DesignDragPress(DesignContext& ctx, const ui::MouseArgs& args);
void DesignDragMove(DesignContext& ctx, const ui::MouseArgs& args);

// Installs the window's own handlers (creation excepted) on ctx->form3.
void InstallDesignWindowHandlers(const std::shared_ptr<DesignContext>& ctx);

// The design window complete: installs the window's and the options' handlers on the pair,
// then runs the window's creation. Call once, after the main window's start-up and before the
// deferred start; the returned context lives as long as the handlers.
std::shared_ptr<DesignContext> SetUpDesignWindow(TForm1& form1, TForm3& form3, DesignLinks links);

} // namespace tolvane

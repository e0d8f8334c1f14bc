#pragma once
// Move mode: placing and sizing the main window's two boxes with the mouse. The move-mode
// window `Form4` chooses the box with its radios ("1" the expanded box, Settings 1 to 4; "2"
// the collapsed box, Settings 7 to 10); the lime overlay `Form5` lies on that box: the left
// button drags it, the right button sizes it, releasing a button stores its bounds into the
// Settings (the expanded box is applied to the main window at once), a double click closes it.
//
// The boxes live in the Settings only; they reach the key file when it is next written and the
// registry copy when the window next collapses or grows back.
#include "core/Settings.h"
#include "platform/ui/Controls.h"

#include <memory>

namespace tolvane {

class TForm1;
class TForm4;
class TForm5;

// The overlay never gets smaller than this, so that a box sized down too far can still be
// grabbed and never makes the main window vanish.
inline constexpr int OverlayMinimumSize = 20;

struct MoveModeContext {
    TForm1& form1;
    TForm4& form4;
    TForm5& form5;
    // The anchor of a drag in the overlay's client coordinates: set at a left or right press,
    // moved along while sizing.
    int overlayDragX = 0;
    int overlayDragY = 0;
};

// Lays the overlay on `box` (its Settings converted to integers), shows it and brings it to
// the front.
void PlaceOverlay(MoveModeContext& ctx, WindowBox box);

// Starting move mode lays the overlay on the expanded box; radio "1" is selected with it, so
// that the next release stores into the box the overlay shows.
void ShowOverlayOnExpandedBox(MoveModeContext& ctx);

// `TForm4` handlers.
void RadioButton1Change(MoveModeContext& ctx);
void RadioButton2Change(MoveModeContext& ctx);
void FormClose(MoveModeContext& ctx);

// `TForm5` handlers; the mouse gets client coordinates.
void FormMouseDown(MoveModeContext& ctx, const ui::MouseArgs& args);
void FormMouseMove(MoveModeContext& ctx, const ui::MouseArgs& args);
void FormMouseUp(MoveModeContext& ctx, const ui::MouseArgs& args);
void FormDblClick(MoveModeContext& ctx);

// Installs the handlers on `Form4` and `Form5`. Call once, after the windows are created;
// the returned context lives as long as the handlers (the main controls use it too).
std::shared_ptr<MoveModeContext> InstallMoveMode(TForm1& form1, TForm4& form4, TForm5& form5);

} // namespace tolvane

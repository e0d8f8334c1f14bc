#pragma once
// Message boxes and the program's deliberate pauses go through here, so that tests of the
// real program can see every message and need not wait.
//
// Environment seam:
//   TOLVANE_TEST_MESSAGES=FILE   every message appends "caption<TAB>text\n" to FILE (line
//                                breaks in the text written as \n) and returns at once.
//   TOLVANE_TEST_SHOW_MESSAGES=1 with TOLVANE_TEST_MESSAGES: each message is recorded as
//                                above and then shown in its real box, which waits for OK as
//                                it does for a user (tests that look at where the box opens).
//   TOLVANE_TEST_PAUSE_SCALE=F   every pause lasts F times as long (0: none).
#include <cstddef>
#include <functional>
#include <string>

class QRect;
class QWidget;

namespace tolvane {

// How much of an outside value (a registry text, a path from the key file, an error's own
// text) a message shows: a box of 100,000 characters helps nobody and may not fit the screen.
inline constexpr std::size_t EchoedValueLimit = 500;
// `value` cut to its first EchoedValueLimit characters, with "..." after a cut.
std::string EchoedValue(const std::string& value);

// The most any message box shows: its fixed text with the values it echoes. A longer text is
// cut with "..." after it.
inline constexpr std::size_t MessageTextLimit = 1000;

// Shows a modal message box with an OK button (or records it, see above), its text cut to
// MessageTextLimit. Caption and text are shown as plain text, their control characters escaped
// (ReportableText): what the seam records and the hook gets is what the box shows.
// Without a QApplication the message goes to stderr.
//
// The box must never open where the user cannot reach it: a box under one of the program's
// stay-on-top windows leaves a program that looks frozen. So it is transient for the window it
// is about, centred on that window and inside its screen's work area, and itself stays on top
// (raised again whenever another window of the program comes up or takes the focus while it is
// shown). The window it is about: the window of ours the user works in (the active one), else
// the main window (SetMessageMainWindow), else none (then it is centred on the screen).
void ShowMessage(const std::string& caption, const std::string& text);

// The window a box is about when the user works in none of ours; nullptr: none.
void SetMessageMainWindow(QWidget* window);
// Where a window of ours is on the screen. By default the toolkit's copy of its place; the
// program gives its one source of a window's place, which the window system confirms.
using WindowPlaceSource = std::function<QRect(QWidget& window)>;
void SetMessageWindowPlace(WindowPlaceSource source);

// Waits `seconds` (scaled by TOLVANE_TEST_PAUSE_SCALE); nothing else runs meanwhile. An end
// signal (EndSignals.h) ends the wait at once, also one that came before.
void Pause(double seconds);

// The caption the program's own message boxes carry: the key set's name once start-up knows it
// (with several key sets running, it says which one speaks), "Tolvane" before.
const std::string& ProgramCaption();
void SetProgramCaption(const std::string& caption);

// Tests may capture messages in-process instead of through the environment.
using MessageHook = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageHook(MessageHook hook); // empty hook: back to normal
using PauseHook = std::function<void(double seconds)>;
void SetPauseHook(PauseHook hook);

} // namespace tolvane

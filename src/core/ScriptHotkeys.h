#pragma once
// The hotkeys the key set's running scripts listen for, held in the key set's registry values
// "QuitAutohotkeySendkey" and "AutohotkeySuspend" (start values "^+!q" and "{f11}"). The program
// sends them to the whole desktop as keystrokes, waiting after each key, so every running
// script that defines the hotkey quits, or suspends (resumes) its own hotkeys; the scripts of
// the key file define what they do.
#include <string>

namespace tolvane {

// Sends the hotkey held under `keySetKey` (the key set's registry key). A value that is empty,
// or missing (which reads as empty), sends nothing and asks nothing of the keyboard: there is
// no hotkey to send. True when keys were sent and processed to the end. Throws what SendKeys
// throws on a value it cannot send (std::invalid_argument).
bool SendQuitHotkey(const std::string& keySetKey);
bool SendSuspendHotkey(const std::string& keySetKey);

} // namespace tolvane

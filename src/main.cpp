#include "app/ProgramEntry.h"
#include "platform/ui/EndSignals.h"

int main(int argc, char** argv) {
    // Before anything else: a logout, `kill` or Ctrl+C that comes while the program starts
    // (the toolkit's start and the display's connection take a while) waits for the close that
    // Quit runs, instead of ending the program with its quit values left set.
    tolvane::HoldEndSignals();
    return tolvane::RunProgram(argc, argv);
}

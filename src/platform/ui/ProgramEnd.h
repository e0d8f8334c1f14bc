#pragma once
// The status the program ends with. A close that an error forced (a failed start, a channel or
// poller that gave up) must not look like success to whoever started the program: a desktop
// launcher, a session manager or a script that restarts it on failure.
namespace tolvane {

// The main window's coming close is an error's: the program then ends with status 1.
void MarkErrorEnd();

// 1 once MarkErrorEnd ran, otherwise 0.
int ProgramEndStatus();

} // namespace tolvane

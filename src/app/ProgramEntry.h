#pragma once
// The program: the application, the eight windows in their order, the main window's creation
// (the start-up of the key set) before any other window exists, then the event loop until the
// main window closes. Closing the main window ends the program; hiding it does not.
namespace tolvane {

class MainScene;
class TForm1;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm10;

// The windows, one instance of each class, alive while RunProgram runs (null before).
extern TForm1* Form1;   // the key window
extern TForm3* Form3;   // design window
extern TForm4* Form4;   // move-mode window
extern TForm5* Form5;   // window-box overlay
extern TForm6* Form6;   // collapsed-window picture
extern TForm7* Form7;   // text editor
extern TForm8* Form8;   // key-hint popup
extern TForm10* Form10; // command editor
// The main window's fixed scene with its cadencer, physics world and sound manager and library.
extern MainScene* Form1Scene;
// 1 while the pointer's return over the main window is to tick its auto-hide box again (set
// when the collapsed-window picture shows).
extern int AutohideRearm;

// Runs the program; returns its exit status: 0 after the main window closed, 1 when start-up
// failed (then no event loop ran).
int RunProgram(int argc, char** argv);

} // namespace tolvane

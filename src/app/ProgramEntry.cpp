#include "app/ProgramEntry.h"

#include "channel/AutoHide.h"
#include "channel/KeyChannels.h"
#include "channel/MainControls.h"
#include "channel/MixPoller.h"
#include "channel/PictureChannels.h"
#include "channel/PollerSleep.h"
#include "channel/Sounds.h"
#include "channel/Taskbar.h"
#include "channel/WindowCommands.h"
#include "core/DeferredStart.h"
#include "core/KeyFileWriter.h"
#include "core/KeySave.h"
#include "core/KeyTable.h"
#include "core/ProgramPaths.h"
#include "core/ProgramUsage.h"
#include "core/RegistryDefaults.h"
#include "core/Startup.h"
#include "core/StartupTiming.h"
#include "editor/CommandEditor.h"
#include "editor/EditorHandlers.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm4.h"
#include "forms/TForm5.h"
#include "forms/TForm6.h"
#include "forms/TForm7.h"
#include "forms/TForm8.h"
#include "interaction/DesignButtons.h"
#include "interaction/DesignSave.h"
#include "interaction/DesignWindow.h"
#include "interaction/HoverHint.h"
#include "interaction/KeyClick.h"
#include "interaction/KeySetClone.h"
#include "interaction/MoveMode.h"
#include "interaction/RangeSet.h"
#include "platform/report/Report.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/Event.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/window/WindowActivity.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowState.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

TForm1* Form1 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
TForm8* Form8 = nullptr;
TForm10* Form10 = nullptr;
MainScene* Form1Scene = nullptr;
int AutohideRearm = 0;

namespace {

// Every position, size and cursor value of the program is in device pixels: no scaling. The
// program speaks X11 (under Wayland through XWayland). The variables are put back once the
// application has read them, so that scripts started later get the environment the program
// was given.
class QtEnvironment {
public:
    QtEnvironment() {
        for (const char* name : kNames)
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                          ? std::optional<QByteArray>(qgetenv(name))
                                          : std::nullopt);
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        if (!saved_.back().second)
            qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    }
    void Restore() {
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                                             "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// The deferred start, and then the window's first mapping: it shows only once it has its box.
void installDeferredStart(const DeferredStartWindows& w) {
    auto done = std::make_shared<bool>(false);
    w.Form1.ShowOBJTimer1->OnTimer = [w, done] {
        if (*done)
            return;
        *done = true;
        const bool startSound = ShowOBJTimer1Timer(w);
        w.Form1.show();
        if (startSound) {
            TForm1* form1 = &w.Form1;
            QTimer::singleShot(0, form1, [form1] { form1->startsound1->OnClick.Dispatch(); });
        }
    };
}

// Without an X11 display the program cannot show anything: it says where to look instead.
bool displayMissing() {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    ReportOnStderr("tolvane: no X11 display (DISPLAY is not set); under a desktop session start "
                   "it from there, without one see README.md (Xvfb)");
    return true;
}

// The main window and its scene, made before any other window: its creation is the key set's
// start-up.
struct MainWindow {
    std::unique_ptr<MainScene> scene;
    std::unique_ptr<TForm1> form;
};

MainWindow createMainWindow() {
    MainWindow main{std::make_unique<MainScene>(), std::make_unique<TForm1>()};
    Form1Scene = main.scene.get();
    Form1 = main.form.get();
    ShowMainScene(*Form1, *Form1Scene);
    MakeFramelessNoFocus(Form1);
    // A message box is about the main window unless the user works in another of ours, and is
    // centred where the window system has that window.
    SetMessageMainWindow(Form1);
    SetMessageWindowPlace([](QWidget& window) { return WindowGeometry(window); });
    // The program ends with its main window, also when the close handler fails; with status 1
    // when an error closed it.
    Form1->OnClose = [] {
        ui::RunGuarded([] { FormClose(*Form1); });
        QCoreApplication::exit(ProgramEndStatus());
    };
    InstallTaskbarHandlers(*Form1, WindowStatesOf(*Form1));
    InstallSoundHandlers(*Form1, *Form1Scene);
    ReportFirstFrameOf(*Form1Scene->GLSceneViewer1, *Form1Scene->GLDummyCube1);
    return main;
}

StartupLinks startupLinksFor(int argc, char** argv) {
    StartupLinks links;
    links.argv0 = argc > 0 && argv[0] ? argv[0] : "";
    links.interpreterLocations = DefaultInterpreterLocations(ProgramPath(links.argv0));
    links.screen = DesktopScreenInfo();
    return links;
}

// The windows after the main one, in their order of creation.
struct OtherWindows {
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm10> form10;
};

OtherWindows createOtherWindows() {
    OtherWindows w;
    w.form3 = std::make_unique<TForm3>(Form1->PopupMenu2);
    Form3 = w.form3.get();
    w.form4 = std::make_unique<TForm4>();
    Form4 = w.form4.get();
    w.form5 = std::make_unique<TForm5>();
    Form5 = w.form5.get();
    w.form6 = std::make_unique<TForm6>();
    Form6 = w.form6.get();
    w.form7 = std::make_unique<TForm7>(Form1->PopupMenu2);
    Form7 = w.form7.get();
    w.form8 = std::make_unique<TForm8>();
    Form8 = w.form8.get();
    w.form10 = std::make_unique<TForm10>(Form1->PopupMenu2, Form1->PopupMenu3);
    Form10 = w.form10.get();
    return w;
}

// Every window's place as the window system has it: what the program reads of a window's
// place agrees with the screen after every show, move and resize.
void trackWindowPlaces() {
    for (QWidget* window :
         std::initializer_list<QWidget*>{Form1, Form3, Form4, Form5, Form6, Form7, Form8, Form10})
        TrackWindowPlace(*window);
    // The tool windows' lower and right-hand controls stay within reach, frame included.
    for (QWidget* window : std::initializer_list<QWidget*>{Form3, Form7, Form10})
        TrackWindowPlace(*window).KeepInWorkArea();
}

// What the handlers share with the program for as long as it runs.
struct SubsystemContexts {
    std::shared_ptr<DesignContext> design;
    std::shared_ptr<editor::CommandEditor> commandEditor;
    std::shared_ptr<ClickContext> click;
};

// The design window: its options, command buttons, its way to the key file (Reload, Save and
// Restart, Create new Quibs), Range Set and the create panel's "Create New".
void installDesignWindow(const StartupLinks& links, SubsystemContexts& contexts) {
    // Its options reach the main window's states and the scene.
    const DesignLinks designLinks = DesignLinksFor(*Form1, *Form1Scene);
    // An error in the design window's creation is shown and the program goes on without it.
    ui::RunGuarded([&] { contexts.design = SetUpDesignWindow(*Form1, *Form3, designLinks); });
    // Its command buttons: groups, key ranges, zoom, restart and the create panel.
    ui::RunGuarded([&] {
        DesignButtonLinks buttonLinks;
        buttonLinks.keySetName = KeySetName;
        buttonLinks.scriptPlace = [] { return KeySetScriptPlace(); };
        buttonLinks.setSceneScale = [](float s) { Form1Scene->GLCamera1->SetSceneScale(s); };
        InstallDesignButtons(*Form3, std::move(buttonLinks));
    });
    // Its way to the key file: Reload, Save and Restart, Create new Quibs; and Range Set.
    ui::RunGuarded([&] {
        DesignSaveLinks saveLinks;
        saveLinks.context = [] { return SaveContextOf(*Form1); };
        saveLinks.editor = Form7;
        saveLinks.camera = Form1Scene->GLCamera1;
        saveLinks.screen = links.screen;
        InstallDesignSave(*Form3, std::move(saveLinks));
        InstallRangeSet(*Form3);
    });
    // "Create New" of the create panel regenerates the key file the way "Reload" does,
    // straight through the writer, and quits the way the menu panel's "Q" does.
    ui::RunGuarded([&] {
        CloneLinks clone;
        clone.keySetName = KeySetName;
        clone.startDir = StartDirectory();
        clone.programPath = Form1->ProgramPath;
        clone.reload = [screen = links.screen] {
            return KeyFileWriter(*Form3, *Form7, *Form1Scene->GLCamera1, screen);
        };
        clone.editor = Form7;
        clone.quit = [] { Form1->Button9->OnClick.Dispatch(); };
        InstallCreateNew(*Form3, std::move(clone));
    });
}

// The text editor, the collapsed-window picture, the key-hint popup, the command editor's tool
// bar, the main window's edit menu, and the command editor itself: its place, key loading, Set,
// the sliders, the pickers and the regenerate, save and restart road of the design window.
void installEditors(const StartupLinks& links, SubsystemContexts& contexts) {
    ui::RunGuarded([&] {
        editor::InstallEditorHandlers(*Form1, *Form6, *Form7, *Form8, *Form10,
                                      KeySetKey(KeySetName), AutohideRearm);
    });
    ui::RunGuarded([&] {
        editor::CommandEditorLinks editorLinks;
        editorLinks.keySetKey = KeySetKey(KeySetName);
        editorLinks.startDir = StartDirectory();
        editorLinks.keySetName = KeySetName;
        editorLinks.rangeBeginText = [] { return Form3->Edit1->Text(); };
        editorLinks.rangeEndText = [] { return Form3->Edit2->Text(); };
        editorLinks.zoomText = [] { return Form3->Edit22->Text(); };
        editorLinks.homePage = HomePageUrl;
        editorLinks.firstKeyText = [] { return Form3->Label5->Caption(); };
        editorLinks.lastKeyText = [] { return Form3->Label26->Caption(); };
        const ScreenInfo screen = links.screen;
        editorLinks.reloadSaveRestart = [screen] {
            const std::optional<std::string> stopped =
                ReloadSaveAndRestart(*Form1, *Form3, *Form7, *Form1Scene->GLCamera1, screen);
            if (stopped)
                ShowMessage(ProgramCaption(), *stopped);
            return !stopped;
        };
        contexts.commandEditor = editor::InstallCommandEditor(*Form10, std::move(editorLinks));
    });
}

// The key click: press, release, auto-repeat and the touch pointer sampling on the view and the
// main window's timers; then hover and drag: the view's pointer moves fill the hint popup and,
// in design mode, drag the camera and the keys; they share the click's state.
void installClickAndHover(SubsystemContexts& contexts) {
    ui::RunGuarded([&] {
        ClickLinks clickLinks;
        clickLinks.keySetKey = KeySetKey(KeySetName);
        clickLinks.scriptPlace = [] { return KeySetScriptPlace(); };
        clickLinks.form8 = Form8;
        clickLinks.form10 = Form10;
        if (std::shared_ptr<editor::CommandEditor> commandEditor = contexts.commandEditor) {
            clickLinks.loadKeyIntoEditor = [commandEditor](int key) {
                editor::LoadClickedKey(*commandEditor, key);
            };
            clickLinks.wizardStep = [commandEditor] { commandEditor->form.Button28->OnClick(); };
            clickLinks.setEditorKey = [commandEditor] {
                return editor::ApplyEditorToKey(*commandEditor);
            };
        }
        contexts.click =
            InstallKeyClickHandlers(*Form1, *Form3, *Form1Scene, std::move(clickLinks));
    });
    ui::RunGuarded([&] {
        if (contexts.click)
            InstallHoverAndDrag(contexts.click, *Form8, AutohideRearm);
    });
}

// The pollers: the key and picture channels (scripts move, size, turn, hide, show and
// retexture keys); the window command timer with auto-hide and idle mode, and the mix poller
// (scripts restart, hide and place the window, show and hide groups, move the camera, zoom,
// send keystrokes, quit and switch settings).
std::shared_ptr<WindowCommands> installPollers(const StartupLinks& links) {
    // With design work open (design mode, or the command editor shown) a failing channel goes
    // back to idle rather than close the program and lose that work.
    ui::RunGuarded([&] {
        const DesignWorkOpen editorShown = [] { return Form10 && Form10->isVisible(); };
        InstallKeyChannels(*Form1, KeySetKey(KeySetName), editorShown);
        InstallPictureChannels(*Form1, KeySetKey(KeySetName), StartDirectory(), editorShown);
    });
    std::shared_ptr<WindowCommands> windowCommands;
    ui::RunGuarded([&] {
        auto autoHide =
            InstallAutoHide(*Form1, *Form3, *Form6, *Form8, AutohideRearm, KeySetKey(KeySetName));
        WindowCommandLinks windowLinks;
        windowLinks.keySetName = KeySetName;
        windowLinks.scriptPlace = [] { return KeySetScriptPlace(); };
        WindowStates* mainStates = &WindowStatesOf(*Form1);
        windowLinks.setStaysOnTop = [mainStates](bool on) { mainStates->SetStaysOnTop(on); };
        windowLinks.screen = links.screen;
        windowCommands = InstallWindowCommands({*Form1, *Form3, *Form8, *Form1Scene},
                                               std::move(windowLinks), std::move(autoHide));
        InstallMixPoller(*Form1, *Form3, *Form1Scene, KeySetKey(KeySetName));
    });
    return windowCommands;
}

// The menu panel, the view's pop-up menu and move mode.
void installMainControls() {
    ui::RunGuarded([&] {
        InstallMainControls(*Form1, *Form3, *Form7, *Form8, InstallMoveMode(*Form1, *Form4, *Form5),
                            MainControlsLinksFor(*Form1, [] { return KeySetScriptPlace(); }));
    });
}

// The pollers whose ticks only act on what a script wrote sleep while the hive is still. The
// window command timer follows the pointer and the windows as well: it rests while neither
// they nor the hive change. Without a watch on the hive they poll as before.
void installPollerSleep(const std::shared_ptr<WindowCommands>& windowCommands) {
    ui::RunGuarded([&] {
        auto* sleep = new PollerSleep(
            {Form1->Timermix, Form1->SoundTimer1, Form1->Timerhideshowmovesizeturnkey,
             Form1->Timerhideshowmovesizeturnkey2, Form1->Timerhideshowmovesizeturnkey3,
             Form1->Timerhideshowmovesizeturnkey4, Form1->Timerhideshowmovesizeturnkey5,
             Form1->Timerloadpicture, Form1->Timerloadpicture2, Form1->Timerloadpicture3,
             Form1->Timerloadpicture4, Form1->Timerloadpicture5},
            Form1);
        sleep->Start(RegHivePath());
        // While the watch sees no write, the window command timer's ticks need not ask the
        // hive either.
        RegTrustHiveWatch(true);
        auto* activity = new WindowActivity;
        activity->setParent(Form1);
        if (windowCommands && activity->Start())
            windowCommands->RestWhileStill(*activity, *sleep);
    });
}

// A logout, `kill` or Ctrl+C closes the main window as the Quit menu entry does: the scripts
// get their quit hotkey, the quit values are reset and the program ends with status 0.
void quitOnEndSignals() {
    WatchEndSignals(Form1, [] {
        if (!Form1)
            return;
        if (Form1->MenuItem2->OnClick)
            Form1->MenuItem2->OnClick.Dispatch();
        else
            Form1->close(); // the menu's handlers were not installed: the close alone
    });
}

void forgetWindows() {
    SetMessageMainWindow(nullptr);
    SetMessageWindowPlace({});
    Form1 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
    Form8 = nullptr;
    Form10 = nullptr;
    Form1Scene = nullptr;
}

} // namespace

int RunProgram(int argc, char** argv) {
    MarkProcessStart();
    (void)StartDirectory(); // taken before anything could change it
    // Asked how to use it, the program says so and starts nothing (no display is needed).
    if (argc > 1 && AsksForUsage(std::vector<std::string>(argv + 1, argv + argc))) {
        // The program's path is outside text: its control characters reach no terminal raw.
        std::fputs(ReportableText(UsageText(ProgramPath(argv[0] ? argv[0] : ""))).c_str(), stdout);
        return 0;
    }
    QtEnvironment qtEnvironment;
    if (displayMissing())
        return 1;
    // The 3D view makes its GL context while the window is still unmapped; shared contexts let
    // it keep that context (and what it holds) when the window is shown.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    qtEnvironment.Restore();
    // Only the main window's closing ends the program (a design window closed while the main
    // window is collapsed or hidden must not).
    QApplication::setQuitOnLastWindowClosed(false);
    // The end signals are held since the program's first line (main): one that came during
    // start-up closes the program once the event loop runs, as Quit does.
    HoldEndSignals();

    MainWindow main = createMainWindow();
    const StartupLinks links = startupLinksFor(argc, argv);
    if (!FormCreate(*Form1, *Form1Scene, links))
        return 1;
    // Start-up has put all it needs from the key file's lines into the key table and the
    // settings, and nothing reads them again (saving writes the file from the table): their
    // memory goes back, a second copy of the key file for as long as the program runs.
    std::vector<std::string>().swap(Form1->KeyFileLines);

    OtherWindows windows = createOtherWindows();
    trackWindowPlaces();
    SubsystemContexts contexts;
    installDesignWindow(links, contexts);
    installEditors(links, contexts);
    installClickAndHover(contexts);
    const std::shared_ptr<WindowCommands> windowCommands = installPollers(links);
    installMainControls();
    installPollerSleep(windowCommands);
    quitOnEndSignals();
    installDeferredStart({*Form1Scene, *Form1, *Form3, *Form7, *Form10});

    // The timers that run from the start, now that start-up has ended normally.
    Form1->StartInitialTimers();
    Form3->StartInitialTimers();
    Form6->StartInitialTimers();
    // An error's close ends the program with a failure also when the loop ended otherwise.
    const int loopStatus = app.exec();
    const int status = loopStatus != 0 ? loopStatus : ProgramEndStatus();
    forgetWindows();
    return status;
}

} // namespace tolvane

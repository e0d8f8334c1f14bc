/*
 * Builds the Quib Command Editor: a fixed 800 x 768 window that stays on top, painted yellow and
 * centred on the primary screen. From top to bottom it holds the quib navigation row, the picture
 * and sound groups, three property pages on one shared place, the script area with its snippet
 * buttons, and the script memo group. That group holds a tool bar, the main memo and three
 * clipboard memos, and the click-mode radios come last. `editMenu` goes to the edits and memos
 * that take it, and `emptyMenu` goes to the script memos. No handlers are installed here.
 */
#include "forms/TForm10.h"

#include "forms/LayoutHelpers.h"
#include "platform/ui/Align.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvane {

using namespace forms;
using ui::Place;

namespace {

// Shared by the window, the two group boxes and the three property pages.
const QString kMoveHint = QStringLiteral(
    "If you Click here the Left or Right MouseButton you can move the [ Quib Command Editor]");

// A white 664 x 40 memo that does not wrap; the edit menu is attached only when one is given.
ui::Memo* pathMemo(QWidget* parent, const char* text, int left, int top, ui::PopupMenu* menu) {
    auto* m = new ui::Memo(parent);
    Place(m, left, top, 664, 40);
    ui::SetColor(m, Qt::white);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->SetText(text);
    if (menu)
        menu->AttachTo(m);
    return m;
}

// Each group's hidden memo sits at 690, 60 of its client area, kept only as a text holder.
ui::Memo* hiddenMemo(QWidget* parent, const char* text, ui::PopupMenu* menu) {
    auto* m = new ui::Memo(parent);
    Place(m, 690, 60, 60, 20);
    m->SetText(text);
    if (menu)
        menu->AttachTo(m);
    m->hide();
    return m;
}

// Both buttons of a group share this place and stay hidden, so they never overlap on screen.
ui::Button* hiddenButton(QWidget* parent, const char* caption) {
    auto* b = new ui::Button(caption, parent);
    Place(b, 640, 0, 100, 20); // room for "Save to Default dir", inside the window
    b->hide();
    return b;
}

// Every bar is 17 pixels high, with its range given by the caller.
ui::ScrollBar* scrollBar(QWidget* parent, int left, int top, int width, int min, int max) {
    auto* s = new ui::ScrollBar(parent);
    Place(s, left, top, width, 17);
    s->setRange(min, max);
    s->setPageStep(5); // a click beside the thumb
    return s;
}

} // namespace

// With CustomizeWindowHint only the listed buttons appear, so there is no maximize button, and
// setFixedSize below blocks resizing.
TForm10::TForm10(ui::PopupMenu* editMenu, ui::PopupMenu* emptyMenu, QWidget* parent)
    : ui::MouseEvents<ui::Form>(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint |
                                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Tolvane 1.0 - Quib Command Editor."));
    setFont(TahomaFont(11, false));
    ui::SetColor(this, Qt::yellow);
    ui::SetTextColor(this, Qt::black);
    setToolTip(kMoveHint);
    setFixedSize(800, 768);
    // This is the fallback place when there is no primary screen. For a 1920 x 1080 screen at 0, 0
    // the centring gives left (1920 - 800) / 2 = 560 and top (1080 - 768) / 2 = 156.
    move(264, 183);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) { // centred on the desktop
        const QRect desktop = screen->geometry();
        move(desktop.left() + (desktop.width() - width()) / 2,
             desktop.top() + (desktop.height() - height()) / 2);
    }
    // A 45 x 23 edit carrying the edit menu. With the default empty hint, WithHint sets no tool
    // tip.
    auto edit = [editMenu](QWidget* parent, const char* text, int left, int top,
                           const char* hint = "") {
        return MakeEdit(parent, text, left, top, 45, 23, hint, editMenu);
    };

    Label1 = MakeLabel(this, "key", 288, 16);
    Edit1 = MakeEdit(this, "Edit1", 352, 8, 80, 23, "Quib Number", editMenu);
    ui::SetColor(Edit1, Qt::white);
    Button6 = MakeButton(this, "Set", 216, 16, 51, 20, "Set");
    Button7 = MakeButton(this, "<", 320, 16, 25, 20, "Back Quib");
    Button8 = MakeButton(this, ">", 440, 16, 25, 20, "Next  Quib");
    Button5 = MakeButton(this, "Goto", 480, 16, 48, 20, "Go to the Quib.");
    Label2 = MakeLabel(this, "Label2", 544, 16);
    Button29 = MakeButton(this, "L", 592, 16, 24, 17,
                          "Go to the last one - this program wil start automatic.");

    // Picture group.
    Panel1 = new ui::Panel(this);
    Place(Panel1, 8, 40, 784, 104);
    // The group's controls go into Client(), not the box itself.
    GroupBox1 = MakeGroupBox(Panel1, "1 pictures\\", 8, 8, 760, 88, kMoveHint);
    Memo1 = pathMemo(GroupBox1->Client(), "Memo1", 16, 24, editMenu);
    Label17 = MakeLabel(GroupBox1->Client(), "use small size pictures +-5 kb ", 303, 5);
    Label22 = MakeLabel(GroupBox1->Client(), "Picture", 696, 40);
    Memo2 = hiddenMemo(GroupBox1->Client(), "Memo2", editMenu);
    // Checked but hidden, so its state is set without being shown.
    CheckBox1 = MakeCheckBox(GroupBox1->Client(), "AutoSave to Default", 500, 0, 150, 17, {}, true);
    CheckBox1->hide();
    Button1 = hiddenButton(GroupBox1->Client(), "Picture");
    Button2 = hiddenButton(GroupBox1->Client(), "Save to Default dir");

    // Sound group.
    Panel2 = new ui::Panel(this);
    Place(Panel2, 8, 152, 784, 104);
    GroupBox2 = MakeGroupBox(Panel2, "2 sounds\\", 8, 8, 760, 88, kMoveHint);
    Memo3 = pathMemo(GroupBox2->Client(), "Memo3", 16, 16, editMenu);
    Label23 = MakeLabel(GroupBox2->Client(), "Sound", 696, 32);
    Memo4 = hiddenMemo(GroupBox2->Client(), "Memo4", editMenu);
    CheckBox2 = MakeCheckBox(GroupBox2->Client(), "AutoSave to Default", 500, 0, 150, 17, {}, true);
    CheckBox2->hide();
    Button3 = hiddenButton(GroupBox2->Client(), "Sound");
    Button4 = hiddenButton(GroupBox2->Client(), "Save to Default dir");

    // Property page 1.
    Panel4 = WithHint(new ui::Panel(this), kMoveHint);
    Place(Panel4, 8, 272, 784, 104);
    Label10 = MakeLabel(Panel4, "[Keygroup]", 34, 24);
    Edit10 = edit(Panel4, "", 40, 40, "put only 1 char group here");
    Label3 = MakeLabel(Panel4, "     0 to 255\n[Transparency]", 112, 8);
    Edit3 = edit(Panel4, "", 128, 40, "Transparency");
    ScrollBar1 = scrollBar(Panel4, 110, 72, 80, 0, 255);
    // The range 0 to 255 matches the Transparency label above it; the thumb starts at 125.
    ScrollBar1->SetPosition(125);
    Label4 = MakeLabel(Panel4, "[Push>Scale]", 204, 24);
    Edit4 = edit(Panel4, "", 216, 40, "Push>Scale");
    Label5 = MakeLabel(Panel4, "[Push>Pitch]", 292, 24);
    Edit5 = edit(Panel4, "", 304, 40, "Push>Pitch");
    Label6 = MakeLabel(Panel4, "[Push>Turn]", 380, 24);
    Edit6 = edit(Panel4, "", 392, 40, "Push>Turn");
    Label7 = MakeLabel(Panel4, "       0  to 1000\n[RepeatKeyFreq]", 462, 8);
    Edit7 = edit(Panel4, "", 480, 40, "0  to 1000 RepeatKeyFreq");
    Label8 = MakeLabel(Panel4, "[Hidegroup]", 560, 24);
    Edit8 = edit(Panel4, "", 568, 40, "you can put more then 1 char  for example wxxxaac");
    Label9 = MakeLabel(Panel4, "[Showgroup]", 646, 24);
    Edit9 = edit(Panel4, "", 656, 40, "you can put more then 1 char  for example wxxxaac");
    Button10 = MakeButton(Panel4, "Set", 736, 24, 40, 25, "Set");
    Button11 = MakeButton(Panel4, ">", 736, 56, 40, 25, ">");
    RadioButton5 = MakeRadio(Panel4, "1", 8, 80);
    // MakeRadio would otherwise use the caption "1" as the hint, so the tool tip is cleared.
    RadioButton5->setToolTip(QString());
    RadioButton5->SetChecked(true);
    RadioButton5->hide();
    RadioButton6 = MakeRadio(Panel4, "2", 40, 80);
    RadioButton6->setToolTip(QString());
    RadioButton6->hide();

    // Page 2 of planes, cylinders and meshes, on page 1's place.
    Panel5 = WithHint(new ui::Panel(this), kMoveHint);
    Place(Panel5, 8, 272, 784, 104);
    // Edit11 and Edit17 both sit at 288, 48, and Edit12 and Edit18 both at 448, 48, each with a
    // label nearby.
    Label11 = MakeLabel(Panel5, "[XTiles]", 290, 24);
    Edit11 = edit(Panel5, "", 288, 48);
    Label12 = MakeLabel(Panel5, "[YTiles]", 452, 24);
    Edit12 = edit(Panel5, "", 448, 48);
    Label18 = MakeLabel(Panel5, "[TopRadius]", 280, 24);
    Edit17 = edit(Panel5, "", 288, 48);
    Label19 = MakeLabel(Panel5, "[BottomRadius]", 432, 24);
    Edit18 = edit(Panel5, "", 448, 48);
    Label21 = MakeLabel(Panel5, "Label21", 8, 48);
    // A 720-wide edit that gets no pop-up menu.
    Edit20 = MakeEdit(Panel5, "Edit20", 8, 72, 720, 23, {}, nullptr);
    RadioButton11 = MakeRadio(Panel5, "Fill", 560, 8);
    RadioButton12 = MakeRadio(Panel5, "Lines", 608, 8);
    RadioButton13 = MakeRadio(Panel5, "Points", 664, 8);
    Button30 = MakeButton(Panel5, "3ds file", 648, 40, 75, 25, "3ds file");
    Button14 = MakeButton(Panel5, "Set", 736, 24, 40, 25, "Set");
    Button12 = MakeButton(Panel5, "<", 736, 56, 40, 25, {});
    Panel5->hide();

    // Page 2 of disks, on page 1's place.
    Panel6 = WithHint(new ui::Panel(this), kMoveHint);
    Place(Panel6, 8, 272, 784, 104);
    Label13 = MakeLabel(Panel6, "[InnerRadius]", 114, 8);
    Edit13 = edit(Panel6, "", 128, 24, "InnerRadius");
    // The radius bars run 0 to 10000 and the angle bars -360 to 360, all stepping 5 per click
    // beside the thumb.
    ScrollBar4 = scrollBar(Panel6, 88, 48, 120, 0, 10000);
    Label14 = MakeLabel(Panel6, "[OuterRadius]", 272, 8);
    Edit14 = edit(Panel6, "", 288, 24);
    ScrollBar5 = scrollBar(Panel6, 248, 48, 120, 0, 10000);
    Label15 = MakeLabel(Panel6, "[StartAngle]", 440, 8);
    Edit15 = edit(Panel6, "", 448, 24);
    ScrollBar6 = scrollBar(Panel6, 408, 48, 120, -360, 360);
    Label16 = MakeLabel(Panel6, "[SweepAngle]", 592, 8);
    Edit16 = edit(Panel6, "", 608, 24);
    ScrollBar7 = scrollBar(Panel6, 568, 48, 120, -360, 360);
    Button15 = MakeButton(Panel6, "set", 736, 24, 40, 25, "Set");
    Button13 = MakeButton(Panel6, "<", 736, 56, 40, 25, {});
    Panel6->hide();

    // Script area.
    Panel3 = WithHint(new ui::Panel(this), kMoveHint);
    // The area reaches from 392 down to 768, the window's full height.
    Place(Panel3, 8, 392, 784, 376);
    GroupBox3 = MakeGroupBox(Panel3, ".ahk  - (autohotkey file)", 16, 8, 240, 58, {});
    Edit2 = MakeEdit(GroupBox3->Client(), ".ahk  - (autohotkey file)", 8, 8, 208, 23, {}, editMenu);
    Button17 = MakeButton(Panel3, "Set", 272, 40, 40, 25, "Set");
    Button9 = MakeButton(Panel3, "Reload Save and Restart prog", 576, 40, 203, 25,
                         "Reload Save and Restart prog");
    // The snippet buttons: "1" to "9" in three rows, "u", "r" and "d" left of the last row.
    const struct {
        ui::Button** button;
        const char* caption;
        int left, top;
    } snippets[] = {
        {&Button18, "1", 472, 8},  {&Button19, "2", 504, 8},  {&Button20, "3", 536, 8},
        {&Button21, "4", 472, 32}, {&Button22, "5", 504, 32}, {&Button23, "6", 536, 32},
        {&Button24, "7", 472, 56}, {&Button25, "8", 504, 56}, {&Button26, "9", 536, 56},
        {&Button27, "d", 440, 56}, {&Button16, "r", 408, 56}, {&Button31, "u", 376, 56}};
    for (const auto& s : snippets)
        *s.button = MakeButton(Panel3, s.caption, s.left, s.top, 22, 16, {});
    // The check box has no caption and starts unchecked.
    CheckBox4 = MakeCheckBox(Panel3, QString(), 568, 6, 20, 17,
                             "insert Example > Load Multi Picture in key", false);
    // Edit19, Label20 and Button28 are made and then hidden.
    Edit19 = MakeEdit(Panel3, "1", 592, 16, 32, 21, {}, editMenu);
    Edit19->hide();
    Edit19->setToolTip(QStringLiteral("LoadMultiPicture"));
    Label20 = MakeLabel(Panel3, "Loop", 592, 0);
    Label20->hide();
    Button28 = MakeButton(Panel3, "28", 568, 24, 22, 16, {});
    Button28->hide();

    // The script memo: tool bar on top, the memo below it, the clipboards over the memo.
    GroupBox4 = MakeGroupBox(this, "Quib  program - you can double click for full screen. ", 24,
                             464, 760, 296, {});
    QWidget* script = GroupBox4->Client();
    ToolBar1 = new ui::Panel(script);
    ToolBar1->setFrameStyle(QFrame::NoFrame);
    // Top alignment keeps the bar across the client's top, so the memo aligned below fills the
    // rest.
    Place(ToolBar1, 0, 0, 756, 26);
    ui::SetAlign(ToolBar1, ui::Align::Top);
    // BuildToolBar adds a gap wherever neighbouring numbers differ by more than 2. These numbers
    // give the groups 1,2,3 | 10,12,14 | 18,20,22 | 43,41 | 32,30,28 | 35. Main Cut therefore sits
    // with All and Clips, apart from main Copy and Paste.
    const auto b =
        BuildMemoToolBar(ToolBar1, {1, 2, 3, 10, 12, 14, 18, 20, 22, 43, 41, 32, 30, 28, 35},
                         "Show or Hide the Memo Clipboards.", "Resize The Fonts.");
    // Indices follow the order of `numbers`, so b[9] is the main Copy button, numbered 43.
    ToolButton1 = b[0];
    ToolButton2 = b[1];
    ToolButton3 = b[2];
    ToolButton10 = b[3];
    ToolButton12 = b[4];
    ToolButton14 = b[5];
    ToolButton18 = b[6];
    ToolButton20 = b[7];
    ToolButton22 = b[8];
    ToolButton43 = b[9];
    ToolButton41 = b[10];
    ToolButton32 = b[11];
    ToolButton30 = b[12];
    ToolButton28 = b[13];
    ToolButton35 = b[14];
    // Made after the tool bar, so client alignment gives it the space below the bar; its font is
    // bold.
    Memo5 = new ui::Memo(script);
    ui::SetColor(Memo5, Qt::white);
    Memo5->setFont(TahomaFont(11, true));
    Memo5->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo5->setToolTip(QStringLiteral("You can here double click for full screen."));
    ui::SetAlign(Memo5, ui::Align::Client);
    const QColor skyBlue = ui::ColorFromBgr(0xF0CAA6);
    // Made after Memo5, so the three clipboards lie over its lower part at y 232 of the client
    // area.
    Memo6 = MakeClipboardMemo(script, 1, 24, 232, 104, 48, skyBlue);
    Memo7 = MakeClipboardMemo(script, 2, 144, 232, 104, 48, skyBlue);
    Memo8 = MakeClipboardMemo(script, 3, 264, 232, 104, 48, skyBlue);
    // A null emptyMenu leaves all four memos without an attached menu.
    if (emptyMenu)
        for (QWidget* m : {Memo5, Memo6, Memo7, Memo8})
            emptyMenu->AttachTo(m);

    // Click mode radios last: one group on the window.
    RadioButton7 =
        MakeRadio(this, "1", 720, 88, "Choose Quib then Choose Picture -  Choose none to Stop");
    RadioButton8 =
        MakeRadio(this, "2", 720, 192, "Choose Quib then Choose Sound -  Choose none to Stop");
    RadioButton9 = MakeRadio(this, "3", 712, 400, "AutoSet");
    RadioButton10 = MakeRadio(this, "None", 656, 400, "None");
    RadioButton10->SetChecked(true);
}

} // namespace tolvane

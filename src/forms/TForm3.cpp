/*
 * Builds the design window's controls in one constructor and installs no handlers. The window is
 * yellow and of fixed size, and its full-size Panel4 holds the key tool panel Panel3, the option
 * panel Panel1, the bottom buttons and bars, and the hidden create panel GroupBox6. Two local
 * helpers make controls that start hidden. Radio exclusivity follows parentage: the single/multi
 * pair sits alone on Panel5, the speed trio alone in cam's client, and the mode radios all on
 * Panel3, placed in Panel3 coordinates that put them over the group boxes they belong to. Timer1
 * is built last; enabling it is left to StartInitialTimers in the header.
 */
#include "forms/TForm3.h"

#include "forms/LayoutHelpers.h"

namespace tolvane {

using namespace forms;
using ui::Place;

namespace {

// One hint shared by every panel and group box built as a drag surface, so all of them show the
// same text.
const QString kDragHint =
    QStringLiteral("If you Click here the Left or Right MouseButton you can move the DesignModus.");

// Makes a label through MakeLabel and hides it at once; callers keep the pointer, so other code
// can still read or show it.
ui::Label* hiddenLabel(QWidget* parent, const QString& caption, int left, int top) {
    ui::Label* l = MakeLabel(parent, caption, left, top);
    l->hide();
    return l;
}

// Makes an empty 40 by 21 edit with no popup menu and hides it; the hint may be empty, as for the
// resize box's three spare edits.
ui::Edit* hiddenEdit(QWidget* parent, int left, int top, const QString& hint) {
    ui::Edit* e = MakeEdit(parent, QString(), left, top, 40, 21, hint, nullptr);
    e->hide();
    return e;
}

} // namespace

// CustomizeWindowHint turns off the default decorations, so only the listed ones appear: title,
// system menu, minimize and close, with no maximize button. With setFixedSize below, the window
// cannot be resized.
TForm3::TForm3(ui::PopupMenu* editMenu, QWidget* parent)
    : ui::Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Tolvane 1.0 - Design Modus"));
    setFont(TahomaFont(11, false));
    ui::SetColor(this, Qt::yellow);
    ui::SetTextColor(this, Qt::black);
    move(293, 243);
    setFixedSize(363, 700);

    Panel4 = WithHint(new ui::Panel(this), kDragHint);
    // Panel4 covers the whole client area; its bold font reaches the children that set no font of
    // their own.
    Place(Panel4, 0, 0, 375, 700);
    Panel4->setFont(TahomaFont(11, true));

    Panel3 = WithHint(new ui::Panel(Panel4), kDragHint);
    Place(Panel3, 8, 8, 352, 536);

    // Range, step and Set.
    Edit16 = MakeEdit(Panel3, "0", 16, 8, 40, 21, "Step Factor", editMenu);
    // Label30 sits between the step edit (x 16 to 56) and the key edits, so the row reads as step
    // plus range. Label5 and Label26 above the edits start at 1 and 10.
    Label30 = MakeLabel(Panel3, "+", 55, 16);
    Label10 = MakeLabel(Panel3, "key", 80, 16);
    Edit1 = MakeEdit(Panel3, "1", 112, 16, 40, 21, "Key Begin", editMenu);
    Label11 = MakeLabel(Panel3, "to", 160, 16);
    Edit2 = MakeEdit(Panel3, "1", 176, 16, 40, 21, "Key End", editMenu);
    Label5 = MakeLabel(Panel3, "1", 120, 0);
    Label26 = MakeLabel(Panel3, "10", 184, 0);
    move_key = MakeButton(Panel3, "Set", 240, 8, 48, 25, "Set");
    // Panel5 holds only the two count radios, so checking one unchecks only the other and leaves
    // the mode radios on Panel3 alone; Single starts checked.
    Panel5 = new ui::Panel(Panel3);
    Place(Panel5, 296, 0, 40, 40);
    RadioButton25 = MakeRadio(Panel5, "1", 4, 3, "Single Quib");
    RadioButton25->SetChecked(true);
    RadioButton26 = MakeRadio(Panel5, "2", 4, 20, "Multi Quib");

    movekey = MakeGroupBox(Panel3, "move key", 8, 40, 336, 72, kDragHint);
    // Edit3 and its label are built hidden. The visible position edits are Edit5 for x, Edit6 for
    // y and Edit4 for z, and Edit6 is made read-only.
    Edit3 = hiddenEdit(movekey->Client(), 8, 0, "x");
    Label12 = hiddenLabel(movekey->Client(), "x", 50, 4);
    Edit4 = MakeEdit(movekey->Client(), QString(), 152, 0, 40, 21, "z", editMenu);
    Edit5 = MakeEdit(movekey->Client(), QString(), 88, 24, 40, 21, "x", editMenu);
    Edit6 = MakeEdit(movekey->Client(), QString(), 152, 24, 40, 21, "y", editMenu);
    Edit6->setReadOnly(true);

    resizekey = MakeGroupBox(Panel3, "resize key", 8, 120, 192, 125, kDragHint);
    // Three spare hidden edits at x 140 and two hidden z labels; the visible width, height and
    // depth edits sit at x 8.
    Edit7 = hiddenEdit(resizekey->Client(), 140, 0, QString());
    Edit8 = hiddenEdit(resizekey->Client(), 140, 24, QString());
    Edit9 = hiddenEdit(resizekey->Client(), 140, 48, QString());
    Label17 = hiddenLabel(resizekey->Client(), "z", 140, 76);
    Label18 = hiddenLabel(resizekey->Client(), "z", 140, 92);
    Edit10 = MakeEdit(resizekey->Client(), QString(), 8, 0, 40, 21, "Width", editMenu);
    Edit11 = MakeEdit(resizekey->Client(), QString(), 8, 24, 40, 21, "Height", editMenu);
    Edit12 = MakeEdit(resizekey->Client(), QString(), 8, 48, 40, 21, "Depth", editMenu);

    turnkey = MakeGroupBox(Panel3, "turn key", 8, 248, 192, 128, kDragHint);
    // The three Degrees labels are not kept in members, so nothing can change them after this.
    MakeLabel(turnkey->Client(), "Degrees", 8, 28);
    MakeLabel(turnkey->Client(), "Degrees", 8, 52);
    MakeLabel(turnkey->Client(), "Degrees", 8, 76);
    Edit13 = MakeEdit(turnkey->Client(), QString(), 56, 24, 40, 21, "Roll Angle degrees", editMenu);
    Edit14 =
        MakeEdit(turnkey->Client(), QString(), 56, 48, 40, 21, "Pitch Angle degrees", editMenu);
    Edit15 = MakeEdit(turnkey->Client(), QString(), 56, 72, 40, 21, "Turn Angle Degrees", editMenu);

    cam = MakeGroupBox(Panel3, "cam", 208, 120, 136, 256, kDragHint);
    Label7 = MakeLabel(cam->Client(), "x", 8, 2);
    Label8 = MakeLabel(cam->Client(), "y", 48, 2);
    Label9 = MakeLabel(cam->Client(), "z", 88, 2);
    // The speed radios: the only radios inside the box, so a group of their own.
    RadioButton22 = MakeRadio(cam->Client(), "x1", 6, 18);
    RadioButton23 = MakeRadio(cam->Client(), "x2", 46, 18);
    // x2 is checked so that camera drags start at the middle speed.
    RadioButton23->SetChecked(true);
    RadioButton24 = MakeRadio(cam->Client(), "x3", 86, 18);
    // The zoom box is nested in cam's client, so its edit and Set button sit two group boxes below
    // Panel3.
    GroupBox5 = MakeGroupBox(cam->Client(), QString(), 6, 144, 120, 87, kDragHint);
    Edit22 =
        MakeEdit(GroupBox5->Client(), "22", 4, 28, 40, 21, "Put here the Zoom Scale", editMenu);
    Button10 = MakeButton(GroupBox5->Client(), "Set", 56, 26, 48, 25, "Set the Zoom Scale");
    MakeLabel(GroupBox5->Client(), "default = 100%", 4, 56);

    GroupBox2 = MakeGroupBox(Panel3, "Group", 8, 380, 193, 113, kDragHint);
    MakeLabel(GroupBox2->Client(), "Hidegroup", 4, 4);
    Edit17 = MakeEdit(GroupBox2->Client(), "x", 72, 0, 48, 21,
                      "Put here the Group that you want to Hide. \n"
                      "you can put more then 1 char  for example wxxxaac",
                      editMenu);
    Button6 = MakeButton(GroupBox2->Client(), "Hide", 128, 0, 56, 25, "Hide a Group");
    MakeLabel(GroupBox2->Client(), "Showgroup", 4, 32);
    Edit18 = MakeEdit(GroupBox2->Client(), "x", 72, 28, 48, 21,
                      "Put here the Group that you want to Show.\n"
                      "you can put more then 1 char  for example wxxxaac",
                      editMenu);
    Button7 = MakeButton(GroupBox2->Client(), "Show", 128, 28, 56, 25, "Show a Group");
    CheckBox3 = MakeCheckBox(GroupBox2->Client(), "Enable Hide/Show group", 4, 60, 180, 19,
                             "Enable Hide or Show the Group", true);

    GroupBox4 = MakeGroupBox(Panel3, "Key", 208, 380, 136, 112, kDragHint);
    Edit20 = MakeEdit(GroupBox4->Client(), QString(), 8, 4, 32, 21,
                      "Put here the [Hide Begin] or [Show begin]", editMenu);
    MakeLabel(GroupBox4->Client(), "to", 48, 8);
    Edit21 = MakeEdit(GroupBox4->Client(), QString(), 68, 4, 32, 21,
                      "Put here the [Hide End] or [Show End]", editMenu);
    Button8 = MakeButton(GroupBox4->Client(), "Hide", 4, 36, 56, 25, "Hide the Keys.");
    Button9 = MakeButton(GroupBox4->Client(), "Show", 68, 36, 56, 25, "Show the Keys.");

    // The new-key count starts at 1. Label19 and Label20 start with the captions 19 and 20, and
    // Timer1 refreshes them.
    Edit23 = MakeEdit(Panel3, "1", 8, 504, 29, 21, "Put here how many Quibs you want to Create",
                      editMenu);
    Label21 = MakeLabel(Panel3, "x", 40, 517);
    Button11 = MakeButton(Panel3, "Create new Quibs", 48, 504, 112, 26,
                          "Create new Quibs>Reload>Save and Restart");
    Label19 = MakeLabel(Panel3, "19", 168, 496);
    Label16 = MakeLabel(Panel3, "to", 176, 508);
    Label20 = MakeLabel(Panel3, "20", 168, 520);

    // Mode radios last, so that they lie above the group boxes they share the panel with.
    RadioButton3 = MakeRadio(Panel3, "None", 208, 512);
    // Each mode radio's place is in Panel3 coordinates. For example, x z at (296, 56) falls inside
    // movekey, which spans x 8 to 344 and y 40 to 112, so it shows at that box's right side.
    RadioButton1 = MakeRadio(Panel3, "x z", 296, 56);
    RadioButton2 = MakeRadio(Panel3, "x y", 296, 80);
    RadioButton16 = MakeRadio(Panel3, "x", 64, 80);
    RadioButton17 = MakeRadio(Panel3, "y", 208, 80);
    RadioButton18 = MakeRadio(Panel3, "z", 208, 56);
    RadioButton4 = MakeRadio(Panel3, "Width", 72, 136);
    RadioButton5 = MakeRadio(Panel3, "Height", 72, 160);
    RadioButton6 = MakeRadio(Panel3, "Depth", 72, 184);
    RadioButton10 = MakeRadio(Panel3, "width/height/depth", 64, 216);
    RadioButton19 = MakeRadio(Panel3, "always first reset the angles", 16, 264,
                              "Always Reset the Angles \n"
                              "Before you set the Degrees.\n"
                              "If you not do that it will calculate the Degrees from the Actual "
                              "position.");
    // Roll at y 288, Pitch at 312 and Turn at 336 all land inside turnkey, which spans y 248 to
    // 376 on Panel3, beside the three angle edits.
    RadioButton7 = MakeRadio(Panel3, "Roll Angle", 112, 288);
    RadioButton8 = MakeRadio(Panel3, "Pitch Angle", 112, 312);
    RadioButton9 = MakeRadio(Panel3, "Turn Angle", 112, 336, "turn Angle");
    RadioButton27 = MakeRadio(Panel3, "Move Cam x", 240, 176);
    RadioButton14 = MakeRadio(Panel3, "Move Cam y", 240, 200);
    RadioButton13 = MakeRadio(Panel3, "Move Cam z", 240, 224);
    RadioButton15 = MakeRadio(Panel3, "Move Cam xyz", 240, 256);
    RadioButton28 = MakeRadio(Panel3, "Zoom Scale", 232, 296);
    RadioButton21 = MakeRadio(Panel3, "Quib Command Editor", 208, 496,
                              "Choose a Quib - the Command Editor will be open with the scripting "
                              "code - Here you can - write the code - Change Picture or Sound - "
                              "and many more");

    // Options.
    Panel1 = WithHint(new ui::Panel(Panel4), kDragHint);
    Place(Panel1, 0, 550, 208, 107);
    // Builds one option check box on Panel1. Boxes in the left column (left under 100) get width
    // 108, the right column 86, and with no hint the caption becomes the hint. For example,
    // Autohide at left 120 gets width 86 and hint Autohide, while TouchScreen at left 8 gets width
    // 108 and its long hint.
    auto option = [this](const QString& caption, int left, int top, bool checked,
                         const QString& hint = {}) {
        return MakeCheckBox(Panel1, caption, left, top, left < 100 ? 108 : 86, 17,
                            hint.isEmpty() ? caption : hint, checked);
    };
    CheckBox10 = option("ShowInTaskbar", 8, 8, false);
    CheckBox9 = option("AlwaysOnTop", 8, 24, false);
    CheckBox5 = option("Borderless", 8, 40, false);
    CheckBox12 = option("Follow Pointer", 8, 56, true);
    CheckBox13 = option("Pin Showmenu", 8, 72, false);
    CheckBox14 = option("TouchScreen", 8, 88, false,
                        "Enable this only if you use a TouchScreen.\n"
                        "this will do : \n"
                        "- disable the repeat key function.\n"
                        "- and disable the scale function.");
    CheckBox4 = option("Autohide", 120, 8, false);
    CheckBox8 = option("Idlemodus", 120, 24, false);
    CheckBox11 = option("ShowAxis", 120, 40, false);
    CheckBox7 = option("Showhint", 120, 56, false);
    CheckBox6 = option("Showmenu", 120, 72, false);
    CheckBox15 = option("TouchDelay", 120, 88, false,
                        "Enable this for Do a Touch click without moving the Mouse Pointer \n"
                        "Use this for example if you have one [touch screen monitor] and one "
                        "[normal monitor]\n"
                        "Than you can do a click on the [touch screen monitor] and the mouse "
                        "pointer will stay on the [normal monitor] ");
    // TouchDelay is built with its hint and then hidden, so the member still exists for code that
    // reads it.
    CheckBox15->hide();

    Button12 = MakeButton(Panel4, "New", 216, 552, 32, 25, "Create a Complete New Tolvane 1.0");
    Button5 = MakeButton(Panel4, "Reload", 272, 552, 80, 25, "Reload");
    Button1 = MakeButton(Panel4, "Restart prog", 216, 584, 136, 25, "Restart prog");
    Button2 =
        MakeButton(Panel4, "Save and Restart prog", 216, 624, 136, 25, "Save and Restart prog");
    Label1 = MakeLabel(Panel4, "-  Volume +", 56, 656);
    ScrollBar1 = WithHint(new ui::ScrollBar(Panel4), "volume sound");
    Place(ScrollBar1, 48, 672, 80, 17);
    // Volume runs 0 to 10, paging by 2; transparency below runs 0 to 255, paging by 5.
    ScrollBar1->setRange(0, 10);
    ScrollBar1->setPageStep(2);
    Label4 = MakeLabel(Panel4, "volume", 136, 672);
    Label27 = MakeLabel(Panel4, "Transparency", 208, 656);
    ScrollBar2 = WithHint(new ui::ScrollBar(Panel4), "Transparency");
    Place(ScrollBar2, 208, 672, 80, 17);
    ScrollBar2->setRange(0, 255);
    ScrollBar2->setPageStep(5);
    Label28 = MakeLabel(Panel4, "Label28", 304, 672);

    // The create panel covers the window above the bottom row when shown.
    GroupBox6 = MakeGroupBox(Panel4, "Create a New Tolvane 1.0", 0, 0, 363, 656,
                             "Create a complete New Tolvane 1.0");
    // Children go in the box's client. autoFillBackground paints the box's own background, so when
    // shown it hides the panels it covers instead of letting them show through. It is built after
    // them and stays hidden until needed.
    QWidget* create = GroupBox6->Client();
    GroupBox6->setAutoFillBackground(true);
    Button13 = MakeButton(create, "X", 320, 8, 25, 25, "Close");
    Label29 = MakeLabel(create, "Old Name is :", 9, 60);
    Label31 = MakeLabel(create, QString(), 8, 80);
    Label22 = MakeLabel(create, "Put Here the New Name ", 12, 118);
    // The new-name edit gets no popup menu, unlike the edits built with editMenu above.
    Edit24 = MakeEdit(create, QString(), 8, 136, 176, 21, "Put Here the New Name", nullptr);
    Button14 = MakeButton(create, "Create New", 224, 136, 75, 25, "Create New");
    Label32 = WithHint(MakeLabel(create,
                                 "This will create a complete new Tolvane 1.0\n\nNew Directory:\n"
                                 "1 pictures\n2 sounds\n\n+ files and examples",
                                 31, 256),
                       "Create a complete New Tolvane 1.0");
    // Autosize is switched off and Place fixes a 260 by 91 box aligned top-left, so the seven-line
    // text keeps that area instead of sizing itself.
    Label32->SetAutoSize(false);
    Label32->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label32, 31, 256, 260, 91);
    GroupBox6->hide();

    // A hidden, empty edit at Panel4's origin with no menu.
    Edit19 = hiddenEdit(Panel4, 0, 0, QString());

    // Built last with an interval of 250. StartInitialTimers in the header enables it, and
    // InitialTimers hands it out.
    Timer1 = new ui::Timer(this, 250);
}

} // namespace tolvane

/*
 * Builds the main window: frameless, shown without being activated and refusing focus. Creation
 * order fixes stacking: the two picture panels first, then the 3D-view placeholder, the four frame
 * panels, the small panels and, on top, the menu panel. No control gets a handler here except the
 * window's own OnResize, which runs FormResize; the constructor also calls FormResize once itself.
 * SetSceneViewer later swaps the placeholder for the real viewer in the same stacking place.
 * StartInitialTimers enables exactly the four timers that InitialTimers lists.
 */
#include "forms/TForm1.h"

#include "forms/FramePanels.h"
#include "platform/ui/Align.h"
#include "platform/ui/Fonts.h"

namespace tolvane {

using ui::Align;
using ui::Place;
using ui::SetAlign;

TForm1::TForm1(QWidget* parent)
    : ui::Form(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    // Together with WindowDoesNotAcceptFocus, showing the window does not take activation from
    // whichever window is active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(ui::LayoutFont(11, false));
    // This runs before OnResize is installed, so the frame for 300 x 200 is laid out by the
    // explicit FormResize call at the end.
    resize(300, 200);

    // Later controls lie above earlier ones: creation order is stacking order.
    Panel8 = new ui::Panel(this);
    SetAlign(Panel8, Align::Client);
    Image1 = new ui::Image(Panel8);
    SetAlign(Image1, Align::Client);

    Panel9 = new ui::Panel(this);
    SetAlign(Panel9, Align::Client);
    Image2 = new ui::Image(Panel9);
    SetAlign(Image2, Align::Client);

    // The placeholder is client-aligned and made after Panel8 and Panel9, so it covers both
    // pictures while it is visible.
    GLSceneViewer1 = new QWidget(this);
    ui::SetColor(GLSceneViewer1, ui::ColorFromBgr(0xF0CAA6)); // sky blue
    SetAlign(GLSceneViewer1, Align::Client);

    // The frame panels get no place here; FormResize places them, and they lie above the view.
    Panel4 = new ui::Panel(this);
    Panel5 = new ui::Panel(this);
    Panel6 = new ui::Panel(this);
    Panel7 = new ui::Panel(this);

    // Top-left at 8 keeps these panels inside the 8-pixel frame; Panel2 and Panel11 follow in
    // steps of 48 pixels.
    Panel1 = new ui::Panel(this);
    Place(Panel1, 8, 8, 185, 41);
    Panel1->hide();

    Panel2 = new ui::Panel(this);
    Place(Panel2, 8, 56, 185, 41);
    startsound1 = new ui::Button(QStringLiteral("start sound"), Panel2);
    Place(startsound1, 8, 8, 75, 25);
    Panel2->hide();

    Panel11 = new ui::Panel(this);
    Place(Panel11, 8, 104, 185, 41);
    ProgressBar1 = new QProgressBar(Panel11);
    // The bar starts full on a 0 to 100 scale.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(100);
    ProgressBar1->setTextVisible(false);
    SetAlign(ProgressBar1, Align::Client);

    Panel3 = new ui::Panel(this);
    // Made after the frame panels, so the menu panel at 0, 0 lies over the top and left frame
    // corners.
    Place(Panel3, 0, 0, 59, 85);
    Panel3->setToolTip(QStringLiteral("Suspend Autohotkey"));

    CheckBox1 = new ui::CheckBox(QStringLiteral("S"), Panel3);
    Place(CheckBox1, 0, 64, 26, 19);
    // Right-to-left puts the box after its letter, so the left column's boxes face the right
    // column's boxes.
    CheckBox1->setLayoutDirection(Qt::RightToLeft);
    CheckBox1->setToolTip(QStringLiteral("Sound on"));
    CheckBox1->SetChecked(true);

    CheckBox2 = new ui::CheckBox(QStringLiteral("D"), Panel3);
    Place(CheckBox2, -1, 48, 27, 19);
    CheckBox2->setLayoutDirection(Qt::RightToLeft);
    CheckBox2->setToolTip(QStringLiteral("Design Modus"));

    CheckBox3 = new ui::CheckBox(QStringLiteral("M"), Panel3);
    Place(CheckBox3, 32, 48, 28, 19);
    CheckBox3->setToolTip(QStringLiteral("Move Modus"));

    CheckBox4 = new ui::CheckBox(QStringLiteral("A"), Panel3);
    Place(CheckBox4, 32, 64, 27, 19);
    CheckBox4->setToolTip(QStringLiteral("Autohide"));
    // The four boxes share a panel 59 pixels wide: a narrow gap between box and letter keeps
    // each letter whole.
    for (ui::CheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));

    CheckBox7 = new ui::CheckBox(QStringLiteral("F"), Panel3);
    Place(CheckBox7, 32, 32, 26, 19);
    CheckBox7->setToolTip(QStringLiteral(
        "FOLLOW THE MOUSE POINTER.\nClick on [Middle Mouse Button] to Show or Hide"));
    CheckBox7->SetChecked(true);

    // Button6 has no hint of its own: the menu panel's "Suspend Autohotkey" shows over it.
    Button6 = new ui::Button(QStringLiteral("S"), Panel3);
    // The small buttons form one row at y 18, below Button7: P at 0, S at 13, R at 28, Q at 43.
    Place(Button6, 13, 18, 15, 15);

    Button7 = new ui::Button(QStringLiteral("tolvane"), Panel3);
    Place(Button7, 0, 0, 60, 17);
    Button7->setToolTip(
        QStringLiteral("tolvane 1.0 : push this to see what's new on the homepage."));

    Button8 = new ui::Button(QStringLiteral("P"), Panel3);
    Place(Button8, 0, 18, 14, 15);
    Button8->setToolTip(QStringLiteral("Pin Showmenu"));

    Button9 = new ui::Button(QStringLiteral("Q"), Panel3);
    Place(Button9, 43, 18, 15, 15);
    Button9->setToolTip(QStringLiteral("Quit"));

    Button10 = new ui::Button(QStringLiteral("R"), Panel3);
    Place(Button10, 28, 18, 15, 15);
    Button10->setToolTip(QStringLiteral("Restart"));

    // The main window never takes the focus, and neither do its controls.
    for (QWidget* w : Panel3->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);

    PopupMenu1 = new ui::PopupMenu(this);
    MenuItem3 = PopupMenu1->AddItem(QStringLiteral("Design Modus"));
    MenuItem4 = PopupMenu1->AddItem(QStringLiteral("Move Modus"));
    MenuItem8 = PopupMenu1->AddItem(QStringLiteral("Info on website"),
                                    QStringLiteral("See what's new on website."));
    MenuItem2 = PopupMenu1->AddItem(QStringLiteral("Quit"));
    // The placeholder gets the menu now, and SetSceneViewer attaches it again to the viewer that
    // replaces it.
    PopupMenu1->AttachTo(GLSceneViewer1);
    PopupMenu1->AttachTo(Panel3);

    // PopupMenu2 and PopupMenu3 are attached to nothing here.
    PopupMenu2 = new ui::PopupMenu(this);
    MenuItem5 = PopupMenu2->AddItem(QStringLiteral("Cut"));
    MenuItem6 = PopupMenu2->AddItem(QStringLiteral("Copy"));
    MenuItem7 = PopupMenu2->AddItem(QStringLiteral("Paste"));

    PopupMenu3 = new ui::PopupMenu(this);

    ShowOBJTimer1 = new ui::Timer(this, 200);
    TimerProgressbar1 = new ui::Timer(this, 500);
    Timershowintaskbar1 = new ui::Timer(this, 200);
    SoundTimer1 = new ui::Timer(this, 1000);
    Timermix = new ui::Timer(this, 25);
    Timerautohide1 = new ui::Timer(this, 100);
    // The five key-command timers and the five picture timers all share a 50 ms interval.
    Timerhideshowmovesizeturnkey = new ui::Timer(this, 50);
    Timerhideshowmovesizeturnkey2 = new ui::Timer(this, 50);
    Timerhideshowmovesizeturnkey3 = new ui::Timer(this, 50);
    Timerhideshowmovesizeturnkey4 = new ui::Timer(this, 50);
    Timerhideshowmovesizeturnkey5 = new ui::Timer(this, 50);
    Timerloadpicture = new ui::Timer(this, 50);
    Timerloadpicture2 = new ui::Timer(this, 50);
    Timerloadpicture3 = new ui::Timer(this, 50);
    Timerloadpicture4 = new ui::Timer(this, 50);
    Timerloadpicture5 = new ui::Timer(this, 50);
    PosMousePointerResponsTimer1 = new ui::Timer(this, 1000);
    RepeatKeyBeginTimer1 = new ui::Timer(this, 1000);
    RepeatKeyFreqTimer1 = new ui::Timer(this, 1000);
    form8VisibleTimer1 = new ui::Timer(this, 250);

    // Installed before the explicit call, so every later resize re-lays the frame too.
    OnResize = [this] { FormResize(); };
    FormResize();
}

// `viewer` must not be null. stackUnder(old) puts it exactly where the placeholder stood: above
// Panel9, below the frame. GLSceneViewer1 is repointed before `old` is deleted, so the member
// never names a freed widget.
void TForm1::SetSceneViewer(QWidget* viewer) {
    QWidget* old = GLSceneViewer1;
    viewer->setParent(this);
    viewer->stackUnder(old);
    SetAlign(viewer, Align::Client);
    PopupMenu1->AttachTo(viewer);
    viewer->show();
    GLSceneViewer1 = viewer;
    delete old;
}

// For 300 x 200 the panels come out as top 0,0,300,8, right 292,0,8,200, bottom 0,192,300,8 and
// left 0,0,8,200. `hide` is true only when a reader is installed and returns true, so an empty
// FrameHidden leaves the frame shown.
void TForm1::FormResize() {
    PlaceFramePanels(Panel4, Panel5, Panel6, Panel7, width(), height());
    const bool hide = FrameHidden && FrameHidden();
    for (ui::Panel* p : {Panel4, Panel5, Panel6, Panel7})
        p->setVisible(!hide);
}

// These four, in this order, are the only timers StartInitialTimers enables.
std::vector<ui::Timer*> TForm1::InitialTimers() const {
    return {ShowOBJTimer1, TimerProgressbar1, Timershowintaskbar1, SoundTimer1};
}

void TForm1::StartInitialTimers() {
    for (ui::Timer* t : InitialTimers())
        t->SetEnabled(true);
}

} // namespace tolvane

// Left-button drags over the view in design mode: each key mode moves, sizes or turns the
// design window's key range and writes the picked key back; the camera modes move and zoom
// the camera by the speed radio's divisor; outside design mode nothing moves.
#include "HoverFixture.h"

#include "core/FieldList.h"
#include "core/KeyFileWriter.h"
#include "core/ShapeUnits.h"
#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvane {
namespace {

using test::KeySpec;

void ExpectNear(const QVector3D& a, const QVector3D& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-4f);
    EXPECT_NEAR(a.y(), b.y(), 1e-4f);
    EXPECT_NEAR(a.z(), b.z(), 1e-4f);
}

// Extends the hover fixture with a row of six keys; keys[k] holds the object of key number k, so
// index 0 stays null and every loop runs from 1 to 6.
class Drag : public test::HoverFixture {
protected:
    // Keys 1 to 6 of `kind` in a row; the design window's range is 3 to 5.
    void AddRow(int kind = ShapeCube) {
        // Places key k at x = (k - 3.5) * 1.2, which puts key 1 at -3.0, key 3 at -0.6 and key 6
        // at 3.0. Key 3's x of -0.6 is the "-60" hundredths that the other tests expect.
        for (int k = 1; k <= 6; ++k) {
            KeySpec def;
            def.kind = kind;
            def.x = static_cast<float>((k - 3.5) * 1.2);
            keys[k] = AddKey(k, def);
        }
        form3->RadioButton26->SetChecked(true); // several keys: the press sets Begin only
        // Sets End to 5; the press on key 3 then sets Begin, so the range acted on is keys 3 to 5.
        form3->Edit2->SetText("5");
    }
    // Presses at `from`, then drags by (dx, dy) in two moves.
    void PressAndDrag(QPoint from, int dx, int dy) {
        // Moves in two halves so that a mode applying the whole offset from the press at every
        // move, instead of the step since the last move, would be caught. The halves use integer
        // division: for dx = 1 the first move is 0 and the second is 1.
        Press(from);
        DragTo(from + QPoint(dx / 2, dy / 2));
        DragTo(from + QPoint(dx, dy));
        Release(from + QPoint(dx, dy));
    }
    std::string Field(int k, int column) { return KeyFields(k, column).Text(); }

    scene::Object* keys[7] = {};
};

// With 100 pixels to a scene unit, the 10-right, 20-down drag adds 0.1 to x and 0.2 to z. Key 3's
// x then goes from -0.6 to -0.5 and is written as "-50" hundredths. Screen-down gives minus y, so
// "x y" writes "-20". Angles move one degree per pixel: roll by -dx, pitch by -dy and turn by +dx.
TEST_F(Drag, EachKeyModeChangesTheRangeAndWritesThePickedKeyBack) {
    // The drag: 10 pixels right and 20 down from key 3's centre.
    struct Row {
        const char* mode;
        ui::RadioButton* TForm3::*radio;
        int kind;
        QVector3D move, scale, angles;                   // change of every key of the range
        std::vector<std::pair<int, std::string>> fields; // key 3's, after the drag
        // Each edit of the design window paired with the text it should show after the drag.
        std::vector<std::pair<ui::Edit * TForm3::*, std::string>> edits;
    } rows[] = {
        {"x z",
         &TForm3::RadioButton1,
         ShapeCube,
         {0.1f, 0, 0.2f},
         {},
         {},
         {{ColPositionX, "-50"}, {ColPositionZ, "20"}},
         {{&TForm3::Edit3, "-50"}, {&TForm3::Edit5, "-50"}, {&TForm3::Edit4, "20"}}},
        {"z",
         &TForm3::RadioButton18,
         ShapeCube,
         {0, 0, 0.2f},
         {},
         {},
         {{ColPositionY, "0"}, {ColPositionZ, "20"}},
         {{&TForm3::Edit4, "20"}}},
        {"x y",
         &TForm3::RadioButton2,
         ShapeCube,
         {0.1f, -0.2f, 0},
         {},
         {},
         {{ColPositionX, "-50"}, {ColPositionY, "-20"}},
         {{&TForm3::Edit3, "-50"}, {&TForm3::Edit6, "-20"}}},
        {"x",
         &TForm3::RadioButton16,
         ShapeCube,
         {0.1f, 0, 0},
         {},
         {},
         {{ColPositionX, "-50"}, {ColPositionY, "0"}},
         {{&TForm3::Edit5, "-50"}}},
        {"y",
         &TForm3::RadioButton17,
         ShapeCube,
         {0, -0.2f, 0},
         {},
         {},
         {{ColPositionY, "-20"}},
         {{&TForm3::Edit6, "-20"}}},
        {"Width",
         &TForm3::RadioButton4,
         ShapeCube,
         {},
         {0.1f, 0, 0},
         {},
         {{ColKeyWidth, "110"}, {ColKeyHeight, "100"}},
         {{&TForm3::Edit7, "110"}, {&TForm3::Edit10, "110"}}},
        {"Height",
         &TForm3::RadioButton5,
         ShapeCube,
         {},
         {0, -0.2f, 0},
         {},
         {{ColKeyHeight, "80"}},
         {{&TForm3::Edit8, "80"}, {&TForm3::Edit11, "80"}}},
        {"Depth",
         &TForm3::RadioButton6,
         ShapeCube,
         {},
         {0, 0, 0.2f},
         {},
         {{ColKeyDepth, "120"}},
         {{&TForm3::Edit9, "120"}, {&TForm3::Edit12, "120"}}},
        {"Depth on planes",
         &TForm3::RadioButton6,
         ShapePlane,
         {},
         {0, 0, 0.2f},
         {},
         {{ColKeyDepth, "255"}},
         {{&TForm3::Edit12, "0"}}},
        {"width/height/depth",
         &TForm3::RadioButton10,
         ShapeSphere,
         {},
         {0.1f, 0.1f, 0.1f},
         {},
         {{ColKeyWidth, "110"}, {ColKeyHeight, "110"}, {ColKeyDepth, "110"}},
         {{&TForm3::Edit7, "110"}, {&TForm3::Edit11, "110"}, {&TForm3::Edit12, "110"}}},
        {"Roll Angle",
         &TForm3::RadioButton7,
         ShapeCube,
         {},
         {},
         {-10, 0, 0},
         {{ColRollAngle, "-10"}},
         {{&TForm3::Edit13, "-10"}}},
        {"Pitch Angle",
         &TForm3::RadioButton8,
         ShapeCube,
         {},
         {},
         {0, -20, 0},
         {{ColPitchAngle, "-20"}},
         {{&TForm3::Edit14, "-20"}}},
        {"Turn Angle",
         &TForm3::RadioButton9,
         ShapeCube,
         {},
         {},
         {0, 0, 10},
         {{ColTurnAngle, "10"}},
         {{&TForm3::Edit15, "10"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // Starts each row from a fresh scene so that the keys moved by one row do not carry into
        // the next.
        Rebuild();
        AddRow(r.kind);
        // Ticks design mode; outside it no drag moves anything.
        form1->CheckBox2->SetChecked(true);
        (form3.get()->*r.radio)->SetChecked(true);
        // Sized 7 to index by key number, like keys.
        QVector3D before[7], scaleBefore[7];
        for (int k = 1; k <= 6; ++k) {
            before[k] = keys[k]->Position();
            scaleBefore[k] = keys[k]->Scale();
        }
        PressAndDrag(ScreenOf(keys[3]), 10, 20);
        // Confirms that the press picked key 3 as Begin; without it, the range checks below would
        // test the wrong keys.
        ASSERT_EQ(form3->Edit1->Text(), "3");

        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(k);
            const bool inRange = k >= 3 && k <= 5;
            // Keys 1, 2 and 6 lie outside the range and must keep their position, scale and angles
            // exactly.
            ExpectNear(keys[k]->Position(), before[k] + (inRange ? r.move : QVector3D()));
            ExpectNear(keys[k]->Scale(), scaleBefore[k] + (inRange ? r.scale : QVector3D()));
            const QVector3D angles = inRange ? r.angles : QVector3D();
            ExpectNear({keys[k]->RollAngle(), keys[k]->PitchAngle(), keys[k]->TurnAngle()}, angles);
            // Angles are recorded for the whole range, positions and sizes for key 3 only.
            EXPECT_EQ(Field(k, ColRollAngle), std::to_string(static_cast<int>(angles.x())));
            EXPECT_EQ(Field(k, ColPitchAngle), std::to_string(static_cast<int>(angles.y())));
            EXPECT_EQ(Field(k, ColTurnAngle), std::to_string(static_cast<int>(angles.z())));
            if (k != 3) {
                // Position fields are stored in hundredths of a scene unit, so an untouched key's
                // field equals its x times 100. The other columns keep the values AddKey wrote.
                EXPECT_EQ(KeyFields(k, ColPositionX), Cell(before[k].x() * 100));
                EXPECT_EQ(Field(k, ColPositionZ), "0");
                EXPECT_EQ(Field(k, ColKeyWidth), "100");
                EXPECT_EQ(Field(k, ColKeyDepth), "255");
            }
        }
        for (const auto& [column, text] : r.fields)
            EXPECT_EQ(Field(3, column), text) << "column " << column;
        // The tooltip in the message tells which edit differs when a row fails.
        for (const auto& [edit, text] : r.edits)
            EXPECT_EQ((form3.get()->*edit)->Text(), text)
                << (form3.get()->*edit)->toolTip().toStdString();
    }
}

// With x2 checked, a 50-pixel "Move Cam x" drag moves the camera 5 units, with x1 0.5 and with x3
// 50. The speed radio therefore divides the pixels by 10, 100 or 1. The z and y rows use only dy
// and the x rows only dx. The zoom row adds 20/100 to the scale.
TEST_F(Drag, CameraModesMoveAndZoomByTheSpeedDivisor) {
    struct Row {
        const char* mode;
        ui::RadioButton* TForm3::*radio;
        ui::RadioButton* TForm3::*speed;
        int dx, dy;
        QVector3D move;
        float scale;
    } rows[] = {
        {"Move Cam x, x2", &TForm3::RadioButton27, &TForm3::RadioButton23, 50, 7, {5, 0, 0}, 1},
        {"Move Cam x, x1", &TForm3::RadioButton27, &TForm3::RadioButton22, 50, 7, {0.5f, 0, 0}, 1},
        {"Move Cam x, x3", &TForm3::RadioButton27, &TForm3::RadioButton24, 50, 7, {50, 0, 0}, 1},
        {"Move Cam z, x2", &TForm3::RadioButton13, &TForm3::RadioButton23, 7, 20, {0, 0, 2}, 1},
        {"Move Cam y, x2", &TForm3::RadioButton14, &TForm3::RadioButton23, 7, 20, {0, -2, 0}, 1},
        {"Zoom Scale, x1", &TForm3::RadioButton28, &TForm3::RadioButton22, 7, 20, {}, 1.2f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        Rebuild();
        AddRow();
        form1->CheckBox2->SetChecked(true);
        (form3.get()->*r.radio)->SetChecked(true);
        (form3.get()->*r.speed)->SetChecked(true);
        scene::Camera& camera = *mainScene->GLCamera1;
        // Every row starts at scale 1, so the zoom row can expect exactly 1.2.
        camera.SetSceneScale(1);
        const QVector3D before = camera.Position();
        const QVector3D key3 = keys[3]->Position();
        // Started on a key or on empty space: the camera moves alike, the keys stay.
        PressAndDrag(ScreenOf(keys[3]), r.dx, r.dy);
        ExpectNear(camera.Position(), before + r.move);
        EXPECT_NEAR(camera.SceneScale(), r.scale, 1e-5f);
        ExpectNear(keys[3]->Position(), key3);

        // Restores the camera before the second drag, which starts on the empty corner at (2, 2),
        // so that both starts are checked against the same move.
        camera.SetPosition(before);
        camera.SetSceneScale(1);
        PressAndDrag({2, 2}, r.dx, r.dy);
        ExpectNear(camera.Position(), before + r.move);
        EXPECT_NEAR(camera.SceneScale(), r.scale, 1e-5f);
    }
    // The last row is the zoom, so its scale of 1.2 should be stored as the percentage 120 under
    // the Cam subkey of the click-set key.
    const std::string zoom =
        RegReadString(std::string(test::kClickSetKey) + "\\Cam", "ZoomCamScale", HKEY_CURRENT_USER);
    EXPECT_EQ(zoom, "120");
    EXPECT_EQ(form3->Edit22->Text(), "120");
    EXPECT_EQ(Settings.Integer(Setting::ZoomCamScale), 120);
}

TEST_F(Drag, MoveCamXyzCirclesTheTargetAtItsDistance) {
    AddRow();
    form1->CheckBox2->SetChecked(true);
    form3->RadioButton15->SetChecked(true);
    form3->RadioButton23->SetChecked(true);
    scene::Camera& camera = *mainScene->GLCamera1;
    const QVector3D target = mainScene->GLDummyCube1->WorldPosition();
    const QVector3D before = camera.WorldPosition();
    PressAndDrag({2, 2}, 300, 0); // a turn of 30 degrees
    const QVector3D after = camera.WorldPosition();
    // Orbiting keeps the camera's distance to the target's world position.
    EXPECT_NEAR((after - target).length(), (before - target).length(), 1e-3f);
    // Projects a position onto the x-z plane relative to the target. The cosine of the angle
    // between the two projections must equal cos 30°, so only the size of the turn is checked, not
    // its direction.
    const auto flat = [&](QVector3D v) {
        return QVector2D(v.x() - target.x(), v.z() - target.z());
    };
    const float cosine = QVector2D::dotProduct(flat(before).normalized(), flat(after).normalized());
    EXPECT_NEAR(cosine, std::cos(30 * M_PI / 180), 1e-3);
}

TEST_F(Drag, NothingMovesOutsideDesignModeNorFromAnEndBelowTheBegin) {
    struct Row {
        const char* what;
        bool design;
        ui::RadioButton* TForm3::*radio;
        const char* end;
    } rows[] = {
        {"x z outside design mode", false, &TForm3::RadioButton1, "5"},
        {"Move Cam x outside design mode", false, &TForm3::RadioButton27, "5"},
        {"None in design mode", true, &TForm3::RadioButton3, "5"},
        {"x z with End below Begin", true, &TForm3::RadioButton1, "2"},
        {"x z with an End that is no number", true, &TForm3::RadioButton1, "five"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Rebuild();
        AddRow();
        // The first two rows leave design mode off, so neither key nor camera modes may act.
        form1->CheckBox2->SetChecked(r.design);
        (form3.get()->*r.radio)->SetChecked(true);
        form3->Edit2->SetText(r.end);
        const QVector3D camera = mainScene->GLCamera1->Position();
        KeyFields(3, ColPositionX) = Cell("-999"); // rewritten only by a drag that acts
        PressAndDrag(ScreenOf(keys[3]), 10, 20);
        ExpectNear(mainScene->GLCamera1->Position(), camera);
        for (int k = 1; k <= 6; ++k)
            ExpectNear(keys[k]->Position(), {static_cast<float>((k - 3.5) * 1.2), 0, 0});
        // With End below Begin the picked key's fields are rewritten from its unchanged object.
        const bool rewritten = r.design && std::string(r.end) == "2";
        // "-60" is key 3's unchanged x of -0.6 times 100. The "None" mode and the End of "five"
        // leave the field at "-999".
        EXPECT_EQ(Field(3, ColPositionX), rewritten ? "-60" : "-999");
        // Even a nonnumeric End shows no message; the drag just does nothing.
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(Drag, APressOnAnObjectThatIsNoKeyMovesTheRangeStepByStep) {
    // The range moves in the scene; there is no picked key to write back, and each move still
    // applies only the step from the one before.
    AddRow();
    // A plane 1.5 units above the row's centre gives the press a scene object that is none of the
    // numbered keys.
    scene::Object* other = mainScene->GLDummyCube1->AddNew<scene::Plane>("GLPlane1");
    other->SetPosition({0, 1.5f, 0});
    form1->CheckBox2->SetChecked(true);
    form3->RadioButton16->SetChecked(true);
    // Begin is set directly; with End 5 from AddRow, keys 3 to 5 form the range.
    form3->Edit1->SetText("3");
    const QPoint from = ScreenOf(other);
    Press(from);
    // The pressed object is recorded as the plane, not as a key of the row.
    ASSERT_EQ(ctx->state.PressedKey, other);
    DragTo(from + QPoint(10, 0));
    DragTo(from + QPoint(20, 0));
    Release(from + QPoint(20, 0));
    for (int k = 3; k <= 5; ++k)
        ExpectNear(keys[k]->Position(), {static_cast<float>((k - 3.5) * 1.2 + 0.2), 0, 0});
    // The pressed plane is not part of the range and stays where it was.
    ExpectNear(other->Position(), {0, 1.5f, 0});
    // With no picked key, key 3's field keeps its original -60.
    EXPECT_EQ(KeyFields(3, ColPositionX), Cell(-0.6f * 100));
    EXPECT_TRUE(messages.empty());
}

// Worked numbers: the plane goes from scale 1.0 to 1.1 and is written "110" in hundredths. The
// mesh goes from 0.01 to 0.11 and is written "1100" in ten-thousandths.
TEST_F(Drag, SizesKeepTheKeyFilesUnitFromClickToSavedFile) {
    // Both keys are one scene unit wide: the plane at size 100 (hundredths), the mesh at size
    // 100 of its ten-thousandths. A 10-pixel "Width" drag adds 0.1 to the scale.
    struct Row {
        const char* what;
        int kind;
        std::string shown, dragged;
        float scale;
    } rows[] = {
        {"plane", ShapePlane, "100", "110", 1.1f},
        {"mesh", ShapeActor, "100", "1100", 0.11f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Rebuild();
        KeySpec def;
        def.kind = r.kind;
        scene::Object* key = AddKey(1, def);
        form1->CheckBox2->SetChecked(true);
        form3->RadioButton4->SetChecked(true);
        const QPoint at = ScreenOf(key);
        Press(at);
        ASSERT_EQ(ctx->state.PressedKey, key);
        // Before any move, Edit10 shows "100" for both kinds, the stored field in that kind's own
        // unit.
        EXPECT_EQ(form3->Edit10->Text(), r.shown) << "the click shows the key file's field";
        DragTo(at + QPoint(5, 0));
        DragTo(at + QPoint(10, 0));
        Release(at + QPoint(10, 0));
        EXPECT_NEAR(key->Scale().x(), r.scale, 1e-5f);
        EXPECT_EQ(form3->Edit10->Text(), r.dragged);
        EXPECT_EQ(form3->Edit7->Text(), r.dragged);
        EXPECT_EQ(Field(1, ColKeyWidth), r.dragged);
        // The writer rebuilds the line from the scene: the same field.
        const std::vector<std::string> written = ParseFieldList(RebuildFieldsLine(1));
        // Column numbers count from 1, while the parsed list counts from 0, hence the index
        // ColKeyWidth - 1.
        ASSERT_GT(written.size(), static_cast<size_t>(ColKeyWidth - 1));
        EXPECT_EQ(written[ColKeyWidth - 1], r.dragged);
        // Read back, the field gives the dragged scale.
        EXPECT_NEAR(SizeFromField(r.kind, std::stod(r.dragged)), r.scale, 1e-5);
    }
}

// A 1-pixel roll drag subtracts one degree: key 3 goes from 0.1 to -0.9 and key 4 from 12.5 to
// 11.5. Both are written with their decimal, not truncated as the integer casts of the
// whole-degree test would suggest.
TEST_F(Drag, AnglesAreKeptAsTheDecimalsTheyShow) {
    AddRow();
    keys[3]->SetRollAngle(0.1f);
    keys[4]->SetRollAngle(12.5f);
    form1->CheckBox2->SetChecked(true);
    form3->RadioButton7->SetChecked(true);
    PressAndDrag(ScreenOf(keys[3]), 1, 0);
    EXPECT_EQ(Field(3, ColRollAngle), "-0.9");
    EXPECT_EQ(form3->Edit13->Text(), "-0.9");
    EXPECT_EQ(Field(4, ColRollAngle), "11.5");
}

TEST_F(Drag, TheViewsOwnEventsDriveTheDrag) {
    AddRow();
    form1->CheckBox2->SetChecked(true);
    form3->RadioButton16->SetChecked(true);
    const QPoint from = ScreenOf(keys[3]);
    // Builds a real QMouseEvent with local and global positions and sends it straight to the
    // viewer, bypassing the fixture's Press and DragTo helpers.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), viewer->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(viewer, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Like Qt's own move events, the move carries no button of its own but lists the left button
    // as held.
    send(QEvent::MouseMove, from + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    // A single 30-pixel move takes key 3 from -0.6 to -0.3, written as "-30".
    EXPECT_NEAR(keys[3]->Position().x(), -0.6f + 0.3f, 1e-4f);
    EXPECT_EQ(Field(3, ColPositionX), "-30");
}

} // namespace
} // namespace tolvane

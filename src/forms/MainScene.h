#pragma once
// The main window's fixed scene and the components that run beside it: the cadencer, the
// physics world and the sound manager with its sample library.
//
// The scene as the window is built: the keys' parent `GLDummyCube1` is hidden, so no key is
// drawn until the deferred start shows it; `Floor` (with the sound listener `hoofd1` and the
// sound source `speaker1` under it) is still shown, and the deferred start hides it.
//
// The scene lives beside the main window, not in it: ShowMainScene puts the scene's view into
// the window's 3D view place. Either may go first when the program ends.
//
// Every sound of the program comes from one emitter that stands where `speaker1` stands, heard
// by a listener that stands where `hoofd1` stands: moving `speaker1` (the volume) changes how
// loud the next sound is. Play through PlayAtSpeaker so that both positions are current.
//
// The sound manager is driven by the cadencer: while a sound plays, the cadencer runs and
// keeps both positions current on every frame (so the volume moves a sound that plays).
// A single-shot timer, set for when the sound manager next has something to do, ends that
// and lets the manager pause its device, so a still program does not wake up at all.
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Cadencer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"
#include "platform/scene/Viewer.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundManager.h"

#include <QPointer>
#include <QTimer>

#include <string_view>

namespace tolvane {

class TForm1;

class MainScene {
public:
    MainScene();
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    scene::Scene GLScene1;
    // The main window's view of the scene (`Form1.GLSceneViewer1`); null until ShowMainScene.
    QPointer<scene::Viewer> GLSceneViewer1;

    scene::DummyCube* GLDummyCube1; // the keys' parent and the camera's target
    scene::DummyCube* GLDummyCube2; // shows the axes at the origin
    scene::ArrowLine* GLArrowLine1; // along Y
    scene::ArrowLine* GLArrowLine2; // along Z
    scene::ArrowLine* GLArrowLine3; // along X
    scene::Cube* GLCubeY;           // the arrows' label cubes
    scene::Cube* GLCubeZ;
    scene::Cube* GLCubeX;
    scene::Camera* GLCamera1;
    scene::LightSource* GLLightSource1; // child of the camera
    scene::LightSource* GLLightSource2;
    scene::Cube* Floor;
    scene::Sphere* hoofd1; // under Floor: the sound listener
    scene::Cube* speaker1; // under Floor: the sound source
    scene::LineSet* GLLines1;

    scene::Cadencer GLCadencer1;
    physics::PhysicsWorld physik1;
    sound::SoundManager GLSMBASS1;
    sound::SoundLibrary GLSoundLibrary1;
    // The sample of the latest sibling request, apart from the key sounds: the next request
    // replaces it, so that requests never pile up samples.
    sound::SoundLibrary RequestSamples;

    // The one emitter of the program's sounds; PlayAtSpeaker keeps it at speaker1.
    sound::EmitterId Speaker;

    // Puts the listener at hoofd1 and the emitter at speaker1 (world positions).
    void SyncSoundPositions();
    // Plays a sample of `library` once (or `loops` times, see SoundManager::Play) from speaker1.
    sound::PlayStatus PlayAtSpeaker(const sound::SoundLibrary& library, std::string_view name,
                                    int loops = 0);
    sound::PlayStatus PlayAtSpeaker(const sound::SoundLibrary& library, sound::SampleId id,
                                    int loops = 0);

private:
    // Lets the sound manager take back ended sounds and pause, runs the cadencer while a
    // sound plays, and sets the next check.
    void SoundCheck();

    QTimer soundCheck_;
    int soundDriver_ = 0; // the cadencer subscription while a sound plays
};

// Puts a view of `scene` through GLCamera1, sky blue behind, into the main window's 3D view
// place (client-aligned, with the pop-up menu PopupMenu1). The window owns the view.
scene::Viewer* ShowMainScene(TForm1& form, MainScene& scene);

} // namespace tolvane

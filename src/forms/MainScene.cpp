/*
 * Builds the main window's fixed scene and binds the sound manager to it. The constructor builds,
 * in order: two dummy cubes, three axis arrows each with a coloured label cube, the camera with a
 * light under it, a second light, the floor carrying the listener sphere and the source cube, and
 * a hidden line set. It then makes the single emitter, syncs both sound positions and runs a first
 * SoundCheck. PlayAtSpeaker syncs the positions before each play and runs SoundCheck after it.
 * SoundCheck keeps a cadencer subscription only while voices play, then re-arms or stops the
 * single-shot check timer. ShowMainScene hands a viewer to the form and records it, and the
 * destructor detaches that viewer.
 */
#include "forms/MainScene.h"

#include "forms/TForm1.h"

#include <QOpenGLContext>

namespace tolvane {

namespace {

// hoofd1 and speaker1 both start at this point under Floor, so listener and emitter coincide until
// speaker1 is moved.
constexpr float kListenerX = 10, kListenerY = 4, kListenerZ = -1;

// Each call below sets `at` half a unit out along the arrow's own `along` axis; the arrow is
// unpickable, so clicks pass through it.
scene::ArrowLine* MakeArrow(scene::Object& parent, const char* name, QVector3D at,
                            QVector3D along) {
    auto* arrow = parent.AddNew<scene::ArrowLine>(name);
    arrow->SetLength(1);
    arrow->SetLineRadius(0.05f);
    arrow->SetHeadLength(0.5f);
    arrow->SetHeadRadius(0.1f);
    arrow->SetPickable(false);
    arrow->SetDirection(along);
    arrow->SetPosition(at);
    return arrow;
}

// A small cube beyond the arrow's head that names the axis by its colour.
scene::Cube* MakeLabel(scene::ArrowLine& arrow, const char* name, QColor color) {
    auto* label = arrow.AddNew<scene::Cube>(name);
    label->SetSize({0.15f, 0.15f, 0.15f});
    label->SetPosition({0, 0, 0.75f});
    label->SetPickable(false);
    label->GetMaterial().SetFrontDiffuse(color);
    return label;
}

// Copies x, y and z one to one, with no change of axes or scale.
sound::Vec3 ToSound(const QVector3D& v) {
    return {v.x(), v.y(), v.z()};
}

} // namespace

MainScene::MainScene() {
    scene::Object& root = GLScene1.Root();

    GLDummyCube1 = root.AddNew<scene::DummyCube>("GLDummyCube1");
    GLDummyCube1->SetCubeSize(0.01f);
    GLDummyCube1->SetVisible(false);

    GLDummyCube2 = root.AddNew<scene::DummyCube>("GLDummyCube2");
    GLDummyCube2->SetCubeSize(0.1f);
    GLDummyCube2->SetPickable(false);
    GLDummyCube2->SetShowAxes(true);

    GLArrowLine1 = MakeArrow(root, "GLArrowLine1", {0, 0.5f, 0}, {0, 1, 0});
    GLCubeY = MakeLabel(*GLArrowLine1, "GLCubeY", QColor(40, 170, 40));
    GLArrowLine2 = MakeArrow(root, "GLArrowLine2", {0, 0, 0.5f}, {0, 0, 1});
    GLCubeZ = MakeLabel(*GLArrowLine2, "GLCubeZ", QColor(40, 40, 200));
    GLArrowLine3 = MakeArrow(root, "GLArrowLine3", {0.5f, 0, 0}, {1, 0, 0});
    GLCubeX = MakeLabel(*GLArrowLine3, "GLCubeX", QColor(200, 40, 40));

    GLCamera1 = root.AddNew<scene::Camera>("GLCamera1");
    GLCamera1->SetDepthOfView(100);
    GLCamera1->SetFocalLength(50);
    // GLDummyCube1 is built above, so the camera already has its target when this line runs.
    GLCamera1->SetTarget(GLDummyCube1);
    GLCamera1->SetPosition({0, 3, 10});

    // As a child of the camera, this light moves with every camera move.
    GLLightSource1 = GLCamera1->AddNew<scene::LightSource>("GLLightSource1");
    GLLightSource1->SetConstantAttenuation(1);
    GLLightSource1->SetSpotCutOff(180);

    GLLightSource2 = root.AddNew<scene::LightSource>("GLLightSource2");
    GLLightSource2->SetConstantAttenuation(1);
    GLLightSource2->SetSpotCutOff(180);
    GLLightSource2->SetPosition({2, 8, 2});

    Floor = root.AddNew<scene::Cube>("Floor");
    Floor->SetSize({10, 0.01f, 18});
    Floor->SetPickable(false);
    Floor->GetMaterial().SetFrontDiffuse(QColor(120, 140, 110));

    // Both sound markers are children of Floor, so SyncSoundPositions reads world positions that
    // include Floor's transform.
    hoofd1 = Floor->AddNew<scene::Sphere>("hoofd1");
    hoofd1->SetRadius(0.5f);
    hoofd1->SetPosition({kListenerX, kListenerY, kListenerZ});
    hoofd1->SetVisible(false);

    speaker1 = Floor->AddNew<scene::Cube>("speaker1");
    speaker1->SetPosition({kListenerX, kListenerY, kListenerZ});
    speaker1->SetVisible(false);

    GLLines1 = root.AddNew<scene::LineSet>("GLLines1");
    GLLines1->SetVisible(false);
    GLLines1->SetPickable(false);

    GLSMBASS1.SetMasterVolume(1);
    // The emitter must exist before SyncSoundPositions, which places it.
    Speaker = GLSMBASS1.CreateEmitter();
    SyncSoundPositions();

    soundCheck_.setSingleShot(true);
    soundCheck_.setTimerType(Qt::PreciseTimer); // a late check only pauses later
    // The timer is a member and is destroyed with the scene, so the captured `this` cannot outlive
    // it.
    QObject::connect(&soundCheck_, &QTimer::timeout, [this] { SoundCheck(); });
    SoundCheck();
}

MainScene::~MainScene() {
    // The window owns the viewer and may delete it first, in which case the QPointer is null.
    // Otherwise the viewer is left pointing at no camera and no scene, since those members are
    // about to be destroyed.
    if (GLSceneViewer1) {
        GLSceneViewer1->SetCamera(nullptr);
        GLSceneViewer1->SetScene(nullptr);
    }
}

void MainScene::SyncSoundPositions() {
    GLSMBASS1.SetListener(ToSound(hoofd1->WorldPosition()));
    GLSMBASS1.SetEmitterPosition(Speaker, ToSound(speaker1->WorldPosition()));
}

// Syncing first lets a new sound start at speaker1's current place. SoundCheck afterwards starts
// the per-frame sync if this play started a voice, and re-arms the timer.
sound::PlayStatus MainScene::PlayAtSpeaker(const sound::SoundLibrary& library,
                                           std::string_view name, int loops) {
    SyncSoundPositions();
    const sound::PlayStatus status = GLSMBASS1.Play(library, name, Speaker, loops);
    SoundCheck();
    return status;
}

sound::PlayStatus MainScene::PlayAtSpeaker(const sound::SoundLibrary& library, sound::SampleId id,
                                           int loops) {
    SyncSoundPositions();
    const sound::PlayStatus status = GLSMBASS1.Play(library, id, Speaker, loops);
    SoundCheck();
    return status;
}

// soundDriver_ 0 means no subscription. The first sound finds 0 and subscribes; later checks keep
// it while any voice plays; the first check with no voice unsubscribes and resets the id to 0.
void MainScene::SoundCheck() {
    const bool playing = GLSMBASS1.VoicesPlaying() > 0; // takes back ended sounds, may pause
    if (playing && soundDriver_ == 0) {
        soundDriver_ = GLCadencer1.Subscribe([this](double, double) { SyncSoundPositions(); });
    } else if (!playing && soundDriver_ != 0) {
        GLCadencer1.Unsubscribe(soundDriver_);
        soundDriver_ = 0;
    }
    // No delay means the manager has nothing pending, so the timer stops and an idle program gets
    // no more checks.
    if (const auto delay = GLSMBASS1.NextCheckDelay())
        soundCheck_.start(static_cast<int>(delay->count()));
    else
        soundCheck_.stop();
}

// SetSceneViewer gives the form ownership and deletes its placeholder. The QPointer turns null if
// the form later deletes the viewer.
scene::Viewer* ShowMainScene(TForm1& form, MainScene& scene) {
    auto* viewer = new scene::Viewer;
    viewer->SetScene(&scene.GLScene1);
    viewer->SetCamera(scene.GLCamera1);
    viewer->SetBackgroundColor(ui::ColorFromBgr(0xF0CAA6)); // sky blue
    form.SetSceneViewer(viewer);
    scene.GLSceneViewer1 = viewer;
    return viewer;
}

} // namespace tolvane

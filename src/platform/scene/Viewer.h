#pragma once
// The 3D view: draws a scene through its camera into a QOpenGLWidget. It redraws only when the
// scene reports a change (or Qt asks for a repaint), so a still scene costs no CPU.
#include "platform/scene/Pick.h"
#include "platform/scene/Projection.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <QTimer>

#include <functional>
#include <memory>

namespace tolvane::scene {

class Camera;
class Object;
class Scene;

// The view's default background, sky blue.
inline const QColor SkyBlue{166, 202, 240};

class Viewer : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    // The scene must outlive the viewer or be replaced first; the camera must be in it.
    void SetScene(Scene* scene);
    Scene* GetScene() const { return scene_; }
    void SetCamera(Camera* camera);
    Camera* GetCamera() const { return camera_; }
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& c);

    // The projection of the current camera onto the current view size (device pixels).
    Projection CurrentProjection() const;
    // The object drawn at view pixel (x, y), or nullptr. Needs no GL context.
    Object* GetPickedObject(int x, int y) const;
    // Renders a frame and returns it (for tests and screenshots).
    QImage GrabFrame() { return grabFramebuffer(); }
    // Gets the view ready to draw while it is still hidden: makes its GL context and draws the
    // whole scene once, hidden objects included, into the view's own offscreen buffer, which
    // nobody sees and the first real frame clears. A software rasteriser compiles a program
    // for each new combination of state the first time it draws with it, and pictures go to
    // the GPU; done here, none of that is left for the first frame shown. Keeps the context
    // only when the application shares GL contexts (Qt::AA_ShareOpenGLContexts); otherwise
    // Qt makes a new one when the view is shown and nothing is gained. Not counted as a frame.
    void Prepare();
    // Frames drawn so far (a still scene draws none).
    long FrameCount() const { return frames_; }

    // Mouse events of the view, in view pixels; set by the window that owns the view.
    std::function<void(QMouseEvent*)> onMouseDown, onMouseMove, onMouseUp;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct Gpu;
    struct Painter; // one frame's steps
    void ReleaseGpu();
    // Once frames have stopped: the merged buffers of the last frame and the decoded pixels of
    // every picture the GPU holds (a lost GL context reads the picture files again).
    void LetGoOfCopies();

    Scene* scene_ = nullptr;
    Camera* camera_ = nullptr;
    int subscription_ = 0;
    QColor background_ = SkyBlue;
    long frames_ = 0;
    bool preparing_ = false; // Prepare()'s frame: hidden objects are drawn too
    QTimer* letGo_;          // started by each frame shown: LetGoOfCopies
    std::unique_ptr<Gpu> gpu_;
};

} // namespace tolvane::scene

#include "platform/scene/Viewer.h"

#include "platform/report/Report.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>

namespace tolvane::scene {
namespace {

// Desktop GL names that the ES-level function table does not carry.
constexpr GLenum kFill = 0x1B02, kLine = 0x1B01, kPoint = 0x1B00;
constexpr GLenum kMaxAnisotropy = 0x84FE, kMaxAnisotropyLimit = 0x84FF;
constexpr int kMaxLights = 4;
// How long after its last frame the view lets go of its copies of what the GPU holds.
constexpr int kLetGoAfterMs = 2000;

// Per-object data (model-view matrix, normal matrix, face colours, texture repeat) comes in as
// vertex attributes: constant for lines, per vertex for the merged buffer of objects (which is
// already in view space, so its matrices are the identity).
const char* kVertexShader = R"(
attribute vec3 aPos;
attribute vec3 aNormal;
attribute vec2 aUv;
attribute vec4 iMv0;
attribute vec4 iMv1;
attribute vec4 iMv2;
attribute vec4 iMv3;
attribute vec3 iN0;
attribute vec3 iN1;
attribute vec3 iN2;
attribute vec4 iFront;
attribute vec4 iBack;
attribute vec2 iUvScale;
uniform mat4 uProj;
uniform int uLightCount;
uniform vec3 uLightPos[4];
uniform vec3 uLightColor[4];
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vUv;
vec3 shade(vec3 base, vec3 n, vec3 p) {
    vec3 c = 0.2 * base;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 l = normalize(uLightPos[i] - p);
        c += base * uLightColor[i] * max(dot(n, l), 0.0);
    }
    return min(c, vec3(1.0));
}
void main() {
    mat4 mv = mat4(iMv0, iMv1, iMv2, iMv3);
    vec4 p = mv * vec4(aPos, 1.0);
    vec3 n = mat3(iN0, iN1, iN2) * aNormal;
    n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
#ifdef LIT
    vFront = vec4(shade(iFront.rgb, n, p.xyz), iFront.a);
    vBack = vec4(shade(iBack.rgb, -n, p.xyz), iBack.a);
#else
    vFront = iFront;
    vBack = iBack;
#endif
    vUv = aUv * iUvScale;
    gl_Position = uProj * p;
}
)";

// The texture lies over the lit colour by its own alpha; the face's alpha is the material's.
const char* kFragmentShader = R"(
uniform sampler2D uTex;
uniform bool uHasTex;
uniform bool uOpaque;
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vUv;
void main() {
    vec4 base = gl_FrontFacing ? vFront : vBack;
    vec3 rgb = base.rgb;
    if (uHasTex) {
        vec4 t = texture2D(uTex, vUv);
        rgb = mix(rgb, t.rgb, t.a);
    }
    gl_FragColor = vec4(rgb, uOpaque ? 1.0 : base.a);
}
)";

// A shape's triangles, indexed, so that the vertices that triangles share are shaded once.
// Kept on the CPU only: every frame moves them into view space and merges them into one buffer
// (see UploadBatches), so a GPU copy of each would never be drawn.
struct ShapeMesh {
    std::vector<Vertex> vertices;
    std::vector<GLuint> indices;
};

// A vertex of the merged opaque objects: already in view space, with its object's colours.
struct BatchVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float front[4];
    float back[4];
};

// A mesh key: the kind of object the mesh draws, then up to six parameters that change its
// vertices (the rest 0).
using MeshKey = std::array<float, 7>;

struct Item {
    QMatrix4x4 model;
    const ShapeMesh* mesh = nullptr;
    std::shared_ptr<const Picture> texture;
    TextureFilters filters;
    QColor front, back;
    BlendingMode blending = BlendingMode::Opaque;
    bool cull = false;
    QVector2D uvScale{1, 1};
    PolygonMode mode = PolygonMode::Fill;
    bool mirrored = false;
    float depth = 0;
};

// One drawn object's transform and colours, in the order of the shader's object attributes.
struct Instance {
    float modelView[16];
    float normal[9];
    float front[4];
    float back[4];
    float uvScale[2];
};
constexpr GLuint kInstanceAttrib = 3; // iMv0; the others follow in Instance's order
constexpr int kInstanceAttribCount = 10;

Instance MakeInstance(const QMatrix4x4& modelView, const QColor& front, const QColor& back,
                      const QVector2D& uvScale) {
    Instance in;
    std::copy_n(modelView.constData(), 16, in.modelView);
    const QMatrix3x3 n = modelView.normalMatrix();
    std::copy_n(n.constData(), 9, in.normal);
    const QColor* faces[2] = {&front, &back};
    float* out[2] = {in.front, in.back};
    for (int i = 0; i < 2; ++i) {
        out[i][0] = static_cast<float>(faces[i]->redF());
        out[i][1] = static_cast<float>(faces[i]->greenF());
        out[i][2] = static_cast<float>(faces[i]->blueF());
        out[i][3] = static_cast<float>(faces[i]->alphaF());
    }
    in.uvScale[0] = uvScale.x();
    in.uvScale[1] = uvScale.y();
    return in;
}

// Lighting shows only where no opaque picture covers the surface.
bool NeedsLight(const Item& it) {
    return !it.texture || it.texture->hasAlpha;
}

struct LineBatch {
    QMatrix4x4 model;
    QColor color;
    GLint first = 0;
    GLsizei count = 0;
    GLenum primitive = GL_LINES;
    float width = 1;
};

GLenum GlMag(MagFilter f) {
    return f == MagFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

GLenum GlMin(MinFilter f) {
    switch (f) {
    case MinFilter::Nearest:
        return GL_NEAREST;
    case MinFilter::Linear:
        return GL_LINEAR;
    case MinFilter::NearestMipmapNearest:
        return GL_NEAREST_MIPMAP_NEAREST;
    case MinFilter::LinearMipmapNearest:
        return GL_LINEAR_MIPMAP_NEAREST;
    case MinFilter::NearestMipmapLinear:
        return GL_NEAREST_MIPMAP_LINEAR;
    case MinFilter::LinearMipmapLinear:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

// The next smaller level of a mipmap chain: each texel the mean of the (up to) 2 x 2 texels
// it covers. Made here rather than with glGenerateMipmap: a software rasteriser builds that
// with a blit shader of its own, whose first use costs a compile of about 100 ms, paid in the
// first frame.
QImage HalfSize(const QImage& src) {
    const int w = src.width(), h = src.height();
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    QImage dst(hw, hh, QImage::Format_RGBA8888);
    for (int y = 0; y < hh; ++y) {
        const uchar* r0 = src.constScanLine(std::min(2 * y, h - 1));
        const uchar* r1 = src.constScanLine(std::min(2 * y + 1, h - 1));
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < hw; ++x) {
            const int x0 = std::min(2 * x, w - 1) * 4, x1 = std::min(2 * x + 1, w - 1) * 4;
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] =
                    static_cast<uchar>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
        }
    }
    return dst;
}

} // namespace

struct Viewer::Gpu {
    // Lighting only shows where no opaque picture covers the surface; objects with one are
    // drawn by the cheaper unlit program.
    struct Program {
        QOpenGLShaderProgram program;
        int uProj = -1, uLightCount = -1, uLightPos = -1, uLightColor = -1, uTex = -1, uHasTex = -1,
            uOpaque = -1;
    };
    Program lit, unlit;
    std::map<MeshKey, ShapeMesh> meshes;
    struct ActorMesh {
        std::weak_ptr<const MeshData> source;
        std::vector<ShapeMesh> parts;
    };
    std::map<const MeshData*, ActorMesh> actorMeshes;
    struct Texture {
        GLuint id = 0;
        std::weak_ptr<const Picture> source;
        TextureFilters filters;
        bool fresh = true;
    };
    std::map<std::uint64_t, Texture> textures;
    GLuint lineVbo = 0;
    GLuint batchVbo = 0, batchIbo = 0;
    // The merged vertices and indices of the last frame, kept for the next while frames follow
    // each other: every frame merges about as much, and fresh buffers of that size cost the
    // first touch of their memory again. A still view lets go of them (LetGoOfCopies).
    std::vector<BatchVertex> batchVertices;
    std::vector<GLuint> batchIndices;
    void(QOPENGLF_APIENTRYP polygonMode)(GLenum, GLenum) = nullptr;
    float maxAnisotropy = 0;
    bool updatePending = false;
};

Viewer::Viewer(QWidget* parent)
    : QOpenGLWidget(parent), letGo_(new QTimer(this)), gpu_(std::make_unique<Gpu>()) {
    setMouseTracking(true);
    letGo_->setSingleShot(true);
    letGo_->setInterval(kLetGoAfterMs);
    connect(letGo_, &QTimer::timeout, this, [this] { LetGoOfCopies(); });
}

Viewer::~Viewer() {
    SetScene(nullptr);
    if (QOpenGLContext* c = context()) {
        // The context outlives this body (the base class destroys it); its going must not
        // call back into the half-destroyed view.
        QObject::disconnect(c, nullptr, this, nullptr);
        makeCurrent();
        ReleaseGpu();
        doneCurrent();
    }
}

void Viewer::SetScene(Scene* scene) {
    if (scene_ && subscription_)
        scene_->Unsubscribe(subscription_);
    scene_ = scene;
    subscription_ = 0;
    if (scene_)
        subscription_ = scene_->Subscribe([this] {
            // One repaint for any number of changes until it has happened.
            if (!gpu_->updatePending) {
                gpu_->updatePending = true;
                update();
            }
        });
    update();
}

void Viewer::Prepare() {
    if (isVisible() || !scene_)
        return;
    // A hidden view may have no size yet, and an empty buffer draws nothing. The size is put
    // back: the window's layout gives the view its own when it is shown.
    const QSize own = size();
    if (own.isEmpty())
        resize(64, 64);
    preparing_ = true;
    (void)grabFramebuffer();
    preparing_ = false;
    if (own.isEmpty())
        resize(own);
}

void Viewer::SetCamera(Camera* camera) {
    camera_ = camera;
    update();
}

void Viewer::SetBackgroundColor(const QColor& c) {
    background_ = c;
    update();
}

Projection Viewer::CurrentProjection() const {
    const qreal ratio = devicePixelRatioF();
    const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
    if (!camera_)
        return Projection::Make({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 50, 1, 100, w, h);
    return Projection::FromCamera(*camera_, w, h);
}

Object* Viewer::GetPickedObject(int x, int y) const {
    if (!scene_)
        return nullptr;
    return Pick(*scene_, CurrentProjection(), static_cast<float>(x), static_cast<float>(y));
}

void Viewer::mousePressEvent(QMouseEvent* e) {
    if (onMouseDown)
        onMouseDown(e);
}

void Viewer::mouseMoveEvent(QMouseEvent* e) {
    if (onMouseMove)
        onMouseMove(e);
}

void Viewer::mouseReleaseEvent(QMouseEvent* e) {
    if (onMouseUp)
        onMouseUp(e);
}

void Viewer::initializeGL() {
    initializeOpenGLFunctions();
    ReleaseGpu();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseGpu();
        doneCurrent();
    });
    auto& g = *gpu_;
    for (Gpu::Program* prog : {&g.lit, &g.unlit}) {
        QOpenGLShaderProgram& pr = prog->program;
        const QByteArray head = prog == &g.lit ? "#version 120\n#define LIT 1\n" : "#version 120\n";
        pr.removeAllShaders();
        pr.addShaderFromSourceCode(QOpenGLShader::Vertex, head + kVertexShader);
        pr.addShaderFromSourceCode(QOpenGLShader::Fragment, head + kFragmentShader);
        pr.bindAttributeLocation("aPos", 0);
        pr.bindAttributeLocation("aNormal", 1);
        pr.bindAttributeLocation("aUv", 2);
        const char* instanceNames[kInstanceAttribCount] = {
            "iMv0", "iMv1", "iMv2", "iMv3", "iN0", "iN1", "iN2", "iFront", "iBack", "iUvScale"};
        for (int i = 0; i < kInstanceAttribCount; ++i)
            pr.bindAttributeLocation(instanceNames[i], static_cast<int>(kInstanceAttrib) + i);
        if (!pr.link())
            ReportOnStderr("scene viewer: shader link failed: " + pr.log().toStdString());
        prog->uProj = pr.uniformLocation("uProj");
        prog->uLightCount = pr.uniformLocation("uLightCount");
        prog->uLightPos = pr.uniformLocation("uLightPos");
        prog->uLightColor = pr.uniformLocation("uLightColor");
        prog->uTex = pr.uniformLocation("uTex");
        prog->uHasTex = pr.uniformLocation("uHasTex");
        prog->uOpaque = pr.uniformLocation("uOpaque");
    }
    g.polygonMode = reinterpret_cast<void(QOPENGLF_APIENTRYP)(GLenum, GLenum)>(
        context()->getProcAddress("glPolygonMode"));
    if (context()->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        context()->hasExtension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(kMaxAnisotropyLimit, &g.maxAnisotropy);
    glGenBuffers(1, &g.lineVbo);
    glGenBuffers(1, &g.batchVbo);
    glGenBuffers(1, &g.batchIbo);
}

void Viewer::ReleaseGpu() {
    auto& g = *gpu_;
    if (!QOpenGLContext::currentContext()) {
        g.meshes.clear();
        g.actorMeshes.clear();
        g.textures.clear();
        g.lineVbo = g.batchVbo = g.batchIbo = 0;
        return;
    }
    g.meshes.clear();
    g.actorMeshes.clear();
    for (auto& [k, t] : g.textures)
        glDeleteTextures(1, &t.id);
    g.textures.clear();
    if (g.lineVbo)
        glDeleteBuffers(1, &g.lineVbo);
    for (GLuint* b : {&g.batchVbo, &g.batchIbo})
        if (*b)
            glDeleteBuffers(1, b);
    g.lineVbo = g.batchVbo = g.batchIbo = 0;
}

namespace {

struct Frame {
    std::vector<Item> opaque, blended;
    std::vector<Vertex> lines;
    std::vector<LineBatch> lineBatches;
    std::vector<QVector3D> lightPos;
    std::vector<QVector3D> lightColor;
};

// A run of objects drawn with one call: they share picture and state, and their indices follow
// each other in the merged buffer.
struct Run {
    size_t item;
    bool opaque;
    size_t firstIndex;
    size_t indexCount;
};

ShapeMesh Indexed(const std::vector<Vertex>& triangles) {
    std::vector<Vertex> unique;
    std::vector<GLuint> indices;
    // One index per corner; the unique vertices are kept as they come, unpadded.
    indices.reserve(triangles.size());
    std::map<std::array<float, 8>, GLuint> seen;
    for (const Vertex& v : triangles) {
        const std::array<float, 8> key{v.position.x(), v.position.y(), v.position.z(), v.normal.x(),
                                       v.normal.y(),   v.normal.z(),   v.uv.x(),       v.uv.y()};
        auto [it, added] = seen.emplace(key, static_cast<GLuint>(unique.size()));
        if (added)
            unique.push_back(v);
        indices.push_back(it->second);
    }
    ShapeMesh m;
    m.vertices = std::move(unique);
    m.indices = std::move(indices);
    return m;
}

// Opaque objects are grouped by what this gives.
auto StateKey(const Item& it) {
    return std::make_tuple(NeedsLight(it), it.texture.get(), it.cull, it.mirrored, it.mode,
                           it.filters.mag, it.filters.min, it.filters.anisotropic);
}

// Round shapes get as many segments as their size on screen needs (edges of about four
// pixels), at most what the object asks for: a key a few pixels wide costs a few triangles.
int Segments(int wanted, float pixelRadius) {
    wanted = std::max(wanted, 3);
    if (!(pixelRadius < 1e6f))
        return wanted;
    const int needed = static_cast<int>(std::ceil(2 * 3.14159265f * pixelRadius / 4 / 2)) * 2;
    return std::clamp(needed, std::min(6, wanted), wanted);
}

} // namespace

// One frame, drawn as the list of steps paintGL names. Holds what the steps share: the frame's
// objects and the GL state set so far, so that no state is set twice.
struct Viewer::Painter {
    Viewer& v;
    Gpu& g;
    QOpenGLFunctions& gl;
    const Projection proj;
    const QMatrix4x4 view;
    Frame f;
    std::vector<Instance> instances;
    std::vector<Run> runs;
    Gpu::Program* current;
    const Picture* boundTexture = nullptr;
    int cullState = -1, frontCw = -1;
    PolygonMode modeState = PolygonMode::Fill;

    explicit Painter(Viewer& viewer)
        : v(viewer), g(*viewer.gpu_), gl(viewer), proj(viewer.CurrentProjection()),
          view(proj.View()), current(&g.unlit) {}

    // Drop GPU copies of pictures and meshes that nothing shows any more.
    void DropUnusedGpuCopies() {
        for (auto it = g.textures.begin(); it != g.textures.end();)
            if (it->second.source.expired()) {
                gl.glDeleteTextures(1, &it->second.id);
                it = g.textures.erase(it);
            } else {
                ++it;
            }
        std::erase_if(g.actorMeshes,
                      [](const auto& entry) { return entry.second.source.expired(); });
    }

    // Collect what to draw, walking the tree with each parent's world matrix.
    void CollectObjects() { Walk(v.scene_->Root(), QMatrix4x4()); }

    // A blended object that is fully opaque (alpha 1, a picture without transparency) looks the
    // same drawn without blending; it joins the opaque batches. Opaque objects are grouped by
    // picture and state; blended ones go from far to near.
    void SortObjects() {
        auto isOpaqueLooking = [](const Item& it) {
            return it.blending == BlendingMode::Transparency && it.front.alpha() == 255 &&
                   it.back.alpha() == 255 && (!it.texture || !it.texture->hasAlpha);
        };
        const auto looksOpaque =
            std::stable_partition(f.blended.begin(), f.blended.end(),
                                  [&](const Item& it) { return !isOpaqueLooking(it); });
        std::move(looksOpaque, f.blended.end(), std::back_inserter(f.opaque));
        f.blended.erase(looksOpaque, f.blended.end());
        std::sort(f.opaque.begin(), f.opaque.end(),
                  [&](const Item& a, const Item& b) { return StateKey(a) < StateKey(b); });
        std::stable_sort(f.blended.begin(), f.blended.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });

        instances.reserve(f.opaque.size() + f.blended.size());
        for (const auto* list : {&f.opaque, &f.blended})
            for (const Item& it : *list)
                instances.push_back(MakeInstance(view * it.model, it.front, it.back, it.uvScale));
    }

    // The programs' uniforms for this frame, and the state every step starts from.
    void SetUniforms() {
        for (Gpu::Program* prog : {&g.lit, &g.unlit}) {
            prog->program.bind();
            prog->program.setUniformValue(prog->uTex, 0);
            prog->program.setUniformValue(prog->uProj, proj.Proj());
            prog->program.setUniformValue(prog->uLightCount, static_cast<int>(f.lightPos.size()));
            if (!f.lightPos.empty()) {
                prog->program.setUniformValueArray(prog->uLightPos, f.lightPos.data(),
                                                   static_cast<int>(f.lightPos.size()));
                prog->program.setUniformValueArray(prog->uLightColor, f.lightColor.data(),
                                                   static_cast<int>(f.lightColor.size()));
            }
        }
        current = &g.unlit;
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glActiveTexture(GL_TEXTURE0);
        for (GLuint a = 0; a < 3; ++a)
            gl.glEnableVertexAttribArray(a);
    }

    // Every object's vertices are moved into view space on the CPU and put in one buffer, drawn
    // with one call per run of objects that share picture and state: a software rasteriser pays
    // per call, so 2000 keys cost a few dozen calls. Opaque objects come first, grouped; blended
    // ones follow from far to near, a run ending wherever the picture or state changes.
    void UploadBatches() {
        // Sized once: grown a push at a time, thousands of keys copy the buffers over and over.
        size_t vertexCount = 0, indexCount = 0;
        for (const auto* list : {&f.opaque, &f.blended})
            for (const Item& it : *list) {
                vertexCount += it.mesh->vertices.size();
                indexCount += it.mesh->indices.size();
            }
        std::vector<BatchVertex>& vertices = g.batchVertices;
        std::vector<GLuint>& indices = g.batchIndices;
        vertices.clear();
        indices.clear();
        // ... but not what a much larger scene once needed.
        if (vertices.capacity() > 2 * vertexCount)
            std::vector<BatchVertex>().swap(vertices);
        if (indices.capacity() > 2 * indexCount)
            std::vector<GLuint>().swap(indices);
        vertices.reserve(vertexCount);
        indices.reserve(indexCount);
        size_t instance = 0;
        for (const auto* list : {&f.opaque, &f.blended}) {
            const bool opaque = list == &f.opaque;
            for (size_t i = 0; i < list->size();) {
                const Item& head = (*list)[i];
                size_t j = i + 1;
                // The mesh does not split a run: its vertices are in the buffer like any other.
                while (j < list->size() && StateKey((*list)[j]) == StateKey(head) &&
                       (*list)[j].blending == head.blending)
                    ++j;
                Run run{i, opaque, indices.size(), 0};
                for (size_t k = i; k < j; ++k, ++instance)
                    AppendInView((*list)[k], instances[instance], vertices, indices);
                run.indexCount = indices.size() - run.firstIndex;
                runs.push_back(run);
                i = j;
            }
        }
        gl.glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
        gl.glBufferData(GL_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                        vertices.data(), GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.batchIbo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                        GL_STREAM_DRAW);
    }

    // The opaque runs, with the depth buffer written.
    void DrawOpaque() {
        gl.glDisable(GL_BLEND);
        gl.glDepthMask(GL_TRUE);
        if (runs.empty())
            return;
        BindBatches();
        for (const Run& run : runs)
            if (run.opaque)
                DrawRun(run, false);
    }

    // The blended runs from far to near, over the opaque ones, leaving the depth buffer as it is.
    void DrawTransparent() {
        if (!runs.empty()) {
            bool blending = false;
            for (const Run& run : runs) {
                if (run.opaque)
                    continue;
                if (!blending) {
                    gl.glEnable(GL_BLEND);
                    gl.glDepthMask(GL_FALSE);
                    blending = true;
                }
                DrawRun(run, true);
            }
            if (blending) {
                gl.glDepthMask(GL_TRUE);
                gl.glDisable(GL_BLEND);
            }
            gl.glDisableVertexAttribArray(kInstanceAttrib + 7);
            gl.glDisableVertexAttribArray(kInstanceAttrib + 8);
        }
        if (modeState != PolygonMode::Fill && g.polygonMode)
            g.polygonMode(GL_FRONT_AND_BACK, kFill);
    }

    // Lines over everything: line sets and the axes of objects that show theirs.
    void DrawOverlay() {
        if (f.lineBatches.empty())
            return;
        gl.glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.lines.size() * sizeof(Vertex)),
                        f.lines.data(), GL_STREAM_DRAW);
        BindLineVertices();
        g.unlit.program.bind();
        current = &g.unlit;
        current->program.setUniformValue(current->uHasTex, false);
        current->program.setUniformValue(current->uOpaque, true);
        gl.glDisable(GL_CULL_FACE);
        for (const auto& b : f.lineBatches) {
            SetConstantInstance(MakeInstance(view * b.model, b.color, b.color, {1, 1}));
            gl.glLineWidth(b.width);
            gl.glDrawArrays(b.primitive, b.first, b.count);
        }
        gl.glLineWidth(1);
    }

    // The state Qt and the next frame expect.
    void RestoreState() {
        gl.glDisable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        for (GLuint a = 0; a < 3; ++a)
            gl.glDisableVertexAttribArray(a);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        current->program.release();
    }

private:
    // The cached mesh of a `kind` of object made with `params`, built on first use.
    template <class Build>
    const ShapeMesh* Shape(ObjectKind kind, std::initializer_list<float> params, Build build) {
        MeshKey key{static_cast<float>(kind)};
        std::copy(params.begin(), params.end(), key.begin() + 1);
        auto it = g.meshes.find(key);
        if (it == g.meshes.end())
            it = g.meshes.emplace(key, Indexed(build())).first;
        return &it->second;
    }

    void AddLine(const QMatrix4x4& model, const QColor& color, GLenum primitive, float width,
                 const std::vector<QVector3D>& points) {
        LineBatch b{model,
                    color,
                    static_cast<GLint>(f.lines.size()),
                    static_cast<GLsizei>(points.size()),
                    primitive,
                    width};
        for (const auto& p : points)
            f.lines.push_back({p, {0, 0, 1}, {0, 0}});
        f.lineBatches.push_back(b);
    }

    Item* AddItem(const Object& o, const QMatrix4x4& model, const ShapeMesh* m, bool cull,
                  QVector2D uvScale = {1, 1}) {
        const Material& mat = o.GetMaterial();
        Item it;
        it.model = model;
        it.mesh = m;
        if (!mat.TextureDisabled())
            it.texture = mat.Texture();
        it.filters = mat.Filters();
        it.front = mat.FrontDiffuse();
        it.back = mat.BackDiffuse();
        it.blending = mat.Blending();
        it.cull = cull;
        it.uvScale = uvScale;
        it.depth = proj.ViewDepth(model.map(QVector3D(0, 0, 0)));
        it.mirrored = model.determinant() < 0;
        auto& list = it.blending == BlendingMode::Opaque ? f.opaque : f.blended;
        list.push_back(it);
        return &list.back();
    }

    float PixelRadius(const QMatrix4x4& world, float radius) const {
        const float depth = proj.ViewDepth(world.map(QVector3D(0, 0, 0)));
        const float scale =
            std::max({world.mapVector({1, 0, 0}).length(), world.mapVector({0, 1, 0}).length(),
                      world.mapVector({0, 0, 1}).length()});
        const float r = std::abs(radius) * scale;
        if (!(depth > r + proj.Near()))
            return std::numeric_limits<float>::infinity();
        return r * proj.FocalPixels() / (depth - r);
    }

    void Walk(const Object& o, const QMatrix4x4& parentWorld);

    // The item's vertices moved into view space, with its colours, after what is in the buffer.
    static void AppendInView(const Item& it, const Instance& in, std::vector<BatchVertex>& vertices,
                             std::vector<GLuint>& indices) {
        const float* m = in.modelView;
        const float* n = in.normal;
        const auto base = static_cast<GLuint>(vertices.size());
        for (const Vertex& v : it.mesh->vertices) {
            BatchVertex bv;
            const float x = v.position.x(), y = v.position.y(), z = v.position.z();
            bv.position[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
            bv.position[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
            bv.position[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
            const float nx = v.normal.x(), ny = v.normal.y(), nz = v.normal.z();
            bv.normal[0] = n[0] * nx + n[3] * ny + n[6] * nz;
            bv.normal[1] = n[1] * nx + n[4] * ny + n[7] * nz;
            bv.normal[2] = n[2] * nx + n[5] * ny + n[8] * nz;
            bv.uv[0] = v.uv.x() * in.uvScale[0];
            bv.uv[1] = v.uv.y() * in.uvScale[1];
            std::copy_n(in.front, 4, bv.front);
            std::copy_n(in.back, 4, bv.back);
            vertices.push_back(bv);
        }
        for (GLuint idx : it.mesh->indices)
            indices.push_back(base + idx);
    }

    static void* At(size_t offset) { return reinterpret_cast<void*>(offset); }

    // The merged buffer's attributes; its vertices are already in view space, so the object
    // attributes are the identity.
    void BindBatches() {
        const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
        gl.glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                 At(offsetof(BatchVertex, position)));
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                 At(offsetof(BatchVertex, normal)));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(BatchVertex, uv)));
        gl.glVertexAttribPointer(kInstanceAttrib + 7, 4, GL_FLOAT, GL_FALSE, stride,
                                 At(offsetof(BatchVertex, front)));
        gl.glVertexAttribPointer(kInstanceAttrib + 8, 4, GL_FLOAT, GL_FALSE, stride,
                                 At(offsetof(BatchVertex, back)));
        gl.glEnableVertexAttribArray(kInstanceAttrib + 7);
        gl.glEnableVertexAttribArray(kInstanceAttrib + 8);
        const Instance identity = MakeInstance(QMatrix4x4(), Qt::white, Qt::white, {1, 1});
        for (GLuint c = 0; c < 4; ++c)
            gl.glVertexAttrib4fv(kInstanceAttrib + c, identity.modelView + 4 * c);
        for (GLuint c = 0; c < 3; ++c)
            gl.glVertexAttrib3fv(kInstanceAttrib + 4 + c, identity.normal + 3 * c);
        gl.glVertexAttrib2fv(kInstanceAttrib + 9, identity.uvScale);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.batchIbo);
    }

    void BindLineVertices() {
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        gl.glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(Vertex, position)));
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(Vertex, normal)));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(Vertex, uv)));
    }

    void DrawRun(const Run& run, bool blending) {
        const Item& it = run.opaque ? f.opaque[run.item] : f.blended[run.item];
        if (blending) {
            // The frame's own alpha stays 1: the window is composed as an opaque picture.
            if (it.blending == BlendingMode::Additive)
                gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        Gpu::Program* wanted = NeedsLight(it) ? &g.lit : &g.unlit;
        if (wanted != current) {
            wanted->program.bind();
            current = wanted;
        }
        current->program.setUniformValue(current->uOpaque, run.opaque);
        current->program.setUniformValue(current->uHasTex, it.texture != nullptr);
        BindTexture(it.texture, it.filters);
        SetState(it);
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                          At(run.firstIndex * sizeof(GLuint)));
    }

    void BindTexture(const std::shared_ptr<const Picture>& shared, const TextureFilters& filters) {
        const Picture* picture = shared.get();
        if (!picture)
            return;
        auto it = g.textures.find(picture->id);
        if (it == g.textures.end()) {
            Gpu::Texture t;
            gl.glGenTextures(1, &t.id);
            gl.glBindTexture(GL_TEXTURE_2D, t.id);
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Every level down to 1 x 1, as the mipmapped filters need.
            QImage level = picture->Pixels().convertToFormat(QImage::Format_RGBA8888);
            for (GLint l = 0;; ++l) {
                gl.glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA, level.width(), level.height(), 0,
                                GL_RGBA, GL_UNSIGNED_BYTE, level.constBits());
                if (level.width() == 1 && level.height() == 1)
                    break;
                level = HalfSize(level);
            }
            t.source = shared;
            it = g.textures.emplace(picture->id, t).first;
            boundTexture = nullptr;
        }
        Gpu::Texture& t = it->second;
        if (boundTexture != picture) {
            gl.glBindTexture(GL_TEXTURE_2D, t.id);
            boundTexture = picture;
        }
        if (t.fresh || !(t.filters == filters)) {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GlMag(filters.mag));
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GlMin(filters.min));
            if (g.maxAnisotropy > 0)
                gl.glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy,
                                   filters.anisotropic ? g.maxAnisotropy : 1.0f);
            t.filters = filters;
            t.fresh = false;
        }
    }

    void SetState(const Item& it) {
        const int cull = it.cull ? 1 : 0;
        if (cull != cullState) {
            cull ? gl.glEnable(GL_CULL_FACE) : gl.glDisable(GL_CULL_FACE);
            cullState = cull;
        }
        // A mirroring scale turns the winding round.
        const int cw = it.mirrored ? 1 : 0;
        if (cw != frontCw) {
            gl.glFrontFace(cw ? GL_CW : GL_CCW);
            frontCw = cw;
        }
        if (it.mode != modeState && g.polygonMode) {
            g.polygonMode(GL_FRONT_AND_BACK, it.mode == PolygonMode::Lines    ? kLine
                                             : it.mode == PolygonMode::Points ? kPoint
                                                                              : kFill);
            modeState = it.mode;
        }
    }

    // An object's attributes as constants, for lines drawn one batch at a time.
    void SetConstantInstance(const Instance& in) {
        const float* m = in.modelView;
        for (GLuint c = 0; c < 4; ++c)
            gl.glVertexAttrib4fv(kInstanceAttrib + c, m + 4 * c);
        for (GLuint c = 0; c < 3; ++c)
            gl.glVertexAttrib3fv(kInstanceAttrib + 4 + c, in.normal + 3 * c);
        gl.glVertexAttrib4fv(kInstanceAttrib + 7, in.front);
        gl.glVertexAttrib4fv(kInstanceAttrib + 8, in.back);
        gl.glVertexAttrib2fv(kInstanceAttrib + 9, in.uvScale);
    }
};

void Viewer::Painter::Walk(const Object& o, const QMatrix4x4& parentWorld) {
    if (!o.Visible() && !v.preparing_)
        return;
    const QMatrix4x4 world = parentWorld * o.LocalMatrix();
    switch (o.Kind()) {
    case ObjectKind::Plane: {
        const auto& p = static_cast<const Plane&>(o);
        QMatrix4x4 m = world;
        m.scale(p.Width(), p.Height(), 1);
        AddItem(o, m, Shape(ObjectKind::Plane, {}, UnitPlane), false,
                QVector2D(static_cast<float>(p.XTiles()), static_cast<float>(p.YTiles())));
        break;
    }
    case ObjectKind::Cube: {
        QMatrix4x4 m = world;
        m.scale(static_cast<const Cube&>(o).Size());
        AddItem(o, m, Shape(ObjectKind::Cube, {}, UnitCube), true);
        break;
    }
    case ObjectKind::Sphere: {
        const auto& s = static_cast<const Sphere&>(o);
        QMatrix4x4 m = world;
        m.scale(s.Radius());
        const int slices = Segments(s.Slices(), PixelRadius(world, s.Radius()));
        const int stacks = std::clamp((slices + 1) / 2, 2, std::max(s.Stacks(), 2));
        AddItem(o, m,
                Shape(ObjectKind::Sphere, {static_cast<float>(slices), static_cast<float>(stacks)},
                      [&] { return UnitSphere(slices, stacks); }),
                true);
        break;
    }
    case ObjectKind::Cylinder: {
        const auto& c = static_cast<const Cylinder&>(o);
        const int slices =
            Segments(c.Slices(), PixelRadius(world, std::max(c.BottomRadius(), c.TopRadius())));
        AddItem(o, world,
                Shape(ObjectKind::Cylinder,
                      {c.BottomRadius(), c.TopRadius(), c.Height(), static_cast<float>(slices)},
                      [&] {
                          return CylinderMesh(c.BottomRadius(), c.TopRadius(), c.Height(), slices);
                      }),
                true);
        break;
    }
    case ObjectKind::Disk: {
        const auto& d = static_cast<const Disk&>(o);
        // One ring of quads: more loops add nothing to the outline of a textured disk.
        const float part = std::isfinite(d.SweepAngle())
                               ? std::min(std::abs(d.SweepAngle()), 360.0f) / 360.0f
                               : 1.0f;
        const int slices =
            Segments(d.Slices(), PixelRadius(world, d.OuterRadius()) * std::max(part, 0.05f));
        AddItem(o, world,
                Shape(ObjectKind::Disk,
                      {d.InnerRadius(), d.OuterRadius(), d.StartAngle(), d.SweepAngle(),
                       static_cast<float>(slices)},
                      [&] {
                          return DiskMesh(d.InnerRadius(), d.OuterRadius(), d.StartAngle(),
                                          d.SweepAngle(), slices, 1);
                      }),
                false);
        break;
    }
    case ObjectKind::ArrowLine: {
        const auto& a = static_cast<const ArrowLine&>(o);
        AddItem(o, world,
                Shape(ObjectKind::ArrowLine,
                      {a.Length(), a.LineRadius(), a.HeadLength(), a.HeadRadius()},
                      [&] {
                          return ArrowMesh(a.Length(), a.LineRadius(), a.HeadLength(),
                                           a.HeadRadius());
                      }),
                false);
        break;
    }
    case ObjectKind::Actor: {
        const auto& a = static_cast<const Actor&>(o);
        const auto& data = a.Mesh();
        if (!data)
            break;
        auto it = g.actorMeshes.find(data.get());
        if (it == g.actorMeshes.end()) {
            Gpu::ActorMesh am;
            am.source = data;
            for (const auto& part : data->parts) {
                std::vector<Vertex> v(part.positions.size());
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] = {part.positions[i], part.normals[i], part.uvs[i]};
                am.parts.push_back(Indexed(v));
            }
            it = g.actorMeshes.emplace(data.get(), std::move(am)).first;
        }
        for (size_t i = 0; i < data->parts.size(); ++i) {
            Item* item = AddItem(o, world, &it->second.parts[i], false);
            item->mode = a.Mode();
            if (a.UseMeshMaterials()) {
                const auto& part = data->parts[i];
                QColor front = part.diffuse, back = part.diffuse;
                front.setAlphaF(o.GetMaterial().FrontAlpha());
                back.setAlphaF(o.GetMaterial().BackAlpha());
                item->front = front;
                item->back = back;
                if (part.texture)
                    item->texture = part.texture;
            }
        }
        break;
    }
    case ObjectKind::LineSet: {
        const auto& l = static_cast<const LineSet&>(o);
        if (l.Nodes().size() >= 2)
            AddLine(world, l.LineColor(), GL_LINE_STRIP, l.LineWidth(), l.Nodes());
        break;
    }
    case ObjectKind::LightSource: {
        const auto& l = static_cast<const LightSource&>(o);
        if (l.Shining() && static_cast<int>(f.lightPos.size()) < kMaxLights) {
            const float att = l.ConstantAttenuation() > 0 ? l.ConstantAttenuation() : 1;
            f.lightPos.push_back(view.map(world.map(QVector3D(0, 0, 0))));
            const QColor c = l.Diffuse();
            f.lightColor.push_back(QVector3D(c.redF(), c.greenF(), c.blueF()) / att);
        }
        break;
    }
    default:
        break;
    }
    if (o.ShowAxes()) {
        const QVector3D origin(0, 0, 0);
        AddLine(world, QColor(255, 0, 0), GL_LINES, 1, {origin, {1, 0, 0}});
        AddLine(world, QColor(0, 255, 0), GL_LINES, 1, {origin, {0, 1, 0}});
        AddLine(world, QColor(0, 0, 255), GL_LINES, 1, {origin, {0, 0, 1}});
    }
    for (const auto& c : o.Children())
        Walk(*c, world);
}

void Viewer::paintGL() {
    auto& g = *gpu_;
    g.updatePending = false;
    if (!preparing_)
        ++frames_;
    const QColor bg = background_;
    glClearColor(bg.redF(), bg.greenF(), bg.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene_ || !g.lit.program.isLinked() || !g.unlit.program.isLinked())
        return;
    Painter frame(*this);
    glViewport(0, 0, frame.proj.Width(), frame.proj.Height());
    frame.DropUnusedGpuCopies();
    frame.CollectObjects();
    frame.SortObjects();
    frame.SetUniforms();
    frame.UploadBatches();
    frame.DrawOpaque();
    frame.DrawTransparent();
    frame.DrawOverlay();
    frame.RestoreState();
    // A still view keeps no copies of what the GPU holds.
    if (!preparing_)
        letGo_->start();
}

void Viewer::LetGoOfCopies() {
    auto& g = *gpu_;
    std::vector<BatchVertex>().swap(g.batchVertices);
    std::vector<GLuint>().swap(g.batchIndices);
    for (auto& [id, texture] : g.textures)
        if (auto picture = texture.source.lock())
            picture->ReleasePixels();
    // The allocator keeps freed pages for its next allocations; a still program has none to
    // make, so they go back to the system.
    malloc_trim(0);
}

} // namespace tolvane::scene

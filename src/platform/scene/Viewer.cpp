#include "platform/scene/Viewer.h"

#include "platform/scene/Actor.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <array>
#include <map>

namespace tolvane::scene {
namespace {

// Desktop GL names that the ES-level function table does not carry.
constexpr GLenum kFill = 0x1B02, kLine = 0x1B01, kPoint = 0x1B00;
constexpr GLenum kMaxAnisotropy = 0x84FE, kMaxAnisotropyLimit = 0x84FF;
constexpr int kMaxLights = 4;

const char* kVertexShader = R"(
#version 120
attribute vec3 aPos;
attribute vec3 aNormal;
attribute vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModelView;
uniform mat3 uNormal;
uniform vec4 uFront;
uniform vec4 uBack;
uniform vec2 uUvScale;
uniform bool uLit;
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
    vec4 p = uModelView * vec4(aPos, 1.0);
    vec3 n = uNormal * aNormal;
    n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    if (uLit) {
        vFront = vec4(shade(uFront.rgb, n, p.xyz), uFront.a);
        vBack = vec4(shade(uBack.rgb, -n, p.xyz), uBack.a);
    } else {
        vFront = uFront;
        vBack = uBack;
    }
    vUv = aUv * uUvScale;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The texture lies over the lit colour by its own alpha; the face's alpha is the material's.
const char* kFragmentShader = R"(
#version 120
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

struct GpuMesh {
    GLuint vbo = 0;
    GLsizei count = 0;
};

// A mesh key: shape kind and the parameters that change its vertices.
using MeshKey = std::array<float, 7>;

struct Item {
    QMatrix4x4 model;
    const GpuMesh* mesh = nullptr;
    std::shared_ptr<const Picture> texture;
    TextureFilters filters;
    QColor front, back;
    BlendingMode blending = BlendingMode::Opaque;
    bool cull = false;
    QVector2D uvScale{1, 1};
    PolygonMode mode = PolygonMode::Fill;
    float depth = 0;
};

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

} // namespace

struct Viewer::Gpu {
    QOpenGLShaderProgram program;
    int uMvp = -1, uModelView = -1, uNormal = -1, uFront = -1, uBack = -1, uUvScale = -1, uLit = -1,
        uLightCount = -1, uLightPos = -1, uLightColor = -1, uTex = -1, uHasTex = -1, uOpaque = -1;
    std::map<MeshKey, GpuMesh> meshes;
    struct ActorMesh {
        std::weak_ptr<const MeshData> source;
        std::vector<GpuMesh> parts;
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
    void(QOPENGLF_APIENTRYP polygonMode)(GLenum, GLenum) = nullptr;
    float maxAnisotropy = 0;
    bool updatePending = false;
};

Viewer::Viewer(QWidget* parent) : QOpenGLWidget(parent), gpu_(std::make_unique<Gpu>()) {
    setMouseTracking(true);
}

Viewer::~Viewer() {
    SetScene(nullptr);
    if (context()) {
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
    g.program.removeAllShaders();
    g.program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    g.program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    g.program.bindAttributeLocation("aPos", 0);
    g.program.bindAttributeLocation("aNormal", 1);
    g.program.bindAttributeLocation("aUv", 2);
    if (!g.program.link())
        qWarning("scene viewer: shader link failed: %s", qPrintable(g.program.log()));
    g.uMvp = g.program.uniformLocation("uMvp");
    g.uModelView = g.program.uniformLocation("uModelView");
    g.uNormal = g.program.uniformLocation("uNormal");
    g.uFront = g.program.uniformLocation("uFront");
    g.uBack = g.program.uniformLocation("uBack");
    g.uUvScale = g.program.uniformLocation("uUvScale");
    g.uLit = g.program.uniformLocation("uLit");
    g.uLightCount = g.program.uniformLocation("uLightCount");
    g.uLightPos = g.program.uniformLocation("uLightPos");
    g.uLightColor = g.program.uniformLocation("uLightColor");
    g.uTex = g.program.uniformLocation("uTex");
    g.uHasTex = g.program.uniformLocation("uHasTex");
    g.uOpaque = g.program.uniformLocation("uOpaque");
    g.polygonMode = reinterpret_cast<void(QOPENGLF_APIENTRYP)(GLenum, GLenum)>(
        context()->getProcAddress("glPolygonMode"));
    if (context()->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        context()->hasExtension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(kMaxAnisotropyLimit, &g.maxAnisotropy);
    glGenBuffers(1, &g.lineVbo);
}

void Viewer::ReleaseGpu() {
    auto& g = *gpu_;
    if (!QOpenGLContext::currentContext()) {
        g.meshes.clear();
        g.actorMeshes.clear();
        g.textures.clear();
        g.lineVbo = 0;
        return;
    }
    for (auto& [k, m] : g.meshes)
        glDeleteBuffers(1, &m.vbo);
    g.meshes.clear();
    for (auto& [k, a] : g.actorMeshes)
        for (auto& m : a.parts)
            glDeleteBuffers(1, &m.vbo);
    g.actorMeshes.clear();
    for (auto& [k, t] : g.textures)
        glDeleteTextures(1, &t.id);
    g.textures.clear();
    if (g.lineVbo)
        glDeleteBuffers(1, &g.lineVbo);
    g.lineVbo = 0;
}

namespace {

struct Frame {
    std::vector<Item> opaque, blended;
    std::vector<Vertex> lines;
    std::vector<LineBatch> lineBatches;
    std::vector<QVector3D> lightPos;
    std::vector<QVector3D> lightColor;
};

GpuMesh Upload(QOpenGLFunctions* gl, const std::vector<Vertex>& v) {
    GpuMesh m;
    gl->glGenBuffers(1, &m.vbo);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(v.size());
    return m;
}

} // namespace

void Viewer::paintGL() {
    auto& g = *gpu_;
    g.updatePending = false;
    ++frames_;
    const QColor bg = background_;
    glClearColor(bg.redF(), bg.greenF(), bg.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene_ || !g.program.isLinked())
        return;
    const Projection proj = CurrentProjection();
    glViewport(0, 0, proj.Width(), proj.Height());
    const QMatrix4x4 view = proj.View();
    const QMatrix4x4 viewProj = proj.Proj() * view;

    // Drop GPU copies of pictures and meshes that nothing shows any more.
    for (auto it = g.textures.begin(); it != g.textures.end();)
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = g.textures.erase(it);
        } else {
            ++it;
        }
    for (auto it = g.actorMeshes.begin(); it != g.actorMeshes.end();)
        if (it->second.source.expired()) {
            for (auto& m : it->second.parts)
                glDeleteBuffers(1, &m.vbo);
            it = g.actorMeshes.erase(it);
        } else {
            ++it;
        }

    Frame f;
    auto mesh = [&](const MeshKey& key, auto build) -> const GpuMesh* {
        auto it = g.meshes.find(key);
        if (it == g.meshes.end())
            it = g.meshes.emplace(key, Upload(this, build())).first;
        return &it->second;
    };
    auto addLine = [&](const QMatrix4x4& model, const QColor& color, GLenum primitive, float width,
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
    };
    auto addItem = [&](const Object& o, const QMatrix4x4& model, const GpuMesh* m, bool cull,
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
        (it.blending == BlendingMode::Opaque ? f.opaque : f.blended).push_back(it);
        return &(it.blending == BlendingMode::Opaque ? f.opaque : f.blended).back();
    };

    // Collect what to draw, walking the tree with each parent's world matrix.
    auto walk = [&](auto&& self, const Object& o, const QMatrix4x4& parentWorld) -> void {
        if (!o.Visible())
            return;
        const QMatrix4x4 world = parentWorld * o.LocalMatrix();
        switch (o.Kind()) {
        case ObjectKind::Plane: {
            const auto& p = static_cast<const Plane&>(o);
            QMatrix4x4 m = world;
            m.scale(p.Width(), p.Height(), 1);
            addItem(o, m, mesh({1, 0, 0, 0, 0, 0, 0}, UnitPlane), false,
                    QVector2D(static_cast<float>(p.XTiles()), static_cast<float>(p.YTiles())));
            break;
        }
        case ObjectKind::Cube: {
            QMatrix4x4 m = world;
            m.scale(static_cast<const Cube&>(o).Size());
            addItem(o, m, mesh({2, 0, 0, 0, 0, 0, 0}, UnitCube), true);
            break;
        }
        case ObjectKind::Sphere: {
            const auto& s = static_cast<const Sphere&>(o);
            QMatrix4x4 m = world;
            m.scale(s.Radius());
            const MeshKey key{
                3, static_cast<float>(s.Slices()), static_cast<float>(s.Stacks()), 0, 0, 0, 0};
            addItem(o, m, mesh(key, [&] { return UnitSphere(s.Slices(), s.Stacks()); }), true);
            break;
        }
        case ObjectKind::Cylinder: {
            const auto& c = static_cast<const Cylinder&>(o);
            const MeshKey key{
                4, c.BottomRadius(), c.TopRadius(), c.Height(), static_cast<float>(c.Slices()), 0,
                0};
            addItem(o, world,
                    mesh(key,
                         [&] {
                             return CylinderMesh(c.BottomRadius(), c.TopRadius(), c.Height(),
                                                 c.Slices());
                         }),
                    true);
            break;
        }
        case ObjectKind::Disk: {
            const auto& d = static_cast<const Disk&>(o);
            const MeshKey key{5,
                              d.InnerRadius(),
                              d.OuterRadius(),
                              d.StartAngle(),
                              d.SweepAngle(),
                              static_cast<float>(d.Slices()),
                              static_cast<float>(d.Loops())};
            addItem(o, world,
                    mesh(key,
                         [&] {
                             return DiskMesh(d.InnerRadius(), d.OuterRadius(), d.StartAngle(),
                                             d.SweepAngle(), d.Slices(), d.Loops());
                         }),
                    false);
            break;
        }
        case ObjectKind::ArrowLine: {
            const auto& a = static_cast<const ArrowLine&>(o);
            const MeshKey key{6, a.Length(), a.LineRadius(), a.HeadLength(), a.HeadRadius(), 0, 0};
            addItem(o, world,
                    mesh(key,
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
                    am.parts.push_back(Upload(this, v));
                }
                it = g.actorMeshes.emplace(data.get(), std::move(am)).first;
            }
            for (size_t i = 0; i < data->parts.size(); ++i) {
                Item* item = addItem(o, world, &it->second.parts[i], false);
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
                addLine(world, l.LineColor(), GL_LINE_STRIP, l.LineWidth(), l.Nodes());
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
            addLine(world, QColor(255, 0, 0), GL_LINES, 1, {origin, {1, 0, 0}});
            addLine(world, QColor(0, 255, 0), GL_LINES, 1, {origin, {0, 1, 0}});
            addLine(world, QColor(0, 0, 255), GL_LINES, 1, {origin, {0, 0, 1}});
        }
        for (const auto& c : o.Children())
            self(self, *c, world);
    };
    walk(walk, scene_->Root(), QMatrix4x4());

    // Opaque first, grouped by texture and mesh; then blended ones from far to near.
    std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const Item& a, const Item& b) {
        return std::make_pair(a.texture.get(), a.mesh) < std::make_pair(b.texture.get(), b.mesh);
    });
    std::stable_sort(f.blended.begin(), f.blended.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    g.program.bind();
    g.program.setUniformValue(g.uTex, 0);
    g.program.setUniformValue(g.uLightCount, static_cast<int>(f.lightPos.size()));
    if (!f.lightPos.empty()) {
        g.program.setUniformValueArray(g.uLightPos, f.lightPos.data(),
                                       static_cast<int>(f.lightPos.size()));
        g.program.setUniformValueArray(g.uLightColor, f.lightColor.data(),
                                       static_cast<int>(f.lightColor.size()));
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    for (int a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);

    const GpuMesh* boundMesh = nullptr;
    const Picture* boundTexture = nullptr;
    bool texturedState = false;
    int cullState = -1, frontCw = -1;
    PolygonMode modeState = PolygonMode::Fill;
    auto bindMesh = [&](GLuint vbo, const GpuMesh* key) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        boundMesh = key;
    };
    auto bindTexture = [&](const std::shared_ptr<const Picture>& shared,
                           const TextureFilters& filters) {
        const Picture* picture = shared.get();
        if (!picture) {
            if (texturedState)
                g.program.setUniformValue(g.uHasTex, false);
            texturedState = false;
            return;
        }
        auto it = g.textures.find(picture->id);
        if (it == g.textures.end()) {
            Gpu::Texture t;
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->image.width(), picture->image.height(),
                         0, GL_RGBA, GL_UNSIGNED_BYTE, picture->image.constBits());
            glGenerateMipmap(GL_TEXTURE_2D);
            t.source = shared;
            it = g.textures.emplace(picture->id, t).first;
            boundTexture = nullptr;
        }
        Gpu::Texture& t = it->second;
        if (boundTexture != picture) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            boundTexture = picture;
        }
        if (t.fresh || !(t.filters == filters)) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GlMag(filters.mag));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GlMin(filters.min));
            if (g.maxAnisotropy > 0)
                glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy,
                                filters.anisotropic ? g.maxAnisotropy : 1.0f);
            t.filters = filters;
            t.fresh = false;
        }
        if (!texturedState)
            g.program.setUniformValue(g.uHasTex, true);
        texturedState = true;
    };
    g.program.setUniformValue(g.uHasTex, false);
    g.program.setUniformValue(g.uLit, true);

    auto draw = [&](const Item& it, bool opaque) {
        if (boundMesh != it.mesh)
            bindMesh(it.mesh->vbo, it.mesh);
        bindTexture(it.texture, it.filters);
        const QMatrix4x4 modelView = view * it.model;
        g.program.setUniformValue(g.uMvp, viewProj * it.model);
        g.program.setUniformValue(g.uModelView, modelView);
        g.program.setUniformValue(g.uNormal, modelView.normalMatrix());
        g.program.setUniformValue(g.uFront, it.front);
        g.program.setUniformValue(g.uBack, it.back);
        g.program.setUniformValue(g.uUvScale, it.uvScale);
        g.program.setUniformValue(g.uOpaque, opaque);
        const int cull = it.cull ? 1 : 0;
        if (cull != cullState) {
            cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            cullState = cull;
        }
        // A mirroring scale turns the winding round.
        const int cw = it.model.determinant() < 0 ? 1 : 0;
        if (cw != frontCw) {
            glFrontFace(cw ? GL_CW : GL_CCW);
            frontCw = cw;
        }
        if (it.mode != modeState && g.polygonMode) {
            g.polygonMode(GL_FRONT_AND_BACK, it.mode == PolygonMode::Lines    ? kLine
                                             : it.mode == PolygonMode::Points ? kPoint
                                                                              : kFill);
            modeState = it.mode;
        }
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const auto& it : f.opaque)
        draw(it, true);
    if (!f.blended.empty()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const auto& it : f.blended) {
            // The frame's own alpha stays 1: the window is composed as an opaque picture.
            if (it.blending == BlendingMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            draw(it, false);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (modeState != PolygonMode::Fill && g.polygonMode)
        g.polygonMode(GL_FRONT_AND_BACK, kFill);

    if (!f.lineBatches.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.lines.size() * sizeof(Vertex)),
                     f.lines.data(), GL_STREAM_DRAW);
        bindMesh(g.lineVbo, nullptr);
        bindTexture(nullptr, {});
        g.program.setUniformValue(g.uLit, false);
        g.program.setUniformValue(g.uOpaque, true);
        g.program.setUniformValue(g.uUvScale, QVector2D(1, 1));
        glDisable(GL_CULL_FACE);
        for (const auto& b : f.lineBatches) {
            g.program.setUniformValue(g.uMvp, viewProj * b.model);
            g.program.setUniformValue(g.uModelView, view * b.model);
            g.program.setUniformValue(g.uNormal, (view * b.model).normalMatrix());
            g.program.setUniformValue(g.uFront, b.color);
            g.program.setUniformValue(g.uBack, b.color);
            glLineWidth(b.width);
            glDrawArrays(b.primitive, b.first, b.count);
        }
        glLineWidth(1);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    for (int a = 0; a < 3; ++a)
        glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    g.program.release();
}

} // namespace tolvane::scene

/*
 * Builds triangle lists of position, normal and texture coordinate for the built-in shapes. Each
 * shape emits its surfaces as quads split into two triangles by Quad, with segment counts clamped
 * to fixed bounds. Shapes are centred on the origin, at unit size or at the dimensions given;
 * ArrowMesh joins two cylinders and then rotates the result from Y onto Z.
 */
#include "platform/scene/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tolvane::scene {
namespace {

constexpr float Pi = 3.14159265358979f;

void Quad(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c,
          const Vertex& d) {
    // The triangles a,b,c and a,c,d keep a counter-clockwise quad's winding in both halves.
    out.insert(out.end(), {a, b, c, a, c, d});
}

int Clamp(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

} // namespace

std::vector<Vertex> UnitPlane() {
    std::vector<Vertex> v;
    const QVector3D n(0, 0, 1);
    // Faces +Z, with uv (0,0) at the corner (-0.5,-0.5).
    Quad(v, {{-0.5f, -0.5f, 0}, n, {0, 0}}, {{0.5f, -0.5f, 0}, n, {1, 0}},
         {{0.5f, 0.5f, 0}, n, {1, 1}}, {{-0.5f, 0.5f, 0}, n, {0, 1}});
    return v;
}

std::vector<Vertex> UnitCube() {
    std::vector<Vertex> v;
    // For each face: normal, and the face's right and up axes (counter-clockwise from outside).
    const QVector3D faces[6][3] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& f : faces) {
        // Each face centre lies half a unit along its normal; corners at half a unit along right
        // and up give a unit square, 36 vertices in all.
        const QVector3D c = f[0] * 0.5f, r = f[1] * 0.5f, u = f[2] * 0.5f;
        Quad(v, {c - r - u, f[0], {0, 0}}, {c + r - u, f[0], {1, 0}}, {c + r + u, f[0], {1, 1}},
             {c - r + u, f[0], {0, 1}});
    }
    return v;
}

std::vector<Vertex> UnitSphere(int slices, int stacks) {
    // UnitSphere(1, 1) becomes 3 slices and 2 stacks.
    slices = Clamp(slices, 3, 256);
    stacks = Clamp(stacks, 2, 256);
    auto at = [&](int i, int j) {
        const float u = static_cast<float>(i) / static_cast<float>(slices);
        const float w = static_cast<float>(j) / static_cast<float>(stacks);
        // j = 0 is the pole at y = -1 and j = stacks the pole at +1; i = 0 and i = slices give the
        // same seam point with u 0 and 1, so the texture wraps without a jump.
        const float theta = u * 2 * Pi, phi = w * Pi; // phi from the bottom pole
        const QVector3D p(-std::sin(phi) * std::sin(theta), -std::cos(phi),
                          -std::sin(phi) * std::cos(theta));
        // On a unit sphere about the origin, each position is its own outward normal.
        return Vertex{p, p, {u, w}};
    };
    std::vector<Vertex> v;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i)
            Quad(v, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return v;
}

std::vector<Vertex> CylinderMesh(float rb, float rt, float h, int slices) {
    slices = Clamp(slices, 3, 256);
    std::vector<Vertex> v;
    const float y0 = -h / 2, y1 = h / 2;
    // The side's normal leans by the slope of the cone.
    const float slope = h != 0 ? (rb - rt) / h : 0;
    for (int i = 0; i < slices; ++i) {
        const float u0 = static_cast<float>(i) / static_cast<float>(slices);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(slices);
        const float a0 = u0 * 2 * Pi, a1 = u1 * 2 * Pi;
        const QVector3D d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        const QVector3D n0 = (d0 + QVector3D(0, slope, 0)).normalized();
        const QVector3D n1 = (d1 + QVector3D(0, slope, 0)).normalized();
        Quad(v, {d0 * rb + QVector3D(0, y0, 0), n0, {u0, 0}},
             {d1 * rb + QVector3D(0, y0, 0), n1, {u1, 0}},
             {d1 * rt + QVector3D(0, y1, 0), n1, {u1, 1}},
             {d0 * rt + QVector3D(0, y1, 0), n0, {u0, 1}});
        const QVector3D up(0, 1, 0), down(0, -1, 0);
        // Maps a unit direction into the 0..1 square centred on (0.5, 0.5).
        auto capUv = [](const QVector3D& d) {
            return QVector2D(d.x() / 2 + 0.5f, d.z() / 2 + 0.5f);
        };
        // Each slice adds one triangle to the top and bottom fans; a radius of zero or less, like
        // a cone's point, adds no cap.
        if (rt > 0)
            v.insert(v.end(), {{{0, y1, 0}, up, {0.5f, 0.5f}},
                               {d0 * rt + QVector3D(0, y1, 0), up, capUv(d0)},
                               {d1 * rt + QVector3D(0, y1, 0), up, capUv(d1)}});
        if (rb > 0)
            v.insert(v.end(), {{{0, y0, 0}, down, {0.5f, 0.5f}},
                               {d1 * rb + QVector3D(0, y0, 0), down, capUv(d1)},
                               {d0 * rb + QVector3D(0, y0, 0), down, capUv(d0)}});
    }
    return v;
}

std::vector<Vertex> DiskMesh(float inner, float outer, float start, float sweep, int slices,
                             int loops) {
    slices = Clamp(slices, 3, 256);
    loops = Clamp(loops, 1, 64);
    // A non-finite sweep or one beyond a full turn becomes 360; a negative sweep down to -360
    // stays and runs the other way.
    if (!std::isfinite(sweep) || std::abs(sweep) > 360)
        sweep = 360;
    if (!std::isfinite(start))
        start = 0;
    std::vector<Vertex> v;
    const QVector3D n(0, 0, 1);
    // Texture coordinates map the outer radius to the edge of the 0..1 square; an outer radius of
    // 0 uses 1 to avoid dividing by zero.
    const float texR = outer != 0 ? 2 * outer : 1;
    auto at = [&](int i, int j) {
        const float a =
            (start + sweep * static_cast<float>(i) / static_cast<float>(slices)) * Pi / 180.0f;
        const float r = inner + (outer - inner) * static_cast<float>(j) / static_cast<float>(loops);
        // Angles run from +Y towards +X, in degrees: a start of 90 begins on +X.
        const QVector3D p(r * std::sin(a), r * std::cos(a), 0);
        return Vertex{p, n, {p.x() / texR + 0.5f, p.y() / texR + 0.5f}};
    };
    for (int j = 0; j < loops; ++j)
        for (int i = 0; i < slices; ++i)
            Quad(v, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return v;
}

std::vector<Vertex> ArrowMesh(float length, float lineRadius, float headLength, float headRadius) {
    // A negative length allows no head; the body takes what the head leaves.
    headLength = std::clamp(headLength, 0.0f, std::max(length, 0.0f));
    const float bodyLength = length - headLength;
    std::vector<Vertex> v = CylinderMesh(lineRadius, lineRadius, bodyLength, 16);
    for (auto& x : v)
        x.position += QVector3D(0, -length / 2 + bodyLength / 2, 0);
    std::vector<Vertex> head = CylinderMesh(headRadius, 0, headLength, 16);
    for (auto& x : head)
        x.position += QVector3D(0, length / 2 - headLength / 2, 0);
    v.insert(v.end(), head.begin(), head.end());
    // Built along Y; the arrow points along the local direction, Z.
    for (auto& x : v) {
        // (x, y, z) to (x, -z, y) is a rotation about X taking +Y to +Z, so windings and normals
        // stay consistent.
        x.position = QVector3D(x.position.x(), -x.position.z(), x.position.y());
        x.normal = QVector3D(x.normal.x(), -x.normal.z(), x.normal.y());
    }
    return v;
}

} // namespace tolvane::scene

/*
 * Casts a world ray through the scene graph to find the nearest surface of a shown, pickable
 * object. PickHit takes the ray for a view point from the projection, and Walk visits the tree
 * depth-first. HitObject inverts each object's world matrix to bring the ray into object space,
 * where HitLocal picks a test by object kind. The local direction is not renormalised, so a local
 * parameter t is the world ray's parameter and hits from different objects compare directly.
 * Nearest collects the smallest positive finite t among the surfaces of one object.
 */
#include "platform/scene/Pick.h"

#include "platform/scene/Actor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tolvane::scene {
namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

// A ray in object space; t is the world ray's parameter (the local direction is not normalised).
struct LocalRay {
    QVector3D o, d;
};

// Keeps the smallest positive t.
struct Nearest {
    float t = Inf;
    void Offer(float candidate) {
        // Candidates at or behind the origin, NaN and infinities are all rejected.
        if (candidate > 0 && candidate < t && std::isfinite(candidate))
            t = candidate;
    }
};

// This is a slab test: each axis narrows the interval [t0, t1] in which the ray lies between the
// planes at minus half and plus half on that axis.
void HitBox(const LocalRay& r, const QVector3D& half, Nearest& n) {
    float t0 = -Inf, t1 = Inf;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab is either inside it for every t or never inside it.
        if (std::abs(r.d[i]) < 1e-12f) {
            if (r.o[i] < -half[i] || r.o[i] > half[i])
                return;
            continue;
        }
        float a = (-half[i] - r.o[i]) / r.d[i];
        float b = (half[i] - r.o[i]) / r.d[i];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return;
    }
    // From inside the box t0 is not positive, so the exit is offered. For example, an origin at
    // the centre with d (1,0,0) and half 0.5 gives t0 -0.5 and t1 0.5, and 0.5 is offered.
    n.Offer(t0 > 0 ? t0 : t1);
}

// Gives the real roots of A t² + B t + C. A near-zero A falls back to the linear root, and if B is
// near zero too there are no roots.
void Quadratic(float A, float B, float C, float out[2], int* count) {
    *count = 0;
    if (std::abs(A) < 1e-12f) {
        if (std::abs(B) > 1e-12f)
            out[(*count)++] = -C / B;
        return;
    }
    const float disc = B * B - 4 * A * C;
    if (disc < 0)
        return;
    const float s = std::sqrt(disc);
    out[(*count)++] = (-B - s) / (2 * A);
    out[(*count)++] = (-B + s) / (2 * A);
}

void HitSphere(const LocalRay& r, float radius, Nearest& n) {
    float t[2];
    int c;
    // The coefficients come from expanding |o + t d|² = r². Both roots are offered, so from inside
    // the sphere the exit is kept.
    Quadratic(QVector3D::dotProduct(r.d, r.d), 2 * QVector3D::dotProduct(r.o, r.d),
              QVector3D::dotProduct(r.o, r.o) - radius * radius, t, &c);
    for (int i = 0; i < c; ++i)
        n.Offer(t[i]);
}

// Cone frustum along Y from -h/2 (radius rb) to +h/2 (radius rt), with both caps.
void HitCylinder(const LocalRay& r, float rb, float rt, float h, Nearest& n) {
    if (h <= 0)
        return;
    // The radius is r(y) = c0 + c1·y, which gives rb at y = -h/2 and rt at y = +h/2.
    const float c1 = (rt - rb) / h, c0 = (rt + rb) / 2;
    const QVector3D& o = r.o;
    const QVector3D& d = r.d;
    const float ro = c0 + c1 * o.y();
    float t[2];
    int c;
    // The side is x² + z² = r(y)² with y = o.y + t·d.y, so r = ro + c1·d.y·t; expanding gives
    // these coefficients.
    Quadratic(d.x() * d.x() + d.z() * d.z() - c1 * c1 * d.y() * d.y(),
              2 * (o.x() * d.x() + o.z() * d.z() - ro * c1 * d.y()),
              o.x() * o.x() + o.z() * o.z() - ro * ro, t, &c);
    for (int i = 0; i < c; ++i) {
        const float y = o.y() + t[i] * d.y();
        // A root is kept only within the height and where the radius is not negative, which drops
        // the mirrored cone beyond an apex.
        if (y >= -h / 2 && y <= h / 2 && c0 + c1 * y >= 0)
            n.Offer(t[i]);
    }
    // Each cap is a disk of its own end's radius; a ray parallel to the caps skips them.
    if (std::abs(d.y()) > 1e-12f) {
        for (float capY : {-h / 2, h / 2}) {
            const float tc = (capY - o.y()) / d.y();
            const QVector3D p = o + tc * d;
            const float cr = capY > 0 ? rt : rb;
            if (p.x() * p.x() + p.z() * p.z() <= cr * cr)
                n.Offer(tc);
        }
    }
}

// Where the ray crosses the local z = 0 plane, if it does in front of the eye.
std::optional<std::pair<float, QVector3D>> CrossZ0(const LocalRay& r) {
    if (std::abs(r.d.z()) < 1e-12f)
        return std::nullopt;
    const float t = -r.o.z() / r.d.z();
    // !(t > 0) also rejects a NaN t.
    if (!(t > 0))
        return std::nullopt;
    return std::make_pair(t, r.o + t * r.d);
}

bool InSector(float x, float y, float start, float sweep) {
    // A non-finite angle or a sweep of a full turn or more covers the whole circle.
    if (!std::isfinite(start) || !std::isfinite(sweep) || std::abs(sweep) >= 360)
        return true;
    // atan2(x, y) measures the angle from +Y towards +X, so the point (1,0) is at 90 degrees and
    // (0,1) is at 0.
    const float a = std::atan2(x, y) * 180.0f / static_cast<float>(M_PI);
    // A negative sweep runs backwards from start. With start 0, the point (1,0) gives a diff of 90
    // for sweep 90, which is inside; for sweep -90 it gives -90, which wraps to 270 and is
    // outside.
    float diff = sweep >= 0 ? a - start : start - a;
    diff = std::fmod(diff, 360.0f);
    if (diff < 0)
        diff += 360;
    return diff <= std::abs(sweep);
}

void HitTriangles(const LocalRay& r, const MeshData& mesh, Nearest& n) {
    // Skip the mesh when the ray misses its bounds.
    Nearest box;
    const QVector3D centre = (mesh.boundsMin + mesh.boundsMax) / 2;
    // The margin keeps flat meshes, which have zero extent on one axis, and hits on the bounds'
    // edges.
    const QVector3D half = (mesh.boundsMax - mesh.boundsMin) / 2 + QVector3D(1e-4f, 1e-4f, 1e-4f);
    HitBox({r.o - centre, r.d}, half, box);
    const bool inside = std::abs(r.o.x() - centre.x()) <= half.x() &&
                        std::abs(r.o.y() - centre.y()) <= half.y() &&
                        std::abs(r.o.z() - centre.z()) <= half.z();
    // The triangles are tested only when the ray meets the bounds or starts inside them.
    if (box.t == Inf && !inside)
        return;
    for (const auto& part : mesh.parts) {
        // Each ray-triangle test uses barycentric coordinates u and v. Trailing positions that do
        // not make up a whole triangle are ignored.
        for (size_t i = 0; i + 2 < part.positions.size(); i += 3) {
            const QVector3D& a = part.positions[i];
            const QVector3D e1 = part.positions[i + 1] - a, e2 = part.positions[i + 2] - a;
            const QVector3D p = QVector3D::crossProduct(r.d, e2);
            const float det = QVector3D::dotProduct(e1, p);
            // A ray parallel to the triangle's plane is skipped. The sign of det is not checked,
            // so triangles of either winding are hit.
            if (std::abs(det) < 1e-12f)
                continue;
            const float inv = 1 / det;
            const QVector3D s = r.o - a;
            const float u = QVector3D::dotProduct(s, p) * inv;
            if (u < 0 || u > 1)
                continue;
            const QVector3D q = QVector3D::crossProduct(s, e1);
            const float v = QVector3D::dotProduct(r.d, q) * inv;
            if (v < 0 || u + v > 1)
                continue;
            n.Offer(QVector3D::dotProduct(e2, q) * inv);
        }
    }
}

void HitLocal(const Object& object, const LocalRay& r, Nearest& n) {
    switch (object.Kind()) {
    case ObjectKind::Cube:
        HitBox(r, static_cast<const Cube&>(object).Size() / 2, n);
        break;
    case ObjectKind::Sphere:
        HitSphere(r, static_cast<const Sphere&>(object).Radius(), n);
        break;
    case ObjectKind::Cylinder: {
        const auto& c = static_cast<const Cylinder&>(object);
        HitCylinder(r, c.BottomRadius(), c.TopRadius(), c.Height(), n);
        break;
    }
    case ObjectKind::ArrowLine: {
        // Along local Z: swap Y and Z to use the cylinder along Y.
        const auto& a = static_cast<const ArrowLine&>(object);
        // The whole arrow is tested as one straight cylinder of the larger radius, spanning
        // -Length/2..Length/2 along Z.
        const float radius = std::max(a.LineRadius(), a.HeadRadius());
        // Swapping Y and Z in both origin and direction maps local Z onto the cylinder's Y axis
        // without changing t.
        const LocalRay swapped{{r.o.x(), r.o.z(), r.o.y()}, {r.d.x(), r.d.z(), r.d.y()}};
        HitCylinder(swapped, radius, radius, a.Length(), n);
        break;
    }
    case ObjectKind::Plane: {
        const auto& p = static_cast<const Plane&>(object);
        // The plane is the rectangle on z = 0, Width by Height, centred on the origin.
        if (auto c = CrossZ0(r))
            if (std::abs(c->second.x()) <= p.Width() / 2 &&
                std::abs(c->second.y()) <= p.Height() / 2)
                n.Offer(c->first);
        break;
    }
    case ObjectKind::Disk: {
        const auto& d = static_cast<const Disk&>(object);
        if (auto c = CrossZ0(r)) {
            const float x = c->second.x(), y = c->second.y();
            const float rr = std::sqrt(x * x + y * y);
            // The point must lie within the ring from inner to outer radius and inside the sector.
            if (rr >= d.InnerRadius() && rr <= d.OuterRadius() &&
                InSector(x, y, d.StartAngle(), d.SweepAngle()))
                n.Offer(c->first);
        }
        break;
    }
    case ObjectKind::Actor:
        if (const auto& mesh = static_cast<const Actor&>(object).Mesh())
            HitTriangles(r, *mesh, n);
        break;
    default: // dummy cubes, lights, cameras and line sets draw no surface to pick
        break;
    }
}

void Walk(const Object& object, const Ray& ray, const Projection& proj, Hit& best) {
    // A hidden object prunes its whole subtree; a non-pickable one skips only itself.
    if (!object.Visible())
        return;
    if (object.Pickable()) {
        Hit h;
        // Only the object's nearest hit is tried; if it lies outside the depth range, this object
        // contributes nothing.
        if (HitObject(object, ray, &h) && h.distance < best.distance) {
            const float depth = proj.ViewDepth(h.point);
            if (depth >= proj.Near() && depth <= proj.Far())
                best = h;
        }
    }
    for (const auto& child : object.Children())
        Walk(*child, ray, proj, best);
}

} // namespace

bool HitObject(const Object& object, const Ray& ray, Hit* hit) {
    bool invertible = false;
    // A singular matrix, such as one from a zero scale, has no local ray.
    const QMatrix4x4 inv = object.WorldMatrix().inverted(&invertible);
    if (!invertible) // a zero scale draws nothing
        return false;
    // map applies the translation to the origin; mapVector leaves the direction untranslated, so t
    // stays the same.
    const LocalRay local{inv.map(ray.origin), inv.mapVector(ray.direction)};
    Nearest n;
    HitLocal(object, local, n);
    if (n.t == Inf)
        return false;
    if (hit) {
        hit->object = const_cast<Object*>(&object);
        hit->distance = n.t;
        // The world point comes from the same t along the world ray.
        hit->point = ray.origin + n.t * ray.direction;
    }
    return true;
}

Hit PickHit(const Scene& scene, const Projection& projection, float x, float y) {
    Hit best;
    // Starting at infinity lets the first hit found win.
    best.distance = Inf;
    const Ray ray = projection.RayAt(x, y);
    Walk(scene.Root(), ray, projection, best);
    // With no hit the distance goes back to 0, the Hit default.
    if (!best.object)
        best.distance = 0;
    return best;
}

} // namespace tolvane::scene

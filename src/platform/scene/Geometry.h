#pragma once
// Triangle lists of the drawn shapes, built on the CPU once per distinct shape and kept by the
// viewer in GPU buffers. Each is in the object space that picking uses for the same shape.
#include <QVector2D>
#include <QVector3D>

#include <vector>

namespace tolvane::scene {

struct Vertex {
    QVector3D position;
    QVector3D normal;
    QVector2D uv;
};

// Unit shapes: the object's size is applied as a scale when drawing.
std::vector<Vertex> UnitPlane();                        // -0.5..0.5 in X and Y, facing +Z, uv 0..1
std::vector<Vertex> UnitCube();                         // -0.5..0.5, each face uv 0..1
std::vector<Vertex> UnitSphere(int slices, int stacks); // radius 1, poles on Y
// Shapes whose proportions vary.
std::vector<Vertex> CylinderMesh(float bottomRadius, float topRadius, float height, int slices);
std::vector<Vertex> DiskMesh(float inner, float outer, float startDegrees, float sweepDegrees,
                             int slices, int loops);
std::vector<Vertex> ArrowMesh(float length, float lineRadius, float headLength, float headRadius);

} // namespace tolvane::scene

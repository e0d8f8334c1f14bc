#pragma once
// The one conversion between a key's scene object and the numbers of its fields line. Positions
// are hundredths of a scene unit; sizes are hundredths too, except for a mesh (ShapeKind 6),
// which is modelled in much larger units and whose sizes are ten-thousandths. Every reader and
// writer of a key's position or size goes through here, so a value shown, typed and set again
// keeps its unit.
namespace tolvane {

// Field units per scene unit of a position.
inline constexpr double PositionFieldUnit = 100.0;

// Field units per scene unit of a size for a key of this shape kind.
constexpr double SizeFieldUnit(int shapeKind) {
    constexpr int meshKind = 6;
    return shapeKind == meshKind ? 10000.0 : 100.0;
}

// A size field as a scene scale, and back.
constexpr double SizeFromField(int shapeKind, double field) {
    return field / SizeFieldUnit(shapeKind);
}
constexpr double SizeToField(int shapeKind, double scale) {
    return scale * SizeFieldUnit(shapeKind);
}

// A position field as a scene coordinate, and back.
constexpr double PositionFromField(double field) {
    return field / PositionFieldUnit;
}
constexpr double PositionToField(double coordinate) {
    return coordinate * PositionFieldUnit;
}

// A disk's or cylinder's radius field (hundredths) as the scene object's radius, and back.
constexpr float RadiusFromField(double field) {
    return static_cast<float>(field / 100.0);
}
constexpr double RadiusToField(float radius) {
    return static_cast<double>(radius) * 100.0;
}

} // namespace tolvane

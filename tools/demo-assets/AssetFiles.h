#pragma once
// Writers for the small media files a key set needs: PNG pictures, WAV sounds and 3DS meshes.
// The demo generator and the end-to-end fixtures both make their files with these, so no
// picture, sound or mesh has to be taken from anywhere else.
#include <QColor>
#include <QImage>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::assets {

// Creates the parent folders, then saves the image as PNG. False when it could not be written.
bool WritePng(const std::filesystem::path& file, const QImage& image);

// A picture of one colour.
QImage SolidImage(const QColor& colour, int width = 64, int height = 64);

// One note of a sound: frequency in Hz (0: rest), length in ms, loudness 0..1.
struct Note {
    double frequency = 440;
    int ms = 100;
    double loudness = 0.5;
};

// Writes a mono 16-bit PCM WAV of the notes one after another, each with a soft attack and an
// exponential decay, through libsndfile. `noise` mixes white noise in (0..1), for clicks.
bool WriteWav(const std::filesystem::path& file, const std::vector<Note>& notes,
              int sampleRate = 22050, double noise = 0.0);

// A triangle mesh: vertices, texture coordinates (one per vertex, may be empty) and faces.
struct Mesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint16_t, 3>> faces;
};

// A closed pyramid with a square base of side 2 and height 2, centred on the origin.
Mesh PyramidMesh();
// A five-pointed star, outer radius 1, extruded `depth` along Z and centred on the origin.
Mesh StarMesh(float innerRadius = 0.45f, float depth = 0.3f);

// Writes the mesh as a binary 3DS file holding one object named `objectName`.
bool Write3ds(const std::filesystem::path& file, const Mesh& mesh,
              const std::string& objectName = "mesh");

} // namespace tolvane::assets

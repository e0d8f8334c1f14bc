// Makes the demo key set's pictures, sounds and star mesh into the folder given as argument,
// laid out as the demo's key file names them ("1 pictures/...", "2 sounds/...", the idle
// pictures). Everything is drawn here, so the demo carries no media from anywhere else.
#include "AssetFiles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace fs = std::filesystem;
using namespace tolvane::assets;

namespace {

// Side in pixels of the square key pictures; the idle pictures pass their own sizes to Draw.
constexpr int Side = 128;

// Starts from a filled ARGB32 image and lets paint draw on it with antialiasing.
QImage Draw(const QColor& background, const std::function<void(QPainter&)>& paint, int width = Side,
            int height = Side) {
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return img;
}

QPen Thick(const QColor& c, double w = 16) {
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Ten points alternate between the outer and inner radius, 36 degrees apart; -pi/2 puts the first
// outer point at the top, because y grows downward in an image.
QPolygonF Star(QPointF centre, double outer, double inner) {
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        poly << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return poly;
}

// name is relative to the pictures folder; a leading ../ puts the file in the output folder
// itself, as main resolves it.
struct Picture {
    const char* name;
    QImage image;
};

std::vector<Picture> Pictures() {
    // Each lambda runs inside its own Draw call while white still exists, so capturing it by
    // reference is enough.
    const QColor white(250, 250, 250);
    return {
        {"right.png",
         Draw(QColor(40, 90, 200),
              [&](QPainter& p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(white);
                  // A right-pointing arrow, with a shaft from x 20 to 70 and a head from x 70 to
                  // the tip at (110, 64).
                  p.drawPolygon(QPolygonF(
                      {{20, 50}, {70, 50}, {70, 24}, {110, 64}, {70, 104}, {70, 78}, {20, 78}}));
              })},
        {"hide.png", Draw(QColor(200, 40, 40),
                          [&](QPainter& p) {
                              p.setPen(Thick(white, 18));
                              p.drawLine(32, 32, 96, 96);
                              p.drawLine(96, 32, 32, 96);
                          })},
        {"show.png", Draw(QColor(40, 160, 70),
                          [&](QPainter& p) {
                              p.setPen(Qt::NoPen);
                              p.setBrush(white);
                              p.drawEllipse(QPointF(64, 64), 48, 30);
                              p.setBrush(QColor(20, 40, 30));
                              p.drawEllipse(QPointF(64, 64), 18, 18);
                          })},
        {"pie.png", Draw(QColor(240, 150, 30),
                         [&](QPainter& p) {
                             p.setPen(Qt::NoPen);
                             p.setBrush(QColor(90, 40, 10));
                             // Qt angles here are sixteenths of a degree, counter-clockwise from
                             // three o'clock: starting at 90 and spanning 270 leaves the
                             // upper-right quarter open.
                             p.drawPie(QRectF(20, 20, 88, 88), 90 * 16, 270 * 16);
                         })},
        {"grow.png", Draw(QColor(130, 60, 170),
                          [&](QPainter& p) {
                              p.setPen(Thick(white, 18));
                              p.drawLine(64, 28, 64, 100);
                              p.drawLine(28, 64, 100, 64);
                          })},
        {"checker.png", Draw(QColor(20, 20, 20),
                             [&](QPainter& p) {
                                 p.setPen(Qt::NoPen);
                                 p.setBrush(QColor(250, 210, 40));
                                 // Eight by eight cells of 16 px fill the 128 px side, and a cell
                                 // is coloured when x + y is even: 32 of the 64.
                                 for (int y = 0; y < 8; ++y)
                                     for (int x = 0; x < 8; ++x)
                                         if ((x + y) % 2 == 0)
                                             p.drawRect(x * 16, y * 16, 16, 16);
                             })},
        {"globe.png", Draw(QColor(30, 110, 200),
                           [&](QPainter& p) {
                               p.setPen(Qt::NoPen);
                               p.setBrush(QColor(60, 170, 80));
                               // Four blobs at x 16, 48, 80 and 112, with y alternating 40 and 88,
                               // then white lines at x 0, 32, 64 and 96.
                               for (int i = 0; i < 4; ++i)
                                   p.drawEllipse(QPointF(16 + i * 32, 40 + (i % 2) * 48), 14, 20);
                               p.setPen(QPen(white, 3));
                               for (int x = 0; x < Side; x += 32)
                                   p.drawLine(x, 0, x, Side);
                           })},
        {"dots.png", Draw(QColor(240, 240, 230),
                          [&](QPainter& p) {
                              p.setPen(Qt::NoPen);
                              p.setBrush(QColor(220, 50, 120));
                              // Rows lie at y 16, 48, 80 and 112. y / 32 % 2 is 1 for the second
                              // and fourth rows, which start 16 px further right.
                              for (int y = 16; y < Side; y += 32)
                                  for (int x = 16 + (y / 32 % 2) * 16; x < Side; x += 32)
                                      p.drawEllipse(QPointF(x, y), 9, 9);
                          })},
        {"bands.png", Draw(QColor(20, 150, 150),
                           [&](QPainter& p) {
                               p.setPen(QPen(QColor(240, 240, 200), 10));
                               // Each line runs from (k, 128) to (k + 128, 0); starting k at -128
                               // lets lines that begin left of the picture still cross its
                               // lower-left part.
                               for (int k = -Side; k < Side; k += 28)
                                   p.drawLine(k, Side, k + Side, 0);
                           })},
        {"cone.png", Draw(QColor(250, 120, 90),
                          [&](QPainter& p) {
                              p.setBrush(Qt::NoBrush);
                              p.setPen(QPen(QColor(120, 20, 20), 7));
                              // Five rings of radius 12, 30, 48, 66 and 84; the last two pass the
                              // 64 px half side and are clipped.
                              for (int r = 12; r < 90; r += 18)
                                  p.drawEllipse(QPointF(64, 64), r, r);
                          })},
        {"hello.png", Draw(QColor(250, 220, 60),
                           [&](QPainter& p) {
                               p.setPen(Qt::NoPen);
                               p.setBrush(QColor(40, 30, 10));
                               p.drawEllipse(QPointF(44, 48), 9, 12);
                               p.drawEllipse(QPointF(84, 48), 9, 12);
                               p.setPen(Thick(QColor(40, 30, 10), 9));
                               p.setBrush(Qt::NoBrush);
                               // Starting at 200 degrees and spanning 140, the arc covers the
                               // lower part of its rectangle, below both eyes.
                               p.drawArc(QRectF(30, 40, 68, 56), 200 * 16, 140 * 16);
                           })},
        {"star.png", Draw(QColor(250, 200, 40),
                          [&](QPainter& p) {
                              QRadialGradient g(QPointF(64, 64), 64);
                              g.setColorAt(0, QColor(255, 250, 200));
                              g.setColorAt(1, QColor(230, 150, 20));
                              // The gradient covers the whole square, so the background given to
                              // Draw never shows.
                              p.fillRect(0, 0, Side, Side, g);
                          })},
        {"../IdleShow.png", Draw(
                                QColor(10, 20, 60),
                                [&](QPainter& p) {
                                    QLinearGradient g(0, 0, 0, 360);
                                    g.setColorAt(0, QColor(10, 20, 60));
                                    g.setColorAt(1, QColor(60, 40, 110));
                                    p.fillRect(0, 0, 640, 360, g);
                                    p.setPen(Qt::NoPen);
                                    p.setBrush(QColor(250, 240, 200));
                                    QPainterPath moon;
                                    moon.addEllipse(QPointF(500, 110), 60, 60);
                                    QPainterPath bite;
                                    bite.addEllipse(QPointF(530, 90), 55, 55);
                                    // The crescent is the moon circle minus a circle offset up and
                                    // to the right.
                                    p.drawPath(moon.subtracted(bite));
                                    // Products with 97 and 53, taken modulo the size, scatter 40
                                    // dots over the upper 300 px with no randomness, so each run
                                    // draws the same sky.
                                    for (int i = 0; i < 40; ++i)
                                        p.drawEllipse(QPointF((i * 97) % 640, (i * 53) % 300), 1.5,
                                                      1.5);
                                    p.drawPolygon(Star(QPointF(160, 220), 40, 17));
                                },
                                640, 360)},
        {"../IdleHide.png", Draw(
                                QColor(40, 90, 200),
                                [&](QPainter& p) {
                                    p.setPen(Thick(white, 10));
                                    for (int y : {28, 48, 68})
                                        p.drawLine(24, y, 72, y);
                                },
                                96, 96)},
    };
}

// noise is passed to WriteWav as its mix of white noise, from 0 to 1.
struct Sound {
    const char* name;
    std::vector<Note> notes;
    double noise;
};

std::vector<Sound> Sounds() {
    // Each note is frequency, ms and loudness. whoosh has frequency 0 and noise 1, so it is noise
    // alone, and click mixes half noise into one short tone.
    return {
        {"intro.wav",
         {{523.25, 160, .5}, {659.25, 160, .5}, {783.99, 160, .5}, {1046.5, 600, .5}},
         0},
        {"click.wav", {{2000, 40, .5}}, .5},
        {"blip.wav", {{880, 120, .5}}, 0},
        {"chime.wav", {{1318.5, 200, .4}, {1760, 400, .4}}, 0},
        {"pop.wav", {{300, 70, .6}}, .3},
        {"whoosh.wav", {{0, 400, .4}}, 1},
        {"boing.wav", {{600, 80, .5}, {450, 80, .5}, {300, 160, .5}}, 0},
    };
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted; anything else prints usage and exits
    // with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path pictures = out / "1 pictures";
    const fs::path sounds = out / "2 sounds";
    int failures = 0;
    for (const Picture& pic : Pictures()) {
        const std::string name = pic.name;
        // For a ../ name, the name without its three-character prefix goes straight into the
        // output folder; every other name goes under 1 pictures.
        const fs::path file = name.starts_with("../") ? out / name.substr(3) : pictures / name;
        // A failed file is reported and counted, and the remaining files are still written.
        if (!WritePng(file, pic.image)) {
            std::fprintf(stderr, "tolvane-demo-assets: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const Sound& s : Sounds()) {
        if (!WriteWav(sounds / s.name, s.notes, 22050, s.noise)) {
            std::fprintf(stderr, "tolvane-demo-assets: cannot write %s\n", s.name);
            ++failures;
        }
    }
    // The star uses StarMesh's default inner radius and depth, and is placed beside the pictures
    // as an object named star.
    if (!Write3ds(pictures / "star.3ds", StarMesh(), "star")) {
        std::fprintf(stderr, "tolvane-demo-assets: cannot write star.3ds\n");
        ++failures;
    }
    // Exit status 1 when any file failed, 0 when all were written.
    return failures == 0 ? 0 : 1;
}

/*
 * Paints the built-in pictures from formulas, pixel by pixel, into RGBA images. DrawBuiltinPicture
 * picks a painter by name; the painter starts from a clear image, works out a colour and an
 * opacity for each pixel and stores them through PutPixel. Sheets hold their square cells side by
 * side in one row. DrawKeyedBuiltinSheet runs the same painters, then trades the alpha channel for
 * a key colour. Nothing is random or kept between calls, so equal arguments give equal pictures.
 */
#include "builtin_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fxhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

// Gives a at t = 0 and b at t = 1. t is not clamped here: values outside 0..1 run past the end
// colours, and ToByte limits the result.
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Does no bounds check, so x and y must lie inside the image. Alpha is 0..1, and the colour is
// stored without being multiplied by it.
void PutPixel(RgbaImage& image, int32_t x, int32_t y, Colour c, double alpha) {
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(alpha * 255.0);
}

RgbaImage Blank(int32_t width, int32_t height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
}

// Coverage of a pixel by a shape, from 4 x 4 samples; inside(u, v) takes pixel coordinates.
double Coverage(int32_t x, int32_t y, const std::function<bool(double, double)>& inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy) {
        // Samples sit at the centres of a 4 x 4 grid: for x = 10 at 10.125, 10.375, 10.625 and
        // 10.875.
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
    }
    return hits / 16.0;
}

// --- the landscape: dusk sky, sun, two ranges of hills and blossoming trees -------------

double Ridge(double x, double base, double a1, double f1, double a2, double f2) {
    return base + a1 * std::sin(x * f1) + a2 * std::sin(x * f2 + 1.3);
}

// Heights of the far and the near range, as fractions of the picture height from the top.
double FarRidge(double x) {
    return Ridge(x, 0.52, 0.04, 9.0, 0.02, 23.0);
}

// Stays within 0.615..0.705, while the far range stays within 0.46..0.58, so the two outlines
// never cross.
double NearRidge(double x) {
    return Ridge(x, 0.66, 0.03, 5.0, 0.015, 17.0);
}

// Both pieces give the middle colour at t = 0.6, so the gradient has no seam there.
Colour SkyColour(double t) {
    const Colour top{38, 52, 110}, middle{196, 116, 132}, horizon{252, 196, 130};
    return t < 0.6 ? Mix(top, middle, t / 0.6) : Mix(middle, horizon, (t - 0.6) / 0.4);
}

// All in pixels. The size is a scale, not the height: the canopy's centre lies 1.6 sizes above
// groundY.
struct Tree {
    double x, groundY, size;
};

bool InCanopy(const Tree& tree, double u, double v) {
    const double cx = tree.x, cy = tree.groundY - tree.size * 1.6;
    // The lobes reach 1.1 sizes to the sides and 0.9 up and down: far points miss them all.
    if (std::abs(u - cx) > tree.size * 1.2 || std::abs(v - cy) > tree.size) return false;
    // Five overlapping circles, their centres spaced around a flattened ellipse, make up the
    // canopy.
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        const double bx = cx + std::cos(a) * tree.size * 0.55,
                     by = cy + std::sin(a) * tree.size * 0.35;
        if (std::hypot(u - bx, v - by) < tree.size * 0.55) return true;
    }
    return false;
}

bool InTrunk(const Tree& tree, double u, double v) {
    return v > tree.groundY - tree.size * 1.6 && v < tree.groundY + 2 &&
           std::abs(u - tree.x) < tree.size * 0.09;
}

// Depth is 0.5 at the canopy's centre and runs from about -0.24 at its top to 1.24 at its bottom,
// slightly beyond the two colours.
Colour BlossomColour(const Tree& tree, double v) {
    const double depth = (v - tree.groundY + tree.size * 2.2) / (tree.size * 1.2);
    return Mix(Colour{248, 190, 206}, Colour{214, 128, 160}, depth);
}

Colour LandscapeColour(double u, double v, int32_t w, int32_t h, const std::vector<Tree>& trees) {
    const double x = u / w, y = v / h;
    Colour c = SkyColour(std::clamp(y / 0.62, 0.0, 1.0));
    // Scaling by h / w measures both directions in picture widths, which keeps the sun round: at
    // 800 x 600 its radius is 48 pixels both ways.
    const double sunDistance = std::hypot(x - 0.68, (y - 0.42) * h / w);
    if (sunDistance < 0.06) c = Mix(c, Colour{255, 240, 200}, 0.95);
    // From here on each layer overwrites the one before, so the order is the depth: far hills,
    // near hills, then trees. The canopy comes after its trunk and hides the trunk's upper end.
    if (y > FarRidge(x)) c = Colour{92, 78, 122};
    if (y > NearRidge(x)) c = Mix(Colour{64, 84, 70}, Colour{36, 52, 44}, y);
    for (const Tree& tree : trees) {
        if (InTrunk(tree, u, v)) c = Colour{58, 40, 36};
        if (InCanopy(tree, u, v)) c = BlossomColour(tree, v);
    }
    return c;
}

RgbaImage DrawLandscape(int32_t width, int32_t height) {
    RgbaImage image = Blank(width, height);
    std::vector<Tree> trees;
    for (const double tx : {0.12, 0.3, 0.84}) {
        const double ground = (NearRidge(tx) + 0.04) * height;
        // The sine only varies the sizes: at height 600 the three trees get about 24, 38 and 79
        // pixels.
        trees.push_back({tx * width, ground, height * (0.09 + 0.05 * std::sin(tx * 40))});
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            PutPixel(image, x, y, LandscapeColour(x + 0.5, y + 0.5, width, height, trees), 1.0);
        }
    }
    return image;
}

// --- petals: a sheet of cells showing one petal turning and tumbling through 360 degrees --

bool InPetal(double u, double v) {
    // An oval with a notch at its outer end, in the unit square around the petal's centre.
    const bool oval = (u * u) / (0.5 * 0.5) + (v * v) / (0.95 * 0.95) <= 1.0;
    const bool notch = std::hypot(u, v + 1.0) < 0.28;
    return oval && !notch;
}

RgbaImage DrawPetalSheet(int32_t size, int32_t cells) {
    RgbaImage image = Blank(size * cells, size);
    const double half = size / 2.0;
    for (int32_t cell = 0; cell < cells; ++cell) {
        const double angle = 2 * kPi * cell / cells;
        // 1 when the petal faces the viewer, 0.3 when it is nearly edge-on. With 8 cells, cell 2
        // stands at 90 degrees and is 0.3 of the full width.
        const double squash = 0.3 + 0.7 * std::abs(std::cos(angle));
        const double ca = std::cos(angle), sa = std::sin(angle);
        // Maps a sheet pixel back into the petal's own square: centre on the cell, undo the turn,
        // then divide by squash, which narrows the drawn shape.
        const auto local = [&](double px, double py, double& u, double& v) {
            const double dx = (px - cell * size - half) / half, dy = (py - half) / half;
            u = (ca * dx + sa * dy) / squash;
            v = -sa * dx + ca * dy;
        };
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = cell * size; x < (cell + 1) * size; ++x) {
                const double cover = Coverage(x, y, [&](double px, double py) {
                    double u, v;
                    local(px, py, u, v);
                    return InPetal(u, v);
                });
                double u, v;
                local(x + 0.5, y + 0.5, u, v);
                // Darkens from the notched end (v = -1) to the other, and less so when the petal
                // is edge-on. Pixels outside the petal get a colour too, with alpha 0.
                const double shade = std::clamp(0.5 + 0.5 * v, 0.0, 1.0) * (0.6 + 0.4 * squash);
                PutPixel(image, x, y, Mix(Colour{255, 226, 234}, Colour{236, 120, 160}, shade),
                         cover);
            }
        }
    }
    return image;
}

// --- dust: dark specks, hairs and fibres, one per cell -----------------------------------

bool InSpeck(int32_t kind, double u, double v) {
    // The four shapes repeat, so cell 5 looks like cell 1.
    switch (kind % 4) {
        case 0:
            return std::hypot(u, v) < 0.35 + 0.1 * std::sin(5 * std::atan2(v, u));
        case 1:
            return std::abs(v - 0.5 * std::sin(u * 3.0)) < 0.09 && std::abs(u) < 0.9;
        case 2:
            return std::hypot(u - 0.3, v - 0.2) < 0.2 || std::hypot(u + 0.35, v + 0.3) < 0.14;
        default:
            return std::abs(u - 0.3 * v * v) < 0.07 && std::abs(v) < 0.85;
    }
}

RgbaImage DrawDustSheet(int32_t size, int32_t cells) {
    RgbaImage image = Blank(size * cells, size);
    const double half = size / 2.0;
    for (int32_t cell = 0; cell < cells; ++cell) {
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = cell * size; x < (cell + 1) * size; ++x) {
                const double cover = Coverage(x, y, [&](double px, double py) {
                    return InSpeck(cell, (px - cell * size - half) / half, (py - half) / half);
                });
                PutPixel(image, x, y, Colour{24, 20, 18}, cover);
            }
        }
    }
    return image;
}

}  // namespace

// Only the landscape uses width and height; the sheets have fixed cell sizes, so "petal-large"
// with 8 cells is 144 x 18. An unknown name returns false and leaves picture untouched.
bool DrawBuiltinPicture(const std::string& name, int32_t cells, int32_t width, int32_t height,
                        RgbaImage& picture) {
    if (name == "landscape") {
        picture = DrawLandscape(width, height);
    } else if (name == "petal-large") {
        picture = DrawPetalSheet(18, cells);
    } else if (name == "petal-medium") {
        picture = DrawPetalSheet(13, cells);
    } else if (name == "petal-small") {
        picture = DrawPetalSheet(9, cells);
    } else if (name == "dust") {
        picture = DrawDustSheet(10, cells);
    } else if (name == "blank") {
        picture =
            Blank(std::max(cells, 1), 1);  // a clear pixel per cell, for a layer that shows nothing
    } else {
        return false;
    }
    return true;
}

bool DrawKeyedBuiltinSheet(const std::string& name, int32_t width, int32_t height,
                           RgbaImage& picture) {
    if (!DrawBuiltinPicture(name, kKeyedSheetCells, width, height, picture)) return false;
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        uint8_t* p = &picture.pixels[i];
        // Half coverage still counts as solid: 8 of 16 samples give alpha 128 and keep their
        // colour, 7 give 112 and become the key.
        if (p[3] < 128) {
            p[0] = static_cast<uint8_t>(kKeyedSheetKey >> 16);
            p[1] = static_cast<uint8_t>(kKeyedSheetKey >> 8);
            p[2] = static_cast<uint8_t>(kKeyedSheetKey);
        }
        p[3] = 255;
    }
    return true;
}

// Must be kept in step by hand with the names DrawBuiltinPicture compares against.
std::string BuiltinPictureNames() {
    return "landscape petal-large petal-medium petal-small dust blank";
}

}  // namespace fxhost

#pragma once
// A voxel canvas on which a design is drawn, in the coordinates a designer thinks in: u runs to the
// right as the player sees the island from the launcher, y up from the ground, z away from the player.
// Cell (u, y, z) is a cube of side `pitch` whose centre is u*pitch across, (y+0.5)*pitch up and
// (z+0.5)*pitch deep. These are the island file's axes (the engine's left-handed frame: u is +X, on the
// right of the screen), so the writer copies them unchanged and a picture drawn here reads the same in
// the game.
//
// Besides cells, a canvas holds free blocks: boxes of any size (slabs, planks, dominoes) placed in
// metres in the same view frame.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Palette.h"

namespace cubeisles::islandgen {

struct Block {
    float U = 0, Y = 0, Z = 0;  ///< centre, metres, view frame (u right, y up, z away)
    float SizeU = 1, SizeY = 1, SizeZ = 1;
    Paint Colour = Paint::White;
};

class Canvas {
public:
    static constexpr int kHalfWidth = 40;  ///< u in [-40, 40]
    static constexpr int kHeight = 64;     ///< y in [0, 64)
    static constexpr int kDepth = 48;      ///< z in [0, 48)

    explicit Canvas(float pitch = 0.8f);

    float Pitch() const { return _pitch; }

    bool Inside(int u, int y, int z) const {
        return u >= -kHalfWidth && u <= kHalfWidth && y >= 0 && y < kHeight && z >= 0 && z < kDepth;
    }
    Paint Get(int u, int y, int z) const { return Inside(u, y, z) ? _cells[Index(u, y, z)] : Paint::None; }
    bool Filled(int u, int y, int z) const { return Get(u, y, z) != Paint::None; }
    /// Paints one cell; cells outside the canvas are ignored (designs may clip freely).
    void Set(int u, int y, int z, Paint p) {
        if (Inside(u, y, z)) _cells[Index(u, y, z)] = p;
    }
    void Clear(int u, int y, int z) { Set(u, y, z, Paint::None); }

    /// Solid box, bounds inclusive.
    void Box(int u0, int u1, int y0, int y1, int z0, int z1, Paint p);
    /// Box walls one cell thick (no top or bottom when `open` is set).
    void HollowBox(int u0, int u1, int y0, int y1, int z0, int z1, Paint p, bool open = false);
    /// Vertical cylinder (axis along y) centred on (cu, cz); a ring when thickness > 0.
    void CylinderY(float cu, float cz, float r, int y0, int y1, Paint p, float thickness = 0);
    /// Cylinder along z (a wheel, a porthole) centred on (cu, cy).
    void CylinderZ(float cu, float cy, float r, int z0, int z1, Paint p, float thickness = 0);
    /// Cylinder along u (an axle, a log) centred on (cy, cz).
    void CylinderU(float cy, float cz, float r, int u0, int u1, Paint p, float thickness = 0);
    /// Frustum along y, radius r0 at y0 to r1 at y1.
    void ConeY(float cu, float cz, float r0, float r1, int y0, int y1, Paint p, float thickness = 0);
    /// Ellipsoid (a sphere when the radii agree); a shell when thickness > 0.
    void Ellipsoid(float cu, float cy, float cz, float ru, float ry, float rz, Paint p, float thickness = 0);
    void Sphere(float cu, float cy, float cz, float r, Paint p, float thickness = 0) {
        Ellipsoid(cu, cy, cz, r, r, r, p, thickness);
    }
    /// Torus lying flat (axis along y) or standing (axis along z).
    void TorusY(float cu, float cy, float cz, float major, float minor, Paint p);
    void TorusZ(float cu, float cy, float cz, float major, float minor, Paint p);

    /// A picture drawn in characters, extruded away from the viewer. `rows` run top to bottom; a row's
    /// first character is the leftmost cell on screen. `key` maps characters to paints ('.' and ' ' are
    /// empty). The picture's bottom-left cell lands on (u0, y0); it spans z0 .. z0 + depth - 1. When
    /// `rounded`, cells near the silhouette are thinner so the shape reads as a rounded body; when
    /// `hollow`, the inside of the body is left out (it is never seen, and big bodies stay in budget).
    void Sprite(const std::vector<std::string>& rows, const std::function<Paint(char)>& key, int u0, int y0,
                int z0, int depth, bool rounded = false, bool hollow = false);
    /// Text in the 5x7 block font, extruded `depth` cells; letters `spacing` cells apart.
    void Text(const std::string& text, Paint p, int u0, int y0, int z0, int depth, int spacing = 1,
              int scale = 1);
    /// Width in cells of `text` as Text() draws it.
    static int TextWidth(const std::string& text, int spacing = 1, int scale = 1);

    /// Calls `fn` for every filled cell; `fn` returns the new paint (None empties the cell).
    void Repaint(const std::function<Paint(int u, int y, int z, Paint p)>& fn);
    /// Fills cells where `fn` returns a paint, over the given inclusive range.
    void Fill(int u0, int u1, int y0, int y1, int z0, int z1,
              const std::function<Paint(int u, int y, int z)>& fn);
    /// Copies the left half (u < 0) onto the right half, mirrored.
    void MirrorLeftToRight();

    /// Adds a free block (metres, view frame).
    void AddBlock(const Block& b) { _blocks.push_back(b); }
    const std::vector<Block>& Blocks() const { return _blocks; }

    int CellCount() const;
    int CubeCount() const { return CellCount() + static_cast<int>(_blocks.size()); }

private:
    int Index(int u, int y, int z) const {
        return ((z * kHeight) + y) * (2 * kHalfWidth + 1) + (u + kHalfWidth);
    }

    float _pitch;
    std::vector<Paint> _cells;
    std::vector<Block> _blocks;
};

}  // namespace cubeisles::islandgen

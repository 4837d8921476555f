/*
 * Rasterizes solids, rings, character pictures and block letters into one dense array of painted
 * cells. A shape method walks a bounding range of integer cells, tests each against its formula
 * and writes through Set, which drops whatever falls outside the grid, so shapes may overhang the
 * edges. Later drawing overwrites earlier drawing, so the order of calls decides which paint shows
 * where shapes overlap. Repaint and MirrorLeftToRight instead rework the cells drawn so far, so
 * they belong after the shapes they should affect. The free blocks are left alone by everything
 * here.
 */
#include "Canvas.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

namespace cubeisles::islandgen {
namespace {

// 5x7 block capitals and digits, top row first.
const std::map<char, std::array<const char*, 7>>& Font() {
    // Built once, on the first call. Every glyph needs seven rows of five characters, because Text
    // reads all 35 positions without checking lengths. Lower-case letters and the digits 2 to 9
    // have no entry.
    static const std::map<char, std::array<const char*, 7>> font = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
        {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    };
    return font;
}

}  // namespace

// One slot for every cell that Inside accepts: 81 * 64 * 48 = 248,832, all empty at first. The
// sizes must agree with Index, which lays u out fastest, then y, then z.
Canvas::Canvas(float pitch)
    : _pitch(pitch), _cells(static_cast<std::size_t>((2 * kHalfWidth + 1) * kHeight * kDepth), Paint::None) {}

// The corners may come in either order, since each axis is sorted first. Painting with None carves
// the box out of what is already there.
void Canvas::Box(int u0, int u1, int y0, int y1, int z0, int z1, Paint p) {
    for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int u = std::min(u0, u1); u <= std::max(u0, u1); ++u) Set(u, y, z, p);
}

// Unlike Box, the bounds must be ascending; a reversed pair draws nothing. Interior cells are
// skipped rather than emptied, so earlier drawing inside the box stays.
void Canvas::HollowBox(int u0, int u1, int y0, int y1, int z0, int z1, Paint p, bool open) {
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int u = u0; u <= u1; ++u) {
                bool wall = u == u0 || u == u1 || z == z0 || z == z1;
                bool cap = !open && (y == y0 || y == y1);
                if (wall || cap) Set(u, y, z, p);
            }
}

void Canvas::CylinderY(float cu, float cz, float r, int y0, int y1, Paint p, float thickness) {
    // The casts below truncate the centre, so one extra cell of margin keeps the rim inside the
    // scan. With cu = 10.5 and r = 3 the scan covers 6 to 14, while the disc needs only 8 to 13.
    int ru = static_cast<int>(std::ceil(r)) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int z = static_cast<int>(cz) - ru; z <= static_cast<int>(cz) + ru; ++z)
            for (int u = static_cast<int>(cu) - ru; u <= static_cast<int>(cu) + ru; ++u) {
                float d = std::hypot(u - cu, z - cz);
                // The inner limit is exclusive: with r = 3 and thickness 1, a cell at distance 3
                // is painted and one at distance 2 is not.
                if (d <= r && (thickness <= 0 || d > r - thickness)) Set(u, y, z, p);
            }
}

void Canvas::CylinderZ(float cu, float cy, float r, int z0, int z1, Paint p, float thickness) {
    int ru = static_cast<int>(std::ceil(r)) + 1;
    for (int z = z0; z <= z1; ++z)
        for (int y = static_cast<int>(cy) - ru; y <= static_cast<int>(cy) + ru; ++y)
            for (int u = static_cast<int>(cu) - ru; u <= static_cast<int>(cu) + ru; ++u) {
                float d = std::hypot(u - cu, y - cy);
                if (d <= r && (thickness <= 0 || d > r - thickness)) Set(u, y, z, p);
            }
}

void Canvas::CylinderU(float cy, float cz, float r, int u0, int u1, Paint p, float thickness) {
    int ru = static_cast<int>(std::ceil(r)) + 1;
    for (int u = u0; u <= u1; ++u)
        for (int y = static_cast<int>(cy) - ru; y <= static_cast<int>(cy) + ru; ++y)
            for (int z = static_cast<int>(cz) - ru; z <= static_cast<int>(cz) + ru; ++z) {
                // Here the disc lies in the y-z plane and is repeated for each u.
                float d = std::hypot(y - cy, z - cz);
                if (d <= r && (thickness <= 0 || d > r - thickness)) Set(u, y, z, p);
            }
}

void Canvas::ConeY(float cu, float cz, float r0, float r1, int y0, int y1, Paint p, float thickness) {
    for (int y = y0; y <= y1; ++y) {
        // The guard avoids 0/0 for a single layer, which then takes r0. From r0 = 4 at y 0 to r1 =
        // 0 at y 4 the layers get radii 4, 3, 2, 1, 0. The thickness is measured horizontally
        // within each layer.
        float t = y1 == y0 ? 0.0f : static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
        CylinderY(cu, cz, r0 + (r1 - r0) * t, y, y, p, thickness);
    }
}

void Canvas::Ellipsoid(float cu, float cy, float cz, float ru, float ry, float rz, Paint p, float thickness) {
    for (int z = static_cast<int>(std::floor(cz - rz)); z <= static_cast<int>(std::ceil(cz + rz)); ++z)
        for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
            for (int u = static_cast<int>(std::floor(cu - ru)); u <= static_cast<int>(std::ceil(cu + ru));
                 ++u) {
                // Offsets are scaled by their own radius, so the surface lies at d = 1 whatever
                // the proportions. The radii must be above zero.
                float a = (u - cu) / ru, b = (y - cy) / ry, c = (z - cz) / rz;
                float d = std::sqrt(a * a + b * b + c * c);
                if (d > 1.0f) continue;
                if (thickness > 0) {
                    // The shell is `thickness` cells deep along the shortest radius and
                    // proportionally deeper along longer ones. Radii 10, 5, 5 with thickness 1
                    // keep d > 0.8, which is one cell along y and z but two along u.
                    float rMin = std::min({ru, ry, rz});
                    if (d <= 1.0f - thickness / rMin) continue;
                }
                Set(u, y, z, p);
            }
}

void Canvas::TorusY(float cu, float cy, float cz, float major, float minor, Paint p) {
    int ext = static_cast<int>(std::ceil(major + minor)) + 1;
    int ey = static_cast<int>(std::ceil(minor)) + 1;
    for (int z = static_cast<int>(cz) - ext; z <= static_cast<int>(cz) + ext; ++z)
        for (int y = static_cast<int>(cy) - ey; y <= static_cast<int>(cy) + ey; ++y)
            for (int u = static_cast<int>(cu) - ext; u <= static_cast<int>(cu) + ext; ++u) {
                // Signed distance from the circle at the middle of the tube, so the next test is a
                // plain disc of radius `minor`. With major 6 and minor 2, the cells level with cy
                // are filled from distance 4 to 8.
                float q = std::hypot(u - cu, z - cz) - major;
                if (q * q + (y - cy) * (y - cy) <= minor * minor) Set(u, y, z, p);
            }
}

void Canvas::TorusZ(float cu, float cy, float cz, float major, float minor, Paint p) {
    int ext = static_cast<int>(std::ceil(major + minor)) + 1;
    int ez = static_cast<int>(std::ceil(minor)) + 1;
    for (int z = static_cast<int>(cz) - ez; z <= static_cast<int>(cz) + ez; ++z)
        for (int y = static_cast<int>(cy) - ext; y <= static_cast<int>(cy) + ext; ++y)
            for (int u = static_cast<int>(cu) - ext; u <= static_cast<int>(cu) + ext; ++u) {
                // Same test as TorusY with y and z exchanged, so the ring stands facing the
                // viewer.
                float q = std::hypot(u - cu, y - cy) - major;
                if (q * q + (z - cz) * (z - cz) <= minor * minor) Set(u, y, z, p);
            }
}

void Canvas::Sprite(const std::vector<std::string>& rows, const std::function<Paint(char)>& key, int u0,
                    int y0, int z0, int depth, bool rounded, bool hollow) {
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (const auto& r : rows) w = std::max(w, static_cast<int>(r.size()));
    // Reads past the picture, or past the end of a short row, count as empty. Rows may therefore
    // differ in length, and pixels on the picture's border become silhouette.
    auto at = [&](int col, int row) -> char {
        if (row < 0 || row >= h || col < 0 || col >= static_cast<int>(rows[row].size())) return '.';
        return rows[row][col];
    };
    auto filled = [&](int col, int row) {
        char c = at(col, row);
        return c != '.' && c != ' ';
    };
    // Distance of every filled pixel to the outside (1 on the silhouette), for the rounded profile.
    std::vector<int> dist(static_cast<std::size_t>(w * h), 0);
    // Breadth-first fill from the whole silhouette at once. The queue yields pixels in order of
    // distance, so the first value a pixel receives is its shortest.
    std::deque<std::pair<int, int>> queue;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            if (!filled(col, row)) continue;
            bool edge = !filled(col - 1, row) || !filled(col + 1, row) || !filled(col, row - 1) ||
                        !filled(col, row + 1);
            if (edge) {
                dist[row * w + col] = 1;
                queue.emplace_back(col, row);
            }
        }
    while (!queue.empty()) {
        auto [col, row] = queue.front();
        queue.pop_front();
        const int next = dist[row * w + col] + 1;
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int c = col + dc[k], r = row + dr[k];
            // Zero doubles as the mark for not yet reached, which is why the silhouette starts at
            // 1. Testing `filled` first also keeps the index within the picture.
            if (!filled(c, r) || dist[r * w + c] != 0) continue;
            dist[r * w + c] = next;
            queue.emplace_back(c, r);
        }
    }
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            if (!filled(col, row)) continue;
            Paint p = key(at(col, row));
            // A character that the key maps to None draws nothing, yet it counted as filled above,
            // so its neighbours are not thinned as if they were on the edge.
            if (p == Paint::None) continue;
            int t = depth;
            // Adding depth % 2 gives t the parity of depth, so the halving below centres the
            // column exactly. Depth 6 gives thicknesses 2, 4, 6 at distances 1, 2, 3, starting at
            // z0 + 2, z0 + 1, z0; depth 5 gives 3, then 5.
            if (rounded) t = std::min(depth, 2 * dist[row * w + col] + (depth % 2));
            int zs = z0 + (depth - t) / 2;
            // Silhouette columns stay solid even when hollow, closing the sides; deeper columns
            // keep just their front and back cells.
            const bool inside = dist[row * w + col] > 1;
            for (int z = zs; z < zs + t; ++z)
                if (!hollow || !inside || z == zs || z == zs + t - 1) Set(u0 + col, y0 + (h - 1 - row), z, p);
        }
}

int Canvas::TextWidth(const std::string& text, int spacing, int scale) {
    // Without this, empty text would come out as minus one spacing. Spacing is not scaled: two
    // letters at spacing 1 take 11 cells at scale 1 and 21 at scale 2.
    if (text.empty()) return 0;
    return static_cast<int>(text.size()) * 5 * scale + (static_cast<int>(text.size()) - 1) * spacing;
}

void Canvas::Text(const std::string& text, Paint p, int u0, int y0, int z0, int depth, int spacing,
                  int scale) {
    int u = u0;
    for (char ch : text) {
        auto it = Font().find(ch);
        if (it != Font().end()) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    // Each '#' becomes a square of scale by scale cells, with the glyph's bottom
                    // row resting on y0. The depth is not scaled.
                    if (it->second[row][col] != '#') continue;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int su = 0; su < scale; ++su)
                            for (int z = z0; z < z0 + depth; ++z)
                                Set(u + col * scale + su, y0 + (6 - row) * scale + sy, z, p);
                }
        }
        // Runs for characters without a glyph too, leaving a blank of letter width so the result
        // agrees with TextWidth.
        u += 5 * scale + spacing;
    }
}

void Canvas::Repaint(const std::function<Paint(int u, int y, int z, Paint p)>& fn) {
    for (int z = 0; z < kDepth; ++z)
        for (int y = 0; y < kHeight; ++y)
            for (int u = -kHalfWidth; u <= kHalfWidth; ++u) {
                // Edited in place, so an `fn` that looks at the canvas sees the new paint of cells
                // visited earlier.
                Paint& cell = _cells[Index(u, y, z)];
                if (cell != Paint::None) cell = fn(u, y, z, cell);
            }
}

void Canvas::Fill(int u0, int u1, int y0, int y1, int z0, int z1,
                  const std::function<Paint(int u, int y, int z)>& fn) {
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int u = u0; u <= u1; ++u) {
                Paint p = fn(u, y, z);
                // None means leave the cell as it was, so Fill cannot erase. `fn` is also asked
                // about positions off the canvas, whose answers Set discards.
                if (p != Paint::None) Set(u, y, z, p);
            }
}

void Canvas::MirrorLeftToRight() {
    // Empty cells are copied as well, so anything drawn only on the right is lost. The centre
    // column u = 0 stays as it is.
    for (int z = 0; z < kDepth; ++z)
        for (int y = 0; y < kHeight; ++y)
            for (int u = 1; u <= kHalfWidth; ++u) _cells[Index(u, y, z)] = _cells[Index(-u, y, z)];
}

// Scans the whole grid on every call, so keep it out of tight loops.
int Canvas::CellCount() const {
    int n = 0;
    for (Paint p : _cells) n += p != Paint::None;
    return n;
}

}  // namespace cubeisles::islandgen

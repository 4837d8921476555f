#pragma once
// How well an island's cubes stand out from the stage field under it. An island is summed up once, from
// its design's own cube colours, as a palette (each colour in CIELAB with the share of cubes wearing it);
// a field colour is then judged against it by the rule below, and the field picks the colour it shows.

#include <vector>

#include "game/world/IslandTemplateFile.h"
#include "platform/core/Math.h"

namespace cubeisles {

/// A colour in CIELAB under D65: L from 0 (black) to 100 (white), A green–red, B blue–yellow.
struct LabColor {
    float L = 0, A = 0, B = 0;
};

/// How an island's cubes read against one field colour.
struct FieldContrast {
    /// Two colours this close (CIE76 distance) are told apart only with effort on a phone screen.
    static constexpr float kCloseDistance = 20.0f;
    /// The rule, measured on the shipped designs over the shipped field colours: the pairings that look
    /// washed out have two thirds or more of their cubes close to the field (the white designs on aqua,
    /// Robot on lilac, Chapel and Temple on peach), or, like Igloo's pale ice on lilac, none quite that
    /// close but a mean distance under 30. Under a quarter close and a mean of 30 or more reads clearly,
    /// and the first colour of the cycle gives that to every design.
    static constexpr float kMaxCloseShare = 0.25f;
    static constexpr float kMinMeanDistance = 30.0f;

    float CloseShare = 0;       ///< share of cubes within kCloseDistance of the field, 0..1
    float MeanDistance = 1000;  ///< mean distance of the cubes from the field (an empty island: far)

    bool Passes() const { return CloseShare <= kMaxCloseShare && MeanDistance >= kMinMeanDistance; }
    /// 0 for a contrast that passes; otherwise how far it falls short, the two bounds weighed alike.
    float Shortfall() const;

    /// The sRGB colour (as authored) in CIELAB.
    static LabColor ToLab(Color srgb);
    /// CIE76 colour difference.
    static float Distance(LabColor a, LabColor b);
};

/// An island design's cube colours, each with the share of its cubes that wear it.
class IslandPalette {
public:
    IslandPalette() = default;
    /// From the design's cubes and materials; an outline (no cubes read) gives an empty palette.
    explicit IslandPalette(const IslandTemplateData& design);

    FieldContrast Against(Color field) const;
    bool Empty() const { return _entries.empty(); }

private:
    struct Entry {
        LabColor Lab;
        float Share = 0;
    };
    std::vector<Entry> _entries;
};

/// The field colour to show under `islands`: `preferred` when every island passes on it, else the next
/// of `fields` (wrapping round) on which they all do, else the one whose worst island falls least short
/// (the earliest from `preferred` on a tie). -1 when `fields` is empty; `preferred` is taken modulo.
int ChooseFieldColour(const std::vector<Color>& fields, int preferred,
                      const std::vector<const IslandPalette*>& islands);

}  // namespace cubeisles

#pragma once
// The look of the world that is not a property of any one object: sky gradient, fog, sun and ambient
// light. The defaults are the game's look (pale cyan sky over a warm cream horizon, soft distance fog,
// a warm sun from the upper right behind the camera).

#include "platform/core/Math.h"

namespace cubeisles {

struct RenderSettings {
    Color SkyTop = Color::Hex(0x80D5F6);      ///< straight up
    Color SkyHorizon = Color::Hex(0xFFF1DA);  ///< at and below the horizon; also the fog colour
    float SkyCurve = 0.45f;                   ///< highest elevation (sine) the gradient may stretch to; it
                                              ///< ends at the top of the picture when that is lower
    float FogStart = 28.0f;                   ///< distance where fog begins
    float FogEnd = 230.0f;                    ///< distance where only sky remains
    float FogMax = 1.0f;                      ///< fog amount at FogEnd and beyond (1: the sky swallows all)
    /// Direction towards the sun (it is normalized when used).
    Vector3 SunDirection{0.5f, 0.68f, -0.55f};
    Color SunColor = Color::Hex(0xFFE9C7);
    float SunIntensity = 0.50f;
    Color SkyAmbient = Color::Hex(0xD8ECFF);     ///< light from above on upward faces
    Color GroundAmbient = Color::Hex(0xE8D8C8);  ///< light bounced from below on downward faces
    float AmbientIntensity = 0.72f;
    /// No sky and no fog: the picture starts transparent and only what is drawn covers it (pictures
    /// of one object, such as a skin's thumbnail, laid over the UI).
    bool Transparent = false;
};

}  // namespace cubeisles

/*
 * Builds the picture in GLSL: vertex stages place cubes, spheres, discs, ribbons and the sky
 * triangle, and fragment stages light or fade them and blend them towards the sky. Each stage
 * needs kHeader in front, and the four fragment bodies also need kSkyAndFog before their own text,
 * since they use its uniforms and functions and GLSL wants declarations before use. The mesh stage
 * takes the scale out of the instance's matrix rows, so edge lines keep their world width on
 * stretched boxes. Sky and mesh pixels come out with alpha 1, while discs and trails come out
 * premultiplied for blending.
 */
#pragma once
// The GLSL ES 3.00 sources of the renderer's programs. Sky colour and fog are one shared function, so
// that fogged cubes melt into exactly the sky behind them.

namespace cubeisles::gl_shaders {

// The text starts right after the opening parenthesis because GLSL ES 3.00 accepts the version
// directive only on the first line; a line break before it would break every program. The
// precision line is needed because ES fragment shaders have no default precision for float.
inline constexpr const char* kHeader = R"(#version 300 es
precision highp float;
)";

// Sky gradient by elevation with a warm haze around the sun, and distance fog into that same sky.
inline constexpr const char* kSkyAndFog = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uSkySpan;  // elevation (sine) where the top colour is reached
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCamPos;
uniform vec3 uFog;  // start, end, most

vec3 SkyColor(vec3 dir) {
    float h = clamp(dir.y / uSkySpan, 0.0, 1.0);
    vec3 c = mix(uSkyHorizon, uSkyTop, h * (2.0 - h));
    float sun = max(dot(dir, uSunDir), 0.0);
    return c + uSunColor * (pow(sun, 10.0) * 0.10);
}

float FogAmount(float dist) {
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return f * (2.0 - f) * uFog.z;
}

vec3 ApplyFog(vec3 color, vec3 world) {
    vec3 d = world - uCamPos;
    float dist = length(d);
    return mix(color, SkyColor(d / max(dist, 0.0001)), FogAmount(dist));
}
)";

// One oversized triangle covers the screen without any vertex attributes: gl_VertexID 0, 1 and 2
// give (-1,-1), (3,-1) and (-1,3), whose long side passes through the corner (1,1). Depth comes
// out as exactly 1, so against a depth buffer cleared to 1 the sky appears only if the depth test
// accepts equal values.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    // On the far plane: drawn after the opaque shapes, it fills only what they left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to its world point on the far plane, and the direction from the
// camera to that point picks the colour. The division by w undoes the perspective, and the
// direction must have unit length because SkyColor reads its y as the sine of the elevation. At
// half of uSkySpan, h is 0.5 and the mix is 0.5 * 1.5 = 0.75 of the way to uSkyTop; below the
// horizon h stays 0.
inline constexpr const char* kSkyFragment = R"(
uniform mat4 uInvViewProj;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    fragColor = vec4(SkyColor(dir), 1.0);
}
)";

// Cubes and spheres: one instance per shape, its world matrix in three rows and a tint.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vHalf;
out vec4 vTint;
out vec3 vDirection;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vNormal = vec3(dot(aRow0.xyz, aNormal), dot(aRow1.xyz, aNormal), dot(aRow2.xyz, aNormal));
    vec3 scale = vec3(length(vec3(aRow0.x, aRow1.x, aRow2.x)), length(vec3(aRow0.y, aRow1.y, aRow2.y)),
                      length(vec3(aRow0.z, aRow1.z, aRow2.z)));
    vLocal = aPos * scale;
    vHalf = 0.5 * scale;
    vWorld = world;
    vTint = aTint;
    vDirection = aNormal;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A sphere's texture is equirectangular: longitude from the direction's angle round Y (0 towards
// -X, a quarter towards -Z, a half towards +X), the north pole on the first row.
inline constexpr const char* kMeshFragment = R"(
uniform vec4 uAlbedo;
uniform vec4 uSurface;  // gloss, edge width, edge darkness, emission
uniform float uTextured;
uniform sampler2D uTexture;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSunLight;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vHalf;
in vec4 vTint;
in vec3 vDirection;
out vec4 fragColor;

float Median(vec3 v) { return max(min(v.x, v.y), min(max(v.x, v.y), v.z)); }

vec3 SphereTexel(vec3 d) {
    const float kPi = 3.14159265;
    float u = atan(d.z, d.x) * (0.5 / kPi) + 0.5;
    float v = acos(clamp(d.y, -1.0, 1.0)) / kPi;
    // u jumps from 1 to 0 on the far meridian: derivatives taken from a copy that jumps half a turn
    // away instead keep the sampler from dropping to its smallest level along that line.
    float shifted = fract(u + 0.5) - 0.5;
    float ux = dFdx(u), uy = dFdy(u), sx = dFdx(shifted), sy = dFdy(shifted);
    vec2 dx = vec2(abs(ux) <= abs(sx) ? ux : sx, dFdx(v));
    vec2 dy = vec2(abs(uy) <= abs(sy) ? uy : sy, dFdy(v));
    return textureGrad(uTexture, vec2(u, v), dx, dy).rgb;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 base = uAlbedo.rgb * vTint.rgb;
    if (uTextured > 0.5) base *= SphereTexel(normalize(vDirection));
    vec3 toEye = normalize(uCamPos - vWorld);
    float gloss = uSurface.x;

    // On a box face one of the three distances to the face planes is ~0; the middle one is the
    // distance to the nearest edge of that face.
    float line = 0.0;
    float bevel = 0.0;
    if (uSurface.y > 0.0) {
        float e = Median(vHalf - abs(vLocal));
        float aa = fwidth(e);
        line = 1.0 - smoothstep(uSurface.y - aa, uSurface.y + aa, e);
        bevel = 1.0 - smoothstep(uSurface.y, uSurface.y * 4.0, e);
    }

    float diffuse = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = base * (ambient + uSunLight * diffuse);
    color += (vec3(1.0) - color) * (bevel * (1.0 - line) * 0.10);

    vec3 h = normalize(uSunDir + toEye);
    float highlight = pow(max(dot(n, h), 0.0), 6.0 + 160.0 * gloss) * gloss * 1.3;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * gloss * 0.35;
    color += uSunColor * highlight + uSkyAmbient * rim;

    color = mix(color, base, uSurface.w);
    color *= 1.0 - line * uSurface.z;
    fragColor = vec4(ApplyFog(color, vWorld), 1.0);
}
)";

// Discs: camera-facing (particles, markers) or lying on the axes given (shadows).
inline constexpr const char* kDiscVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aParams;
uniform mat4 uViewProj;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vCorner;
out vec4 vColor;
out vec3 vParams;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + uAxisX * (aCorner.x * aSize.x) + uAxisY * (aCorner.y * aSize.y);
    vCorner = aCorner;
    vColor = aColor;
    vParams = aParams;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The rim fades over at least 1.5 pixels, so even a disc of softness 0 has a smooth edge. From
// softness 0.99 the fade becomes (1 - r * r) squared, which is 0.5625 at r = 0.5. Colour is
// multiplied by alpha, but the written alpha is also scaled by 1 - additive: with premultiplied
// blending (one, one minus source alpha), additive 0 covers what lies behind, 1 only adds light,
// and values between do some of both. Full fog takes away up to 60% of the opacity.
inline constexpr const char* kDiscFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vParams;  // softness, glow, additive
in vec3 vWorld;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r >= 1.0) discard;
    float soft = max(vParams.x, fwidth(r) * 1.5);
    float a = 1.0 - smoothstep(1.0 - soft, 1.0, r);
    // Fully soft discs fall off like a blurred spot rather than a linear cone.
    a = mix(a, (1.0 - r * r) * (1.0 - r * r), step(0.99, vParams.x));
    vec3 color = mix(vColor.rgb, vec3(1.0), vParams.y * (1.0 - r) * (1.0 - r));
    float dist = length(vWorld - uCamPos);
    color = ApplyFog(color, vWorld);
    float alpha = a * vColor.a * (1.0 - FogAmount(dist) * 0.6);
    fragColor = vec4(color * alpha, alpha * (1.0 - vParams.z));
}
)";

// Ribbon vertices arrive already in world space, so there is no instance matrix or facing axis
// here. Colour and alpha are given per vertex and interpolated, which lets a trail fade along its
// length, while aAcross carries the position across it.
inline constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aAcross;
uniform mat4 uViewProj;
out vec4 vColor;
out float vAcross;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vAcross = aAcross;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The ribbon is solid while vAcross is within 0.45 of the middle and gone at 1 on either side; at
// 0.725 it is half as opaque. Fog goes in before the multiplication by alpha, otherwise the
// transparent borders would add sky colour to the picture.
inline constexpr const char* kTrailFragment = R"(
in vec4 vColor;
in float vAcross;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(0.45, 1.0, abs(vAcross)));
    vec3 color = ApplyFog(vColor.rgb, vWorld);
    fragColor = vec4(color * alpha, alpha);
}
)";

}  // namespace cubeisles::gl_shaders

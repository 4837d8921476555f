/*
 * Turns a UI draw list into GL calls, keeping a cache of textures and buffers that belongs to one
 * GL context. Draw first makes sure that cache matches the current context, then uploads vertices
 * and any sprite or atlas whose version has changed, and only then issues one indexed draw per
 * command in list order. Texture names are resolved for the whole list before drawing, because
 * uploading disturbs the texture bindings. GL state that the world renderer may rely on is saved
 * before the first change and put back at the end.
 */
#include "platform/ui/GlUiBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/SdlLibrary.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Sprite.h"

namespace cubeisles {
namespace {

// Positions arrive in pixels from the bottom left: x = 540 on a 1080 wide screen becomes clip
// coordinate 0. Shape and params are flat, so they are not interpolated and all vertices of a quad
// should carry the same values.
const char* kVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;   // half width, half height, corner radius, ring width
layout(location = 5) in vec4 a_params;  // mode, softness, glyph edge, unused
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
flat out vec4 v_shape;
flat out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_params = a_params;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are coverage of a signed distance (negative inside) in the shape's own units; fwidth turns
// that into one screen pixel of anti-aliasing at any scale or turn, and a softness widens the ramp
// into a blur for shadows. Glyphs threshold the atlas's distance field at their edge value: 0.5 is
// the glyph's outline, lower values grow it (outlines, shadows).
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec4 v_shape;
flat in vec4 v_params;
uniform sampler2D u_sprite;
uniform sampler2D u_glyphs;
out vec4 o_color;

float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                     vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

void main() {
    int mode = int(v_params.x + 0.5);
    float softness = v_params.y;
    if (mode == 4) {
        vec4 t = texture(u_sprite, v_uv);  // premultiplied
        o_color = vec4(t.rgb * v_color.rgb * v_color.a, t.a * v_color.a);
        return;
    }
    if (mode == 2) {
        float d = texture(u_glyphs, v_uv).r;
        float w = max(fwidth(d) * 0.6, softness);
        float a = smoothstep(v_params.z - w, v_params.z + w, d) * v_color.a;
        o_color = vec4(v_color.rgb * a, a);
        return;
    }
    vec2 b = v_shape.xy;
    float r = v_shape.z;
    float d;
    if (mode == 3) {
        // Pointing right; the radius rounds it by growing it, so shrink it first.
        vec2 s = max(b - vec2(r), vec2(0.0));
        d = triangle(v_local, vec2(-s.x, -s.y), vec2(s.x, 0.0), vec2(-s.x, s.y)) - r;
    } else {
        d = roundBox(v_local, b, r);
    }
    float w = max(fwidth(d) * 0.5, softness);
    float coverage = 1.0 - smoothstep(-w, w, d);
    if (v_shape.w > 0.0) coverage *= smoothstep(-w, w, d + v_shape.w);
    if (mode == 1) {
        vec4 t = texture(u_sprite, v_uv);  // premultiplied on upload
        float a = t.a * v_color.a * coverage;
        o_color = vec4(t.rgb * v_color.rgb * v_color.a * coverage, a);
    } else {
        float a = v_color.a * coverage;
        o_color = vec4(v_color.rgb * a, a);
    }
}
)";

// The cached upload of one sprite. Owner is weak so that the cache does not keep the sprite alive;
// once it expires, Sweep deletes the texture.
struct SpriteTexture {
    GLuint Name = 0;
    std::weak_ptr<const Sprite> Owner;
    std::uint32_t Version = 0;
};

// The cached upload of one atlas. Height is the size the texture was allocated with, which is how
// AtlasName notices that the atlas has grown.
struct AtlasTexture {
    GLuint Name = 0;
    std::uint64_t Version = 0;
    int Height = 0;
};

}  // namespace

// Everything made in one GL context. A zero name means not created yet, and Draw replaces the
// whole object when the context changes, since names mean nothing in another context.
struct GlUiBackend::Gl {
    void* Context = nullptr;
    bool Failed = false;
    GLuint Program = 0, Vao = 0, Vbo = 0, Ibo = 0, White = 0, Blank = 0, Clear = 0;
    GLint ScreenLocation = -1;
    // Bytes allocated for the vertex buffer, not the bytes in use.
    std::size_t VboBytes = 0;
    std::uint32_t IboQuads = 0;
    std::unordered_map<std::uint32_t, SpriteTexture> Sprites;
    std::unordered_map<const GlyphAtlas*, AtlasTexture> Atlases;
    std::uint32_t FramesSinceSweep = 0;
    std::vector<std::uint32_t> Indices;
    std::vector<std::uint8_t> Premultiplied;
    std::vector<std::pair<GLuint, GLuint>> Names;  ///< per command: sprite and atlas texture

    bool Init();
    void Release();
    GLuint SpriteName(const Sprite* sprite);
    GLuint PictureName(const RenderTexture* picture) const;
    GLuint AtlasName(const GlyphAtlas* atlas);
    void EnsureIndices(std::uint32_t quads);
    void Sweep();
};

// Fails only when the shader program does not build, and then Program stays 0 and nothing else has
// been created.
bool GlUiBackend::Gl::Init() {
    Program = gl::BuildProgram(kVertexShader, kFragmentShader, "GlUiBackend", "UI");
    if (!Program) return false;
    ScreenLocation = glGetUniformLocation(Program, "u_screen");
    // glUniform1i writes to the program in use, so this has to come before the sampler units are
    // set. They are fixed here once and Draw relies on them: sprites on 0, glyphs on 1.
    glUseProgram(Program);
    glUniform1i(glGetUniformLocation(Program, "u_sprite"), 0);
    glUniform1i(glGetUniformLocation(Program, "u_glyphs"), 1);

    glGenVertexArrays(1, &Vao);
    glGenBuffers(1, &Vbo);
    glGenBuffers(1, &Ibo);
    // The vertex array records the index buffer binding and, for each attribute, the array buffer
    // bound at that moment, so both buffers are bound before the attributes are described.
    glBindVertexArray(Vao);
    glBindBuffer(GL_ARRAY_BUFFER, Vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
    const GLsizei stride = sizeof(UiVertex);
    auto attrib = [&](GLuint index, GLint count, GLenum type, bool normalized, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    // Each attribute reads its count of consecutive values from the named field on, so the field
    // order of UiVertex is part of this contract. Colours are normalized bytes: 255 reaches the
    // shader as 1.0.
    attrib(0, 2, GL_FLOAT, false, offsetof(UiVertex, X));
    attrib(1, 2, GL_FLOAT, false, offsetof(UiVertex, U));
    attrib(2, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, R));
    attrib(3, 2, GL_FLOAT, false, offsetof(UiVertex, LocalX));
    attrib(4, 4, GL_FLOAT, false, offsetof(UiVertex, HalfW));
    attrib(5, 4, GL_FLOAT, false, offsetof(UiVertex, Mode));
    glBindVertexArray(0);

    // Stand-ins for an unbound unit: a white texel for sprites, a zero distance for glyphs.
    const std::uint8_t white[4] = {255, 255, 255, 255}, zero = 0;
    glGenTextures(1, &White);
    glBindTexture(GL_TEXTURE_2D, White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &Blank);
    glBindTexture(GL_TEXTURE_2D, Blank);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A render texture not drawn yet shows as nothing.
    glGenTextures(1, &Clear);
    glBindTexture(GL_TEXTURE_2D, Clear);
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The names are not zeroed, so nothing may draw with this object afterwards; the destructor is the
// one caller.
void GlUiBackend::Gl::Release() {
    // Only for a context that is still current: names of a lost context are simply forgotten.
    for (auto& [id, t] : Sprites) glDeleteTextures(1, &t.Name);
    for (auto& [atlas, t] : Atlases) glDeleteTextures(1, &t.Name);
    if (White) glDeleteTextures(1, &White);
    if (Blank) glDeleteTextures(1, &Blank);
    if (Clear) glDeleteTextures(1, &Clear);
    if (Vbo) glDeleteBuffers(1, &Vbo);
    if (Ibo) glDeleteBuffers(1, &Ibo);
    if (Vao) glDeleteVertexArrays(1, &Vao);
    if (Program) glDeleteProgram(Program);
}

// Grows the index buffer by doubling from 256 quads, so 300 quads give room for 512, or 3072
// indices. The pattern depends only on the quad's number, so a buffer that is large enough is
// never rewritten.
void GlUiBackend::Gl::EnsureIndices(std::uint32_t quads) {
    if (quads <= IboQuads) return;
    std::uint32_t capacity = IboQuads ? IboQuads : 256;
    while (capacity < quads) capacity *= 2;
    Indices.resize(static_cast<std::size_t>(capacity) * 6);
    for (std::uint32_t q = 0; q < capacity; ++q) {
        // Two triangles share the diagonal from the first to the third corner: quad 1 uses 4, 5, 6
        // and 4, 6, 7. The four vertices must therefore run around the quad's outline.
        const std::uint32_t v = q * 4;
        std::uint32_t* i = &Indices[static_cast<std::size_t>(q) * 6];
        i[0] = v;
        i[1] = v + 1;
        i[2] = v + 2;
        i[3] = v;
        i[4] = v + 2;
        i[5] = v + 3;
    }
    gl::UploadStatic(GL_ELEMENT_ARRAY_BUFFER, Ibo, Indices.data(), Indices.size() * sizeof(std::uint32_t));
    IboQuads = capacity;
}

// Returns the sprite's texture, uploading it when it is new or its version has changed. No sprite,
// or one without pixels, gets the white texel, which leaves the vertex colour unchanged when
// multiplied.
GLuint GlUiBackend::Gl::SpriteName(const Sprite* sprite) {
    if (!sprite || sprite->Pixels().Empty()) return White;
    SpriteTexture& t = Sprites[sprite->Id()];
    if (t.Name && t.Version == sprite->Version()) return t.Name;
    // A changed sprite keeps its name and only has its storage replaced.
    if (!t.Name) glGenTextures(1, &t.Name);
    t.Owner = sprite->weak_from_this();
    t.Version = sprite->Version();
    // Premultiplied texels filter without dark fringes where opaque meets transparent.
    const Image& img = sprite->Pixels();
    const std::size_t bytes = static_cast<std::size_t>(img.Width()) * img.Height() * 4;
    Premultiplied.assign(img.Data(), img.Data() + bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        // Adding 127 rounds to nearest: a channel of 201 at alpha 128 becomes 101, where plain
        // division would give 100. At alpha 255 a channel keeps its value.
        const unsigned a = Premultiplied[i + 3];
        for (int c = 0; c < 3; ++c)
            Premultiplied[i + c] = static_cast<std::uint8_t>((Premultiplied[i + c] * a + 127) / 255);
    }
    glBindTexture(GL_TEXTURE_2D, t.Name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.Width(), img.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 Premultiplied.data());
    // The mipmapped minifying filter samples the smaller levels, so they must be rebuilt after
    // each upload of level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating, GL's default, would let filtering at one edge pull in texels from the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t.Name;
}

// Asked afresh for each draw rather than cached, so a texture the picture has replaced is picked
// up. The picture must not be null.
GLuint GlUiBackend::Gl::PictureName(const RenderTexture* picture) const {
    // The render texture's own colour texture (made by the world renderer in this same context); its
    // rows run from the bottom, which the image's coordinates already account for.
    const GLuint name = picture->NativeTexture();
    return name ? name : Clear;
}

// Brings the atlas texture up to date by one of two routes: a full upload into a new texture, or
// just the rows that changed. An unchanged version skips both.
GLuint GlUiBackend::Gl::AtlasName(const GlyphAtlas* atlas) {
    if (!atlas) return Blank;
    AtlasTexture& t = Atlases[atlas];
    if (t.Name && t.Version == atlas->Version()) return t.Name;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int yMin = 0, yMax = 0;
    // This also paints reserved cells and resets the dirty range, so the rows it reports must be
    // uploaded below or they would be lost. A full upload covers them as well.
    atlas->TakeDirtyRows(yMin, yMax);
    if (t.Name && t.Height != atlas->Height()) {
        // The atlas grew: a texture of its new size, with everything it holds.
        glDeleteTextures(1, &t.Name);
        t.Name = 0;
    }
    // Also the path after a context change: the new cache has no texture, so all stored rows are
    // sent whatever the dirty range says.
    if (!t.Name) {
        t.Height = atlas->Height();
        glGenTextures(1, &t.Name);
        glBindTexture(GL_TEXTURE_2D, t.Name);
        // Only the rows the atlas holds are sent: the rest is never sampled, and is not copied.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->Width(), atlas->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // Pixels comes first because painting reserved cells can add rows, which StoredRows must
        // then count.
        if (const std::uint8_t* pixels = atlas->Pixels(); pixels && atlas->StoredRows() > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas->Width(), atlas->StoredRows(), GL_RED,
                            GL_UNSIGNED_BYTE, pixels);
        // Only level 0 exists, and GL's default minifying filter expects mipmaps, without which
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else if (yMax > yMin) {
        glBindTexture(GL_TEXTURE_2D, t.Name);
        // yMax is exclusive: a range of 10 to 30 sends 20 rows, starting 10 atlas widths into the
        // buffer.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, yMin, atlas->Width(), yMax - yMin, GL_RED, GL_UNSIGNED_BYTE,
                        atlas->Pixels() + static_cast<std::size_t>(yMin) * atlas->Width());
    }
    t.Version = atlas->Version();
    return t.Name;
}

void GlUiBackend::Gl::Sweep() {
    // Textures of sprites nobody holds any more.
    for (auto it = Sprites.begin(); it != Sprites.end();) {
        if (it->second.Owner.expired()) {
            glDeleteTextures(1, &it->second.Name);
            // Erasing returns the next entry, so the loop advances itself only when it keeps one.
            it = Sprites.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// Every GL context here is made through SDL: a run that has not loaded it has none current.
void* CurrentContext() {
    const SdlLibrary* sdl = SdlLibrary::IfLoaded();
    return sdl ? sdl->SDL_GL_GetCurrentContext() : nullptr;
}
}  // namespace

// Makes no GL calls, so a backend can be created before there is a context.
GlUiBackend::GlUiBackend() : _gl(std::make_unique<Gl>()) {}

GlUiBackend::~GlUiBackend() {
    // In any other context the same numbers could name unrelated objects, so nothing is deleted
    // unless the owning context is current.
    if (_gl->Context && CurrentContext() == _gl->Context) _gl->Release();
}

bool GlUiBackend::ContextIsCurrent() {
    return CurrentContext() != nullptr;
}

// Leaves before touching GL state when there is no context or nothing to draw.
void GlUiBackend::Draw(const UiDrawList& list) {
    void* context = CurrentContext();
    if (!context || list.Commands.empty()) return;
    if (context != _gl->Context) {
        // The old names are dropped without deleting, as they belong to the other context. Failed
        // starts over too, so a new context gets its own attempt at Init.
        _gl = std::make_unique<Gl>();
        _gl->Context = context;
    }
    if (_gl->Failed) return;
    Gl& gl = *_gl;
    if (!gl.Program && !gl.Init()) {
        gl.Failed = true;  // said once in the log; the UI stays undrawn rather than spamming every frame
        return;
    }
    // Counts draws that get this far, not time: at 60 draws a second the sweep runs about every 5
    // seconds.
    if (++gl.FramesSinceSweep >= 300) {
        gl.FramesSinceSweep = 0;
        gl.Sweep();
    }

    // Read before the first change below, so that the end of Draw can restore what the caller had
    // set.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    GLint scissorBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Source colours already contain their alpha, hence the factor of one: half-transparent red
    // (0.5, 0, 0, 0.5) over white gives (1, 0.5, 0.5).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, static_cast<GLsizei>(list.ScreenSize.x), static_cast<GLsizei>(list.ScreenSize.y));

    glUseProgram(gl.Program);
    glUniform2f(gl.ScreenLocation, list.ScreenSize.x, list.ScreenSize.y);
    // Bound before the index buffer is touched, because the index buffer binding belongs to
    // whichever vertex array is bound.
    glBindVertexArray(gl.Vao);
    gl.EnsureIndices(list.QuadCount());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.Ibo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.Vbo);
    const std::size_t bytes = list.Vertices.size() * sizeof(UiVertex);
    // Reallocates to twice the need, so a list of 10,000 bytes makes room for 20,000 and slightly
    // larger ones later reuse it.
    if (bytes > gl.VboBytes) {
        gl.VboBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.VboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.Vertices.data());

    // Uploads first: they bind textures on whatever unit is active.
    gl.Names.clear();
    for (const UiDrawCommand& cmd : list.Commands)
        gl.Names.push_back({cmd.Picture ? gl.PictureName(cmd.Picture) : gl.SpriteName(cmd.SpriteTexture),
                            gl.AtlasName(cmd.Atlas)});
    // Zero matches none of the names resolved above, so the first command binds both units and
    // replaces whatever the uploads left there.
    GLuint boundSprite = 0, boundAtlas = 0;
    bool scissoring = false;
    for (std::size_t c = 0; c < list.Commands.size(); ++c) {
        const UiDrawCommand& cmd = list.Commands[c];
        // The scissor test was switched off above, matching the initial false; after that it is
        // toggled only when a command differs from the one before.
        if (cmd.Clip.Active != scissoring) {
            if (cmd.Clip.Active)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
            scissoring = cmd.Clip.Active;
        }
        if (cmd.Clip.Active) {
            // Edges rounded to the nearest pixel boundary, so that masks side by side share their edge.
            const UiRect& r = cmd.Clip.Rect;
            // Negative edges clamp to 0. An edge at 10.6 becomes 11 both as one mask's right side
            // and as its neighbour's left, leaving neither gap nor overlap.
            const auto px = [](float v) { return static_cast<GLint>(std::lround(std::max(0.0f, v))); };
            const GLint x0 = px(r.XMin), y0 = px(r.YMin), x1 = px(r.XMax), y1 = px(r.YMax);
            // Width and height come from the rounded edges. An inverted rectangle becomes an empty
            // box that draws nothing, where a negative size would be a GL error.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        const GLuint sprite = gl.Names[c].first;
        const GLuint atlas = gl.Names[c].second;
        if (sprite != boundSprite) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, sprite);
            boundSprite = sprite;
        }
        if (atlas != boundAtlas) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, atlas);
            boundAtlas = atlas;
        }
        // The offset is in bytes: a command starting at quad 3 begins at 3 * 6 * 4 = 72. With
        // depth testing off, command order alone decides what lies on top.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.QuadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.FirstQuad) * 6 *
                                                     sizeof(std::uint32_t)));
    }

    glDisable(GL_SCISSOR_TEST);
    // Unbound so that later buffer and attribute calls elsewhere cannot alter this vertex array.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is cleared last, which leaves it as the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDepthMask(depthWrite);
    // Depth testing and culling were turned off above, so they only ever need enabling again;
    // blending was turned on, so it only needs disabling.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace cubeisles

/*
 * Carries out a DrawList with OpenGL ES 3, on the window or on an offscreen target. Create builds
 * the four programs, the three unit meshes and the vertex arrays once; Execute then clears the
 * target, draws the opaque batches, and draws the remaining commands in list order. Batches,
 * textures and targets sit in vectors indexed by their ids, so an id leads straight to its GL
 * objects. Mesh instances stay on the GPU and are sent again when their version changes, while
 * discs and trails are streamed on each draw. Everything here, destruction included, needs the GL
 * context to be current.
 */
#include "platform/render/GlRenderBackend.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/PlatformLog.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"

namespace cubeisles {
namespace {

void LogGl(const std::string& text) {
    PlatformLog::Write(LogKind::Error, "Renderer (GLES): " + text);
}

/// A linked program and the locations of the uniforms the renderer sets.
struct Program {
    // Locations start at -1, which is also what GL reports for a uniform the program does not use.
    // Setting a uniform at -1 is silently ignored, so SetFrameUniforms can serve all four programs
    // with the same calls.
    GLuint Id = 0;
    GLint ViewProj = -1, InvViewProj = -1, CamPos = -1;
    GLint SkyTop = -1, SkyHorizon = -1, SkySpan = -1, SunDir = -1, SunColor = -1, Fog = -1;
    GLint Albedo = -1, Surface = -1, SkyAmbient = -1, GroundAmbient = -1, SunLight = -1;
    GLint AxisX = -1, AxisY = -1;
    GLint Textured = -1;

    bool Build(const char* vertex, const char* fragment, const char* name) {
        // The header text leads both stages; the sky and fog code goes between it and the body of
        // the fragment stage alone, so each fragment shader can use it.
        const std::string head = gl_shaders::kHeader;
        Id = gl::BuildProgram(head + vertex, head + gl_shaders::kSkyAndFog + fragment, "Renderer (GLES)",
                              name);
        if (!Id) return false;
        auto at = [&](const char* u) { return glGetUniformLocation(Id, u); };
        ViewProj = at("uViewProj");
        InvViewProj = at("uInvViewProj");
        CamPos = at("uCamPos");
        SkyTop = at("uSkyTop");
        SkyHorizon = at("uSkyHorizon");
        SkySpan = at("uSkySpan");
        SunDir = at("uSunDir");
        SunColor = at("uSunColor");
        Fog = at("uFog");
        Albedo = at("uAlbedo");
        Surface = at("uSurface");
        SkyAmbient = at("uSkyAmbient");
        GroundAmbient = at("uGroundAmbient");
        SunLight = at("uSunLight");
        AxisX = at("uAxisX");
        AxisY = at("uAxisY");
        Textured = at("uTextured");
        // A sampler keeps its unit for the life of the program, so it is set once here. It must
        // stay unit 0, the one Draw binds the texture to, and glUniform1i needs the program in
        // use.
        if (GLint sampler = at("uTexture"); sampler >= 0) {
            glUseProgram(Id);
            glUniform1i(sampler, 0);
            glUseProgram(0);
        }
        return true;
    }
};

struct Mesh {
    GLuint Vertices = 0, Indices = 0;
    GLsizei IndexCount = 0;
};

// Six packed floats, 24 bytes, with the normal at byte 12. BatchFor writes that 12 out by hand, so
// a change of layout here must be made there too.
struct MeshVertex {
    float Position[3];
    float Normal[3];
};

// Indices are 16 bits wide, which limits a mesh to 65536 vertices and must agree with the
// GL_UNSIGNED_SHORT in Draw. The index buffer's binding is recorded in whichever vertex array is
// bound at the time.
Mesh Upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint16_t>& indices) {
    Mesh m;
    gl::UploadStatic(GL_ARRAY_BUFFER, m.Vertices, vertices.data(), vertices.size() * sizeof(MeshVertex));
    gl::UploadStatic(GL_ELEMENT_ARRAY_BUFFER, m.Indices, indices.data(),
                     indices.size() * sizeof(std::uint16_t));
    m.IndexCount = static_cast<GLsizei>(indices.size());
    return m;
}

// Unit cube centred on the origin, four vertices a face so every face has its own flat normal.
Mesh MakeCube() {
    std::vector<MeshVertex> v;
    std::vector<std::uint16_t> idx;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        Vector3 normal{n[f][0], n[f][1], n[f][2]};
        // Two axes spanning the face, ordered so that u x w points along the normal.
        Vector3 u = std::fabs(normal.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // For the +X face u is (0, 1, 0) and w is (0, 0, 1), so the first corner (-1, -1) lands at
        // (0.5, -0.5, -0.5). The six faces together give 24 vertices and 36 indices.
        Vector3 w = Vector3::Cross(normal, u);
        auto base = static_cast<std::uint16_t>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            Vector3 p = normal * 0.5f + u * (0.5f * c[0]) + w * (0.5f * c[1]);
            v.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}});
        }
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<std::uint16_t>(base + i));
    }
    return Upload(v, idx);
}

// Sphere of diameter 1 from latitude rings.
Mesh MakeSphere(int rings = 18, int segments = 32) {
    std::vector<MeshVertex> v;
    std::vector<std::uint16_t> idx;
    for (int r = 0; r <= rings; ++r) {
        float phi = Pi * static_cast<float>(r) / static_cast<float>(rings);
        // The loop runs to segments inclusive, so the last column repeats the first one's
        // positions and closes the ring without wrapping indices. The defaults make 19 * 33 = 627
        // vertices.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            v.push_back({{n.x * 0.5f, n.y * 0.5f, n.z * 0.5f}, {n.x, n.y, n.z}});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a is a vertex and b the one below it on the next ring. With 32 segments, r = 1 and s
            // = 2 give a = 35 and b = 68, hence the triangles 35, 36, 68 and 68, 36, 69. At each
            // pole one triangle of the pair collapses to nothing, as a whole ring shares one point
            // there.
            auto a = static_cast<std::uint16_t>(r * (segments + 1) + s);
            auto b = static_cast<std::uint16_t>(a + segments + 1);
            for (std::uint16_t i : {a, static_cast<std::uint16_t>(a + 1), b, b,
                                    static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1)})
                idx.push_back(i);
        }
    return Upload(v, idx);
}

// Cylinder of diameter 1 and height 1 on the Y axis: smooth sides, flat caps (their own vertices, so
// the rim reads as an edge).
Mesh MakeCylinder(int segments = 40) {
    std::vector<MeshVertex> v;
    std::vector<std::uint16_t> idx;
    // Bottom and top vertices alternate, so column s starts at index 2s. The column at the full
    // turn is a copy of the first, as on the sphere.
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        float x = std::cos(theta), z = std::sin(theta);
        v.push_back({{x * 0.5f, -0.5f, z * 0.5f}, {x, 0, z}});
        v.push_back({{x * 0.5f, 0.5f, z * 0.5f}, {x, 0, z}});
    }
    for (int s = 0; s < segments; ++s) {
        auto a = static_cast<std::uint16_t>(s * 2);
        // Wound like the cube's faces: outside faces clockwise once the view mirrors Z.
        for (int i : {0, 1, 2, 1, 3, 2}) idx.push_back(static_cast<std::uint16_t>(a + i));
    }
    for (float y : {-0.5f, 0.5f}) {
        // With 40 segments the sides take 82 vertices, so the lower cap has its centre at 82 and
        // its rim at 83 to 123, and the upper cap has its centre at 124.
        auto centre = static_cast<std::uint16_t>(v.size());
        v.push_back({{0, y, 0}, {0, y * 2, 0}});
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            v.push_back({{std::cos(theta) * 0.5f, y, std::sin(theta) * 0.5f}, {0, y * 2, 0}});
        }
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint16_t>(centre + 1 + s);
            auto b = static_cast<std::uint16_t>(a + 1);
            // Seen from outside, the two caps run round in opposite directions, so the order of a
            // and b is swapped for the upper one. With one order for both, back-face culling would
            // remove one cap.
            if (y > 0) {
                for (std::uint16_t i : {centre, b, a}) idx.push_back(i);
            } else {
                for (std::uint16_t i : {centre, a, b}) idx.push_back(i);
            }
        }
    }
    return Upload(v, idx);
}

/// A batch's instance buffer and the vertex array that joins it to its mesh.
struct GpuBatch {
    GLuint Vao = 0, Instances = 0;
    // The starting value stands for nothing uploaded yet: it differs from any ordinary version
    // count, so the first draw of a batch fills its buffer.
    std::uint64_t Version = ~0ull;
    std::size_t Capacity = 0;
};

// Fbo is 0 for the window, in slot 0, and for a slot that has been released; the index is what
// tells the two apart.
struct Target {
    GLuint Fbo = 0, Color = 0, Depth = 0;
    int Width = 0, Height = 0;
};

/// A growable stream buffer refilled every frame.
struct Stream {
    GLuint Buffer = 0;
    std::size_t Capacity = 0;
    void Upload(const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, Buffer);
        // Growth leaves room to spare: a need of 1000 bytes reserves 1756, and later uploads up to
        // that size keep the same capacity. It never shrinks.
        if (bytes > Capacity) Capacity = bytes * 3 / 2 + 256;
        // Fresh storage every time, so the driver need not wait for the last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

Vector3 Rgb(const Color& c, float scale = 1.0f) {
    return {c.r * scale, c.g * scale, c.b * scale};
}

// The gradient runs from the horizon to the top of the picture (at most to SkyCurve), so a camera that
// looks down and sees only a strip of sky still sees the whole gradient.
float SkySpan(const DrawList& list) {
    const CameraPose& pose = list.View.Pose;
    float tanHalf = std::tan(pose.FieldOfView * Deg2Rad * 0.5f);
    // This is the height of the unit direction through the middle of the picture's top edge. A
    // level camera with a 60 degree field of view gives sin 30 = 0.5; pitched 40 degrees down it
    // gives sin -10, about -0.17, which the clamp lifts to 0.06. The inner max keeps the upper
    // bound from falling under the lower one, which std::clamp does not allow.
    float top = (pose.Rotation * Vector3{0, tanHalf, 1}.Normalized()).y;
    return std::clamp(top, 0.06f, std::max(list.Settings.SkyCurve, 0.06f));
}

}  // namespace

// Owns every GL object of the backend. The destructor also serves a half-finished Init, since
// names not yet made are 0 and GL ignores 0 when deleting.
struct GlRenderBackend::Impl {
    Program Sky, Meshes, Discs, Trails;
    Mesh Cube, Sphere, Cylinder;
    // No arrays are attached to this one: the sky's three vertices are drawn without any attribute
    // input.
    GLuint SkyVao = 0;
    GLuint Corners = 0;
    GLuint DiscVao = 0;
    Stream DiscStream;
    GLuint TrailVao = 0;
    Stream TrailStream;
    std::vector<GpuBatch> Batches;  ///< index = batch id
    std::vector<GLuint> Textures;   ///< index = texture id, 0 where none was given
    std::vector<Target> Targets{
        Target{}};  ///< index = target id; 0 is the screen (its size: the last frame's)

    ~Impl() {
        for (Program* p : {&Sky, &Meshes, &Discs, &Trails})
            if (p->Id) glDeleteProgram(p->Id);
        for (Mesh* m : {&Cube, &Sphere, &Cylinder}) {
            glDeleteBuffers(1, &m->Vertices);
            glDeleteBuffers(1, &m->Indices);
        }
        for (GpuBatch& b : Batches) {
            if (b.Vao) glDeleteVertexArrays(1, &b.Vao);
            if (b.Instances) glDeleteBuffers(1, &b.Instances);
        }
        for (std::size_t i = 1; i < Targets.size(); ++i) Release(Targets[i]);
        for (GLuint t : Textures)
            if (t) glDeleteTextures(1, &t);
        GLuint vaos[] = {SkyVao, DiscVao, TrailVao};
        glDeleteVertexArrays(3, vaos);
        GLuint buffers[] = {Corners, DiscStream.Buffer, TrailStream.Buffer};
        glDeleteBuffers(3, buffers);
    }

    // Resetting the slot to zeros marks it free for CreateTarget and makes a second release
    // harmless.
    static void Release(Target& t) {
        if (t.Fbo) glDeleteFramebuffers(1, &t.Fbo);
        if (t.Color) glDeleteTextures(1, &t.Color);
        if (t.Depth) glDeleteRenderbuffers(1, &t.Depth);
        t = Target{};
    }

    bool Init() {
        using namespace gl_shaders;
        if (!Sky.Build(kSkyVertex, kSkyFragment, "sky") ||
            !Meshes.Build(kMeshVertex, kMeshFragment, "mesh") ||
            !Discs.Build(kDiscVertex, kDiscFragment, "disc") ||
            !Trails.Build(kTrailVertex, kTrailFragment, "trail"))
            return false;
        Cube = MakeCube();
        Sphere = MakeSphere();
        Cylinder = MakeCylinder();
        glGenVertexArrays(1, &SkyVao);

        // Two triangles that cover the square from -1 to 1, shared by all discs. Attribute 0 has
        // no divisor, so it steps through these six corners for each disc.
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenBuffers(1, &Corners);
        glBindBuffer(GL_ARRAY_BUFFER, Corners);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glGenBuffers(1, &DiscStream.Buffer);
        glGenVertexArrays(1, &DiscVao);
        glBindVertexArray(DiscVao);
        glBindBuffer(GL_ARRAY_BUFFER, Corners);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, DiscStream.Buffer);
        const GLsizei stride = sizeof(BillboardData);
        auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
            // A divisor of 1 moves the attribute on once per disc instead of once per corner, so
            // all six corners read the same BillboardData.
            glVertexAttribDivisor(loc, 1);
        };
        attr(1, 3, offsetof(BillboardData, Center));
        attr(2, 2, offsetof(BillboardData, Size));
        attr(3, 4, offsetof(BillboardData, Color));
        // Softness, Glow and Additive travel as one three-part attribute, which relies on them
        // being adjacent and in this order in BillboardData.
        attr(4, 3, offsetof(BillboardData, Softness));

        glGenBuffers(1, &TrailStream.Buffer);
        glGenVertexArrays(1, &TrailVao);
        glBindVertexArray(TrailVao);
        glBindBuffer(GL_ARRAY_BUFFER, TrailStream.Buffer);
        const GLsizei ts = sizeof(TrailVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts,
                              reinterpret_cast<const void*>(offsetof(TrailVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ts,
                              reinterpret_cast<const void*>(offsetof(TrailVertex, Color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ts,
                              reinterpret_cast<const void*>(offsetof(TrailVertex, Across)));
        glBindVertexArray(0);
        // GL holds an error until it is read, so this single query covers all the setup calls
        // above.
        GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            LogGl("setting up the buffers failed with GL error " + std::to_string(err));
            return false;
        }
        return true;
    }

    const Mesh& MeshFor(MeshKind kind) const {
        switch (kind) {
            case MeshKind::Sphere:
                return Sphere;
            case MeshKind::Cylinder:
                return Cylinder;
            case MeshKind::Cube:
                break;
        }
        return Cube;
    }

    // The vertex array is built on the first sight of an id and kept, so an id must stay with the
    // mesh it began with. The reference points into a vector that may grow on the next call; use
    // it before asking for another batch.
    GpuBatch& BatchFor(const MeshBatchView& view) {
        if (view.Id >= Batches.size()) Batches.resize(view.Id + 1);
        GpuBatch& b = Batches[view.Id];
        if (b.Vao) return b;
        const Mesh& mesh = MeshFor(view.Mesh);
        glGenVertexArrays(1, &b.Vao);
        glGenBuffers(1, &b.Instances);
        glBindVertexArray(b.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.Vertices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(12));
        // The index buffer's binding is stored in the vertex array itself, whereas the array
        // buffer is captured by each glVertexAttribPointer call. That is why GL_ARRAY_BUFFER can
        // be switched to the instances afterwards without disturbing the mesh attributes.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices);
        glBindBuffer(GL_ARRAY_BUFFER, b.Instances);
        // The four groups of InstanceData go to locations 2 to 5, 16 bytes apart: i = 0 to 2 are
        // the matrix rows, and i = 3 is the tint, at byte 48.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 16));
            glVertexAttribDivisor(2 + i, 1);
        }
        glBindVertexArray(0);
        return b;
    }

    // Leaves the program in use, so the uniforms particular to one kind of draw must be set after
    // this call. It runs for each command, as uniform values belong to a program and not to the
    // context.
    void SetFrameUniforms(const Program& p, const DrawList& list, const Matrix4x4& viewProj) {
        const RenderSettings& s = list.Settings;
        glUseProgram(p.Id);
        glUniformMatrix4fv(p.ViewProj, 1, GL_FALSE, viewProj.m);
        Vector3 eye = list.View.Pose.Position;
        glUniform3f(p.CamPos, eye.x, eye.y, eye.z);
        glUniform3f(p.SkyTop, s.SkyTop.r, s.SkyTop.g, s.SkyTop.b);
        glUniform3f(p.SkyHorizon, s.SkyHorizon.r, s.SkyHorizon.g, s.SkyHorizon.b);
        glUniform1f(p.SkySpan, SkySpan(list));
        Vector3 sun = s.SunDirection.Normalized();
        glUniform3f(p.SunDir, sun.x, sun.y, sun.z);
        glUniform3f(p.SunColor, s.SunColor.r, s.SunColor.g, s.SunColor.b);
        // A transparent picture sends 0 in place of FogMax, in step with Execute, which then
        // clears to alpha 0 instead of the horizon colour.
        glUniform3f(p.Fog, s.FogStart, s.FogEnd, s.Transparent ? 0.0f : s.FogMax);
        Vector3 light = Rgb(s.SunColor, s.SunIntensity);
        glUniform3f(p.SunLight, light.x, light.y, light.z);
        Vector3 sky = Rgb(s.SkyAmbient, s.AmbientIntensity),
                ground = Rgb(s.GroundAmbient, s.AmbientIntensity);
        glUniform3f(p.SkyAmbient, sky.x, sky.y, sky.z);
        glUniform3f(p.GroundAmbient, ground.x, ground.y, ground.z);
    }

    // The index is not checked here; GlRenderBackend::Execute has done that.
    void Execute(const DrawList& list, int target) {
        Target& t = Targets[static_cast<std::size_t>(target)];
        if (target == 0) {
            // The window's size is known only from the frame being drawn. It is stored because
            // ReadPixels later needs it; an offscreen target keeps the size it was created with,
            // whatever ScreenSize says.
            t.Width = static_cast<int>(list.View.ScreenSize.x);
            t.Height = static_cast<int>(list.View.ScreenSize.y);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
        glViewport(0, 0, t.Width, t.Height);
        const Color& fog = list.Settings.SkyHorizon;
        if (list.Settings.Transparent)
            glClearColor(0, 0, 0, 0);
        else
            glClearColor(fog.r, fog.g, fog.b, 1);
        // glClear obeys the depth mask, so with writes still off the old depth values would
        // survive and hide the new frame.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const Matrix4x4 viewProj = list.View.ViewProjection();
        const Vector3 right = list.View.Right(), up = list.View.Up();
        // The opaque shapes go first and the sky after them, behind everything, so that the sky is
        // shaded only where nothing covers it: on a software rasterizer a full-screen pass is a fifth
        // of the frame. The transparent layers follow in their order.
        for (const DrawCommand& c : list.Commands)
            if (c.Kind == DrawKind::Meshes) Draw(c, list, viewProj, right, up);
        for (const DrawCommand& c : list.Commands)
            if (c.Kind != DrawKind::Meshes) Draw(c, list, viewProj, right, up);
        glBindVertexArray(0);
        // Decals switch the polygon offset on and the mesh pass does not set it, so without this
        // the next frame's shapes could be drawn with the offset still in force.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    void Draw(const DrawCommand& c, const DrawList& list, const Matrix4x4& viewProj, const Vector3& right,
              const Vector3& up) {
        switch (c.Kind) {
            case DrawKind::Sky:
                glEnable(GL_DEPTH_TEST);
                // The depth buffer is cleared to 1, and the less-or-equal test lets a fragment at
                // exactly that depth through, which GL_LESS would reject.
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_FALSE);
                glDisable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                SetFrameUniforms(Sky, list, viewProj);
                glUniformMatrix4fv(Sky.InvViewProj, 1, GL_FALSE, viewProj.Inverse().m);
                glBindVertexArray(SkyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                break;
            case DrawKind::Meshes: {
                const MeshBatchView& view = list.Batches[c.Batch];
                GpuBatch& b = BatchFor(view);
                // Equal versions mean the GPU already holds these instances, so a batch that has
                // not changed costs no upload.
                if (b.Version != view.Version) {
                    std::size_t bytes = view.Count * sizeof(InstanceData);
                    glBindBuffer(GL_ARRAY_BUFFER, b.Instances);
                    if (bytes > b.Capacity) {
                        // An instance is 64 bytes, so 100 of them need 6400 and reserve 6400 * 5 /
                        // 4 + 1024 = 9024, room for 141. New storage under the same buffer name
                        // leaves the vertex array valid.
                        b.Capacity = bytes * 5 / 4 + sizeof(InstanceData) * 16;
                        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Capacity), nullptr,
                                     GL_DYNAMIC_DRAW);
                    }
                    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), view.Instances);
                    b.Version = view.Version;
                }
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LESS);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // The view mirrors Z (left-handed world), which turns outside faces clockwise on screen.
                glFrontFace(GL_CW);
                SetFrameUniforms(Meshes, list, viewProj);
                const Material& m = view.Surface;
                glUniform4f(Meshes.Albedo, m.Albedo.r, m.Albedo.g, m.Albedo.b, m.Albedo.a);
                // The edge width is passed on for cubes alone; the other shapes get 0.
                float edge = view.Mesh == MeshKind::Cube ? m.EdgeWidth : 0.0f;
                glUniform4f(Meshes.Surface, m.Gloss, edge, m.EdgeDarkness, m.Emission);
                // Only spheres are textured. An id past the end of the table, or one with no
                // picture, gives 0, and the shader is told so through the flag below.
                const GLuint texture =
                    view.Mesh == MeshKind::Sphere && m.Texture < Textures.size() ? Textures[m.Texture] : 0;
                glUniform1f(Meshes.Textured, texture ? 1.0f : 0.0f);
                if (texture) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, texture);
                }
                glBindVertexArray(b.Vao);
                const Mesh& mesh = MeshFor(view.Mesh);
                // The null pointer is a byte offset of 0 into the index buffer recorded in the
                // batch's vertex array.
                glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                                        static_cast<GLsizei>(view.Count));
                break;
            }
            case DrawKind::Decals:
            case DrawKind::Billboards: {
                const bool flat = c.Kind == DrawKind::Decals;
                const auto& discs = flat ? list.Decals : list.Billboards;
                TransparentState(flat);
                SetFrameUniforms(Discs, list, viewProj);
                // Decals span the world's X and Z axes and so lie flat whatever the camera does;
                // billboards span the camera's right and up and so face it.
                Vector3 ax = flat ? Vector3{1, 0, 0} : right, ay = flat ? Vector3{0, 0, 1} : up;
                glUniform3f(Discs.AxisX, ax.x, ax.y, ax.z);
                glUniform3f(Discs.AxisY, ay.x, ay.y, ay.z);
                // Just the command's own range is uploaded, and it lands at the start of the
                // buffer, which is why the draw begins at 0 and not at First.
                DiscStream.Upload(discs.data() + c.First, c.Count * sizeof(BillboardData));
                glBindVertexArray(DiscVao);
                glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(c.Count));
                break;
            }
            case DrawKind::Trail:
                TransparentState(false);
                SetFrameUniforms(Trails, list, viewProj);
                TrailStream.Upload(list.TrailVertices.data() + c.First, c.Count * sizeof(TrailVertex));
                glBindVertexArray(TrailVao);
                // The whole range is one strip, so ribbons that should not be joined need commands
                // of their own.
                glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(c.Count));
                break;
        }
    }

    static void TransparentState(bool decal) {
        // Transparent layers are tested against the opaque depth but do not write their own, so
        // they never hide one another and their order in the list decides the blending.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // For example, a source of 0.5 over 0.4 gives 0.5 + 0.4 * 0.5 = 0.7 with alpha 0.5, and
        // 0.9 with alpha 0.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied: alpha 0 adds light
        if (decal) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Negative values pull a decal's depth towards the viewer, so that one lying on a
            // surface passes the test instead of flickering against it.
            glPolygonOffset(-1, -4);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
};

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create() {
    auto impl = std::make_unique<Impl>();
    // On failure impl goes out of scope, and its destructor frees whatever Init had made; the
    // reason is already in the log.
    if (!impl->Init()) return nullptr;
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

void GlRenderBackend::Execute(const DrawList& list, int target) {
    // An unknown or released target is skipped without a message. The window has no framebuffer
    // object of its own, so that test applies only above 0.
    if (target < 0 || target >= static_cast<int>(_impl->Targets.size()) ||
        (target > 0 && !_impl->Targets[static_cast<std::size_t>(target)].Fbo))
        return;
    _impl->Execute(list, target);
}

int GlRenderBackend::CreateTarget(int width, int height) {
    // The result 0 means failure, but it is also the window's id, so a caller must check it before
    // drawing, or the picture goes to the window.
    if (width <= 0 || height <= 0) return 0;
    Target t;
    t.Width = width;
    t.Height = height;
    glGenTextures(1, &t.Color);
    glBindTexture(GL_TEXTURE_2D, t.Color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and this texture has a single level; without
    // a plain filter it would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.Depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogGl("a render target of " + std::to_string(width) + " x " + std::to_string(height) +
              " is incomplete (status " + std::to_string(status) + ")");
        Impl::Release(t);
        return 0;
    }
    auto& targets = _impl->Targets;
    // Released slots are filled first: with targets 1, 2 and 3, releasing 2 makes the next one 2
    // again. An id kept after its release may therefore come to mean another target.
    for (std::size_t i = 1; i < targets.size(); ++i)
        if (!targets[i].Fbo) {
            targets[i] = t;
            return static_cast<int>(i);
        }
    targets.push_back(t);
    return static_cast<int>(targets.size() - 1);
}

// Calling again with the same id replaces the picture under the same GL name, so materials that
// use the id show the new one. Id 0 is reserved for no texture, and an empty image leaves things
// as they were.
void GlRenderBackend::CreateTexture(TextureId id, const Image& image) {
    if (id == 0 || image.Empty()) return;
    auto& textures = _impl->Textures;
    if (id >= textures.size()) textures.resize(static_cast<std::size_t>(id) + 1, 0);
    GLuint& name = textures[id];
    if (!name) glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // Pixel alignment is context state that outlasts the call, so it is set here and not assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.Data());
    // Mipmaps keep a pattern from sparkling on a small, spinning ball; longitude wraps round, the
    // poles do not.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        LogGl("uploading texture " + std::to_string(id) + " failed with GL error " + std::to_string(err));
}

// The slot stays in the vector, emptied, so the ids of the other targets remain valid. The window
// cannot be released.
void GlRenderBackend::ReleaseTarget(int target) {
    if (target > 0 && target < static_cast<int>(_impl->Targets.size()))
        Impl::Release(_impl->Targets[static_cast<std::size_t>(target)]);
}

bool GlRenderBackend::ReadPixels(int target, Image& out) {
    if (target < 0 || target >= static_cast<int>(_impl->Targets.size())) return false;
    const Target& t = _impl->Targets[static_cast<std::size_t>(target)];
    const int w = t.Width, h = t.Height;
    // The window has no size until a first frame has been executed, so reading it before then
    // returns false.
    if ((target > 0 && !t.Fbo) || w <= 0 || h <= 0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The caller's image is replaced before the read, so it has lost its old contents even if the
    // read then fails.
    out = Image(w, h);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.Data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        LogGl("reading pixels failed with GL error " + std::to_string(err));
        return false;
    }
    // GL delivers the bottom row first.
    out.FlipRows();
    if (target == 0) {
        // What blending left in the window's alpha channel is meaningless; a screenshot is opaque.
        std::uint8_t* p = out.Data();
        // Starting at 3 in steps of 4 touches the alpha bytes alone: a 2 x 1 picture has 8 bytes,
        // and 3 and 7 are set.
        for (std::size_t i = 3, n = static_cast<std::size_t>(w) * h * 4; i < n; i += 4) p[i] = 255;
    }
    return true;
}

// The texture remains the backend's: the name is good until the target is released. The window, an
// unknown id and a released target all give 0.
std::uint32_t GlRenderBackend::NativeTexture(int target) const {
    if (target <= 0 || target >= static_cast<int>(_impl->Targets.size())) return 0;
    return _impl->Targets[static_cast<std::size_t>(target)].Color;
}

void GlRenderBackend::Finish() {
    // Blocks until the GPU has completed everything issued so far, not merely received it.
    glFinish();
}

}  // namespace cubeisles

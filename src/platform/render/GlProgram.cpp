/*
 * Turns GLSL sources into a linked program and fills static buffers on the current GL context.
 * BuildProgram sends each source through the local Compile, links the two shaders and hands the
 * caller a program to delete, or 0 once the driver's log has been written. Both steps follow the
 * same pattern: create, query the status, and on failure log and delete before returning 0.
 */
#include "platform/render/GlProgram.h"

#include <GLES3/gl3.h>

#include <type_traits>

#include "platform/core/PlatformLog.h"

namespace cubeisles::gl {
namespace {

static_assert(std::is_same_v<GLuint, unsigned> && std::is_same_v<GLenum, unsigned>,
              "the header's plain numbers are the GL types");

// The shader returned belongs to the caller, who must delete it; 0 means the log is already
// written and nothing is left to free.
GLuint Compile(GLenum kind, const std::string& source, const std::string& owner, const std::string& name) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        PlatformLog::Write(LogKind::Error, owner + ": the " + name +
                                               (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                               " shader does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned BuildProgram(const std::string& vertex, const std::string& fragment, const std::string& owner,
                      const std::string& name) {
    // Both stages are compiled before either result is checked, so a single run reports the errors
    // of both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, owner, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, owner, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Flagged for deletion now, freed with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        PlatformLog::Write(LogKind::Error, owner + ": the " + name + " program does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void UploadStatic(unsigned target, unsigned& buffer, const void* data, std::size_t bytes) {
    // A name of 0 means no buffer yet; a later call with the same name replaces its contents. The
    // buffer is still bound at the target on return.
    if (!buffer) glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

}  // namespace cubeisles::gl

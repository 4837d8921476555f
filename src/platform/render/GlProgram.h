#pragma once
// The GL ES 3 chores every backend of the engine layer shares (the world's renderer, the UI's): building
// a shader program from its two sources and uploading a static buffer: the one place that says how a
// shader failure is reported. GL names and enums are plain unsigned numbers here (GLuint, GLenum), so
// the header needs no GL header. Call with a current GL ES 3 context.

#include <cstddef>
#include <string>

namespace cubeisles::gl {

/// Compiles `vertex` and `fragment` and links them into a program. 0 when either does not compile or
/// the program does not link; the driver's log then goes to the console as an error naming `name`
/// after `owner` (the backend). Nothing is left behind on failure.
unsigned BuildProgram(const std::string& vertex, const std::string& fragment, const std::string& owner,
                      const std::string& name);

/// Fills `buffer` (made on first use) bound at `target` with `bytes` of `data`, for drawing many times.
void UploadStatic(unsigned target, unsigned& buffer, const void* data, std::size_t bytes);

}  // namespace cubeisles::gl

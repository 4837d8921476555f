#include "platform/render/VideoCodecLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace cubeisles {
namespace {

#define CUBEISLES_SONAME(lib, major) "lib" #lib ".so." CUBEISLES_STRING(major)
#define CUBEISLES_STRING(x) CUBEISLES_STRING_OF(x)
#define CUBEISLES_STRING_OF(x) #x

BoundFunctions<VideoCodecLibrary> Load() {
    BoundFunctions<VideoCodecLibrary> bound;
    // The versions the headers describe: another major version lays its structures out differently.
    // The format library brings the codec and utility libraries it depends on.
    static const SharedLibrary format({CUBEISLES_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)});
    static const SharedLibrary scale({CUBEISLES_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)});
    for (const SharedLibrary* library : {&format, &scale})
        if (!library->Open()) {
            bound.Error = library->Error();
            return bound;
        }
    std::string missing, none;
    VideoCodecLibrary& f = bound.Functions;
#define CUBEISLES_BIND(name) format.Bind(f.name, #name, none) || scale.Bind(f.name, #name, missing);
    CUBEISLES_VIDEO_CODEC_FUNCTIONS(CUBEISLES_BIND)
#undef CUBEISLES_BIND
    if (!missing.empty()) bound.Error = "FFmpeg lacks " + missing;
    return bound;
}

}  // namespace

const VideoCodecLibrary* VideoCodecLibrary::Get(std::string* error) {
    static const BoundFunctions<VideoCodecLibrary> bound = Load();
    return bound.Get(error);
}

}  // namespace cubeisles

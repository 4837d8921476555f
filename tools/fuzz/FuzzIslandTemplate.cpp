// libFuzzer target: the island template reader, fed any bytes (scripts/fuzz.sh builds and runs it).

#include <cstdio>
#include <cstdlib>

#include "fuzz/ContentFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string problem =
        cubeisles::fuzz::CheckIslandTemplate(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "CheckIslandTemplate: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

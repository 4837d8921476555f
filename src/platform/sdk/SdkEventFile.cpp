#include "platform/sdk/SdkEventFile.h"

#include <cstdio>

#include "platform/core/PlatformLog.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"

namespace cubeisles {

std::filesystem::path SdkEventFile::Path() {
    return DataDirectory::Path() / kFileName;
}

namespace {

/// Path(), built again only when the data folder changes: a line is written every few seconds of play.
const std::filesystem::path& CachedFilePath() {
    static std::filesystem::path folder, file;
    const std::filesystem::path& now = DataDirectory::CachedPath();
    if (file.empty() || folder != now) {
        folder = now;
        file = now / SdkEventFile::kFileName;
    }
    return file;
}

}  // namespace

void SdkEventFile::Append(const std::string& sdk, const std::string& event, const JsonValue& fields) {
    static bool reported = false;
    JsonValue line = JsonValue::MakeObject();
    line.Set("sdk", sdk);
    line.Set("event", event);
    if (fields.IsObject())
        for (const JsonMember& member : fields.Members()) line.Set(member.Key, member.Value);
    DataDirectory::Ensure();
    // Opened per line: a few lines a minute at most, and a crash never loses the ones written.
    std::FILE* out = std::fopen(CachedFilePath().c_str(), "ab");
    if (!out) {
        if (!reported) PlatformLog::Write(LogKind::Error, "[SdkEventFile]: cannot write " + Path().string());
        reported = true;
        return;
    }
    std::string text = Json::Write(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

}  // namespace cubeisles

#include "platform/sdk/SdkEventFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

// Fields that can follow the line's own two as they are: none named like them, none given twice.
bool PlainFields(const JsonValue& fields) {
    if (!fields.IsObject()) return true;
    const auto& members = fields.Members();
    constexpr std::size_t kChecked = 32;
    if (members.size() > kChecked) return false;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].Key == "sdk" || members[i].Key == "event") return false;
        for (std::size_t j = 0; j < i; ++j)
            if (members[i].Key == members[j].Key) return false;
    }
    return true;
}

}  // namespace

void SdkEventFile::Append(const std::string& sdk, const std::string& event, const JsonValue& fields) {
    static bool reported = false;
    // The line is written into a buffer kept from one line to the next, and goes out through the file
    // descriptor alone: a stream would take the heap for its buffer at every line.
    static std::string text;
    text.clear();
    if (PlainFields(fields)) {
        text += "{\"sdk\":";
        Json::AppendString(text, sdk);
        text += ",\"event\":";
        Json::AppendString(text, event);
        if (fields.IsObject())
            for (const JsonMember& member : fields.Members()) {
                text += ',';
                Json::AppendString(text, member.Key);
                text += ':';
                Json::Append(text, member.Value);
            }
        text += '}';
    } else {
        // A field named like the line's own, or given twice: the object form decides which one stays.
        JsonValue line = JsonValue::MakeObject();
        line.Set("sdk", sdk);
        line.Set("event", event);
        for (const JsonMember& member : fields.Members()) line.Set(member.Key, member.Value);
        Json::Append(text, line);
    }
    text += '\n';
    DataDirectory::Ensure();
    // Opened per line: a few lines a minute at most, and a crash never loses the ones written.
    const int out = ::open(CachedFilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        if (!reported) PlatformLog::Write(LogKind::Error, "[SdkEventFile]: cannot write " + Path().string());
        reported = true;
        return;
    }
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(out, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(out);
}

}  // namespace cubeisles

#include "platform/io/UrlOpener.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/core/PlatformLog.h"
#include "platform/io/Settings.h"

namespace cubeisles {
namespace {

std::unique_ptr<IUrlOpener>& Slot() {
    static std::unique_ptr<IUrlOpener> opener;
    return opener;
}

bool Refuse(const std::string& url) {
    PlatformLog::Write(LogKind::Error,
                       "[UrlOpener]: not an http or https address, not opened: " + PlatformLog::Excerpt(url));
    return false;
}

/// The program's path, looked up in PATH by the parent so that the child only has to exec.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

}  // namespace

bool IUrlOpener::IsOpenable(std::string_view url) {
    return Settings::IsServerAddress(url);
}

IUrlOpener& IUrlOpener::Current() {
    if (!Slot()) Slot() = std::make_unique<RecordingUrlOpener>();
    return *Slot();
}

void IUrlOpener::Install(std::unique_ptr<IUrlOpener> opener) {
    Slot() = std::move(opener);
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
    if (!IsOpenable(url)) return Refuse(url);
    const std::string program = FindProgram("xdg-open");
    if (program.empty()) {
        PlatformLog::Write(LogKind::Error, "[UrlOpener]: xdg-open is not installed; cannot open " + url);
        return false;
    }
    // Fork twice: the middle child exits at once and is reaped here, so the browser's launcher is
    // adopted by init and the game never waits for it. The address is one argument, never a shell line.
    const pid_t child = ::fork();
    if (child < 0) {
        PlatformLog::Write(LogKind::Error, "[UrlOpener]: cannot start xdg-open for " + url);
        return false;
    }
    if (child == 0) {
        if (::fork() == 0) {
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                                  nullptr};
            ::execv(program.c_str(), argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool RecordingUrlOpener::OpenUrl(const std::string& url) {
    if (!IsOpenable(url)) return Refuse(url);
    Opened.push_back(url);
    PlatformLog::Write(LogKind::Info, "[UrlOpener]: would open " + url);
    if (OnOpened) OnOpened(url);
    return true;
}

}  // namespace cubeisles

#pragma once
// Opening a web address outside the game (a store page, a link): an interface that a phone build
// implements with the system's own call, the desktop opener that hands the address to the system's
// browser, and a recorder for headless runs and tests that notes what would have been opened instead.
// Every opener refuses what is not an http or https address, so that a link from a server or a settings
// file can never start a local program or open a local file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cubeisles {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    /// Opens `url`; false (and a log entry) when it is not an http/https address or cannot be opened.
    virtual bool OpenUrl(const std::string& url) = 0;

    /// Whether `url` may be opened: http:// or https://, a host, no blanks or control characters.
    static bool IsOpenable(std::string_view url);

    /// The opener of this process: the recorder until the program installs another (a window run
    /// installs the desktop opener), so that nothing but the game itself ever starts a browser.
    static IUrlOpener& Current();
    /// Installs the opener of this process; none goes back to a fresh recorder.
    static void Install(std::unique_ptr<IUrlOpener> opener);
};

/// The desktop's opener: runs the system's "xdg-open" with the address as its one argument (no shell,
/// detached, so the game neither waits for the browser nor keeps a child to reap).
class DesktopUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
};

/// Notes every address it is asked to open instead of opening it.
class RecordingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;

    std::vector<std::string> Opened;                       ///< the accepted addresses, in order
    std::function<void(const std::string& url)> OnOpened;  ///< told of each accepted address, if set
};

}  // namespace cubeisles

#pragma once
// A fresh directory under the system's temporary directory for one test, removed with everything in it
// when the test ends; and a capture of the platform log for the same span.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/PlatformLog.h"

namespace cubeisles::test {

class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cubeisles-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

/// Collects what is written to the platform log while it lives.
class LogCapture {
public:
    struct Entry {
        LogKind Kind;
        std::string Text;
    };
    LogCapture() {
        PlatformLog::SetSink([this](LogKind kind, std::string_view text) {
            Entries.push_back({kind, std::string(text)});
        });
    }
    ~LogCapture() { PlatformLog::SetSink(nullptr); }

    bool Contains(LogKind kind, const std::string& text) const {
        for (const auto& e : Entries)
            if (e.Kind == kind && e.Text.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(LogKind kind) const {
        int n = 0;
        for (const auto& e : Entries) n += e.Kind == kind;
        return n;
    }
    std::vector<Entry> Entries;
};

}  // namespace cubeisles::test

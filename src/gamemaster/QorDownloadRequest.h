#pragma once
// One file for the download manager to fetch: its address, expected size, whether only the download
// matters, and its progress (0 to 1; every change is told to the callback). Requests are shared
// objects: the manager queues each object once and keys its results on it.

#include <functional>
#include <memory>
#include <string>

namespace cubeisles {

class QorDownloadRequest {
public:
    explicit QorDownloadRequest(std::string uri, int fileSize = -1, bool isSilenced = false, int version = 0)
        : Uri(std::move(uri)), Version(version), FileSize(fileSize), IsSilenced(isSilenced) {}

    std::string Uri;
    /// The content-bundle version asked about when checking whether the platform already holds it.
    int Version = 0;
    /// Expected size in bytes; -1 when unknown.
    int FileSize = -1;
    /// Download only: build no result object.
    bool IsSilenced = false;
    std::function<void(float)> DownloadProgressCallback;

    float CurrentProgress() const { return _progress; }
    /// Sets the progress (kept within 0..1) and tells the callback.
    void SetCurrentProgress(float progress) {
        _progress = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
        if (DownloadProgressCallback) DownloadProgressCallback(_progress);
    }
    /// The path part of the URI, for logs.
    std::string LocalPath() const;

private:
    float _progress = 0;
};

using QorDownloadRequestPtr = std::shared_ptr<QorDownloadRequest>;

}  // namespace cubeisles

/*
 * Works through a queue of downloads one at a time in a single routine. DownloadFiles resets the
 * list's state and hands its requests to DownloadFile, which queues them and wakes
 * DownloadAndCache; that loop runs DownloadHead once per try, and the outcome leaves through
 * HandleDownloadCompletion and the events. Requests are compared by pointer, and the one in flight
 * stays at the front of the queue until it succeeds or is given up. A file given up with others
 * behind it is parked in _stalled and ends the routine until ContinueDownloadAndCache. An emptied
 * queue ends the list through Respond.
 */
#include "gamemaster/QorDownloadManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/io/HttpClient.h"
#include "platform/io/NetworkReachability.h"
#include "platform/routines/RoutineRunner.h"

namespace cubeisles {

std::string QorDownloadRequest::LocalPath() const {
    std::string_view uri = Uri;
    if (auto scheme = uri.find("://"); scheme != std::string_view::npos) {
        uri.remove_prefix(scheme + 3);
        auto slash = uri.find('/');
        uri = slash == std::string_view::npos ? std::string_view("/") : uri.substr(slash);
    }
    return std::string(uri.substr(0, uri.find_first_of("?#")));
}

QorLog& QorDownloadManager::Log() {
    static QorLog log("QorDownloadManager", DebugLevels::Error);
    return log;
}

std::string QorDownloadManager::MediaType(std::string_view contentType) {
    contentType = contentType.substr(0, contentType.find(';'));
    std::string type;
    // isspace and tolower are undefined for negative values, hence the casts. "Image/PNG ; q=1"
    // comes out as "image/png".
    for (char c : contentType)
        if (!std::isspace(static_cast<unsigned char>(c)))
            type.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return type;
}

// The HTTP status is not looked at here; DownloadHead checks it before calling. A missing
// Content-Type gives an empty type, which ends as UNKNOWN_FILE_TYPE.
QorDownloadedFilePtr QorDownloadManager::MakeResult(const HttpResponse& response) {
    if (!response.TransportSucceeded()) {
        Log().Error("----->" + response.Error);
        return nullptr;
    }
    const std::string* header = response.FindHeader("Content-Type");
    const std::string type = header ? MediaType(*header) : std::string();
    if (type == "application/json") return std::make_shared<QorDownloadedText>(response.Body);
    if (type == "image/png") {
        Image image = Image::DecodePng(response.Body);
        if (image.Empty()) {
            Log().Error("----->broken PNG picture");
            return nullptr;
        }
        return std::make_shared<QorDownloadedTexture2D>(std::move(image));
    }
    // Content bundles are never delivered on this platform, so anything else has no result.
    Log().Error("UNKNOWN_FILE_TYPE");
    return nullptr;
}

bool QorDownloadManager::DownloadFiles(const std::vector<QorDownloadRequestPtr>& list) {
    Log().Debug(std::to_string(list.size()) + " files will be downloaded");
    // _isLocked covers a request in flight, a single DownloadFile included; _listActive covers the
    // gaps between files and a stalled list, when _isLocked is false.
    if (_isLocked || _listActive) {
        Log().Warning("Download system is LOCKED!", "DownloadFiles");
        return false;
    }
    _downloadQueue.clear();
    _downloadQueue.shrink_to_fit();
    _downloadedFiles.clear();
    _listRequests.clear();
    _finished.clear();
    _stalled.reset();
    _listActive = true;
    // Null entries are skipped, so a list of nulls is answered at once, like an empty one.
    for (const auto& request : list) DownloadFile(request);
    if (_downloadQueue.empty()) {
        Log().Debug("All files are already downloaded. No need to download anything.");
        Respond();
    }
    return true;
}

void QorDownloadManager::DownloadFile(const QorDownloadRequestPtr& request) {
    if (!request) return;
    if (std::find(_downloadQueue.begin(), _downloadQueue.end(), request) != _downloadQueue.end()) {
        Log().Debug("File is already in queue: " + request->LocalPath(), "DownloadFile");
        return;
    }
    _downloadQueue.push_back(request);
    if (_listActive && std::find(_listRequests.begin(), _listRequests.end(), request) == _listRequests.end())
        _listRequests.push_back(request);
    Log().Debug("File is added to queue: " + request->LocalPath(), "DownloadFile");
    // While a file is stalled, new ones only join the queue; starting the routine here would pass
    // over the file that waits to be fetched again.
    if (!_stalled) StartStep();
}

void QorDownloadManager::ContinueDownloadAndCache() {
    // The file given up goes back to the head with a fresh count of tries; the files behind it keep
    // their places.
    if (_stalled) {
        _downloadQueue.insert(_downloadQueue.begin(), _stalled);
        _finished.erase(std::remove(_finished.begin(), _finished.end(), _stalled), _finished.end());
        _stalled.reset();
    }
    // Makes DownloadHead count from zero, also when this is called between two tries with no file
    // stalled.
    _willRetry = false;
    StartStep();
}

void QorDownloadManager::StartStep() {
    // One routine serves the whole queue: a file added while it runs is picked up by its loop.
    if (_step && RoutineRunner::Instance().IsRunning(_step)) return;
    if (_downloadQueue.empty()) return;
    _step = DownloadAndCache();
    RoutineRunner::Instance().Start(_step, this);
}

Routine QorDownloadManager::DownloadAndCache() {
    while (!_downloadQueue.empty()) {
        while (Reachability::Current() == NetworkReachability::NotReachable) {
            Log().Debug("Internet is NOT reachable!", "DownloadAndCache");
            co_yield Wait::RealSeconds(1);
        }
        // A new list may have cleared the queue during the wait, since a single file waiting here
        // sets neither _isLocked nor _listActive.
        if (_downloadQueue.empty()) break;
        // Named, not a temporary of the co_yield: GCC 12 destroys those twice.
        const Routine attempt = DownloadHead();
        co_yield attempt;
        if (_stalled) co_return;  // the rest waits for ContinueDownloadAndCache
        co_yield Wait::NextFrame();
    }
    if (_listActive) Respond();
}

Routine QorDownloadManager::DownloadHead() {
    // Only a retry of the same file keeps its count. With MaxTryCount 3 the failures find
    // _tryCount at 0, 1, 2 and 3, so a file is requested four times before it is given up.
    if (!_willRetry || _current != _downloadQueue.front()) {
        _current = _downloadQueue.front();
        _tryCount = 0;
    }
    _willRetry = false;
    _current->SetCurrentProgress(0);
    _isLocked = true;
    const QorDownloadRequestPtr request = _current;
    Log().Debug("Downloading File: " + request->LocalPath() + " - " + request->Uri);
    // A zero or negative TimeoutDuration becomes one millisecond, so the request carries a
    // positive limit.
    const std::shared_ptr<HttpOperation> operation = HttpClient::Instance().Send(
        HttpRequest::Get(request->Uri, static_cast<float>(std::max(0.001, TimeoutDuration))));
    // Built outside the co_yield: GCC 12 destroys non-trivial temporaries of a co_yield expression twice.
    const Wait answered = Wait::Until([operation] { return operation->IsDone(); });
    co_yield answered;
    request->SetCurrentProgress(1);
    _isLocked = false;
    const HttpResponse& response = operation->Response();
    if (response.TransportSucceeded() && response.Status >= 200 && response.Status < 300) {
        // A 2xx answer is final: a broken picture or an unknown type finishes the file without a
        // result and is not tried again.
        QorDownloadedFilePtr result = request->IsSilenced ? nullptr : MakeResult(response);
        Log().Debug("Download Completed. File: " + request->LocalPath(), "DownloadAndCache");
        _downloadQueue.erase(_downloadQueue.begin());
        _current.reset();
        HandleDownloadCompletion(request, result);
        DownloadCompleted.Raise(request, result);
    } else if (_tryCount >= MaxTryCount) {
        _downloadQueue.erase(_downloadQueue.begin());
        _current.reset();
        Log().Error("Error while downloading: " + request->Uri);
        // Kept for ContinueDownloadAndCache, unless nothing waits behind it.
        if (!_downloadQueue.empty()) _stalled = request;
        // Comes before ConnectionLost so that a listener calling ContinueDownloadAndCache at once
        // finds the file in _finished and takes it out. That call also clears _stalled, and the
        // running loop then simply goes on.
        HandleDownloadCompletion(request, nullptr);
        ConnectionLost.Raise();
        DownloadCompleted.Raise(request, nullptr);
    } else {
        ++_tryCount;
        _willRetry = true;
    }
}

void QorDownloadManager::HandleDownloadCompletion(const QorDownloadRequestPtr& request,
                                                  const QorDownloadedFilePtr& file) {
    if (!_listActive) return;
    Log().Debug("[QorDownloadManager] File downloaded: " + request->LocalPath(), "HandleDownloadCompletion");
    // A file given up counts as finished too, so the list's progress moves past it.
    if (std::find(_finished.begin(), _finished.end(), request) == _finished.end()) _finished.push_back(request);
    if (!file) {
        Log().Warning("Downloaded file is NULL. File: " + request->LocalPath());
        return;
    }
    for (const auto& entry : _downloadedFiles)
        if (entry.first == request) return;
    _downloadedFiles.emplace_back(request, file);
}

// The results, _listRequests and _finished are left filled, so the progress getters keep
// describing this list until the next DownloadFiles.
void QorDownloadManager::Respond() {
    _listActive = false;
    _isLocked = false;
    Log().Debug("Response is sent. Downloaded File Count: " + std::to_string(_downloadedFiles.size()));
    AllDownloadsAreCompleted.Raise(_downloadedFiles);
}

int QorDownloadManager::GetTotalDownloadSize() const {
    if (_listRequests.empty()) return -1;
    long long total = 0;
    for (const auto& request : _listRequests) {
        if (request->FileSize < 0) return -1;
        total += request->FileSize;
    }
    return static_cast<int>(std::min<long long>(total, INT32_MAX));
}

int QorDownloadManager::GetDownloadedFileSize() const {
    long long done = 0;
    for (const auto& request : _finished) {
        if (request->FileSize < 0) return -1;
        done += request->FileSize;
    }
    if (_current && std::find(_finished.begin(), _finished.end(), _current) == _finished.end()) {
        if (_current->FileSize < 0) return -1;
        // With 300 bytes finished and the current file at progress 1 of 200 bytes, the sum is 500.
        done += std::llround(static_cast<double>(_current->CurrentProgress()) * _current->FileSize);
    }
    return static_cast<int>(std::min<long long>(done, INT32_MAX));
}

float QorDownloadManager::GetTotalDownloadProgress() const {
    const int total = GetTotalDownloadSize();
    const int done = GetDownloadedFileSize();
    // A total of 0 is answered with -1 as well, which keeps the division below from dividing by
    // zero.
    if (total <= 0 || done < 0) return -1;
    return std::min(1.0f, static_cast<float>(done) / static_cast<float>(total));
}

// The routine uses this object's members after each wait, so it must not outlive the component.
void QorDownloadManager::OnDestroy() {
    if (_step) RoutineRunner::Instance().Stop(_step);
}

}  // namespace cubeisles

// A scriptable media backend for tests of the playback libraries' logic.
//
// Each graph it makes follows the script of the file it renders (the script
// set for that path, else the default one), writes every call it gets into
// the backend's log ("RenderFile \a.mp4", "PutVolume -1000", "Run" ...) and
// keeps its running state where the test can read and change it: position,
// volume, rate, queued events. Install it with SetMediaBackend. Thread-safe.
#pragma once

#include "media/internal/MediaBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::media {

// What a graph does for one file. Results of E_NOINTERFACE mean that no filter
// offers the call.
struct FakeScript {
    HRESULT render = S_OK;
    std::vector<std::wstring> filters{kVideoRenderer, kAudioRenderer};
    HRESULT lcdController = E_NOINTERFACE;
    HRESULT setup = E_NOINTERFACE;
    HRESULT overlayKey = S_OK;
    HRESULT ownerWindow = E_NOINTERFACE;
    // AddCaptionFilters, AddCaptionSource, SetCaptionType, ConnectCaptions.
    HRESULT captionSteps[4] = {S_OK, S_OK, S_OK, S_OK};
    bool audioStreamFilter = true;
    LONG audioStreamCount = 1;
    LONG selectedAudioStream = 0;
    HRESULT selectedAudioStreamResult = S_OK;
    HRESULT placement = S_OK;  // of a renderer the graph holds
    HRESULT extendedPlacement = S_OK;
    HRESULT audioInfoResult = S_OK;
    LONG audioInfo[4] = {44100, 2, 16, 128000};
    HRESULT videoInfoResult[2] = {S_OK, E_NOINTERFACE};
    LONG videoInfo[2][2] = {{640, 480}, {0, 0}};
    int audioRenderers = 1;
    bool rateFilter = true;
    HRESULT equalizer = S_OK;  // creating and adding it
    HRESULT run = S_OK;
    HRESULT durationResult = S_OK;
    double duration = 60.0;
    // Run by RenderFile on the caller's thread before it answers, under no
    // lock of the backend: a render that waits (a drive that does not answer).
    std::function<void()> whileRendering;
};

class FakeMediaBackend : public IMediaBackend {
public:
    FakeMediaBackend();
    ~FakeMediaBackend() override;

    std::unique_ptr<IMediaGraph> CreateGraph(GraphKind kind) override;

    void SetCreateFails(bool fails);
    void SetDefaultScript(const FakeScript& script);
    void SetScript(const std::wstring& path, const FakeScript& script);

    std::vector<std::string> Log() const;
    void ClearLog();
    int LiveGraphs() const;

    // The newest live graph (nothing happens without one).
    void QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    void SetPosition(double seconds);
    void SetVolume(LONG volume);
    LONG Volume() const;

    struct Shared;

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace plat::media

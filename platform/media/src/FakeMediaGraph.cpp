// The scripted graphs of the fake backend.
#include "media/internal/FakeMediaGraph.h"

#include "core/Codec.h"

#include <charconv>
#include <deque>
#include <map>
#include <mutex>

namespace plat::media {

// Stands in for a real media backend in tests: graphs play nothing, answer from a FakeScript and
// write most calls to a shared text log. FakeMediaBackend and the graphs it creates share one
// Shared block, which holds the scripts, the log and the list of live graph states. A new graph
// copies the default script, and RenderFile swaps in the script set for its path, if there is one.
// The backend's position, volume and event setters act on the newest live graph, whose own getters
// and GetEvent then hand those values out. One non-recursive mutex in Shared serves both sides, so
// code outside this block, such as a render callback or a notification, runs with it released.
struct FakeEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// One graph's running state, read and changed by the test through the backend.
struct FakeGraphState {
    // The graph's own copy, so changes made while it runs, such as the renderer count, do not
    // reach the defaults or the scripts stored by path.
    FakeScript script;
    // True only after a RenderFile whose scripted result succeeded; until then no filter is found.
    bool rendered = false;
    double position = 0.0;
    LONG volume = 0;
    std::deque<FakeEvent> events;
    HWND notifyWindow = nullptr;
    UINT notifyMessage = 0;
    LONG_PTR notifyInstance = 0;
};

// Owned jointly by the backend and its graphs, so a graph that outlives the backend can still lock
// the mutex and log its release.
struct FakeMediaBackend::Shared {
    // Not recursive: a method that holds it must use Call and HasFilterLocked, since Locked and
    // HasFilter would take it again and deadlock.
    mutable std::mutex mutex;
    bool createFails = false;
    FakeScript defaults;
    // Keyed by the exact path text given to RenderFile; no case or separator is normalised.
    std::map<std::wstring, FakeScript> scripts;
    std::vector<std::string> log;
    // Each state is shared with its graph, so what the backend writes here is what the graph
    // reads. The graph's constructor adds the entry and its destructor removes it.
    std::vector<std::shared_ptr<FakeGraphState>> live;  // oldest first

    // The caller must hold the mutex. When the newest graph goes, the one created before it
    // becomes the target again; null when none is left.
    std::shared_ptr<FakeGraphState> Newest() const { return live.empty() ? nullptr : live.back(); }
};

namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 1.5 becomes
// "1.5" and 2.0 becomes "2". to_chars writes no terminator, so the string is built up to the end
// pointer.
std::string Number(double value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}
// LONG arguments are cast to long long at the calls, because a plain LONG converts equally well to
// double and the overload would be ambiguous.
std::string Number(long long value) { return std::to_string(value); }
// The cast to unsigned keeps a failure code from printing as a negative number: E_INVALIDARG gives
// "0x80070057". Digits are lower case and not padded.
std::string Hex(HRESULT value) {
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, (uint32_t)value, 16).ptr;
    return "0x" + std::string(text, end);
}
std::string Text(const wchar_t* text) { return text ? ToUtf8(text) : std::string("(null)"); }
// Joins the ten values with commas, the reserved ones last: mode 1 at 0,0 sized 640 by 480 with
// zero reserves gives "1,0,0,640,480,0,0,0,0,0".
std::string Placement(const VideoPlacement& p) {
    std::string s;
    for (LONG v : {p.mode, p.left, p.top, p.width, p.height, p.reserved[0], p.reserved[1], p.reserved[2],
                   p.reserved[3], p.reserved[4]})
        s += (s.empty() ? "" : ",") + Number((long long)v);
    return s;
}

class FakeGraph final : public IMediaGraph {
public:
    FakeGraph(std::shared_ptr<FakeMediaBackend::Shared> shared, GraphKind kind)
        : _shared(std::move(shared)), _state(std::make_shared<FakeGraphState>()) {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // A snapshot: a later SetDefaultScript affects only graphs created after it.
        _state->script = _shared->defaults;
        _shared->live.push_back(_state);
        _shared->log.push_back(kind == GraphKind::Video ? "CreateGraph video" : "CreateGraph audio");
    }
    ~FakeGraph() override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Compares pointers, so exactly this graph's entry goes, even if another graph's state
        // holds equal values.
        std::erase(_shared->live, _state);
        _shared->log.push_back("Release");
    }

    // Looks the script up twice, once for the callback and once for the result, and runs the
    // callback between the two without the lock. A path with no script of its own keeps the script
    // the graph already has.
    HRESULT RenderFile(const wchar_t* path) override {
        std::function<void()> waiting;
        {
            std::lock_guard<std::mutex> lock(_shared->mutex);
            auto found = _shared->scripts.find(path ? path : L"");
            // Copied out under the lock, so the callback stays valid even if it replaces the
            // script it came from.
            waiting = (found != _shared->scripts.end() ? found->second : _state->script).whileRendering;
        }
        // Must run unlocked: the callback may call the backend or the graph, which take the same
        // mutex.
        if (waiting) waiting();
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Searched again because the callback may have set a script for this path, and the map may
        // have changed while the lock was free.
        auto found = _shared->scripts.find(path ? path : L"");
        if (found != _shared->scripts.end()) _state->script = found->second;
        // Set before the call is logged, and cleared again if a later render fails.
        _state->rendered = SUCCEEDED(_state->script.render);
        return Call("RenderFile " + Text(path), _state->script.render);
    }
    bool HasFilter(const wchar_t* name) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return HasFilterLocked(name);
    }
    HRESULT SetLcdController(const wchar_t* renderer, LONG first, LONG second) override {
        return Locked("SetLcdController " + Text(renderer) + " " + Number((long long)first) + "," +
                          Number((long long)second),
                      _state->script.lcdController);
    }
    HRESULT SetupFilters(LONG value) override {
        return Locked("SetupFilters " + Number((long long)value), _state->script.setup);
    }
    HRESULT SetOverlayKey(const wchar_t* renderer, LONG red, LONG green, LONG blue) override {
        return Locked("SetOverlayKey " + Text(renderer) + " " + Number((long long)red) + "," +
                          Number((long long)green) + "," + Number((long long)blue),
                      _state->script.overlayKey);
    }
    HRESULT SetOwnerWindow(HWND owner) override {
        return Locked("SetOwnerWindow " + Number((long long)(intptr_t)owner), _state->script.ownerWindow);
    }

    HRESULT AddCaptionFilters() override { return Locked("AddCaptionFilters", _state->script.captionSteps[0]); }
    HRESULT AddCaptionSource(const wchar_t* path) override {
        return Locked("AddCaptionSource " + Text(path), _state->script.captionSteps[1]);
    }
    HRESULT SetCaptionType(LONG typeIndex) override {
        return Locked("SetCaptionType " + Number((long long)typeIndex), _state->script.captionSteps[2]);
    }
    HRESULT SetCaptionDuration(double seconds) override {
        // Has no scripted result, so this caption step succeeds whatever the script says.
        return Locked("SetCaptionDuration " + Number(seconds), S_OK);
    }
    HRESULT ConnectCaptions() override { return Locked("ConnectCaptions", _state->script.captionSteps[3]); }
    void RemoveCaptionFilters() override { Locked("RemoveCaptionFilters", S_OK); }

    bool HasAudioStreamFilter() override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return _state->script.audioStreamFilter;
    }
    HRESULT GetAudioStreamCount(LONG* count) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Without the filter the count is left untouched and the failure is logged.
        if (!_state->script.audioStreamFilter) return Call("GetAudioStreamCount", E_NOINTERFACE);
        *count = _state->script.audioStreamCount;
        return Call("GetAudioStreamCount", S_OK);
    }
    HRESULT GetSelectedAudioStream(LONG* selected) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (!_state->script.audioStreamFilter) return Call("GetSelectedAudioStream", E_NOINTERFACE);
        *selected = _state->script.selectedAudioStream;
        // The selected index is written even when the scripted result is a failure, unlike the
        // information getters, which leave their output alone.
        return Call("GetSelectedAudioStream", _state->script.selectedAudioStreamResult);
    }

    HRESULT PlaceVideo(const wchar_t* renderer, const VideoPlacement& placement) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // A renderer missing from the script's filters, or a graph not yet rendered, gives
        // VFW_E_NOT_FOUND in place of the scripted result; the attempt is logged either way.
        HRESULT hr = HasFilterLocked(renderer) ? _state->script.placement : VFW_E_NOT_FOUND;
        return Call("PlaceVideo " + Text(renderer) + " " + Placement(placement), hr);
    }
    HRESULT PlaceVideoExtended(const wchar_t* renderer, const VideoPlacement& placement) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        HRESULT hr = HasFilterLocked(renderer) ? _state->script.extendedPlacement : VFW_E_NOT_FOUND;
        return Call("PlaceVideoExtended " + Text(renderer) + " " + Placement(placement), hr);
    }

    // Not logged, like the other plain queries, so polling does not fill the log a test compares.
    HRESULT GetAudioInfo(LONG info[4]) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (SUCCEEDED(_state->script.audioInfoResult))
            for (int i = 0; i < 4; ++i) info[i] = _state->script.audioInfo[i];
        return _state->script.audioInfoResult;
    }
    HRESULT GetVideoInfo(int which, LONG info[2]) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Checked before indexing, as the script holds two sets of video information, 0 and 1.
        if (which < 0 || which > 1) return E_INVALIDARG;
        if (SUCCEEDED(_state->script.videoInfoResult[which]))
            for (int i = 0; i < 2; ++i) info[i] = _state->script.videoInfo[which][i];
        return _state->script.videoInfoResult[which];
    }

    HRESULT AddClockAudioRenderer() override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Counts on from the script's starting number, so a script with 1 reports 2 after one
        // call.
        ++_state->script.audioRenderers;
        return Call("AddClockAudioRenderer", S_OK);
    }
    int CountAudioRenderers() override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return _state->script.audioRenderers;
    }
    HRESULT SetClockFromAudioRenderer(int index) override {
        return Locked("SetClockFromAudioRenderer " + Number((long long)index), S_OK);
    }

    bool HasRateFilter() override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return _state->script.rateFilter;
    }
    HRESULT SetFilterRate(double rate) override {
        return Locked("SetFilterRate " + Number(rate), _state->script.rateFilter ? S_OK : E_NOINTERFACE);
    }

    HRESULT AddEqualizer() override { return Locked("AddEqualizer", _state->script.equalizer); }
    // Logs 21 numbers: the enable value, then five bands each of frequency, second, third and
    // gain.
    HRESULT SetEqualizer(const EqualizerRecord& r) override {
        std::string s = Number((long long)r.enable);
        for (const LONG* band : {r.frequency, r.second, r.third, r.gain})
            for (int i = 0; i < 5; ++i) s += "," + Number((long long)band[i]);
        return Locked("SetEqualizer " + s, S_OK);
    }
    HRESULT SwitchEqualizer(LONG on) override { return Locked("SwitchEqualizer " + Number((long long)on), S_OK); }

    HRESULT Run() override { return Locked("Run", _state->script.run); }
    HRESULT Pause() override { return Locked("Pause", S_OK); }
    HRESULT Stop() override { return Locked("Stop", S_OK); }
    HRESULT SetRate(double rate) override { return Locked("SetRate " + Number(rate), S_OK); }

    HRESULT GetDuration(double* seconds) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (SUCCEEDED(_state->script.durationResult)) *seconds = _state->script.duration;
        return _state->script.durationResult;
    }
    HRESULT GetCurrentPosition(double* seconds) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        *seconds = _state->position;
        return S_OK;
    }
    HRESULT PutCurrentPosition(double seconds) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        // Shares the field that the backend's SetPosition writes, so the last writer wins; only
        // this path leaves a log entry.
        _state->position = seconds;
        return Call("PutCurrentPosition " + Number(seconds), S_OK);
    }

    HRESULT PutVolume(LONG volume) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _state->volume = volume;
        return Call("PutVolume " + Number((long long)volume), S_OK);
    }
    HRESULT GetVolume(LONG* volume) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        *volume = _state->volume;
        return S_OK;
    }

    HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _state->notifyWindow = window;
        _state->notifyMessage = message;
        _state->notifyInstance = instance;
        // The message is logged in hexadecimal and the other two in decimal: window 0, message
        // 0x8001, instance 5 gives "SetNotifyWindow 0,0x8001,5".
        return Call("SetNotifyWindow " + Number((long long)(intptr_t)window) + "," + Hex((HRESULT)message) + "," +
                        Number((long long)instance),
                    S_OK);
    }
    // Ignores the timeout and returns at once: an empty queue gives E_ABORT with the outputs
    // untouched, otherwise the oldest event is removed and returned.
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD) override {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (_state->events.empty()) return E_ABORT;
        FakeEvent e = _state->events.front();
        _state->events.pop_front();
        *code = e.code;
        *param1 = e.param1;
        *param2 = e.param2;
        return S_OK;
    }
    // Releases nothing, since queued parameters are plain numbers here; the entry lets a test
    // match each free with its event.
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override {
        return Locked("FreeEventParams " + Number((long long)code) + "," + Number((long long)param1) + "," +
                          Number((long long)param2),
                      S_OK);
    }

private:
    // The caller must hold the mutex. The name must match a scripted filter exactly.
    bool HasFilterLocked(const wchar_t* name) const {
        if (!name || !_state->rendered) return false;
        for (const auto& f : _state->script.filters)
            if (f == name) return true;
        return false;
    }
    // The caller must hold the mutex. Only failures add their code, so a failed Run reads "Run ->
    // 0x80004005" for E_FAIL, while any success code leaves the bare entry.
    HRESULT Call(std::string entry, HRESULT result) {
        if (FAILED(result)) entry += " -> " + Hex(result);
        _shared->log.push_back(std::move(entry));
        return result;
    }
    // For methods that need the lock only for the log entry; those already holding it use Call.
    HRESULT Locked(std::string entry, HRESULT result) {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        return Call(std::move(entry), result);
    }

    std::shared_ptr<FakeMediaBackend::Shared> _shared;
    std::shared_ptr<FakeGraphState> _state;
};

}  // namespace

FakeMediaBackend::FakeMediaBackend() : _shared(std::make_shared<Shared>()) {}
FakeMediaBackend::~FakeMediaBackend() = default;

std::unique_ptr<IMediaGraph> FakeMediaBackend::CreateGraph(GraphKind kind) {
    {
        // This scope ends before the graph is made, because its constructor locks the same mutex.
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (_shared->createFails) {
            _shared->log.push_back("CreateGraph -> failed");
            return nullptr;
        }
    }
    return std::make_unique<FakeGraph>(_shared, kind);
}

void FakeMediaBackend::SetCreateFails(bool fails) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->createFails = fails;
}

void FakeMediaBackend::SetDefaultScript(const FakeScript& script) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->defaults = script;
}

void FakeMediaBackend::SetScript(const std::wstring& path, const FakeScript& script) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    // Replaces an earlier script for the path. A graph already rendered keeps its copy until it
    // renders again.
    _shared->scripts[path] = script;
}

// Returns a copy, so the caller can read it while graphs go on logging.
std::vector<std::string> FakeMediaBackend::Log() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return _shared->log;
}

void FakeMediaBackend::ClearLog() {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->log.clear();
}

int FakeMediaBackend::LiveGraphs() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    return (int)_shared->live.size();
}

// Queues for the newest graph and then notifies its window; with no live graph the event is
// dropped.
void FakeMediaBackend::QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instance = 0;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        auto graph = _shared->Newest();
        if (!graph) return;
        // Queued before the notification is posted, so a receiver that answers at once finds the
        // event waiting.
        graph->events.push_back({code, param1, param2});
        window = graph->notifyWindow;
        message = graph->notifyMessage;
        instance = graph->notifyInstance;
    }
    // Posted with the lock released, using the values copied above, so a receiver can call
    // GetEvent without blocking on this thread. With no window set, the event simply waits in the
    // queue.
    if (window) PostGraphNotify(window, message, instance);
}

void FakeMediaBackend::SetPosition(double seconds) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    if (auto graph = _shared->Newest()) graph->position = seconds;
}

// Changes the value without a log entry, so a later PutVolume entry in the log comes from the code
// under test.
void FakeMediaBackend::SetVolume(LONG volume) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    if (auto graph = _shared->Newest()) graph->volume = volume;
}

LONG FakeMediaBackend::Volume() const {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    auto graph = _shared->Newest();
    // Zero stands both for no live graph and for a graph whose volume is 0; LiveGraphs tells them
    // apart.
    return graph ? graph->volume : 0;
}

}  // namespace plat::media

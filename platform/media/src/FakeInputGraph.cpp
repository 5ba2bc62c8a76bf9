// The fake filter-graph backend: a log and scripted results.
#include "media/internal/FakeInputGraph.h"

#include "core/Codec.h"

#include <algorithm>

namespace plat::media {
namespace {

// Stands in for the filter's name in log lines of calls made outside a graph, because a filter has
// no name until JoinGraph gives it one.
const wchar_t* KindName(FilterKind kind) {
    switch (kind) {
    case FilterKind::Camera: return L"camera";
    case FilterKind::Renderer: return L"renderer";
    case FilterKind::VideoEncoder: return L"video encoder";
    case FilterKind::AudioEncoder: return L"audio encoder";
    case FilterKind::Mp4Mux: return L"MP4 multiplexer";
    case FilterKind::TsMux: return L"TS multiplexer";
    case FilterKind::AviMux: return L"AVI multiplexer";
    case FilterKind::JpegEncoder: return L"JPEG encoder";
    }
    return L"filter";
}

// Keeps no state of its own: calls go to the backend's Record, so the log and the scripted results
// are shared by all engines of one backend. The shared pointer keeps that backend alive as long as
// the engine.
class FakeEngine final : public IInputEngine {
public:
    explicit FakeEngine(std::shared_ptr<FakeInputBackend> backend) : _backend(std::move(backend)) {}
    HRESULT Run(InputGraph&) override { return _backend->Record("Run", "Run"); }
    HRESULT Pause(InputGraph&) override { return _backend->Record("Pause", "Pause"); }
    // At state 0 the script is not consulted either, so a result set for "Stop" only shows on a
    // paused or running graph.
    HRESULT Stop(InputGraph& graph) override {
        // A graph that goes away stops without a line of its own.
        return graph.State() == 0 ? S_OK : _backend->Record("Stop", "Stop");
    }
    void TopologyChanged(InputGraph&) override {}
    // The line carries the filter's name in the graph, but the result is looked up by the bare
    // call name, so a scripted "SetMode" answers for every filter.
    HRESULT CallFilter(InputGraph&, InputFilter& filter, const FilterCall& call) override {
        return _backend->Record(DescribeFilterCall(filter.Name(), call), call.name);
    }
    HRESULT PutVolume(LONG volume) override {
        return _backend->Record("PutVolume " + std::to_string(volume), "PutVolume");
    }
    // The zero is stored before the result is known, so the caller's variable is set even when the
    // script makes the call fail.
    HRESULT GetDuration(double* seconds) override {
        *seconds = 0;
        return _backend->Record("GetDuration", "GetDuration");
    }
    HRESULT GetPosition(double* seconds) override {
        *seconds = 0;
        return _backend->Record("GetPosition", "GetPosition");
    }

private:
    std::shared_ptr<FakeInputBackend> _backend;
};

}  // namespace

// Numbers come first, then the text, joined by commas: args {1, 0} with text "a" give "name call
// 1,0,a". Empty text adds nothing, not even a comma.
std::string DescribeFilterCall(const std::wstring& filter, const FilterCall& call) {
    std::string line = ToUtf8(filter) + " " + call.name;
    std::string args;
    for (LONG a : call.args) args += (args.empty() ? "" : ",") + std::to_string(a);
    if (!call.text.empty()) args += (args.empty() ? "" : ",") + ToUtf8(call.text);
    return args.empty() ? line : line + " " + args;
}

void FakeInputBackend::SetScript(const FakeInputScript& script) {
    std::lock_guard<std::mutex> lock(_mutex);
    _script = script;
}

std::vector<std::string> FakeInputBackend::Log() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _log;
}

std::vector<std::string> FakeInputBackend::LogOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    // Log() takes the lock and returns a copy; holding _mutex here as well would deadlock, as it
    // is not recursive.
    for (const std::string& line : Log())
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

void FakeInputBackend::ClearLog() {
    std::lock_guard<std::mutex> lock(_mutex);
    _log.clear();
}

HRESULT FakeInputBackend::CanCreate(REFCLSID clsid) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto& refused = _script.cannotCreate;
    return std::find(refused.begin(), refused.end(), clsid) != refused.end() ? REGDB_E_CLASSNOTREG : S_OK;
}

unsigned FakeInputBackend::Offers(FilterKind kind) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _script.offers.find(kind);
    // An entry of 0 counts as an override and takes every interface away.
    return it != _script.offers.end() ? it->second : DefaultOffers(kind);
}

std::unique_ptr<IInputEngine> FakeInputBackend::CreateEngine() {
    // shared_from_this needs the backend to be owned by a shared_ptr already.
    return std::make_unique<FakeEngine>(shared_from_this());
}

HRESULT FakeInputBackend::LooseFilterCall(InputFilter& filter, const FilterCall& call) {
    return Record(DescribeFilterCall(KindName(filter.Kind()), call), call.name);
}

HRESULT FakeInputBackend::Record(const std::string& line, const char* name) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Logged before the result is looked up, so calls scripted to fail appear too.
    _log.push_back(line);
    auto it = _script.results.find(name);
    return it != _script.results.end() ? it->second : S_OK;
}

}  // namespace plat::media

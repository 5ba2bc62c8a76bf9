// A scriptable backend for the filter graphs of media/FilterGraph.h, for
// tests of the AV input library's logic.
//
// It makes every filter and graph (unless the script says a class cannot be
// made), offers each kind's interfaces (unless the script takes some away),
// and writes every call that reaches it into its log: "Run", "Stop",
// "PutVolume -10000", "TCCCAMFilter SetMode 0", "TCC Video Renderer
// SetPlacement 1,0,0,800,480" ... (a filter outside a graph is named by its
// kind). A call answers S_OK unless the script gives it a result by name
// ("Run", "SetInputSize" ...). Install it with SetInputBackend. Thread-safe.
#pragma once

#include "media/internal/InputGraph.h"

#include <map>
#include <string>
#include <vector>

namespace plat::media {

struct FakeInputScript {
    std::vector<CLSID> cannotCreate;
    std::map<FilterKind, unsigned> offers;  // instead of DefaultOffers
    std::map<std::string, HRESULT> results;  // by call name
};

class FakeInputBackend : public IInputBackend, public std::enable_shared_from_this<FakeInputBackend> {
public:
    void SetScript(const FakeInputScript& script);
    std::vector<std::string> Log() const;
    void ClearLog();
    // Log lines that start with `prefix`.
    std::vector<std::string> LogOf(const std::string& prefix) const;

    HRESULT CanCreate(REFCLSID clsid) override;
    unsigned Offers(FilterKind kind) override;
    std::unique_ptr<IInputEngine> CreateEngine() override;
    HRESULT LooseFilterCall(InputFilter& filter, const FilterCall& call) override;

    // For the engines.
    HRESULT Record(const std::string& line, const char* name);

private:
    mutable std::mutex _mutex;
    FakeInputScript _script;
    std::vector<std::string> _log;
};

std::string DescribeFilterCall(const std::wstring& filter, const FilterCall& call);

}  // namespace plat::media

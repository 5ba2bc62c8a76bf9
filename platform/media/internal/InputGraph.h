// The filter graph of media/FilterGraph.h: filters, pins, connections, and
// the backend that makes them work.
//
// The graph and its filters keep the topology (who is added under which name,
// which pin is connected to which) and the settings each filter was given.
// What running means is the backend's: the GStreamer backend turns the
// topology into a pipeline (GstInputGraph.cpp), the fake one writes every call
// into a log (FakeInputGraph.h). A graph built with RenderFile plays the file
// with the playback libraries' media graph instead (media/MediaGraph.h), and
// its renderer's placement and colour key go to that graph.
//
// Threads: a graph and its filters are called by one owner at a time; the
// backend's streaming threads read nothing of them.
#pragma once

#include "media/FilterGraph.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::media {

enum class FilterKind { Camera, Renderer, VideoEncoder, AudioEncoder, Mp4Mux, TsMux, AviMux, JpegEncoder };

// Interfaces a filter can offer (bits).
enum FilterOffer : unsigned {
    kOfferCameraControl = 1u << 0,
    kOfferCrop = 1u << 1,
    kOfferPlacement = 1u << 2,
    kOfferOverlay = 1u << 3,
    kOfferExtended = 1u << 4,
    kOfferOldVIQE = 1u << 5,
    kOfferFilmMode = 1u << 6,
    kOfferLcdController = 1u << 7,
    kOfferCodec = 1u << 8,
    kOfferMp4FileName = 1u << 9,
    kOfferTsFileName = 1u << 10,
    kOfferJpegFileName = 1u << 11,
};

// What the filters of each kind offer, made by the backends.
unsigned DefaultOffers(FilterKind kind);

// What a filter has been told.
struct FilterSettings {
    LONG mode = 0;  // camera: 0 preview, 1 recording, 2 capture started, 4 stopped
    LONG inputWidth = 720, inputHeight = 480, frameRate = 30;
    LONG captureWidth = 0, captureHeight = 0;  // 0: the input size
    std::array<LONG, 4> crop{};
    VideoPlacement placement{};
    LONG downscale = 0;
    LONG keyRed = 16, keyGreen = 0, keyBlue = 16;
    ULONG layerOrder = 0;
    VIQEModeFlag viqe{};
    LONG filmMode = 0;
    LONG codec = 0;  // audio encoder
    std::wstring fileName;  // multiplexers and JPEG encoder
    LONG fileOption = 0;
};

// One call of a chip maker's interface, for the backend: the call's name as
// the interfaces spell it and its numbers.
struct FilterCall {
    const char* name;
    std::vector<LONG> args;
    std::wstring text;  // a file name
};

class InputGraph;
class InputFilter;

// A graph's running side.
class IInputEngine {
public:
    virtual ~IInputEngine() = default;
    virtual HRESULT Run(InputGraph& graph) = 0;
    virtual HRESULT Pause(InputGraph& graph) = 0;
    virtual HRESULT Stop(InputGraph& graph) = 0;
    // Filters or connections changed (also while running).
    virtual void TopologyChanged(InputGraph& graph) = 0;
    // A call of a filter of the graph, before its settings take it: a failure
    // leaves the settings as they were.
    virtual HRESULT CallFilter(InputGraph& graph, InputFilter& filter, const FilterCall& call) = 0;
    // After a call's settings were taken.
    virtual void FilterChanged(InputGraph&, InputFilter&, const FilterCall&) {}
    virtual HRESULT PutVolume(LONG volume) = 0;
    virtual HRESULT GetDuration(double* seconds) = 0;
    virtual HRESULT GetPosition(double* seconds) = 0;
};

class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    // REGDB_E_CLASSNOTREG (or another failure) when the class cannot be made.
    virtual HRESULT CanCreate(REFCLSID clsid) = 0;
    virtual unsigned Offers(FilterKind kind) { return DefaultOffers(kind); }
    virtual std::unique_ptr<IInputEngine> CreateEngine() = 0;
    // A call of a filter outside any graph; S_OK unless the backend says no.
    virtual HRESULT LooseFilterCall(InputFilter&, const FilterCall&) { return S_OK; }
};

// Installs the backend for the process (null: GStreamer again); returns the
// one installed before. Objects already made stay with their backend.
std::shared_ptr<IInputBackend> SetInputBackend(std::shared_ptr<IInputBackend> backend);
std::shared_ptr<IInputBackend> CurrentInputBackend();
// The GStreamer backend, its library loaded on the first call (GstLibrary.h);
// null when it cannot be loaded.
std::shared_ptr<IInputBackend> GStreamerInputBackend();

// A pin: its reference count is its filter's.
class InputPin final : public IPin {
public:
    InputPin(InputFilter& filter, std::wstring name, PIN_DIRECTION direction, int type)
        : _filter(filter), _name(std::move(name)), _direction(direction), _type(type) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT ConnectedTo(IPin** pin) override;

    InputFilter& Filter() const { return _filter; }
    const std::wstring& Name() const { return _name; }
    PIN_DIRECTION Direction() const { return _direction; }
    int Type() const { return _type; }  // pins connect only to pins of their type
    InputPin* Peer() const { return _peer; }
    void SetPeer(InputPin* peer) { _peer = peer; }

private:
    InputFilter& _filter;
    std::wstring _name;
    PIN_DIRECTION _direction;
    int _type;
    InputPin* _peer = nullptr;
};

class InputFilter final : public IBaseFilter,
                          public ICameraControl,
                          public ICameraCrop,
                          public IRendererPlacement,
                          public IRendererOverlay,
                          public IRendererDeinterlacer,
                          public IRendererFilmMode,
                          public IRendererLcdController,
                          public IAudioEncoderCodec,
                          public IOutputFileName {
public:
    InputFilter(FilterKind kind, const CLSID& clsid, unsigned offers, std::shared_ptr<IInputBackend> backend);
    ~InputFilter();

    // IUnknown (all bases).
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;

    HRESULT SetMode(LONG mode) override;
    HRESULT SetInputSize(LONG width, LONG height, LONG frameRate) override;
    HRESULT SetCaptureSize(LONG width, LONG height) override;
    HRESULT SetCrop(LONG left, LONG top, LONG right, LONG bottom) override;
    HRESULT SetPlacement(VideoPlacement placement) override;
    HRESULT SetDownscale(LONG downscale) override;
    HRESULT SetColorKey(LONG red, LONG green, LONG blue) override;
    HRESULT SetLayerOrder(ULONG order) override;
    HRESULT GetVIQEModes(VIQEModeFlag* modes) override;
    HRESULT SetVIQEModes(VIQEModeFlag modes) override;
    HRESULT SetFilmMode(LONG mode) override;
    HRESULT SetLcdController(LONG first, LONG second) override;
    HRESULT SetCodec(LONG codec) override;
    HRESULT SetFileName(LPCWSTR path) override;
    HRESULT SetFileOption(LONG option) override;

    FilterKind Kind() const { return _kind; }
    const CLSID& ClassId() const { return _clsid; }
    const FilterSettings& Settings() const { return _settings; }
    const std::vector<std::unique_ptr<InputPin>>& Pins() const { return _pins; }
    InputPin* FindPin(const std::wstring& name, PIN_DIRECTION direction) const;

    // Set by the graph that holds it.
    InputGraph* Graph() const { return _graph; }
    const std::wstring& Name() const { return _name; }
    void JoinGraph(InputGraph* graph, const std::wstring& name) { _graph = graph, _name = name; }

private:
    class OldDeinterlacer;
    HRESULT Call(const FilterCall& call);
    // The call, and on success `store` and the engine's FilterChanged.
    template <class Store>
    HRESULT Apply(const char* name, std::vector<LONG> args, Store store, const std::wstring& text = {});

    std::atomic<ULONG> _refs{1};
    FilterKind _kind;
    CLSID _clsid;
    unsigned _offers;
    std::shared_ptr<IInputBackend> _backend;
    FilterSettings _settings;
    std::vector<std::unique_ptr<InputPin>> _pins;
    std::unique_ptr<OldDeinterlacer> _oldDeinterlacer;
    InputGraph* _graph = nullptr;
    std::wstring _name;
};

class InputGraph final : public IGraphBuilder, public IMediaControl, public IBasicAudio, public IMediaPosition {
public:
    explicit InputGraph(std::shared_ptr<IInputBackend> backend);
    ~InputGraph();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** filters) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    HRESULT Reconnect(IPin* pin) override;
    HRESULT Disconnect(IPin* pin) override;
    HRESULT Connect(IPin* out, IPin* in) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT get_Duration(double* length) override;
    HRESULT get_CurrentPosition(double* time) override;

    // The filters in the order they were added (not referenced).
    const std::vector<InputFilter*>& Filters() const { return _filters; }
    InputFilter* FindKind(FilterKind kind) const;
    // 0 stopped, 1 paused, 2 running.
    int State() const { return _state; }
    // The file graph's player, or null for a graph of filters.
    IMediaGraph* Player() const { return _player.get(); }
    IInputEngine& Engine() { return *_engine; }

private:
    InputPin* OwnPin(IPin* pin) const;
    void Changed();

    std::atomic<ULONG> _refs{1};
    std::shared_ptr<IInputBackend> _backend;
    std::unique_ptr<IInputEngine> _engine;
    std::vector<InputFilter*> _filters;  // each holds one reference
    std::unique_ptr<IMediaGraph> _player;
    int _state = 0;
    LONG _volume = 0;
};

}  // namespace plat::media

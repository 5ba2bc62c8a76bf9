// The filter graph's objects: filters, pins, the graph, and the classes
// CoCreateInstance makes of them.
#include "media/internal/InputGraph.h"

#include "com/internal/ComClasses.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace plat::media {
namespace {

// Pin types: a pin connects only to a pin of its type.
enum PinType { kRawVideo = 1, kRawAudio, kCodedVideo, kCodedAudio };

// A pin's fixed shape, from which InputFilter's constructor builds its InputPin.
// InputGraph::Connect later compares the direction and the type.
struct PinShape {
    const wchar_t* name;
    PIN_DIRECTION direction;
    PinType type;
};

// Gives the pins in the order in which EnumPins lists them. Names and directions are what FindPin
// matches on, so changing a string here makes a lookup by the old name return null.
std::vector<PinShape> PinsOf(FilterKind kind) {
    switch (kind) {
    case FilterKind::Camera:
        // Four outputs, three of raw pictures and one of raw sound. The type alone cannot tell the
        // picture pins apart, so code that wants a certain one has to go by its name.
        return {{L"POut", PINDIR_OUTPUT, kRawVideo},
                {L"VOut", PINDIR_OUTPUT, kRawVideo},
                {L"AOut", PINDIR_OUTPUT, kRawAudio},
                {L"COut", PINDIR_OUTPUT, kRawVideo}};
    case FilterKind::Renderer: return {{L"Input", PINDIR_INPUT, kRawVideo}};
    case FilterKind::VideoEncoder:
        return {{L"XForm In", PINDIR_INPUT, kRawVideo}, {L"XForm Out", PINDIR_OUTPUT, kCodedVideo}};
    case FilterKind::AudioEncoder:
        return {{L"XForm In", PINDIR_INPUT, kRawAudio}, {L"XForm Out", PINDIR_OUTPUT, kCodedAudio}};
    case FilterKind::Mp4Mux:
    case FilterKind::AviMux: return {{L"Video", PINDIR_INPUT, kCodedVideo}, {L"Audio", PINDIR_INPUT, kCodedAudio}};
    // The sound pin is called Audio1 here and Audio in the two multiplexers above, so a lookup has
    // to use the name that goes with the kind.
    case FilterKind::TsMux: return {{L"Video", PINDIR_INPUT, kCodedVideo}, {L"Audio1", PINDIR_INPUT, kCodedAudio}};
    case FilterKind::JpegEncoder: return {{L"JpgEncFilterIn", PINDIR_INPUT, kRawVideo}};
    }
    // Reached only for a value outside the enumeration; such a filter would have no pins.
    return {};
}

struct ClassEntry {
    const CLSID* clsid;
    FilterKind kind;
};
// Several classes may share a kind: the four sound encoders are all AudioEncoder, and
// InputFilter's constructor tells them apart by class id to choose the starting codec. A filter
// class in kRegistrations needs a row here too, or creating it ends in REGDB_E_CLASSNOTREG.
const ClassEntry kClasses[] = {
    {&CLSID_CAM, FilterKind::Camera},
    {&CLSID_VRenderer, FilterKind::Renderer},
    {&CLSID_VPUENC, FilterKind::VideoEncoder},
    {&CLSID_TCCMP4MUXER, FilterKind::Mp4Mux},
    {&CLSID_TCCTSMUXER, FilterKind::TsMux},
    {&CLSID_TCCAVIMUXER, FilterKind::AviMux},
    {&CLSID_TCCCDKAUDIOENC, FilterKind::AudioEncoder},
    {&CLSID_TCCMP3ENC, FilterKind::AudioEncoder},
    {&CLSID_TCCAACENC, FilterKind::AudioEncoder},
    {&CLSID_TCCWMAENC, FilterKind::AudioEncoder},
    {&CLSID_TCCJPGENCFILTER, FilterKind::JpegEncoder},
};

// Guards the pointer behind Installed(). Being a local static, it is constructed on first use, so
// it also works when called while other files' statics are still being initialised.
std::mutex& BackendMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hands out a reference to the shared slot itself, so the caller must hold BackendMutex for as
// long as it uses it.
std::shared_ptr<IInputBackend>& Installed() {
    static std::shared_ptr<IInputBackend> backend;
    return backend;
}

// Copies into a fixed array and cuts what does not fit; size counts characters including the final
// zero and must be at least 1. With a size of 8, a name of ten characters becomes its first seven
// and the zero.
void CopyName(WCHAR* to, size_t size, const std::wstring& from) {
    size_t n = std::min(from.size(), size - 1);
    std::copy_n(from.data(), n, to);
    to[n] = 0;
}

// One enumerator for pins and filters; T picks the COM interface it implements. It works on a
// snapshot of the list, so filters added to or removed from the graph afterwards do not disturb a
// walk in progress.
template <class T>
class Enumerator final : public std::conditional_t<std::is_same_v<T, IPin>, IEnumPins, IEnumFilters> {
public:
    explicit Enumerator(std::vector<T*> items) : _items(std::move(items)) {
        // The references keep the items alive even if they leave the graph meanwhile. For a pin
        // the reference counts on its filter, so a pin enumerator keeps the whole filter.
        for (T* item : _items) item->AddRef();
    }
    ~Enumerator() {
        for (T* item : _items) item->Release();
    }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown) return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++_refs; }
    ULONG Release() override {
        ULONG left = --_refs;
        if (left == 0) delete this;
        return left;
    }
    // Each item handed out carries a reference that the caller must release. With four pins and a
    // count of three, the first call gives three and S_OK, the second gives one and S_FALSE, and
    // fetched tells how many entries are valid.
    HRESULT Next(ULONG count, T** items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        ULONG n = 0;
        for (; n < count && _next < _items.size(); ++n, ++_next) {
            items[n] = _items[_next];
            items[n]->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        _next = 0;
        return S_OK;
    }

private:
    // Starts at one: that reference belongs to whoever asked for the enumerator, so EnumPins and
    // EnumFilters add none.
    std::atomic<ULONG> _refs{1};
    std::vector<T*> _items;
    size_t _next = 0;
};

// Makes a filter for a class id in three steps: the backend in force must exist, must agree to the
// class, and the class must be in kClasses. The filter keeps the backend, so replacing the
// installed one later does not affect filters already made.
HRESULT CreateFilterObject(REFCLSID clsid, REFIID iid, void** object) {
    std::shared_ptr<IInputBackend> backend = CurrentInputBackend();
    if (!backend) return REGDB_E_CLASSNOTREG;
    // The backend's own error is passed on, so a caller can learn why a known class cannot be
    // made.
    HRESULT hr = backend->CanCreate(clsid);
    if (FAILED(hr)) return hr;
    for (const ClassEntry& c : kClasses) {
        if (*c.clsid != clsid) continue;
        auto* filter = new InputFilter(c.kind, clsid, backend->Offers(c.kind), backend);
        hr = filter->QueryInterface(iid, object);
        // Drops the creation reference. After a successful QueryInterface the caller's reference
        // remains; after a failed one this deletes the filter, so nothing leaks.
        filter->Release();
        return hr;
    }
    return REGDB_E_CLASSNOTREG;
}

// Same reference handling as CreateFilterObject. The graph's constructor asks the backend for an
// engine at once, even if the graph later turns out to play a file.
HRESULT CreateGraphObject(REFIID iid, void** object) {
    std::shared_ptr<IInputBackend> backend = CurrentInputBackend();
    if (!backend) return REGDB_E_CLASSNOTREG;
    HRESULT hr = backend->CanCreate(CLSID_FilterGraph);
    if (FAILED(hr)) return hr;
    auto* graph = new InputGraph(backend);
    hr = graph->QueryInterface(iid, object);
    graph->Release();
    return hr;
}

// A registration holds a plain function that receives only the interface id and the result
// pointer, so the class id has to be built into the function as a template argument.
template <const CLSID* Id>
HRESULT MakeFilter(REFIID iid, void** object) {
    return CreateFilterObject(*Id, iid, object);
}

const ComClassRegistration kRegistrations[] = {
    {CLSID_FilterGraph, &CreateGraphObject},
    {CLSID_CAM, &MakeFilter<&CLSID_CAM>},
    {CLSID_VRenderer, &MakeFilter<&CLSID_VRenderer>},
    {CLSID_VPUENC, &MakeFilter<&CLSID_VPUENC>},
    {CLSID_TCCMP4MUXER, &MakeFilter<&CLSID_TCCMP4MUXER>},
    {CLSID_TCCTSMUXER, &MakeFilter<&CLSID_TCCTSMUXER>},
    {CLSID_TCCAVIMUXER, &MakeFilter<&CLSID_TCCAVIMUXER>},
    {CLSID_TCCCDKAUDIOENC, &MakeFilter<&CLSID_TCCCDKAUDIOENC>},
    {CLSID_TCCMP3ENC, &MakeFilter<&CLSID_TCCMP3ENC>},
    {CLSID_TCCAACENC, &MakeFilter<&CLSID_TCCAACENC>},
    {CLSID_TCCWMAENC, &MakeFilter<&CLSID_TCCWMAENC>},
    {CLSID_TCCJPGENCFILTER, &MakeFilter<&CLSID_TCCJPGENCFILTER>},
};

// A renderer of a file graph: its calls go to the playback graph.
HRESULT PlayerFilterCall(IMediaGraph& player, const FilterCall& call) {
    // The call is told by its name and its arguments are read by position, so both must match what
    // the InputFilter setters pass to Apply.
    const std::string name = call.name;
    const std::vector<LONG>& a = call.args;
    if (name == "SetPlacement") {
        VideoPlacement p{};
        // The order is the one SetPlacement sends: {1, 10, 20, 320, 240} is mode 1 at left 10, top
        // 20, 320 wide and 240 high.
        p.mode = a[0], p.left = a[1], p.top = a[2], p.width = a[3], p.height = a[4];
        return player.PlaceVideo(kVideoRenderer, p);
    }
    if (name == "SetColorKey") return player.SetOverlayKey(kVideoRenderer, a[0], a[1], a[2]);
    if (name == "SetLcdController") return player.SetLcdController(kVideoRenderer, a[0], a[1]);
    return S_OK;  // the playback renderer keeps the rest as settings
}

}  // namespace

// The optional interfaces a kind has by default, as a bit mask that InputFilter::QueryInterface
// tests. kOfferOldVIQE is in none of them, so a filter made with these defaults refuses the older
// de-interlacer interface.
unsigned DefaultOffers(FilterKind kind) {
    switch (kind) {
    case FilterKind::Camera: return kOfferCameraControl | kOfferCrop;
    case FilterKind::Renderer:
        return kOfferPlacement | kOfferOverlay | kOfferExtended | kOfferFilmMode | kOfferLcdController;
    case FilterKind::AudioEncoder: return kOfferCodec;
    // The AVI multiplexer takes its file name as the MP4 one does.
    case FilterKind::Mp4Mux:
    case FilterKind::AviMux: return kOfferMp4FileName;
    case FilterKind::TsMux: return kOfferTsFileName;
    case FilterKind::JpegEncoder: return kOfferJpegFileName;
    case FilterKind::VideoEncoder: return 0;
    }
    return 0;
}

// Returns the backend that was installed before, so that a caller can put it back. Installing null
// makes CurrentInputBackend fall back to the GStreamer one.
std::shared_ptr<IInputBackend> SetInputBackend(std::shared_ptr<IInputBackend> backend) {
    std::lock_guard<std::mutex> lock(BackendMutex());
    std::swap(Installed(), backend);
    return backend;
}

std::shared_ptr<IInputBackend> CurrentInputBackend() {
    {
        std::lock_guard<std::mutex> lock(BackendMutex());
        // Returns a copy taken under the lock, which keeps the backend alive even if another
        // thread replaces it right after.
        if (Installed()) return Installed();
    }
    // Outside the lock on purpose of order: the first call here may load the GStreamer library,
    // and SetInputBackend need not wait for that. The result is null when the library could not be
    // loaded.
    return GStreamerInputBackend();
}

// ---- pins ----

HRESULT InputPin::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPin) return E_NOINTERFACE;
    *object = static_cast<IPin*>(this);
    AddRef();
    return S_OK;
}
// A pin has no count of its own: the filter owns it, and a reference to a pin is a reference to
// the filter. The pin therefore lives exactly as long as its filter.
ULONG InputPin::AddRef() { return _filter.AddRef(); }
ULONG InputPin::Release() { return _filter.Release(); }

HRESULT InputPin::QueryDirection(PIN_DIRECTION* direction) {
    if (!direction) return E_POINTER;
    *direction = _direction;
    return S_OK;
}

HRESULT InputPin::QueryPinInfo(PIN_INFO* info) {
    if (!info) return E_POINTER;
    // The filter goes out with a reference that the caller must release.
    info->pFilter = static_cast<IBaseFilter*>(&_filter);
    info->pFilter->AddRef();
    info->dir = _direction;
    CopyName(info->achName, MAX_PIN_NAME, _name);
    return S_OK;
}

// Gives null along with VFW_E_NOT_CONNECTED. The stored peer is a plain pointer without a
// reference; it stays valid because the graph clears both ends when a connection or a filter goes.
HRESULT InputPin::ConnectedTo(IPin** pin) {
    if (!pin) return E_POINTER;
    *pin = _peer;
    if (!_peer) return VFW_E_NOT_CONNECTED;
    _peer->AddRef();
    return S_OK;
}

// ---- filters ----

// The older de-interlacer interface, a tear-off so that its calls can be
// told from the extended interface's.
class InputFilter::OldDeinterlacer final : public IRendererDeinterlacer {
public:
    explicit OldDeinterlacer(InputFilter& filter) : _filter(filter) {}
    // Interface queries and counting go to the filter, so the tear-off has the same COM identity
    // as the filter: asking either for IUnknown gives the same pointer.
    HRESULT QueryInterface(REFIID iid, void** object) override { return _filter.QueryInterface(iid, object); }
    ULONG AddRef() override { return _filter.AddRef(); }
    ULONG Release() override { return _filter.Release(); }
    HRESULT GetVIQEModes(VIQEModeFlag* modes) override;
    HRESULT SetVIQEModes(VIQEModeFlag modes) override;

private:
    // A plain reference suffices, since the filter owns this object and outlives it.
    InputFilter& _filter;
};

InputFilter::InputFilter(FilterKind kind, const CLSID& clsid, unsigned offers, std::shared_ptr<IInputBackend> backend)
    : _kind(kind), _clsid(clsid), _offers(offers), _backend(std::move(backend)) {
    for (const PinShape& shape : PinsOf(kind))
        _pins.push_back(std::make_unique<InputPin>(*this, shape.name, shape.direction, shape.type));
    _oldDeinterlacer = std::make_unique<OldDeinterlacer>(*this);
    // The encoder classes differ only in this starting codec: AAC starts with 1, WMA with 2, the
    // others with the settings' default. SetCodec can change it later.
    if (clsid == CLSID_TCCAACENC) _settings.codec = 1;
    if (clsid == CLSID_TCCWMAENC) _settings.codec = 2;
}

// Defined here because OldDeinterlacer is complete only in this file, and destroying the
// unique_ptr to it needs the full type.
InputFilter::~InputFilter() = default;

HRESULT InputFilter::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    struct Offered {
        const IID* iid;
        unsigned offer;  // 0: always
        void* pointer;
    };
    // The casts matter: each interface is a base of its own with its own address inside the
    // object. IUnknown always goes through IBaseFilter, so it is the same pointer every time. The
    // three file name ids share one IOutputFileName, and the offer bit decides which of them the
    // filter answers to.
    const Offered table[] = {
        {&IID_IUnknown, 0, static_cast<IUnknown*>(static_cast<IBaseFilter*>(this))},
        {&IID_IBaseFilter, 0, static_cast<IBaseFilter*>(this)},
        {&IID_ICameraControl, kOfferCameraControl, static_cast<ICameraControl*>(this)},
        {&IID_ICameraCrop, kOfferCrop, static_cast<ICameraCrop*>(this)},
        {&IID_IRendererPlacement, kOfferPlacement, static_cast<IRendererPlacement*>(this)},
        {&IID_IRendererOverlay, kOfferOverlay, static_cast<IRendererOverlay*>(this)},
        {&IID_IRendererExtended, kOfferExtended, static_cast<IRendererDeinterlacer*>(this)},
        {&IID_IRendererVIQE, kOfferOldVIQE, static_cast<IRendererDeinterlacer*>(_oldDeinterlacer.get())},
        {&IID_IRendererFilmMode, kOfferFilmMode, static_cast<IRendererFilmMode*>(this)},
        {&IID_IRendererLcdController, kOfferLcdController, static_cast<IRendererLcdController*>(this)},
        {&IID_IAudioEncoderCodec, kOfferCodec, static_cast<IAudioEncoderCodec*>(this)},
        {&IID_IMp4FileName, kOfferMp4FileName, static_cast<IOutputFileName*>(this)},
        {&IID_ITsFileName, kOfferTsFileName, static_cast<IOutputFileName*>(this)},
        {&IID_IJpegFileName, kOfferJpegFileName, static_cast<IOutputFileName*>(this)},
    };
    for (const Offered& o : table) {
        if (*o.iid != iid) continue;
        // A known interface that this filter was not given is refused just like an unknown one.
        if (o.offer && !(_offers & o.offer)) return E_NOINTERFACE;
        *object = o.pointer;
        // Counts on the filter even when the pointer is the tear-off, whose Release comes back
        // here.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG InputFilter::AddRef() { return ++_refs; }
ULONG InputFilter::Release() {
    ULONG left = --_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT InputFilter::EnumPins(IEnumPins** pins) {
    if (!pins) return E_POINTER;
    std::vector<IPin*> list;
    for (auto& pin : _pins) list.push_back(pin.get());
    *pins = new Enumerator<IPin>(std::move(list));
    return S_OK;
}

HRESULT InputFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (!info) return E_POINTER;
    CopyName(info->achName, MAX_FILTER_NAME, _name);
    // Null while the filter is in no graph; otherwise the caller gets a reference to release.
    info->pGraph = _graph;
    if (_graph) _graph->AddRef();
    return S_OK;
}

// Name and direction must both match exactly; null when no pin does.
InputPin* InputFilter::FindPin(const std::wstring& name, PIN_DIRECTION direction) const {
    for (auto& pin : _pins)
        if (pin->Name() == name && pin->Direction() == direction) return pin.get();
    return nullptr;
}

// Chooses who answers a call. The player is asked about first because a graph that plays a file
// has an engine as well, which must not get the renderer's calls. A filter in no graph turns to
// the backend it was made by.
HRESULT InputFilter::Call(const FilterCall& call) {
    if (_graph && _graph->Player()) return PlayerFilterCall(*_graph->Player(), call);
    if (_graph) return _graph->Engine().CallFilter(*_graph, *this, call);
    return _backend->LooseFilterCall(*this, call);
}

// The common path of the setters and the mode getters: ask whoever is in charge, and only on
// success run store. A refused call thus leaves the settings as they were, and they hold only
// values that were accepted.
template <class Store>
HRESULT InputFilter::Apply(const char* name, std::vector<LONG> args, Store store, const std::wstring& text) {
    FilterCall call{name, std::move(args), text};
    HRESULT hr = Call(call);
    if (FAILED(hr)) return hr;
    store();
    // After store, so that the engine finds the new values in the filter's settings. It sees a
    // call twice: in CallFilter, where it may refuse, and here, once the call has taken effect.
    if (_graph && !_graph->Player()) _graph->Engine().FilterChanged(*_graph, *this, call);
    return hr;
}

HRESULT InputFilter::OldDeinterlacer::GetVIQEModes(VIQEModeFlag* modes) {
    if (!modes) return E_POINTER;
    // Even reading goes through Apply, so a backend may refuse it; modes is then left untouched.
    // The Old prefix is what tells this call from the extended interface's, while both share the
    // one stored value.
    return _filter.Apply("OldGetVIQEModes", {}, [&] { *modes = _filter._settings.viqe; });
}

HRESULT InputFilter::OldDeinterlacer::SetVIQEModes(VIQEModeFlag modes) {
    return _filter.Apply("OldSetVIQEModes", {modes.enable}, [&] { _filter._settings.viqe = modes; });
}

HRESULT InputFilter::SetMode(LONG mode) {
    return Apply("SetMode", {mode}, [&] { _settings.mode = mode; });
}

HRESULT InputFilter::SetInputSize(LONG width, LONG height, LONG frameRate) {
    // Zero is refused here, whereas SetCaptureSize and SetCrop accept it and refuse only negative
    // values.
    if (width <= 0 || height <= 0 || frameRate <= 0) return E_INVALIDARG;
    return Apply("SetInputSize", {width, height, frameRate}, [&] { _settings.inputWidth = width, _settings.inputHeight = height, _settings.frameRate = frameRate; });
}

HRESULT InputFilter::SetCaptureSize(LONG width, LONG height) {
    if (width < 0 || height < 0) return E_INVALIDARG;
    return Apply("SetCaptureSize", {width, height}, [&] { _settings.captureWidth = width, _settings.captureHeight = height; });
}

HRESULT InputFilter::SetCrop(LONG left, LONG top, LONG right, LONG bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0) return E_INVALIDARG;
    return Apply("SetCrop", {left, top, right, bottom}, [&] { _settings.crop = {left, top, right, bottom}; });
}

HRESULT InputFilter::SetPlacement(VideoPlacement placement) {
    // The five arguments are read by position in PlayerFilterCall; keep the two orders alike.
    return Apply("SetPlacement", {placement.mode, placement.left, placement.top, placement.width, placement.height}, [&] { _settings.placement = placement; });
}

HRESULT InputFilter::SetDownscale(LONG downscale) {
    return Apply("SetDownscale", {downscale}, [&] { _settings.downscale = downscale; });
}

HRESULT InputFilter::SetColorKey(LONG red, LONG green, LONG blue) {
    return Apply("SetColorKey", {red, green, blue}, [&] { _settings.keyRed = red, _settings.keyGreen = green, _settings.keyBlue = blue; });
}

HRESULT InputFilter::SetLayerOrder(ULONG order) {
    // The call carries LONGs, so an order too large for one arrives there as a negative number,
    // while the settings get the value as it was given.
    return Apply("SetLayerOrder", {(LONG)order}, [&] { _settings.layerOrder = order; });
}

HRESULT InputFilter::GetVIQEModes(VIQEModeFlag* modes) {
    if (!modes) return E_POINTER;
    return Apply("GetVIQEModes", {}, [&] { *modes = _settings.viqe; });
}

HRESULT InputFilter::SetVIQEModes(VIQEModeFlag modes) {
    return Apply("SetVIQEModes", {modes.enable}, [&] { _settings.viqe = modes; });
}

HRESULT InputFilter::SetFilmMode(LONG mode) {
    return Apply("SetFilmMode", {mode}, [&] { _settings.filmMode = mode; });
}

// The empty store means the two values are not kept in the settings: they reach only the receiver
// of the call.
HRESULT InputFilter::SetLcdController(LONG first, LONG second) { return Apply("SetLcdController", {first, second}, [] {}); }

HRESULT InputFilter::SetCodec(LONG codec) {
    return Apply("SetCodec", {codec}, [&] { _settings.codec = codec; });
}

HRESULT InputFilter::SetFileName(LPCWSTR path) {
    // Checked before Apply, whose text parameter is a std::wstring and cannot be built from a null
    // pointer.
    if (!path || !*path) return E_INVALIDARG;
    // The path travels as the call's text, since the arguments hold only numbers; the settings
    // take a copy of their own.
    return Apply("SetFileName", {}, [&] { _settings.fileName = path; }, path);
}

HRESULT InputFilter::SetFileOption(LONG option) {
    return Apply("SetFileOption", {option}, [&] { _settings.fileOption = option; });
}

// ---- the graph ----

InputGraph::InputGraph(std::shared_ptr<IInputBackend> backend)
    : _backend(std::move(backend)), _engine(_backend->CreateEngine()) {}

// The order matters. The engine stops while filters and connections are still in place. Then every
// filter is detached, because one that a caller still holds outlives the graph and must not point
// back to it or to pins of filters already deleted. The engine goes before the filters are
// released, so they still exist while it is torn down.
InputGraph::~InputGraph() {
    _engine->Stop(*this);
    _player.reset();
    for (InputFilter* f : _filters) {
        for (auto& pin : f->Pins()) pin->SetPeer(nullptr);
        f->JoinGraph(nullptr, {});
    }
    _engine.reset();
    for (InputFilter* f : _filters) f->Release();
}

HRESULT InputGraph::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder || iid == IID_IFilterGraph)
        *object = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl)
        *object = static_cast<IMediaControl*>(this);
    else if (iid == IID_IBasicAudio)
        *object = static_cast<IBasicAudio*>(this);
    else if (iid == IID_IMediaPosition)
        *object = static_cast<IMediaPosition*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG InputGraph::AddRef() { return ++_refs; }
ULONG InputGraph::Release() {
    ULONG left = --_refs;
    if (left == 0) delete this;
    return left;
}

// The first one in the order they were added, or null; further filters of the same kind are not
// found this way.
InputFilter* InputGraph::FindKind(FilterKind kind) const {
    for (InputFilter* f : _filters)
        if (f->Kind() == kind) return f;
    return nullptr;
}

// Called after each change to the filters or connections. A graph that plays a file leaves the
// engine out of it, since the player does the work there.
void InputGraph::Changed() {
    if (!_player) _engine->TopologyChanged(*this);
}

HRESULT InputGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
    if (!filter) return E_POINTER;
    auto* own = dynamic_cast<InputFilter*>(filter);
    // Takes only this library's own filters, and only free ones: a filter that is already in a
    // graph, this one included, is refused.
    if (!own || own->Graph()) return E_INVALIDARG;
    // A missing name counts as an empty one, so a second filter without a name gets
    // VFW_E_DUPLICATE_NAME.
    std::wstring given = name ? name : L"";
    for (InputFilter* f : _filters)
        if (f->Name() == given) return VFW_E_DUPLICATE_NAME;
    // The graph's own reference, given back in RemoveFilter or in the destructor.
    own->AddRef();
    own->JoinGraph(this, given);
    _filters.push_back(own);
    Changed();
    return S_OK;
}

HRESULT InputGraph::RemoveFilter(IBaseFilter* filter) {
    auto* own = dynamic_cast<InputFilter*>(filter);
    auto it = std::find(_filters.begin(), _filters.end(), own);
    // A null or foreign pointer gives a null own, which ends here as not found.
    if (!own || it == _filters.end()) return VFW_E_NOT_FOUND;
    for (auto& pin : own->Pins()) {
        // Both ends are cleared, or the neighbour would keep a pointer to a pin that may be
        // deleted with this filter.
        if (pin->Peer()) pin->Peer()->SetPeer(nullptr);
        pin->SetPeer(nullptr);
    }
    _filters.erase(it);
    // The engine is told when the filter is out of the list but still alive and still joined to
    // this graph. Release comes last because it may delete the filter.
    Changed();
    own->JoinGraph(nullptr, {});
    own->Release();
    return S_OK;
}

HRESULT InputGraph::EnumFilters(IEnumFilters** filters) {
    if (!filters) return E_POINTER;
    std::vector<IBaseFilter*> list(_filters.begin(), _filters.end());
    *filters = new Enumerator<IBaseFilter>(std::move(list));
    return S_OK;
}

HRESULT InputGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
    if (!name || !filter) return E_POINTER;
    *filter = nullptr;
    for (InputFilter* f : _filters) {
        if (f->Name() != name) continue;
        *filter = f;
        f->AddRef();
        return S_OK;
    }
    return VFW_E_NOT_FOUND;
}

// Turns a caller's pin into one of ours. Null stands for a null pointer, a foreign pin, or a pin
// whose filter is loose or in another graph.
InputPin* InputGraph::OwnPin(IPin* pin) const {
    auto* own = dynamic_cast<InputPin*>(pin);
    if (!own || own->Filter().Graph() != this) return nullptr;
    return own;
}

// Keeps the connection as it is and only reports a change to the engine; a pin without a peer has
// nothing to renew.
HRESULT InputGraph::Reconnect(IPin* pin) {
    InputPin* own = OwnPin(pin);
    if (!own) return E_INVALIDARG;
    if (!own->Peer()) return VFW_E_NOT_CONNECTED;
    Changed();
    return S_OK;
}

// Either end of the connection may be given. A pin that is not connected gives S_FALSE, which is
// still a success code.
HRESULT InputGraph::Disconnect(IPin* pin) {
    InputPin* own = OwnPin(pin);
    if (!own) return E_INVALIDARG;
    if (!own->Peer()) return S_FALSE;
    // The peer's side goes first, as own is the only way to reach it.
    own->Peer()->SetPeer(nullptr);
    own->SetPeer(nullptr);
    Changed();
    return S_OK;
}

HRESULT InputGraph::Connect(IPin* out, IPin* in) {
    InputPin* from = OwnPin(out);
    InputPin* to = OwnPin(in);
    if (!from || !to || from->Direction() != PINDIR_OUTPUT || to->Direction() != PINDIR_INPUT) return E_INVALIDARG;
    if (from->Peer() || to->Peer()) return VFW_E_ALREADY_CONNECTED;
    // The types must be equal: the camera's VOut fits the video encoder's XForm In, as both are
    // kRawVideo, but AOut is kRawAudio and is turned down.
    if (from->Type() != to->Type()) return VFW_E_NO_ACCEPTABLE_TYPES;
    from->SetPeer(to);
    to->SetPeer(from);
    Changed();
    return S_OK;
}

// Turns an empty graph into one that plays a file. With a filter or a player already in it the
// answer is VFW_E_WRONG_STATE, so a graph plays one file at most.
HRESULT InputGraph::RenderFile(LPCWSTR file, LPCWSTR) {
    if (!file) return E_POINTER;
    if (_player || !_filters.empty()) return VFW_E_WRONG_STATE;
    std::unique_ptr<IMediaGraph> player = CreateMediaGraph(GraphKind::Video);
    if (!player) return E_OUTOFMEMORY;
    HRESULT hr = player->RenderFile(file);
    if (FAILED(hr)) return hr;
    // Only a player that has opened its file is kept; after a failure the graph is still empty and
    // RenderFile can be tried again.
    _player = std::move(player);
    // A file with pictures gets a renderer filter, so that callers can find it by name and set its
    // placement or colour key. It is a front only: with the player set, InputFilter::Call sends
    // its calls there.
    if (_player->HasFilter(kVideoRenderer)) {
        auto* renderer = new InputFilter(FilterKind::Renderer, CLSID_VRenderer, DefaultOffers(FilterKind::Renderer), _backend);
        renderer->JoinGraph(this, kVideoRenderer);
        // The creation reference becomes the graph's, so unlike AddFilter there is no AddRef here.
        _filters.push_back(renderer);
    }
    return S_OK;
}

HRESULT InputGraph::Run() {
    HRESULT hr = _player ? _player->Run() : _engine->Run(*this);
    // The states are 2 for running, 1 for paused and 0 for stopped. A failed change leaves the
    // last state that was reached.
    if (SUCCEEDED(hr)) _state = 2;
    return hr;
}

HRESULT InputGraph::Pause() {
    HRESULT hr = _player ? _player->Pause() : _engine->Pause(*this);
    if (SUCCEEDED(hr)) _state = 1;
    return hr;
}

HRESULT InputGraph::Stop() {
    HRESULT hr = _player ? _player->Stop() : _engine->Stop(*this);
    if (SUCCEEDED(hr)) _state = 0;
    return hr;
}

HRESULT InputGraph::put_Volume(long volume) {
    // IBasicAudio counts in hundredths of a decibel: 0 is full volume, -600 is 6 dB lower and
    // -10000 is silence.
    if (volume < -10000 || volume > 0) return E_INVALIDARG;
    HRESULT hr = _player ? _player->PutVolume(volume) : _engine->PutVolume(volume);
    if (SUCCEEDED(hr)) _volume = volume;
    return hr;
}

// Answers from the last volume that was accepted, without asking the player or the engine.
HRESULT InputGraph::get_Volume(long* volume) {
    if (!volume) return E_POINTER;
    *volume = _volume;
    return S_OK;
}

HRESULT InputGraph::get_Duration(double* length) {
    if (!length) return E_POINTER;
    return _player ? _player->GetDuration(length) : _engine->GetDuration(length);
}

HRESULT InputGraph::get_CurrentPosition(double* time) {
    if (!time) return E_POINTER;
    return _player ? _player->GetCurrentPosition(time) : _engine->GetPosition(time);
}

}  // namespace plat::media

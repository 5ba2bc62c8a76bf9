// CFilterControl: the graph, the guarded building steps, the AV input, the
// renderer, the input channel and file playing. Recording and capture are in
// FilterRecording.cpp.
#include "CFilterControl.h"

#include "FilterSteps.h"
#include "IIC.h"
#include "VolumeTable.h"
#include "core/Debug.h"
#include "core/Registry.h"
#include "core/Text.h"
#include "core/Time.h"

#include <cstring>
#include <vector>

namespace {

constexpr BYTE kChannelDevice = 0xA8;
constexpr BYTE kSignalDevice = 0xAA;
constexpr DWORD kChannelRegister = 0xDC;
constexpr DWORD kSignalRegister = 0x21;
constexpr DWORD kIicValue = 20000;

// The channel register's value for each input channel.
BYTE ChannelValue(tag_AUDIO_CHANNEL channel) {
    // Anything other than the first three channels gets 0x20, so no channel value is refused here.
    switch (channel) {
    case AUDIO_CHANNEL_1: return 0x2A;
    case AUDIO_CHANNEL_2: return 0x29;
    case AUDIO_CHANNEL_3: return 0x28;
    default: return 0x20;
    }
}

// The four 32-bit words of a class id as it lies in memory.
DWORD ClassWord(const CLSID& id, int index) {
    // The fields are copied one by one into memory order and then read as words with the lowest
    // byte first. For an id starting 11223344-5566-7788, word 0 is 0x11223344 and word 1 is
    // 0x77885566, because Data2 fills the lower half. `index` must be 0 to 3.
    BYTE bytes[16];
    memcpy(bytes, &id.Data1, 4);
    memcpy(bytes + 4, &id.Data2, 2);
    memcpy(bytes + 6, &id.Data3, 2);
    memcpy(bytes + 8, id.Data4, 8);
    DWORD word = 0;
    for (int i = 3; i >= 0; --i) word = word << 8 | bytes[index * 4 + i];
    return word;
}

void WriteBoardConfiguration() {
    HKEY key = nullptr;
    // The key is opened, not created. Where it does not exist nothing is written, and construction
    // goes on without a report.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Drivers\\Kestrane\\CONFIG", 0, 0, &key) != ERROR_SUCCESS) return;
    DWORD type = 6;
    RegSetValueExW(key, L"CIFMODULE_TYPE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type);
    RegCloseKey(key);
}

}  // namespace

namespace pictrol {

void ReportFailure(const std::wstring& text) {
    // The text is passed as an argument and not as the format, so a percent sign in a path or name
    // is printed as it is.
    NKDbgPrintfW(L"%s: %s\r\n", kFailureCaption, text.c_str());
}

}  // namespace pictrol

using pictrol::ReportFailure;
using plat::Format;

// ---- construction ----

CFilterControl::CFilterControl()
    : _layerFlag(0),
      _chromaKeyRed(0),
      _chromaKeyGreen(0),
      _chromaKeyBlue(0),
      _inputMode(0),
      _running(0),
      _graph(nullptr),
      _camera(nullptr),
      _jpegEncoder(nullptr),
      _videoEncoder(nullptr),
      _audioEncoder(nullptr),
      _multiplexer(nullptr),
      _renderer(nullptr),
      _placement{},
      _presetBase(0),
      _presets{} {
    // Each constructed object writes the registry value again. The filter pointers are already
    // null by now, which the teardown methods take to mean "not created".
    WriteBoardConfiguration();
}

CFilterControl::~CFilterControl() = default;

// Copies _running and the interface pointers as they stand. Only one of the two objects may tear
// the graph down, since doing it through both would release the same references twice.
CFilterControl& CFilterControl::operator=(const CFilterControl& other) = default;

// ---- guarded steps ----

BOOL CFilterControl::CheckCoCreateInstance(HRESULT& hr, REFCLSID clsid, REFIID iid, void** object,
                                           const wchar_t* failure) {
    // `hr` carries the state of a whole chain of steps. Once it holds a failure, this and the
    // other Check methods return without acting or reporting, so a caller can list its steps in a
    // row and the debug output names just the first that failed.
    if (FAILED(hr)) return FALSE;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
    if (SUCCEEDED(hr)) return TRUE;
    ReportFailure(Format(L"[FAIL]CoCreateInstance(%x%x%x%x), %s", ClassWord(clsid, 0), ClassWord(clsid, 1),
                         ClassWord(clsid, 2), ClassWord(clsid, 3), failure));
    return FALSE;
}

BOOL CFilterControl::CheckAddFilter(HRESULT& hr, IBaseFilter* filter, const wchar_t* name) {
    if (FAILED(hr)) return FALSE;
    // Without a graph the step fails with E_POINTER, so the rest of the chain is skipped as after
    // any other failure.
    hr = _graph ? _graph->AddFilter(filter, name) : E_POINTER;
    if (SUCCEEDED(hr)) return TRUE;
    ReportFailure(Format(L"[FAIL]AddFilter %s", name));
    return FALSE;
}

BOOL CFilterControl::CheckConnect(HRESULT& hr, IBaseFilter* upstream, const wchar_t* upstreamPin,
                                  IBaseFilter* downstream, const wchar_t* downstreamPin, const wchar_t* failure) {
    if (FAILED(hr)) return FALSE;
    IPin* out = nullptr;
    IPin* in = nullptr;
    // FindPin hands over a reference with each pin it finds, so every path below has to release
    // what it got.
    hr = FindPin(upstream, PINDIR_OUTPUT, upstreamPin, &out);
    if (FAILED(hr)) {
        ReportFailure(Format(L"Fail to find a upstream output pin(%ls)", upstreamPin));
        return FALSE;
    }
    hr = FindPin(downstream, PINDIR_INPUT, downstreamPin, &in);
    if (FAILED(hr)) {
        // Does not return here, unlike the case above: the output pin has already been found and
        // must still be released at the end.
        ReportFailure(Format(L"Fail to find a downstream input pin(%ls)", downstreamPin));
    } else {
        hr = _graph ? _graph->Connect(out, in) : E_POINTER;
        if (FAILED(hr)) ReportFailure(Format(L"%ls(0x%x=%d)%d", failure, hr, hr, (int)GetLastError()));
        in->Release();
    }
    out->Release();
    return SUCCEEDED(hr);
}

BOOL CFilterControl::Disconnect(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction) {
    // Passes the graph method as a member pointer, so OnPin does the search and release of the pin
    // for both Disconnect and Reconnect.
    return OnPin(filter, pinName, direction, &IFilterGraph::Disconnect);
}

BOOL CFilterControl::Reconnect(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction) {
    return OnPin(filter, pinName, direction, &IFilterGraph::Reconnect);
}

BOOL CFilterControl::OnPin(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction,
                           HRESULT (IFilterGraph::*call)(IPin*)) {
    IPin* pin = nullptr;
    // A missing pin is reported, whereas a failure of the graph call below shows only in the
    // return value.
    if (FAILED(FindPin(filter, direction, pinName, &pin))) {
        ReportFailure(Format(L"FindPin %s fail", pinName));
        return FALSE;
    }
    HRESULT hr = _graph ? (_graph->*call)(pin) : E_POINTER;
    pin->Release();
    return SUCCEEDED(hr);
}

HRESULT CFilterControl::FindPin(IBaseFilter* filter, _PinDirection direction, const wchar_t* pinName, IPin** pin) {
    if (!pin) return E_POINTER;
    *pin = nullptr;
    IEnumPins* pins = nullptr;
    // *pin is already null here, so a caller finds null after any failure past the first check.
    if (!filter || !pinName || FAILED(filter->EnumPins(&pins))) return E_FAIL;
    IPin* candidate = nullptr;
    while (pins->Next(1, &candidate, nullptr) == S_OK) {
        PIN_INFO info{};
        PIN_DIRECTION found = PINDIR_INPUT;
        // The order of the tests matters: the pin's info is asked for only after the direction has
        // matched. `info` starts out zeroed, so its filter pointer stays null for pins that were
        // not asked.
        bool match = SUCCEEDED(candidate->QueryDirection(&found)) && found == direction &&
                     SUCCEEDED(candidate->QueryPinInfo(&info)) && wcscmp(info.achName, pinName) == 0;
        // QueryPinInfo returns the owning filter with a reference added. It has to be released for
        // matching and other pins alike, or the filter would outlive its teardown.
        if (info.pFilter) info.pFilter->Release();
        if (match) {
            *pin = candidate;
            // Leaves before the Release below, so the reference obtained from Next passes to the
            // caller.
            break;
        }
        candidate->Release();
    }
    pins->Release();
    return *pin ? S_OK : E_FAIL;
}

// ---- graph control ----

BOOL CFilterControl::IsRunning() { return _running; }

BOOL CFilterControl::CreateFilterGraph() {
    HRESULT hr = S_OK;
    // Overwrites _graph without releasing an earlier one, so DestroyFilterGraph must come first
    // when a graph exists. CreateFilterForPlaying keeps to that order.
    return CheckCoCreateInstance(hr, CLSID_FilterGraph, IID_IGraphBuilder, (void**)&_graph, L"CLSID_FilterGraph fail");
}

void CFilterControl::DestroyFilterGraph() {
    // Gives up the graph alone; _running and the filter pointers stay as they are. StopGraph and
    // DestroyCAMFilter both use the graph, so they belong before this call.
    if (_graph) _graph->Release();
    _graph = nullptr;
}

BOOL CFilterControl::RunGraph() {
    if (!_graph) return FALSE;
    pictrol::Interface<IMediaControl> control(_graph, IID_IMediaControl);
    const bool ran = control && SUCCEEDED(control->Run());
    // A failed start leaves _running as it was, because an earlier Run or Pause may still be in
    // effect.
    if (ran) _running = TRUE;
    // Sets the highest level whether or not the graph started. A caller who wants another volume
    // has to set it after RunGraph.
    SetAudioVolume(15);
    return ran;
}

BOOL CFilterControl::StopGraph() {
    if (!_graph) return FALSE;
    // Stopping a graph that is not marked as running counts as success and does not touch it.
    if (!_running) return TRUE;
    pictrol::Interface<IMediaControl> control(_graph, IID_IMediaControl);
    if (!control || FAILED(control->Stop())) return FALSE;
    // Reached only after a successful Stop. After a failure the flag stays set, so a second call
    // tries again instead of returning early.
    _running = FALSE;
    return TRUE;
}

BOOL CFilterControl::PauseGraph() {
    if (!_graph) return FALSE;
    pictrol::Interface<IMediaControl> control(_graph, IID_IMediaControl);
    if (!control || FAILED(control->Pause())) return FALSE;
    // A paused graph counts as running. Otherwise StopGraph would return without stopping it, and
    // SetChannel and GetVideoInputStatus would refuse to work.
    _running = TRUE;
    return TRUE;
}

BOOL CFilterControl::SetAudioVolume(unsigned int level) {
    if (!_graph) return FALSE;
    pictrol::Interface<IBasicAudio> audio(_graph, IID_IBasicAudio);
    // Levels above 15 are treated as 15, so 20 gives full volume. A negative number passed in
    // becomes a large unsigned one and ends up at 15 too.
    return audio && SUCCEEDED(audio->put_Volume(VolumeFromLevel(level > 15 ? 15 : level)));
}

BOOL CFilterControl::GetPlayDuration(double* duration, double* position) {
    if (!_graph || !duration || !position) return FALSE;
    pictrol::Interface<IMediaPosition> seeking(_graph, IID_IMediaPosition);
    // The duration is fetched first, so it may already have been written when the position fails
    // and the result is FALSE.
    return seeking && SUCCEEDED(seeking->get_Duration(duration)) && SUCCEEDED(seeking->get_CurrentPosition(position));
}

// ---- AV input ----

bool CFilterControl::SetCameraMode(LONG mode) {
    pictrol::Interface<ICameraControl> camera(_camera, IID_ICameraControl);
    if (!camera) return false;
    // The result of SetMode is not looked at: true means that the control interface was found.
    camera->SetMode(mode);
    return true;
}

BOOL CFilterControl::CreateCAMFilter(RECT rect) {
    HRESULT hr = S_OK;
    CheckCoCreateInstance(hr, CLSID_CAM, IID_IBaseFilter, (void**)&_camera, L"CLSID_CAM fail");
    // Covers a failed creation as well, since `hr` then makes the step return FALSE at once.
    // Filters made before a failure stay in their fields until DestroyCAMFilter releases them.
    if (!CheckAddFilter(hr, _camera, L"TCCCAMFilter")) return FALSE;
    // Turns a missing control interface into a failed `hr`, so the renderer steps below are
    // skipped.
    if (!SetCameraMode(0)) hr = E_NOINTERFACE;

    CheckCoCreateInstance(hr, CLSID_VRenderer, IID_IBaseFilter, (void**)&_renderer, L"CLSID_VRenderer fail");
    CheckAddFilter(hr, _renderer, plat::media::kVideoRenderer);

    if (SUCCEEDED(hr)) {
        _placement = plat::media::VideoPlacement{};
        CheckConnect(hr, _camera, L"POut", _renderer, L"Input", L"Failed to connect TCCAMFilter and TCCMP4EncFilter.");
        // The placement and the de-interlacer settings are applied after the attempt to connect,
        // and their results do not enter `hr`. The return value speaks for the building steps
        // alone.
        SetRendererSize(rect);
        if (_inputMode != 1) {
            VIQEModeFlag modes;
            // Reads the modes first and changes just `enable`, so the other fields go back as the
            // renderer reported them.
            GetVIQEmodes(modes);
            modes.enable = 1;
            SetVIQEmodes(modes);
            SetVIQEFIlmMode(0);
        }
    }
    return SUCCEEDED(hr);
}

void CFilterControl::DestroyCAMFilter() {
    // Comes first because it needs the graph and the camera's pin, both of which must still be
    // there.
    if (_camera) Disconnect(_camera, L"POut", PINDIR_OUTPUT);
    // Takes the addresses of the fields so that the loop can set them to null, which makes a
    // second call harmless. Each filter leaves the graph before this object drops its own
    // reference, the renderer ahead of the camera that feeds it.
    for (IBaseFilter** filter : {&_renderer, &_camera}) {
        if (!*filter) continue;
        if (_graph) _graph->RemoveFilter(*filter);
        (*filter)->Release();
        *filter = nullptr;
    }
}

// ---- renderer ----

BOOL CFilterControl::SetRendererSize(RECT rect) {
    if (!_graph || !_renderer) return FALSE;
    _placement.mode = _layerFlag ? 0x81 : 1;
    _placement.left = rect.left;
    _placement.top = rect.top;
    // Converts edges to a size: left 100 and right 420 give a width of 320. The result is kept in
    // _placement, where SetVideoInputSize later replaces the width and height and leaves the rest.
    _placement.width = rect.right - rect.left;
    _placement.height = rect.bottom - rect.top;
    pictrol::Interface<IRendererPlacement> placement(_renderer, IID_IRendererPlacement);
    if (!placement) return FALSE;
    placement->SetPlacement(_placement);
    // Applies the owner's colour key with every new size. These two calls do not affect the
    // result, which is TRUE once the placement interface has been found.
    SetRendererChromakeyValue(_chromaKeyRed, _chromaKeyGreen, _chromaKeyBlue);
    if (_layerFlag) SetRendererLayerOrder(0);
    return TRUE;
}

BOOL CFilterControl::SetRendererChromakeyValue(int red, int green, int blue) {
    pictrol::Interface<IRendererOverlay> overlay(_renderer, IID_IRendererOverlay);
    if (!overlay) return FALSE;
    // Goes to the renderer without changing the _chromaKey fields, so the next SetRendererSize
    // puts the fields' colour back.
    overlay->SetColorKey(red, green, blue);
    return TRUE;
}

BOOL CFilterControl::SetRendererLayerOrder(unsigned long order) {
    pictrol::Interface<IRendererOverlay> overlay(_renderer, IID_IRendererOverlay);
    return overlay && SUCCEEDED(overlay->SetLayerOrder((ULONG)order));
}

BOOL CFilterControl::SetVideoInputSize(int inputWidth, int inputHeight, int frameRate, int outputWidth,
                                       int outputHeight) {
    pictrol::Interface<ICameraControl> camera(_camera, IID_ICameraControl);
    // The camera is asked first. If it refuses the size, the stored placement and the renderer
    // remain as they were.
    if (!camera || FAILED(camera->SetInputSize(inputWidth, inputHeight, frameRate))) {
        ReportFailure(Format(L"SetVideoInputSize(%d,%d,%d)", inputWidth, inputHeight, frameRate));
        return FALSE;
    }
    // Position and mode stay as the last SetRendererSize left them, so that call should come
    // before this one.
    _placement.width = outputWidth;
    _placement.height = outputHeight;
    pictrol::Interface<IRendererPlacement> placement(_renderer, IID_IRendererPlacement);
    if (!placement) return FALSE;
    placement->SetPlacement(_placement);
    // One larger dimension is enough. An input of 720 x 480 shown at 800 x 400 switches
    // downscaling on, because 480 exceeds 400.
    placement->SetDownscale(inputWidth > outputWidth || inputHeight > outputHeight ? 1 : 0);
    return TRUE;
}

void CFilterControl::SetCaptureInputSize(int width, int height) {
    pictrol::Interface<ICameraControl> camera(_camera, IID_ICameraControl);
    if (camera) camera->SetCaptureSize(width, height);
}

void CFilterControl::SetCropRect(int left, int top, int right, int bottom) {
    if (!_graph) return;
    pictrol::Interface<ICameraCrop> crop(_camera, IID_ICameraCrop);
    if (!crop || FAILED(crop->SetCrop(left, top, right, bottom)))
        ReportFailure(Format(L"SetCropRect(%d,%d,%d,%d)", left, top, right, bottom));
}

BOOL CFilterControl::GetVIQEmodes(VIQEModeFlag& modes) {
    if (!_graph || !_renderer) return FALSE;
    // Clears the caller's structure so that fields the renderer does not fill read as zero. On the
    // early return above it is left untouched.
    memset(&modes, 0, sizeof modes);
    pictrol::Interface<IRendererDeinterlacer> extended(_renderer, IID_IRendererExtended);
    // The extended interface is preferred, and its answer is final: the older one is tried when
    // the renderer lacks the extended one, not when the call fails.
    if (extended) return SUCCEEDED(extended->GetVIQEModes(&modes));
    pictrol::Interface<IRendererDeinterlacer> old(_renderer, IID_IRendererVIQE);
    return old && SUCCEEDED(old->GetVIQEModes(&modes));
}

BOOL CFilterControl::SetVIQEmodes(VIQEModeFlag modes) {
    if (!_graph || !_renderer) return FALSE;
    pictrol::Interface<IRendererDeinterlacer> extended(_renderer, IID_IRendererExtended);
    // Chooses the interface in the same order as GetVIQEmodes, so modes that were read and changed
    // go back through the interface they came from.
    if (extended) return SUCCEEDED(extended->SetVIQEModes(modes));
    pictrol::Interface<IRendererDeinterlacer> old(_renderer, IID_IRendererVIQE);
    return old && SUCCEEDED(old->SetVIQEModes(modes));
}

HRESULT CFilterControl::SetVIQEFIlmMode(int mode) {
    if (!_graph || !_renderer) return E_FAIL;
    pictrol::Interface<IRendererFilmMode> film(_renderer, IID_IRendererFilmMode);
    // E_NOINTERFACE tells a renderer without film mode apart from a missing graph or renderer,
    // which gives E_FAIL.
    return film ? film->SetFilmMode(mode) : E_NOINTERFACE;
}

HRESULT CFilterControl::SetLCDController(int controller, int first, int second) {
    // Controller 0 is the only one accepted; any other number fails before the renderer is asked.
    if (!_graph || !_renderer || controller != 0) return E_FAIL;
    pictrol::Interface<IRendererLcdController> lcd(_renderer, IID_IRendererLcdController);
    return lcd ? lcd->SetLcdController(first, second) : E_NOINTERFACE;
}

// ---- presets ----

void CFilterControl::SetDefaultPreset() {
    // Moves the start of the numbering: preset 0 now means entry 8, and 5 means entry 13, the last
    // of the 14.
    _presetBase = 8;
    _presets[8].inUse = 1;
}

tag_stVRM CFilterControl::GetPreset(int preset) {
    // Adds in 64 bits, so a preset number near the limits of int cannot overflow before the range
    // check. With base 8, numbers from -8 to 5 are valid, and others return a preset of zeros.
    const long long index = (long long)preset + _presetBase;
    if (index < 0 || index >= (long long)(sizeof _presets / sizeof _presets[0])) return tag_stVRM{};
    return _presets[index];
}

RECT CFilterControl::GetPresetRect(int preset) {
    // A number out of range therefore yields an empty rectangle at the origin, not an error.
    tag_stVRM p = GetPreset(preset);
    return RECT{p.left, p.top, p.right, p.bottom};
}

// ---- input channel and signal ----

BOOL CFilterControl::SetChannel(tag_AUDIO_CHANNEL channel) {
    if (!_running) return FALSE;
    BYTE written = ChannelValue(channel);
    BYTE read = 0;
    CIIC device(kChannelDevice, kChannelDevice, kIicValue, IADDR_SIZE_8BIT);
    bool same = false;
    if (device.Open()) {
        Sleep(1);
        DWORD count = 0;
        device.Write(kChannelRegister, &written, 1, &count, 0);
        // The write is judged by reading the register back: success needs a completed read and the
        // same value. If the device does not open, or the read fails without storing a byte,
        // `read` is still 0 in the message below.
        same = device.Read(kChannelRegister, &read, 1, &count) && read == written;
    }
    if (same)
        NKDbgPrintfW(L"0xA8->[0xDC:0x%02x(0x%02x)]\r\n", written, read);
    else
        NKDbgPrintfW(L"0xA8->[0xDC:0x%02x(0x%02x)] ------------error\r\n", written, read);
    device.Close();
    return same;
}

BOOL CFilterControl::GetVideoInputStatus(BYTE* present) {
    if (!_running || !present) return FALSE;
    CIIC device(kSignalDevice, kSignalDevice, kIicValue, IADDR_SIZE_8BIT);
    if (!device.Open()) return FALSE;
    Sleep(1);
    BYTE status = 0;
    DWORD count = 0;
    const BOOL read = device.Read(kSignalRegister, &status, 1, &count);
    // Only the lowest bit counts: a status of 0x03 gives 1 and 0x02 gives 0. After a failed read
    // the caller's value is left alone, so the return value has to be checked first.
    if (read) *present = (status & 1) ? 1 : 0;
    device.Close();
    return read ? TRUE : FALSE;
}

// ---- file playing ----

BOOL CFilterControl::CreateFilterForPlaying(const wchar_t* path, RECT rect) {
    // The previous graph and renderer references must go first, because the calls below overwrite
    // both pointers.
    DestroyFilterGraph();
    if (_renderer) _renderer->Release();
    _renderer = nullptr;
    if (!CreateFilterGraph()) return FALSE;
    // RenderFile chooses and connects the filters by itself, which is why the renderer has to be
    // looked up by name afterwards. A failure here leaves the new graph in _graph for the caller
    // to tear down.
    if (!path || FAILED(_graph->RenderFile(path, nullptr))) return FALSE;
    // The lookup returns the renderer with a reference added; DeleteFiltersForPlaying releases it.
    if (FAILED(_graph->FindFilterByName(plat::media::kVideoRenderer, &_renderer))) return FALSE;
    SetRendererSize(rect);
    return TRUE;
}

void CFilterControl::DeleteFiltersForPlaying() {
    if (!_graph) return;
    // Drops the reference from the lookup by name. The enumeration below supplies a separate one
    // for the same filter.
    if (_renderer) _renderer->Release();
    _renderer = nullptr;
    // The filters are collected before any is removed, because removing one changes the graph and
    // puts a running enumeration out of step with it.
    std::vector<IBaseFilter*> filters;
    IEnumFilters* list = nullptr;
    if (SUCCEEDED(_graph->EnumFilters(&list))) {
        IBaseFilter* filter = nullptr;
        while (list->Next(1, &filter, nullptr) == S_OK) filters.push_back(filter);
        list->Release();
    }
    for (IBaseFilter* filter : filters) {
        _graph->RemoveFilter(filter);
        // Releases the reference that Next added. The graph object itself remains until
        // DestroyFilterGraph.
        filter->Release();
    }
}

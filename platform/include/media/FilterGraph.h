// Filter graphs: what the AV input library (Pictrol) builds and drives.
//
// A filter graph made with CoCreateInstance(CLSID_FilterGraph) holds filters
// made the same way from the chip maker's class ids (below), added under a
// name and connected pin to pin by name. Running it shows the AV input in the
// video overlay and, with the recording and capture filters connected, writes
// MP4, TS or AVI recordings and JPEG pictures. RenderFile builds a graph that
// plays one file instead (as the playback libraries' media graphs do).
//
// The interfaces have the shape of the DirectShow ones the library was written
// for, cut down to the calls it makes; the chip maker's filter interfaces are
// named here after what their calls do. Every object counts its references
// atomically; a graph and its filters are driven by one owner at a time.
//
// What the GStreamer backend makes of it is said in
// platform/media/src/GstInputGraph.cpp's header comment; tests install the
// scriptable fake of platform/media/internal/FakeInputGraph.h.
#pragma once

#include "com/Unknown.h"
#include "media/MediaGraph.h"

#define VFW_E_NOT_STOPPED ((HRESULT)0x80040224L)
#define VFW_E_ALREADY_CONNECTED ((HRESULT)0x80040204L)
#define VFW_E_NO_ACCEPTABLE_TYPES ((HRESULT)0x80040207L)
#define VFW_E_DUPLICATE_NAME ((HRESULT)0x8004020BL)

enum _PinDirection { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
typedef _PinDirection PIN_DIRECTION;

#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

struct IBaseFilter;
struct IFilterGraph;

struct PIN_INFO {
    IBaseFilter* pFilter;  // referenced
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;  // referenced, null outside a graph
};

struct IPin : IUnknown {
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    // The pin it is connected to (referenced), or VFW_E_NOT_CONNECTED.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
};

struct IEnumPins : IUnknown {
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;  // S_FALSE when fewer
    virtual HRESULT Reset() = 0;
};

struct IBaseFilter : IUnknown {
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
};

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

struct IFilterGraph : IUnknown {
    // VFW_E_DUPLICATE_NAME when a filter of the graph has that name.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    // Disconnects the filter's pins first.
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    virtual HRESULT Reconnect(IPin* pin) = 0;
    // Disconnects the one pin (S_FALSE when it was not connected).
    virtual HRESULT Disconnect(IPin* pin) = 0;
};

struct IGraphBuilder : IFilterGraph {
    // Connects an output pin to an input pin, both of filters of the graph.
    virtual HRESULT Connect(IPin* out, IPin* in) = 0;
    // Builds the graph that plays the file (a device path); the second
    // argument is not used.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
};

// Volume in hundredths of a decibel, 0 full, -10000 silent.
struct IBasicAudio : IUnknown {
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
};

// Seconds.
struct IMediaPosition : IUnknown {
    virtual HRESULT get_Duration(double* length) = 0;
    virtual HRESULT get_CurrentPosition(double* time) = 0;
};

// ---- the chip maker's filter interfaces ----

// The renderer's de-interlacer (VIQE) settings: 680 bytes, the first field
// switches it on; the rest is the renderer's own and handed back unchanged.
struct VIQEModeFlag {
    LONG enable;
    BYTE settings[676];
};
static_assert(sizeof(VIQEModeFlag) == 680);

// Camera-input filter.
struct ICameraControl : IUnknown {
    // 0 preview, 1 recording, 2 start capture, 4 stop capture.
    virtual HRESULT SetMode(LONG mode) = 0;
    virtual HRESULT SetInputSize(LONG width, LONG height, LONG frameRate) = 0;
    virtual HRESULT SetCaptureSize(LONG width, LONG height) = 0;
};
struct ICameraCrop : IUnknown {
    virtual HRESULT SetCrop(LONG left, LONG top, LONG right, LONG bottom) = 0;
};

// Video renderer.
struct IRendererPlacement : IUnknown {
    virtual HRESULT SetPlacement(plat::media::VideoPlacement placement) = 0;
    virtual HRESULT SetDownscale(LONG downscale) = 0;  // 0 or 1
};
struct IRendererOverlay : IUnknown {
    virtual HRESULT SetColorKey(LONG red, LONG green, LONG blue) = 0;
    virtual HRESULT SetLayerOrder(ULONG order) = 0;
};
// The extended renderer interface and the older one offer the same two
// de-interlacer calls.
struct IRendererDeinterlacer : IUnknown {
    virtual HRESULT GetVIQEModes(VIQEModeFlag* modes) = 0;
    virtual HRESULT SetVIQEModes(VIQEModeFlag modes) = 0;
};
struct IRendererFilmMode : IUnknown {
    virtual HRESULT SetFilmMode(LONG mode) = 0;
};
struct IRendererLcdController : IUnknown {
    virtual HRESULT SetLcdController(LONG first, LONG second) = 0;
};

// Audio encoder: 0 MP3, 1 AAC, 2 WMA.
struct IAudioEncoderCodec : IUnknown {
    virtual HRESULT SetCodec(LONG codec) = 0;
};
// Multiplexers and the JPEG encoder: the file they write. SetFileOption is the
// TS multiplexer's second call.
struct IOutputFileName : IUnknown {
    virtual HRESULT SetFileName(LPCWSTR path) = 0;
    virtual HRESULT SetFileOption(LONG option) = 0;
};

// ---- class and interface ids ----

inline constexpr CLSID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IFilterGraph = {0x56A8689F, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaPosition = {0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicAudio = {0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IPin = {0x56A86891, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// The chip maker's filters.
inline constexpr CLSID CLSID_CAM = {0x5BC39BDC, 0x86AB, 0x471B, {0x87, 0x54, 0x7E, 0x5E, 0xEB, 0x87, 0x70, 0xF5}};
inline constexpr CLSID CLSID_VRenderer = {0x7EDAD2AD, 0xE086, 0x447C, {0xB6, 0x4F, 0xAD, 0x59, 0xDB, 0x6E, 0x86, 0x21}};
inline constexpr CLSID CLSID_VPUENC = {0x7B527CF7, 0x9A41, 0x4B1D, {0xB7, 0x3D, 0xA2, 0xDA, 0xEE, 0x7B, 0xD2, 0xF7}};
inline constexpr CLSID CLSID_TCCMP4MUXER = {0xB60F6A39, 0x6042, 0x46DF, {0x86, 0x9B, 0x12, 0xF3, 0x7E, 0x92, 0x4F, 0x21}};
inline constexpr CLSID CLSID_TCCTSMUXER = {0x039898FD, 0x6F94, 0x40DD, {0x85, 0xF8, 0xF8, 0x9C, 0x8B, 0x85, 0xF1, 0xDE}};
inline constexpr CLSID CLSID_TCCAVIMUXER = {0x0DA380A1, 0xFB70, 0x482C, {0x96, 0xA6, 0xBD, 0xA5, 0xFE, 0xB0, 0x3F, 0x80}};
inline constexpr CLSID CLSID_TCCCDKAUDIOENC = {0x8A571CC1, 0x5158, 0x4359, {0x92, 0x9F, 0xCE, 0x79, 0xED, 0x1C, 0x4B, 0xED}};
inline constexpr CLSID CLSID_TCCMP3ENC = {0x4D9034D0, 0x9D0F, 0x4FB3, {0x8E, 0x76, 0xB5, 0x76, 0x03, 0x66, 0xEA, 0x11}};
inline constexpr CLSID CLSID_TCCAACENC = {0x7CA61AC9, 0x360C, 0x4DA5, {0x83, 0xFD, 0x2F, 0x8E, 0x9B, 0xAD, 0xAE, 0x79}};
inline constexpr CLSID CLSID_TCCWMAENC = {0x895474C5, 0x698F, 0x4B2C, {0xAD, 0x9A, 0x0F, 0x01, 0x8D, 0x9D, 0x31, 0xC5}};
inline constexpr CLSID CLSID_TCCJPGENCFILTER = {0x4A05784A, 0x13C9, 0x4CBD, {0x9B, 0x15, 0x57, 0xF5, 0xC4, 0xB5, 0xB4, 0xBF}};

inline constexpr IID IID_ICameraControl = {0x2C3F6772, 0xAF30, 0x4784, {0x80, 0xD6, 0x2F, 0xF1, 0x46, 0x19, 0x49, 0x95}};
inline constexpr IID IID_ICameraCrop = {0xC85876C7, 0x1A7D, 0x48AE, {0x96, 0xBA, 0x55, 0x6E, 0xA4, 0x81, 0xBA, 0xF4}};
inline constexpr IID IID_IRendererPlacement = {0xADF85A65, 0x358F, 0x4FCD, {0x86, 0xB1, 0xB8, 0xF3, 0xD6, 0x54, 0x03, 0x24}};
inline constexpr IID IID_IRendererOverlay = {0x19A24A28, 0x53FD, 0x4BBA, {0xA2, 0x99, 0xBD, 0x43, 0x4A, 0x9C, 0x33, 0x0A}};
inline constexpr IID IID_IRendererExtended = {0x29B2010A, 0x42F1, 0x4A40, {0x84, 0xD5, 0x5F, 0x99, 0x5A, 0xC3, 0x24, 0xFE}};
inline constexpr IID IID_IRendererVIQE = {0x68CF8E45, 0x15BF, 0x4DB6, {0xA0, 0xA8, 0xD0, 0x48, 0x1E, 0x17, 0x86, 0x9D}};
inline constexpr IID IID_IRendererFilmMode = {0xABA6209F, 0x177A, 0x4346, {0x8C, 0xCE, 0xAA, 0x28, 0x8D, 0xB8, 0xAF, 0xE4}};
inline constexpr IID IID_IRendererLcdController = {0x9D0E796B, 0x1159, 0x4D1D, {0x83, 0xC6, 0x9D, 0x32, 0x8D, 0xAB, 0xAC, 0x74}};
inline constexpr IID IID_IAudioEncoderCodec = {0xB29AC159, 0xAF64, 0x4127, {0xBD, 0xEB, 0x77, 0x70, 0x02, 0xD1, 0xD4, 0x78}};
inline constexpr IID IID_IMp4FileName = {0x9B330430, 0x48AD, 0x486E, {0x8D, 0xF2, 0x3A, 0x1A, 0x6C, 0x25, 0x8A, 0xC5}};
inline constexpr IID IID_ITsFileName = {0x3874FA76, 0x5D07, 0x4D8B, {0xBD, 0xED, 0x82, 0xAC, 0x3D, 0x73, 0x02, 0x69}};
inline constexpr IID IID_IJpegFileName = {0x3996FAE7, 0xE584, 0x4259, {0xB4, 0x1B, 0x6A, 0x94, 0x28, 0x4B, 0xE3, 0x63}};

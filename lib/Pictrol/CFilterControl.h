// CFilterControl: the AV input graph of the Pictrol library.
//
// Builds and drives a filter graph (media/FilterGraph.h) around the camera-
// input filter through which the AV input arrives: the live picture is shown
// by the video renderer in a rectangle of the screen with a colour key. The
// class also selects the input channel of the AV input device and reads its
// signal status over I2C (CIIC), plays a file into the same renderer, records
// the input to MP4, TS or AVI files and captures JPEG pictures.
//
// Ownership and threads: the media controller holds one object by value and
// calls it from its worker thread only; the class has no thread and no lock.
// The owner writes the layer flag, the chroma key and the input mode before
// building the graph, and tears the graph down itself before the object goes
// (DestroyCAMFilter, StopGraph, DeleteFiltersForPlaying, DestroyFilterGraph):
// the destructor releases nothing. Copies share the interface pointers
// without taking references.
//
// Failures of the building steps are written to the debug output with the
// caption "ZODODAzuzozo" (a message box would block the worker thread).
#pragma once

#include "Pictrol.h"
#include "core/Types.h"
#include "device/AudioChannel.h"
#include "media/FilterGraph.h"

// A preset of the renderer: seven signed 32-bit fields.
struct tag_stVRM {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    LONG lcdController;
    LONG image;
    LONG inUse;
};
static_assert(sizeof(tag_stVRM) == 28);


// Recording and capture file kinds, and where recordings are stored.
enum { FILE_KIND_MP4 = 0, FILE_KIND_TS = 1, FILE_KIND_AVI = 2, FILE_KIND_JPEG = 3 };
enum { STORAGE_NAND = 0, STORAGE_CARD = 1, STORAGE_HARD_DISK = 2, STORAGE_HDD = 3 };
// Audio codecs of a recording.
enum { AUDIO_CODEC_MP3 = 0, AUDIO_CODEC_AAC = 1, AUDIO_CODEC_WMA = 2 };

class PICTROL_API CFilterControl {
public:
    CFilterControl();
    ~CFilterControl();
    CFilterControl& operator=(const CFilterControl& other);

    // Settings the owner writes before building the graph.
    int _layerFlag;  // nonzero: placement mode 0x81 and layer order 0
    int _chromaKeyRed;
    int _chromaKeyGreen;
    int _chromaKeyBlue;
    int _inputMode;  // not 1: the de-interlacer is switched on

    BOOL IsRunning();
    BOOL CreateFilterGraph();
    void DestroyFilterGraph();
    BOOL RunGraph();
    BOOL StopGraph();
    BOOL PauseGraph();
    BOOL SetAudioVolume(unsigned int level);
    BOOL GetPlayDuration(double* duration, double* position);

    // ---- AV input ----
    BOOL CreateCAMFilter(RECT rect);
    void DestroyCAMFilter();
    BOOL SetVideoInputSize(int inputWidth, int inputHeight, int frameRate, int outputWidth, int outputHeight);
    void SetCaptureInputSize(int width, int height);
    void SetCropRect(int left, int top, int right, int bottom);
    BOOL SetRendererSize(RECT rect);
    BOOL SetRendererChromakeyValue(int red, int green, int blue);
    BOOL SetRendererLayerOrder(unsigned long order);
    BOOL GetVIQEmodes(VIQEModeFlag& modes);
    BOOL SetVIQEmodes(VIQEModeFlag modes);
    HRESULT SetVIQEFIlmMode(int mode);

    // ---- input channel and signal (only while running) ----
    BOOL SetChannel(tag_AUDIO_CHANNEL channel);
    BOOL GetVideoInputStatus(BYTE* present);

    // ---- file playing ----
    BOOL CreateFilterForPlaying(const wchar_t* path, RECT rect);
    void DeleteFiltersForPlaying();

    // ---- recording and capture ----
    BOOL CreateFilterForRecording(unsigned int fileKind, unsigned int codec);
    BOOL AddFilterForRecording(unsigned int fileKind);
    BOOL ConnectFilterForRecording();
    void DisconnectFilterForRecording();
    BOOL SetFileName(unsigned int fileKind, int storage);
    void DestroyFilterForRecording();
    BOOL CreateFilterForCapture();
    BOOL AddFilterForCapture();
    BOOL ConnectFilterForCapture();
    void DisconnectFilterForCapture();
    void DestroyFilterForCapture();
    BOOL StartCapture();
    BOOL StopCapture();
    BOOL RemoveFilter();

protected:
    HRESULT SetLCDController(int controller, int first, int second);
    void SetDefaultPreset();
    RECT GetPresetRect(int preset);
    tag_stVRM GetPreset(int preset);

    BOOL CheckCoCreateInstance(HRESULT& hr, REFCLSID clsid, REFIID iid, void** object, const wchar_t* failure);
    BOOL CheckAddFilter(HRESULT& hr, IBaseFilter* filter, const wchar_t* name);
    BOOL CheckConnect(HRESULT& hr, IBaseFilter* upstream, const wchar_t* upstreamPin, IBaseFilter* downstream,
                      const wchar_t* downstreamPin, const wchar_t* failure);
    BOOL Disconnect(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction);
    BOOL Reconnect(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction);
    HRESULT FindPin(IBaseFilter* filter, _PinDirection direction, const wchar_t* pinName, IPin** pin);

    BOOL _running;
    IGraphBuilder* _graph;
    IBaseFilter* _camera;
    IBaseFilter* _jpegEncoder;
    IBaseFilter* _videoEncoder;
    IBaseFilter* _audioEncoder;
    IBaseFilter* _multiplexer;
    IBaseFilter* _renderer;
    plat::media::VideoPlacement _placement;
    int _presetBase;
    tag_stVRM _presets[14];

private:
    // The camera-input filter's mode (0 preview, 1 recording, 2 start and 4
    // stop capture); false when it offers no camera control.
    bool SetCameraMode(LONG mode);
    // Disconnect or Reconnect of the graph on a pin found by name.
    BOOL OnPin(IBaseFilter* filter, const wchar_t* pinName, _PinDirection direction,
               HRESULT (IFilterGraph::*call)(IPin*));
};

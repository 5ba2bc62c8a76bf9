// CFilterControl: recording the AV input to MP4, TS or AVI files, and JPEG
// capture.
#include "CFilterControl.h"

#include "FilterSteps.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/Time.h"

#include <cwchar>

using pictrol::Interface;
using plat::Format;

namespace {

// Where recordings are stored (storage index) and the extension of each file
// kind.
const wchar_t* const kRecordingFolders[] = {L"\\NAND\\Camera", L"\\Storage Card\\Camera", L"\\Hard Disk\\Camera",
                                            L"\\HDD\\Camera"};
// The order follows the file kinds, and SetFileName indexes it with any kind up to FILE_KIND_JPEG,
// so index 3 gives "jpg" although no multiplexer table has a fourth row.
const wchar_t* const kExtensions[] = {L"mp4", L"ts", L"avi", L"jpg"};

constexpr wchar_t kVideoEncoderName[] = L"TCC Video Encoder Filter";
constexpr wchar_t kAudioEncoderName[] = L"TCC Audio Encoder Filter";
// Serves both as the name the TS multiplexer is added under and as the text the connect and
// disconnect steps compare against, so the two cannot drift apart.
constexpr wchar_t kTsMuxName[] = L"TCC TSMux Filter";
constexpr wchar_t kJpegEncoderName[] = L"TCC JPEG Encoder Filter";

// Pairs a class ID with the text reported when creating it fails, so a table row carries all that
// one creation call needs.
struct FilterClass {
    const CLSID* clsid;
    const wchar_t* failure;
};
// By file kind.
const FilterClass kMultiplexers[] = {{&CLSID_TCCMP4MUXER, L"CLSID_TCCMP4MUXER fail"},
                                     {&CLSID_TCCTSMUXER, L"CLSID_TCCTSMUXER fail"},
                                     {&CLSID_TCCAVIMUXER, L"CLSID_TCCAVIMUXER fail"}};
const wchar_t* const kMultiplexerNames[] = {L"TCC MP4Mux Filter", kTsMuxName, L"TCC AVIMux Filter"};
// By codec: the encoder tried when the common audio encoder cannot be made.
const FilterClass kSecondAudioEncoders[] = {{&CLSID_TCCMP3ENC, L"CLSID_TCCMP3ENC fail"},
                                            {&CLSID_TCCAACENC, L"CLSID_TCCAACENC fail"},
                                            {&CLSID_TCCWMAENC, L"CLSID_TCCWMAENC fail"}};

// The multiplexer's name in the graph ("" when it cannot be read).
std::wstring FilterName(IBaseFilter* filter) {
    FILTER_INFO info{};
    if (!filter || FAILED(filter->QueryFilterInfo(&info))) return L"";
    // QueryFilterInfo adds a reference to the graph it reports; without this Release each call
    // would keep the graph alive. A filter outside any graph reports null.
    if (info.pGraph) info.pGraph->Release();
    return info.achName;
}

}  // namespace

// ---- recording ----

BOOL CFilterControl::CreateFilterForRecording(unsigned int fileKind, unsigned int codec) {
    HRESULT hr = S_OK;
    CheckCoCreateInstance(hr, CLSID_VPUENC, IID_IBaseFilter, (void**)&_videoEncoder, L"CLSID_VPUENC fail");
    // kMultiplexers has three rows, so FILE_KIND_JPEG (3) has to be turned away before the lookup.
    if (fileKind > FILE_KIND_AVI) return FALSE;
    const FilterClass& mux = kMultiplexers[fileKind];
    CheckCoCreateInstance(hr, *mux.clsid, IID_IBaseFilter, (void**)&_multiplexer, mux.failure);
    CheckCoCreateInstance(hr, CLSID_TCCCDKAUDIOENC, IID_IBaseFilter, (void**)&_audioEncoder,
                          L"CLSID_TCCCDKAUDIOENC fail");
    // The codec range matters only on this path: the common encoder is handed the number as it is
    // (codec 3 reaches SetCodec), while here 3 would index past the three fallback rows.
    if (!_audioEncoder) {
        // The result is returned at the end, so the failure of the common encoder must not count
        // against the fallback.
        hr = S_OK;
        if (codec > AUDIO_CODEC_WMA) return FALSE;
        const FilterClass& second = kSecondAudioEncoders[codec];
        CheckCoCreateInstance(hr, *second.clsid, IID_IBaseFilter, (void**)&_audioEncoder, second.failure);
    }
    if (!AddFilterForRecording(fileKind)) return FALSE;
    Interface<IAudioEncoderCodec> audio(_audioEncoder, IID_IAudioEncoderCodec);
    if (audio) audio->SetCodec(codec);
    return SUCCEEDED(hr);
}

// All or nothing: when any of the three adds fails, RemoveFilter takes out and releases the whole
// set and leaves the fields null.
BOOL CFilterControl::AddFilterForRecording(unsigned int fileKind) {
    HRESULT hr = S_OK;
    CheckAddFilter(hr, _videoEncoder, kVideoEncoderName);
    CheckAddFilter(hr, _audioEncoder, kAudioEncoderName);
    // Kinds from FILE_KIND_AVI upwards all use the last name, which keeps the index inside the
    // table: 3 becomes 2.
    CheckAddFilter(hr, _multiplexer, kMultiplexerNames[fileKind < (unsigned)FILE_KIND_AVI ? fileKind : (unsigned)FILE_KIND_AVI]);
    if (FAILED(hr)) RemoveFilter();
    return SUCCEEDED(hr);
}

BOOL CFilterControl::ConnectFilterForRecording() {
    if (!SetCameraMode(1)) return FALSE;
    // The preview pin is reconnected after the mode change, as it is again when recording is
    // disconnected.
    Reconnect(_camera, L"POut", PINDIR_OUTPUT);
    HRESULT hr = S_OK;
    CheckConnect(hr, _camera, L"VOut", _videoEncoder, L"XForm In", L"Failed to connect TCCAMFilter and TCCVideoEncFilter.");
    CheckConnect(hr, _camera, L"AOut", _audioEncoder, L"XForm In", L"Failed to connect TCCAMFilter and TCCAudioEncFilter.");
    CheckConnect(hr, _videoEncoder, L"XForm Out", _multiplexer, L"Video",
                 L"Failed to connect TCCVideoEncFilter and TCCMuxFilter.");
    // The file kind is not passed in, so the name read back from the graph tells which audio pin
    // to use: "Audio1" on the TS multiplexer, "Audio" on the other two.
    if (FilterName(_multiplexer) == kTsMuxName)
        CheckConnect(hr, _audioEncoder, L"XForm Out", _multiplexer, L"Audio1",
                     L"Failed to connect TCCAudioEncFilter and TCCTSMuxFilter.");
    else
        CheckConnect(hr, _audioEncoder, L"XForm Out", _multiplexer, L"Audio",
                     L"Failed to connect TCCAudioEncFilter and TCCMuxFilter.");
    return SUCCEEDED(hr);
}

void CFilterControl::DisconnectFilterForRecording() {
    // DirectShow breaks a connection one pin at a time, so each link is undone at its output and
    // at its input.
    Disconnect(_camera, L"VOut", PINDIR_OUTPUT);
    Disconnect(_videoEncoder, L"XForm In", PINDIR_INPUT);
    Disconnect(_camera, L"AOut", PINDIR_OUTPUT);
    Disconnect(_audioEncoder, L"XForm In", PINDIR_INPUT);
    Disconnect(_videoEncoder, L"XForm Out", PINDIR_OUTPUT);
    Disconnect(_multiplexer, L"Video", PINDIR_INPUT);
    Disconnect(_audioEncoder, L"XForm Out", PINDIR_OUTPUT);
    const std::wstring mux = FilterName(_multiplexer);
    // An empty name means there is no multiplexer to ask, or it did not answer, and then no audio
    // pin can be chosen.
    if (!mux.empty()) Disconnect(_multiplexer, mux == kTsMuxName ? L"Audio1" : L"Audio", PINDIR_INPUT);
    // The camera leaves recording mode once its pins are free, and then the preview pin is
    // reconnected.
    SetCameraMode(0);
    Reconnect(_camera, L"POut", PINDIR_OUTPUT);
}

void CFilterControl::DestroyFilterForRecording() { RemoveFilter(); }

BOOL CFilterControl::RemoveFilter() {
    // Recording and capture share this loop. It walks the addresses of the fields so that it can
    // null them, and it skips null ones, so a half-built set or a second call is handled too.
    for (IBaseFilter** filter : {&_jpegEncoder, &_videoEncoder, &_audioEncoder, &_multiplexer}) {
        if (!*filter) continue;
        // The graph lets go of its own reference first; the Release that follows gives up the one
        // held by the field.
        if (_graph) _graph->RemoveFilter(*filter);
        (*filter)->Release();
        *filter = nullptr;
    }
    return TRUE;
}

// ---- the output file ----

BOOL CFilterControl::SetFileName(unsigned int fileKind, int storage) {
    // Both numbers index tables below, so they are checked before anything is created on the
    // storage.
    if (fileKind > FILE_KIND_JPEG || storage < 0 || storage > STORAGE_HDD) return FALSE;
    const wchar_t* folder = kRecordingFolders[storage];
    // CreateDirectoryW makes only the last folder of a path, so a storage whose root is absent
    // ends here with FALSE.
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder, nullptr)) return FALSE;

    SYSTEMTIME now{};
    // This is UTC, not local time, so the file names carry UTC as well.
    GetSystemTime(&now);
    // Each field is padded to two digits and the year prints in full: 5 March 2012, 14:07:09 gives
    // Cam_20120305140709.mp4.
    std::wstring path = Format(L"%s\\%s_%2.2d%2.2d%2.2d%2.2d%2.2d%2.2d.%s", folder,
                               fileKind == FILE_KIND_JPEG ? L"Capture" : L"Cam", now.wYear, now.wMonth, now.wDay,
                               now.wHour, now.wMinute, now.wSecond, kExtensions[fileKind]);
    // With the terminating null, 259 characters fill the 260 of MAX_PATH.
    if (path.size() > 259) path.resize(259);

    switch (fileKind) {
    case FILE_KIND_MP4:
    case FILE_KIND_AVI: {
        // The AVI multiplexer takes its name through the MP4 one's interface.
        Interface<IOutputFileName> mux(_multiplexer, IID_IMp4FileName);
        if (mux) mux->SetFileName(path.c_str());
        break;
    }
    case FILE_KIND_TS: {
        Interface<IOutputFileName> mux(_multiplexer, IID_ITsFileName);
        if (mux) {
            mux->SetFileName(path.c_str());
            mux->SetFileOption(1);
        }
        break;
    }
    // A picture has no multiplexer; the JPEG encoder writes the file and takes the name itself.
    case FILE_KIND_JPEG: {
        Interface<IOutputFileName> jpeg(_jpegEncoder, IID_IJpegFileName);
        if (jpeg) jpeg->SetFileName(path.c_str());
        break;
    }
    }
    return TRUE;
}

// ---- capture ----

BOOL CFilterControl::CreateFilterForCapture() {
    HRESULT hr = S_OK;
    if (!CheckCoCreateInstance(hr, CLSID_TCCJPGENCFILTER, IID_IBaseFilter, (void**)&_jpegEncoder,
                               L"CLSID_TCCJPGENCFILTER fail"))
        return FALSE;
    AddFilterForCapture();
    return TRUE;
}

BOOL CFilterControl::AddFilterForCapture() {
    HRESULT hr = S_OK;
    if (CheckAddFilter(hr, _jpegEncoder, kJpegEncoderName)) return TRUE;
    // This empties all four filter fields, not just the JPEG encoder's.
    RemoveFilter();
    return FALSE;
}

BOOL CFilterControl::ConnectFilterForCapture() {
    // Capture has a camera pin of its own, so the preview and recording links are left alone. The
    // camera mode changes only in StartCapture and StopCapture.
    HRESULT hr = S_OK;
    return CheckConnect(hr, _camera, L"COut", _jpegEncoder, L"JpgEncFilterIn",
                        L"Failed to connect TCCAMFilter and TCCJPGEncFilter.");
}

void CFilterControl::DisconnectFilterForCapture() {
    Disconnect(_camera, L"COut", PINDIR_OUTPUT);
    Disconnect(_jpegEncoder, L"JpgEncFilterIn", PINDIR_INPUT);
}

void CFilterControl::DestroyFilterForCapture() { RemoveFilter(); }

BOOL CFilterControl::StartCapture() { return SetCameraMode(2); }
BOOL CFilterControl::StopCapture() { return SetCameraMode(4); }

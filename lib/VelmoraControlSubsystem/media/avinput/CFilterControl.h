// A minimal CFilterControl for builds without the AV input library (Pictrol):
// the calls the media controller makes, each failing as a graph that cannot
// be built does. With lib/Pictrol in the tree this header is not used.
#pragma once

#include "core/Types.h"

enum tag_AUDIO_CHANNEL { AUDIO_CHANNEL_1 = 1, AUDIO_CHANNEL_2 = 2, AUDIO_CHANNEL_3 = 3 };

class CFilterControl {
public:
    int _layerFlag = 0;
    int _chromaKeyRed = 0;
    int _chromaKeyGreen = 0;
    int _chromaKeyBlue = 0;
    int _inputMode = 0;

    BOOL IsRunning() { return FALSE; }
    BOOL CreateFilterGraph() { return FALSE; }
    void DestroyFilterGraph() {}
    BOOL RunGraph() { return FALSE; }
    BOOL StopGraph() { return FALSE; }
    BOOL PauseGraph() { return FALSE; }
    BOOL CreateCAMFilter(RECT) { return FALSE; }
    void DestroyCAMFilter() {}
    BOOL SetVideoInputSize(int, int, int, int, int) { return FALSE; }
    BOOL SetRendererSize(RECT) { return FALSE; }
    BOOL SetChannel(tag_AUDIO_CHANNEL) { return FALSE; }
    BOOL GetVideoInputStatus(BYTE*) { return FALSE; }
    BOOL CreateFilterForPlaying(const wchar_t*, RECT) { return FALSE; }
    void DeleteFiltersForPlaying() {}
};

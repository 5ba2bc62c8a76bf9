// The video library's one player record and its graph, shared by the
// VIDEO_ functions. Every VIDEO_ function holds the player's lock for its
// whole work, so the record is only ever seen between two calls.
#pragma once

#include "CQVString.h"
#include "MediaFileList.h"
#include "VIDEO.h"
#include "media/MediaGraph.h"

#include <memory>
#include <mutex>

namespace video {

struct Player {
    // The library's unload: the graph is released and the priority key that
    // VIDEO_Open wrote is deleted.
    ~Player();

    std::mutex lock;

    // The player record.
    tagPLAY_STATUE state = PLAY_STATUE_CLOSED;
    RECT windowRect{};
    CMediaFileList files;
    CQVString folder;
    int audioInfo[4] = {};
    int videoInfo[2] = {};
    double nominalSpeed = 0.0;
    bool prioritiesWritten = false;  // VIDEO_Open wrote the registry key

    // The graph record.
    std::unique_ptr<plat::media::IMediaGraph> graph;
    bool events = false;  // the graph's event interface is held
    double rate = 1.0;
    plat::media::VideoPlacement placement{};
    bool firstReading = true;
    double lastPosition = 0.0;
    DWORD lastTick = 0;
    bool captions = false;
    LONG audioStreamCount = 0;
    LONG selectedAudioStream = 0;
    HRESULT lastRenderError = S_OK;
    bool running = false;
    // The volume to give back when a paused file resumes: the one in force
    // before the pause, or one set while paused.
    LONG resumeVolume = 0;
};

Player& ThePlayer();

// Tears the graph down (states 1 and 2); the caller holds the lock.
void CloseLocked(Player& p);
// Puts a volume level on the graph; the caller holds the lock.
void SetVolumeLocked(Player& p, int level);

// What the library does when it is unloaded (releases the graph, frees the
// strings, deletes the priority key), leaving the record as a fresh load has
// it. Tests call it to start clean and before their device root goes.
VIDEO_API void VideoLibraryUnload();

}  // namespace video

// The audio player: one global record and its graph.
#include "AUDIO.h"

#include "CKVTNATrace.h"
#include "CQVString.h"
#include "MediaFileList.h"
#include "VolumeTable.h"
#include "media/MediaGraph.h"

#include <memory>
#include <mutex>

using namespace plat::media;

namespace {

// Upper-case entries, because a name is matched in its upper-cased form: "b.Ma4" is found through
// MA4. The array ends without a null entry, so its length has to be passed along with it.
const wchar_t* const kAudioExtensions[] = {L"MP3", L"WMA", L"MP2",  L"OGG", L"AAC", L"M4A", L"MA4",
                                           L"MP4", L"FLAC", L"APE", L"3GP", L"WAV", L"RA",  L"RM"};

// The equaliser's settings: off, five bands with flat gains.
const EqualizerRecord kEqualizerOff{};
const EqualizerRecord kEqualizerBands{
    0, {62, 250, 1000, 4000, 16000}, {9, 9, 9, 9, 9}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}};

// The state shared by the whole library; lock guards every other field. The rule the functions
// rely on is that graph is set exactly while state is not closed: PlayLocked sets both together
// and CloseLocked clears both, so pause and resume can use the graph without testing it.
struct Player {
    std::mutex lock;
    tagPLAY_STATUE state = PLAY_STATUE_CLOSED;
    // Lives outside the graph, so the level survives a close and is put on the next file.
    UINT volumeLevel = 15;
    CMediaFileList files;
    CQVString folder;
    // The graph record.
    bool running = false;
    std::unique_ptr<IMediaGraph> graph;
    bool equalizer = false;
};

// C++ makes the first construction of a local static safe between threads, so callers need no lock
// to get the reference, only to use the fields.
Player& ThePlayer() {
    // Built at first use, destroyed (its graph released) when the library is
    // unloaded.
    static Player player;
    return player;
}

// The caller must hold the lock. It is not taken here because std::mutex is not recursive, and
// PlayLocked calls this with the lock already held.
void CloseLocked(Player& p) {
    p.state = PLAY_STATUE_CLOSED;
    if (p.running && p.graph) p.graph->Stop();
    p.running = false;
    p.equalizer = false;
    p.graph.reset();
}

// Builds the new graph in a local pointer and moves it into the player only after Run succeeded,
// so each early return releases the half-built graph and leaves no trace in the record. The caller
// must hold the lock.
int PlayLocked(Player& p, const wchar_t* path) {
    // Tested before the old file is closed: a null path leaves a playing file alone, while a path
    // that fails to render has already ended it.
    if (!path) {
        CKVTNATrace::LogSoftwareError(L"VideoPlayer:", L"FileName uninitialized");
        return -1;
    }
    // A file still open would go on playing beside the new one.
    if (p.state != PLAY_STATUE_CLOSED) CloseLocked(p);

    std::unique_ptr<IMediaGraph> graph = CreateMediaGraph(GraphKind::Audio);
    if (!graph) return -1;
    // The equaliser is optional. When it cannot be added, only its own steps are skipped and the
    // file still plays.
    bool equalizer = SUCCEEDED(graph->AddEqualizer());
    if (equalizer) graph->SetEqualizer(kEqualizerOff);
    // A file that does not play leaves the player closed, so that nobody
    // takes it for playing.
    if (FAILED(graph->RenderFile(path))) return -1;
    if (equalizer) {
        graph->SetEqualizer(kEqualizerBands);
        graph->SwitchEqualizer(1);
    }
    // Put on before Run, so the file starts at the kept level.
    graph->PutVolume(VolumeFromLevel(p.volumeLevel));
    if (FAILED(graph->Run())) return -1;
    p.running = true;
    p.equalizer = equalizer;
    p.graph = std::move(graph);
    p.state = PLAY_STATUE_PLAYING;
    return 1;
}

}  // namespace

LONG AUDIO_Open(BYTE) { return 0; }

LONG AUDIO_SetPath(const wchar_t* folder, BYTE) {
    if (!folder) return 1;
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // Only the folder changes here; the list keeps its old names until AUDIO_UpdateFileList runs.
    p.folder = folder;
    return 0;
}

LONG AUDIO_UpdateFileList(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    p.files.Update(p.folder, kAudioExtensions, sizeof kAudioExtensions / sizeof kAudioExtensions[0]);
    return 0;
}

ULONG AUDIO_GetFileCount(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.files.GetCount();
}

const wchar_t* AUDIO_GetFileName(ULONG index, BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.files.GetName(index);
}

int AUDIO_PlayFile(const wchar_t* path, BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return PlayLocked(p, path);
}

void AUDIO_PausePlayingFile(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // Only a playing file can be paused, so a second pause, or one without a file, never reaches
    // the graph.
    if (p.state != PLAY_STATUE_PLAYING) return;
    if (SUCCEEDED(p.graph->Pause())) p.running = true;
    p.state = PLAY_STATUE_PAUSED;
}

void AUDIO_ResumePausedFile(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.state != PLAY_STATUE_PAUSED) return;
    if (SUCCEEDED(p.graph->Run())) p.running = true;
    p.state = PLAY_STATUE_PLAYING;
}

int AUDIO_Close(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.state == PLAY_STATUE_CLOSED) return 0;
    CloseLocked(p);
    return 1;
}

tagPLAY_STATUE AUDIO_GetPlayStatus(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.state;
}

LONG AUDIO_SetPlayVolume(UINT level, BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // Stored even without a graph; PlayLocked then applies it to the next file.
    p.volumeLevel = level;
    if (p.graph) p.graph->PutVolume(VolumeFromLevel(level));
    return 0;
}

double AUDIO_GetFileDuration(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    double seconds = 0.0;
    if (!p.graph || FAILED(p.graph->GetDuration(&seconds))) return 0.0;
    return seconds;
}

double AUDIO_GetCurrentPlayTime(BYTE) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    double seconds = 0.0;
    if (!p.graph || FAILED(p.graph->GetCurrentPosition(&seconds))) return 0.0;
    return seconds;
}

void AUDIO_SetCurrentPlayTime(BYTE, double seconds) {
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.lock);
    // Without a file the time is dropped, not kept for the next one.
    if (p.graph) p.graph->PutCurrentPosition(seconds);
}

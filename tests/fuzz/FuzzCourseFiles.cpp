// libFuzzer target: the readers of the course files from USB drives. The
// first byte picks the reader: 0 the video event file, 1 the package
// document, 2 the playlist document; the rest is the file.
#include "CQVInfo.h"
#include "CQVPlaylist.h"
#include "CQVVideo.h"
#include "QVEventFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    if (which == 0) {
        CQVVideo video;
        ReadVideoEventFile(data, size, video);
        // The lookups on whatever was read.
        for (int level = 0; level <= 21; ++level) {
            if (video.SelectLevel(level) != 0) continue;
            video.LastControlEvent(0x7FFFFFFF);
            video.NextIncline(0, -1);
            video.NextLevel(0, -1);
            for (int i = 0; i < video.GetEventCount(); ++i) video.IsDue(video.GetEvent(i)._frame, i);
        }
        video.GetText(1, 1);
        return 0;
    }
    // The documents are handed over as the engine does: the file and a zero byte.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.push_back('\0');
    if (which == 1) {
        CQVInfo* info = new CQVInfo;
        info->Deserialize(text.data(), (unsigned long)text.size());
        info->Release();
    } else {
        CQVPlaylist* playlist = new CQVPlaylist;
        playlist->Deserialize(text.data(), (int)text.size());
        playlist->Release();
    }
    return 0;
}

// CQVWorkout: one course of the engine's content list, read from one
// playlist of a content folder. It holds a reference to its playlist and to
// the folder's package record; its videos exist only while it plays.
#pragma once

#include "CQVInfo.h"
#include "CQVPlaylist.h"
#include "CQVVideo.h"

#include <memory>
#include <string>
#include <vector>

class CQVWorkout {
public:
    CQVWorkout() = default;
    CQVWorkout(const CQVWorkout&) = delete;
    CQVWorkout& operator=(const CQVWorkout&) = delete;
    ~CQVWorkout() { Clear(); }

    CQVPlaylist* GetPlaylist() const { return _playlist; }
    // Takes a reference to the new one, releases the old one.
    void SetPlaylist(CQVPlaylist* playlist);
    CQVInfo* GetPackage() const { return _package; }
    void SetPackage(CQVInfo* package);
    const std::wstring& GetRoot() const { return _root; }
    void SetRoot(const std::wstring& root) { _root = root; }
    const std::wstring& GetImage() const { return _image; }
    void SetImage(const std::wstring& image) { _image = image; }

    // The null video for an index out of range.
    CQVVideo& GetVideo(int index);
    int GetVideoCount() const { return (int)_videos.size(); }
    int AddVideo(std::unique_ptr<CQVVideo> video);
    void DeleteVideos() { _videos.clear(); }
    // Videos deleted, image and root emptied, both references released.
    void Clear();

private:
    std::vector<std::unique_ptr<CQVVideo>> _videos;
    CQVVideo _nullVideo;
    std::wstring _image;
    std::wstring _root;
    CQVPlaylist* _playlist = nullptr;
    CQVInfo* _package = nullptr;
};

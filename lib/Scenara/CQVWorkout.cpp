/*
 * Manages what a course holds: its videos by sole ownership, its playlist and package by counted
 * reference.
 */
#include "CQVWorkout.h"

void CQVWorkout::SetPlaylist(CQVPlaylist* playlist) {
    // The new reference is taken before the old one is dropped, so that setting the same playlist
    // again cannot delete it in between.
    if (playlist) playlist->AddRef();
    if (_playlist) _playlist->Release();
    _playlist = playlist;
}

void CQVWorkout::SetPackage(CQVInfo* package) {
    if (package) package->AddRef();
    if (_package) _package->Release();
    _package = package;
}

CQVVideo& CQVWorkout::GetVideo(int index) {
    if (index < 0 || (size_t)index >= _videos.size()) return _nullVideo;
    return *_videos[(size_t)index];
}

int CQVWorkout::AddVideo(std::unique_ptr<CQVVideo> video) {
    _videos.push_back(std::move(video));
    return (int)_videos.size() - 1;
}

void CQVWorkout::Clear() {
    DeleteVideos();
    _image.clear();
    _root.clear();
    SetPlaylist(nullptr);
    SetPackage(nullptr);
}

// The nodes of a USB drive's media library.
//
// A node may sit in several lists at once (a song is in "SONGS", in its album
// under "ALBUM" and in its album under its genre and artist), so it has no
// parent pointer: its reference count says how many lists (and owners) hold
// it, and the last one to let go deletes it. Each node guards its child list
// with its own lock; only the worker changes lists, and the console gets
// copies of the entries it lists (WM_MEDIA_LIST_ITEM, MediaListEntry.h).
#pragma once

#include "CriticalSection.h"
#include "core/Types.h"

#include <string>
#include <vector>

class IMediaPlayerController_USB;

class TreeNodeUSB {
public:
    TreeNodeUSB(const std::wstring& name, TreeNodeUSB* parent);
    virtual ~TreeNodeUSB();
    TreeNodeUSB(const TreeNodeUSB&) = delete;
    TreeNodeUSB& operator=(const TreeNodeUSB&) = delete;

    // Inserts before `position` when it lies within the list, else appends;
    // the position at which the child stands. The child gains a reference.
    virtual int AddChild(TreeNodeUSB* child, int position);

    void AddRef() { ++_refCount; }
    // True when no reference is left: the caller deletes the node.
    bool RemoveRef() { return --_refCount <= 0; }
    unsigned NumChildren();
    TreeNodeUSB* Child(unsigned position);
    TreeNodeUSB* GetChild(const std::wstring& name);
    void RemoveChild(unsigned position);
    void DeleteChildren();

    std::wstring _name;
    int _index;
    int _refCount;

protected:
    // Drops one reference of `node` and deletes it when none is left.
    static void Release(TreeNodeUSB* node);

    std::vector<TreeNodeUSB*> _children;
    CriticalSection _lock;
};

// Node kinds.
enum : BYTE {
    USB_NODE_FOLDER = 0,  // "ROOT", "AUDIO", "VIDEO"
    USB_NODE_SONGS = 1,
    USB_NODE_ARTIST = 2,
    USB_NODE_ALBUM = 3,
    USB_NODE_GENRE = 4,
    USB_NODE_SONG = 5,
    USB_NODE_VIDEO = 9,
    USB_NODE_ALL_ALBUMS = 19,
    USB_NODE_ALL_SONGS = 35,
    USB_NODE_SHUFFLE = 69,
};

class MediaNodeUSB : public TreeNodeUSB {
public:
    MediaNodeUSB(const std::wstring& name, BYTE kind, TreeNodeUSB* parent, bool media);

    // Sends the children from `first` on to `window` as a list.
    virtual void GetChildren(IMediaPlayerController_USB* controller, HWND window, int first, int count) = 0;

    BYTE _kind;
    bool _media;
    int _length;  // seconds, -1 until known
};

class MP3Node : public MediaNodeUSB {
public:
    MP3Node(const std::wstring& name, BYTE kind, TreeNodeUSB* parent, bool sorted, bool media);

    // Sorted nodes insert a child given position -1 before the first child
    // whose name is greater (code-unit order); equal names keep their order.
    int AddChild(TreeNodeUSB* child, int position) override;
    // Posts WM_MEDIA_LIST_BEGIN (from 0 only) and one WM_MEDIA_LIST_ITEM per
    // child from `first` on; an empty list posts WM_MEDIA_UNDO_SELECT.
    void GetChildren(IMediaPlayerController_USB* controller, HWND window, int first, int count) override;
    void SortChildren();
    void SetSort(bool sorted) { _sorted = sorted; }
    void SetMP3Properties(const std::wstring& artist, const std::wstring& album, const std::wstring& title,
                          const std::wstring& path);

    std::wstring _artist;
    std::wstring _album;
    std::wstring _title;
    std::wstring _path;
    std::wstring _genre;
    std::wstring _extra;
    bool _sorted;
};

// Code-unit order of the UTF-16 forms (wchar_t is 32-bit here: characters
// outside the BMP sort as their surrogates do).
bool NameLess(const std::wstring& a, const std::wstring& b);

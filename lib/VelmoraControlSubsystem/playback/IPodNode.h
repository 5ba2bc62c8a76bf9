// The iPod browse tree: fixed category nodes ("Audio", "Video", "Playlist",
// "Artist" ...) and, below them, the database records the docked player
// returns, fetched when a list is opened and kept until the next connect.
// Each node has one parent, which owns it. The controller's worker builds
// and changes the tree; the console gets copies of the entries
// (WM_MEDIA_LIST_ITEM, MediaListEntry.h). Each child list has its own lock.
#pragma once

#include "CriticalSection.h"
#include "core/Types.h"

#include <string>
#include <vector>

class CIpodComm;
class IMediaPlayerController;

class TreeNode {
public:
    TreeNode(const std::wstring& name, TreeNode* parent);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    unsigned AddChild(TreeNode* child);
    unsigned NumChildren();
    TreeNode* Child(unsigned position);
    TreeNode* GetParent() { return _parent; }
    void DeleteChildren();

    std::wstring _name;
    int _index;

protected:
    TreeNode* _parent;
    std::vector<TreeNode*> _children;
    CriticalSection _lock;
};

class IPodNode : public TreeNode {
public:
    IPodNode(const std::wstring& name, BYTE category, TreeNode* parent, bool fixed);

    // Sends the list from `first` on to `window`; with the library, fetches
    // the records the node does not hold yet (checking the controller's
    // stop-selection flag around every call).
    void GetChildren(IMediaPlayerController* controller, CIpodComm* library, HWND window, int first);
    // The category of the records this node's list holds.
    BYTE ChildCategory() const;

    BYTE _category;
    bool _fixed;
    DWORD _trackTime;  // ms; 0xFFFFFFFF when not a track or not known
};

// "Unknown" for a text that begins with a CJK ideograph, unless the console
// speaks simplified Chinese (its other languages cannot show them).
bool StartsWithCjk(const wchar_t* text);

/*
 * Keeps the browse tree of reference-counted nodes and posts a node's children to a window as list
 * entries. One node may stand under several parents: AddChild takes a reference, RemoveChild and
 * DeleteChildren give it back, and Release deletes the node once RemoveRef reports true. A node's
 * _lock guards its own child list.
 */
#include "TreeNodeUSB.h"

#include "MediaListEntry.h"
#include "MediaMessages.h"
#include "core/Messages.h"

#include <algorithm>

namespace {

// The UTF-16 code units of one character (1 or 2).
int Units(wchar_t c, unsigned units[2]) {
    uint32_t v = (uint32_t)c;
    if (v < 0x10000) {
        units[0] = v;
        return 1;
    }
    // For example U+1F600 leaves 0xF600, which gives the pair 0xD83D, 0xDE00.
    v -= 0x10000;
    units[0] = 0xD800 + (v >> 10);
    units[1] = 0xDC00 + (v & 0x3FF);
    return 2;
}

// The copy of a listed node that goes to the console.
MediaListEntry EntryOf(const TreeNodeUSB* node, int index) {
    const auto* media = dynamic_cast<const MediaNodeUSB*>(node);
    if (!media) return MediaListEntry{node->_name, index, MEDIA_ENTRY_TOP_LEVEL, -1};
    return MediaListEntry{node->_name, index, media->_kind, media->_length};
}

}  // namespace

// Orders names by UTF-16 code units even where wchar_t holds whole characters, so U+1F600 (0xD83D
// first) sorts before U+FF5E. Equal names give false both ways, as std::sort and std::upper_bound
// require.
bool NameLess(const std::wstring& a, const std::wstring& b) {
    size_t i = 0, j = 0;
    unsigned ua[2], ub[2];
    int na = 0, nb = 0, pa = 0, pb = 0;
    for (;;) {
        if (pa == na) {
            // Here a is used up: it is less only if b still has a unit of its current character or
            // further characters.
            if (i == a.size()) return pb < nb || j < b.size();
            na = Units(a[i++], ua);
            pa = 0;
        }
        if (pb == nb) {
            if (j == b.size()) return false;
            nb = Units(b[j++], ub);
            pb = 0;
        }
        if (ua[pa] != ub[pb]) return ua[pa] < ub[pb];
        ++pa;
        ++pb;
    }
}

// ---- TreeNodeUSB ----

TreeNodeUSB::TreeNodeUSB(const std::wstring& name, TreeNodeUSB* parent) : _name(name), _index(0), _refCount(0) {
    if (parent) _index = parent->AddChild(this, -1);
}

TreeNodeUSB::~TreeNodeUSB() { DeleteChildren(); }

// A position outside the list appends: with three children, 1 inserts before the second, while -1
// and 3 both add at the end.
int TreeNodeUSB::AddChild(TreeNodeUSB* child, int position) {
    CriticalSectionLock lock(&_lock);
    int at;
    if (position >= 0 && position < (int)_children.size()) {
        _children.insert(_children.begin() + position, child);
        at = position;
    } else {
        _children.push_back(child);
        at = (int)_children.size() - 1;
    }
    child->AddRef();
    return at;
}

unsigned TreeNodeUSB::NumChildren() {
    CriticalSectionLock lock(&_lock);
    return (unsigned)_children.size();
}

TreeNodeUSB* TreeNodeUSB::Child(unsigned position) {
    CriticalSectionLock lock(&_lock);
    return position < _children.size() ? _children[position] : nullptr;
}

// Names must match exactly, case included; among duplicates the first in list order is returned.
TreeNodeUSB* TreeNodeUSB::GetChild(const std::wstring& name) {
    CriticalSectionLock lock(&_lock);
    for (TreeNodeUSB* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void TreeNodeUSB::Release(TreeNodeUSB* node) {
    if (node->RemoveRef()) delete node;
}

void TreeNodeUSB::RemoveChild(unsigned position) {
    TreeNodeUSB* child;
    {
        CriticalSectionLock lock(&_lock);
        if (position >= _children.size()) return;
        child = _children[position];
        _children.erase(_children.begin() + position);
    }
    // Released after the lock is dropped, because deleting the child can release a whole subtree.
    Release(child);
}

void TreeNodeUSB::DeleteChildren() {
    std::vector<TreeNodeUSB*> children;
    {
        CriticalSectionLock lock(&_lock);
        children.swap(_children);
    }
    for (TreeNodeUSB* c : children) Release(c);
}

// ---- MediaNodeUSB, MP3Node ----

MediaNodeUSB::MediaNodeUSB(const std::wstring& name, BYTE kind, TreeNodeUSB* parent, bool media)
    : TreeNodeUSB(name, parent), _kind(kind), _media(media), _length(-1) {}

MP3Node::MP3Node(const std::wstring& name, BYTE kind, TreeNodeUSB* parent, bool sorted, bool media)
    : MediaNodeUSB(name, kind, nullptr, media), _sorted(sorted) {
    // Added here rather than by the base, so that the parent sees a whole MP3Node.
    if (parent) _index = parent->AddChild(this, -1);
}

// A sorted node keeps its order only for position -1, and equal names go in after those already
// there. An explicit position bypasses the order, which is how a shuffle entry gets to the head.
int MP3Node::AddChild(TreeNodeUSB* child, int position) {
    if (!_sorted || position != -1) return TreeNodeUSB::AddChild(child, position);
    CriticalSectionLock lock(&_lock);
    auto it = std::upper_bound(_children.begin(), _children.end(), child,
                               [](TreeNodeUSB* a, TreeNodeUSB* b) { return NameLess(a->_name, b->_name); });
    int at = (int)(it - _children.begin());
    _children.insert(it, child);
    child->AddRef();
    return at;
}

void MP3Node::GetChildren(IMediaPlayerController_USB*, HWND window, int first, int) {
    std::vector<TreeNodeUSB*> children;
    {
        CriticalSectionLock lock(&_lock);
        children = _children;
    }
    if (children.empty()) {
        PostMessageW(window, WM_MEDIA_UNDO_SELECT, 0, 0);
        return;
    }
    const LPARAM count = (LPARAM)children.size();
    // Only a request from the start announces a new list; first = 20 of 50 posts entries 20 to 49,
    // still with count 50.
    if (first == 0) PostMessageW(window, WM_MEDIA_LIST_BEGIN, (WPARAM)count, 0);
    for (int i = std::max(first, 0); i < (int)children.size(); ++i) {
        // A node shared by several lists has one _index, so it is set again for the list being
        // sent.
        children[i]->_index = i;
        PostListEntry(window, EntryOf(children[i], i), (int)count);
    }
}

// Needed once ParseID3Tags has turned path names into titles, since renaming does not move a node.
// Equal titles end up in no fixed order.
void MP3Node::SortChildren() {
    CriticalSectionLock lock(&_lock);
    std::sort(_children.begin(), _children.end(),
              [](TreeNodeUSB* a, TreeNodeUSB* b) { return NameLess(a->_name, b->_name); });
}

// Leaves _name alone, so the node's sorted place and its lookup by GetChild do not change.
void MP3Node::SetMP3Properties(const std::wstring& artist, const std::wstring& album, const std::wstring& title,
                               const std::wstring& path) {
    _artist = artist;
    _album = album;
    _title = title;
    _path = path;
}

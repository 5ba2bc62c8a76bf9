/*
 * Builds the browse tree and sends its lists to the console window. A node adds itself to its
 * parent when constructed and deletes its own children when destroyed. GetChildren first posts the
 * entries the node already holds, then fetches the rest from the player and keeps them, so
 * reopening a list repeats no record fetches.
 */
#include "IPodNode.h"

#include "IMediaPlayerController.h"
#include "MediaListEntry.h"
#include "MediaMessages.h"
#include "device/Dockwell.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kRecordChars = 256;
constexpr int kSimplifiedChinese = 6;

bool IsCjk(wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// The copy of a node that goes to the console: its category is its kind.
MediaListEntry EntryOf(const IPodNode* node) {
    // Milliseconds become whole seconds, so 215400 gives 215; an unknown time is sent as -1.
    const int length = node->_trackTime == 0xFFFFFFFFu ? -1 : (int)(node->_trackTime / 1000);
    return MediaListEntry{node->_name, node->_index, node->_category, length};
}

}  // namespace

// Looks at two characters, so an ideograph behind one opening quote or bracket still counts. The
// second is read only when the first is not the terminator.
bool StartsWithCjk(const wchar_t* text) { return text && (IsCjk(text[0]) || (text[0] && IsCjk(text[1]))); }

// ---- TreeNode ----

TreeNode::TreeNode(const std::wstring& name, TreeNode* parent) : _name(name), _index(0), _parent(parent) {
    if (parent) _index = (int)parent->AddChild(this);
}

TreeNode::~TreeNode() { DeleteChildren(); }

unsigned TreeNode::AddChild(TreeNode* child) {
    CriticalSectionLock lock(&_lock);
    _children.push_back(child);
    return (unsigned)_children.size() - 1;
}

unsigned TreeNode::NumChildren() {
    CriticalSectionLock lock(&_lock);
    return (unsigned)_children.size();
}

TreeNode* TreeNode::Child(unsigned position) {
    CriticalSectionLock lock(&_lock);
    return position < _children.size() ? _children[position] : nullptr;
}

void TreeNode::DeleteChildren() {
    std::vector<TreeNode*> children;
    {
        CriticalSectionLock lock(&_lock);
        children.swap(_children);
    }
    // The cast is needed because TreeNode's destructor is not virtual; every child must therefore
    // be an IPodNode. Deletion runs on the swapped-out list, after the lock is released.
    for (TreeNode* c : children) delete static_cast<IPodNode*>(c);
}

// ---- IPodNode ----

IPodNode::IPodNode(const std::wstring& name, BYTE category, TreeNode* parent, bool fixed)
    : TreeNode(name, parent), _category(category), _fixed(fixed), _trackTime(0xFFFFFFFFu) {}

BYTE IPodNode::ChildCategory() const {
    // A fixed category node lists records of its own category; below it the levels narrow, as in
    // genre, artist, album, track.
    if (_fixed) return _category;
    switch (_category) {
    case IPOD_CATEGORY_ARTIST: return IPOD_CATEGORY_ALBUM;
    case IPOD_CATEGORY_GENRE: return IPOD_CATEGORY_ARTIST;
    default:  // playlist, album, track, audiobook, podcast
        return IPOD_CATEGORY_TRACK;
    }
}

void IPodNode::GetChildren(IMediaPlayerController* controller, CIpodComm* library, HWND window, int first) {
    const int k = (int)NumChildren();
    controller->StartSelection();
    if (_category == IPOD_CATEGORY_TRACK && !_fixed) return;
    const BYTE childCategory = ChildCategory();
    int n = k;
    if (library) library->Command_GetNumberCategorizedDBRecords(childCategory, &n);
    if (n <= 0) {
        PostMessageW(window, WM_MEDIA_UNDO_SELECT, 0, 0);
        return;
    }
    if (first == 0) PostMessageW(window, WM_MEDIA_LIST_BEGIN, (WPARAM)n, 0);
    for (int i = std::max(first, 0); i < k; ++i) {
        if (controller->SelectionStopped()) return;
        if (auto* child = static_cast<IPodNode*>(Child((unsigned)i))) PostListEntry(window, EntryOf(child), n);
    }
    if (!library) return;
    const bool chinese = _systemSettings.GetLanguage() == kSimplifiedChinese;
    bool askTimes = true;
    // Fetching resumes at the count already held: with 20 of 50 records in the tree, 20 to 49 are
    // requested. A stopped list is completed this way when next opened.
    for (int i = k; i < n; ++i) {
        if (controller->SelectionStopped()) return;
        wchar_t record[kRecordChars] = {};
        int ok = library->Command_RetrieveCategorizedDatabaseRecord(record, kRecordChars, i, childCategory);
        if (controller->SelectionStopped()) return;
        if (!ok) {
            // The placeholder takes the failed record's position, so later nodes keep an _index
            // equal to their record number, which SelectItem passes to the player.
            auto* unknown = new IPodNode(L"Unknown Track", childCategory, this, false);
            PostListEntry(window, EntryOf(unknown), n);
            continue;
        }
        record[kRecordChars - 1] = L'\0';
        std::wstring name = !chinese && StartsWithCjk(record) ? L"Unknown" : record;
        auto* child = new IPodNode(name, childCategory, this, false);
        if (childCategory == IPOD_CATEGORY_TRACK && askTimes) {
            DWORD time = 0;
            if (library->Command_RetrieveDBTrackTime(i, &time)) {
                child->_trackTime = time;
            } else {
                // One unanswered time request ends them for the rest of this call; the remaining
                // tracks keep the unknown time.
                askTimes = false;
            }
        }
        if (controller->SelectionStopped()) return;
        PostListEntry(window, EntryOf(child), n);
    }
}

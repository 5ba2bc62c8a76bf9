// Kept folder listings, followed through inotify and the mount table.
#include "core/internal/FolderListings.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "core/internal/DevicePath.h"

#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

constexpr char kSystemFolder[] = ".system";
// Bounds: the folders a console resolves paths in number a few dozen; a
// folder of more names than this (a drive's music) is read each time.
constexpr size_t kMaxListings = 256;
constexpr size_t kMaxNamesKept = 20000;
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kEntryAdded = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kEntryRemoved = IN_DELETE | IN_MOVED_FROM;

std::wstring Folded(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        if ((unsigned char)c >= 0x80) {  // beyond ASCII: decode the whole name
            out = FromUtf8(utf8);
            break;
        }
        out.push_back((wchar_t)c);
    }
    for (wchar_t& c : out) c = PlatformFile_FoldCase(c);
    return out;
}

// Unknown: made since the folder was read, not yet looked at; a name looked
// up is given its type then (only a folder or a link can have listings below).
enum class EntryType { File, Folder, Link, Unknown };

EntryType TypeOf(unsigned char dType) {
    switch (dType) {
    case DT_UNKNOWN: return EntryType::Unknown;
    case DT_LNK: return EntryType::Link;
    case DT_DIR: return EntryType::Folder;
    default: return EntryType::File;
    }
}

bool MayHaveListingsBelow(EntryType type) { return type == EntryType::Folder || type == EntryType::Link; }

struct Listing {
    int watch = -1;
    bool atRoot = false;  // the device root, whose ".system" is no entry
    uint64_t lastUse = 0;
    std::unordered_map<std::string, EntryType> names;
    std::unordered_map<std::wstring, std::set<std::string>> spellings;  // folded name -> its names, in byte order

    void Add(const std::string& name, EntryType type) {
        names[name] = type;
        spellings[Folded(name)].insert(name);
    }
    void Remove(const std::string& name) {
        if (names.erase(name) == 0) return;
        auto it = spellings.find(Folded(name));
        if (it == spellings.end()) return;
        it->second.erase(name);
        if (it->second.empty()) spellings.erase(it);
    }
};

class Listings {
public:
    ListingAnswer Find(const std::string& folder, std::string_view name, bool atRoot, std::string& found,
                       bool& maybeLink) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!Ready()) return ListingAnswer::Unknown;
        TakeChanges();
        Listing* listing = nullptr;
        auto it = _listings.find(folder);
        if (it != _listings.end()) {
            listing = &it->second;
        } else {
            ListingAnswer answer = Keep(folder, atRoot, listing);
            if (!listing) return answer;
        }
        listing->lastUse = ++_clock;
        return Look(*listing, folder, name, found, maybeLink);
    }

    size_t Count() {
        std::lock_guard<std::mutex> lock(_mutex);
        if (Ready()) TakeChanges();
        return _listings.size();
    }

private:
    using Iterator = std::unordered_map<std::string, Listing>::iterator;

    // The watch and the mount table, made once; false when they cannot be.
    bool Ready() {
        if (_tried) return _poll >= 0;
        _tried = true;
        _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        _mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        _poll = epoll_create1(EPOLL_CLOEXEC);
        epoll_event inotifyEvent{EPOLLIN, {.fd = _inotify}}, mountsEvent{EPOLLPRI, {.fd = _mounts}};
        if (_inotify < 0 || _mounts < 0 || _poll < 0 || epoll_ctl(_poll, EPOLL_CTL_ADD, _inotify, &inotifyEvent) != 0 ||
            epoll_ctl(_poll, EPOLL_CTL_ADD, _mounts, &mountsEvent) != 0) {
            for (int fd : {_inotify, _mounts, _poll})
                if (fd >= 0) close(fd);
            _poll = -1;
        }
        return _poll >= 0;
    }

    // Brings the listings up to what changed since the last lookup.
    void TakeChanges() {
        epoll_event events[2];
        const int n = epoll_wait(_poll, events, 2, 0);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == _mounts) {
                DropAll();  // reporting the change re-arms the mount table's poll
            } else {
                ReadWatchEvents();
            }
        }
    }

    void ReadWatchEvents() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(_inotify, buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                Apply(*e);
                at += (ssize_t)(sizeof(inotify_event) + e->len);
            }
            // Room left for the largest event: the queue was empty.
            if ((size_t)got <= sizeof buffer - (sizeof(inotify_event) + NAME_MAX + 1)) return;
        }
    }

    // An entry made or removed changes its folder's listing in place (the
    // events come in the order of the changes, so the last one for a name
    // says whether it is there); anything else drops the listings concerned.
    void Apply(const inotify_event& e) {
        if (e.mask & IN_Q_OVERFLOW) {
            DropAll();
            return;
        }
        std::vector<std::string> folders;
        for (const auto& [path, listing] : _listings)
            if (listing.watch == e.wd) folders.push_back(path);
        const bool entry = (e.mask & (kEntryAdded | kEntryRemoved)) && e.len > 0;
        for (const std::string& folder : folders) {
            if (!entry) {
                DropBelow(folder, true, (e.mask & IN_IGNORED) != 0);
                continue;
            }
            const std::string name = e.name;
            auto it = _listings.find(folder);
            if (it == _listings.end()) continue;
            auto before = it->second.names.find(name);
            if ((e.mask & IN_ISDIR) || (before != it->second.names.end() && MayHaveListingsBelow(before->second))) {
                // What was listed below that name is no more.
                DropBelow(folder + "/" + name, true, false);
                it = _listings.find(folder);
            }
            Listing& listing = it->second;
            if (listing.atRoot && name == kSystemFolder) continue;
            // An exchange of two names reports each as moved away last, though
            // both are still there: a name moved away is looked at once more.
            const bool gone = (e.mask & IN_DELETE) || ((e.mask & IN_MOVED_FROM) && !Exists(folder + "/" + name));
            if (!(e.mask & kEntryAdded) && gone) listing.Remove(name);
            else if (!(e.mask & kEntryAdded)) listing.Add(name, EntryType::Unknown);
            else if (listing.names.size() < kMaxNamesKept)
                listing.Add(name, (e.mask & IN_ISDIR) ? EntryType::Folder : EntryType::Unknown);
            else Drop(it);
        }
    }

    static bool Exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    // Drops the listing of `folder` (with `self`) and every listing below it.
    void DropBelow(const std::string& folder, bool self, bool watchGone) {
        const std::string below = folder + "/";
        for (auto it = _listings.begin(); it != _listings.end();) {
            const bool hit = (self && it->first == folder) || it->first.compare(0, below.size(), below) == 0;
            if (!hit) {
                ++it;
                continue;
            }
            if (watchGone && it->first == folder) it->second.watch = -1;  // nothing left to remove
            it = Drop(it);
        }
    }

    void DropAll() {
        for (auto it = _listings.begin(); it != _listings.end();) it = Drop(it);
    }

    bool WatchShared(int watch) const {
        for (const auto& [path, listing] : _listings)
            if (listing.watch == watch) return true;
        return false;
    }

    Iterator Drop(Iterator it) {
        const int watch = it->second.watch;
        it = _listings.erase(it);
        // Several paths (through links) may reach one watched folder.
        if (watch >= 0 && !WatchShared(watch)) inotify_rm_watch(_inotify, watch);
        return it;
    }

    // Watches and reads `folder`; `listing` stays null when it is not kept.
    ListingAnswer Keep(const std::string& folder, bool atRoot, Listing*& listing) {
        if (_listings.size() >= kMaxListings) {
            auto oldest = _listings.begin();
            for (auto it = _listings.begin(); it != _listings.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            Drop(oldest);
        }
        // Watched before it is read: what changes meanwhile comes as events.
        const int watch = inotify_add_watch(_inotify, folder.c_str(), kWatchedChanges);
        if (watch < 0) return errno == ENOENT || errno == ENOTDIR ? ListingAnswer::None : ListingAnswer::Unknown;
        Listing fresh;
        fresh.watch = watch;
        fresh.atRoot = atRoot;
        DIR* dir = opendir(folder.c_str());
        bool complete = dir != nullptr;
        while (dirent* e = dir ? readdir(dir) : nullptr) {
            const char* n = e->d_name;
            if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0) continue;
            if (atRoot && strcmp(n, kSystemFolder) == 0) continue;
            if (fresh.names.size() >= kMaxNamesKept) {
                complete = false;
                break;
            }
            fresh.Add(n, TypeOf(e->d_type));
        }
        if (dir) closedir(dir);
        if (!complete) {
            if (!WatchShared(watch)) inotify_rm_watch(_inotify, watch);
            return dir ? ListingAnswer::Unknown : ListingAnswer::None;
        }
        listing = &_listings.insert_or_assign(folder, std::move(fresh)).first->second;
        return ListingAnswer::Found;
    }

    // An entry made since the folder was read has no type yet: one lstat.
    static bool MaybeLink(std::unordered_map<std::string, EntryType>::iterator entry, const std::string& folder) {
        if (entry->second == EntryType::Unknown) {
            struct stat st;
            if (lstat((folder + "/" + entry->first).c_str(), &st) == 0)
                entry->second = S_ISLNK(st.st_mode)  ? EntryType::Link
                                : S_ISDIR(st.st_mode) ? EntryType::Folder
                                                      : EntryType::File;
        }
        return entry->second == EntryType::Link || entry->second == EntryType::Unknown;
    }

    static ListingAnswer Look(Listing& listing, const std::string& folder, std::string_view name, std::string& found,
                              bool& maybeLink) {
        auto entry = listing.names.find(std::string(name));
        if (entry != listing.names.end()) {
            struct stat st;
            // A link whose target is gone is no match of its own name.
            const bool link = MaybeLink(entry, folder);
            if (!link || stat((folder + "/" + entry->first).c_str(), &st) == 0) {
                found = entry->first;
                maybeLink = link;
                return ListingAnswer::Found;
            }
        }
        auto match = listing.spellings.find(Folded(name));
        if (match == listing.spellings.end()) return ListingAnswer::None;
        found = *match->second.begin();
        maybeLink = MaybeLink(listing.names.find(found), folder);
        return ListingAnswer::Found;
    }

    std::mutex _mutex;
    bool _tried = false;
    int _inotify = -1;
    int _mounts = -1;
    int _poll = -1;
    uint64_t _clock = 0;
    std::unordered_map<std::string, Listing> _listings;  // by folder
};

Listings& TheListings() {
    static Listings* listings = new Listings;  // never destroyed: lookups may come after static destructors
    return *listings;
}

}  // namespace

ListingAnswer FindInListing(const std::string& folder, std::string_view name, bool atRoot, std::string& found,
                            bool& maybeLink) {
    return TheListings().Find(folder, name, atRoot, found, maybeLink);
}

size_t KeptListingCount() { return TheListings().Count(); }

}  // namespace plat

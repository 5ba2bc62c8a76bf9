// Device notifications of the block-driver class: the USB drive "\hdd".
//
// One watcher per process, running while anyone listens: it looks whether
// "\hdd" is a folder of the device root and tells every listening queue when
// that changed. It wakes when an entry of the device root changes (inotify),
// when the mount table changes, on libudev's events and on its stop; where
// the root cannot be watched, every 200 ms (real time). Where the system mounts real USB
// drives, it also follows libudev's block devices: a USB partition that gets
// mounted becomes "\hdd" (a link to its mount point, made only when no "\hdd"
// exists) and the link goes with the drive. The layer removes only links it
// made itself.
#include "MsgQueueInternal.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/internal/DevicePath.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

namespace plat::dev {

namespace {

constexpr int kPollMs = 200;  // a look at the drive when the device root cannot be watched
constexpr uint32_t kRootEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// "DSK1:" is the flash disk that holds the system image (device/FlashDisk.h).
const wchar_t kDriveName[] = L"DSK2:";

// The block driver's own knowledge of its drive, which no file call of the
// device's programs stands for: the root's "hdd" entry looked at directly,
// past the file layer's stalled-drive hook.
bool DrivePresent() {
    const std::string host = PlatformGetDeviceRoot() + "/hdd";
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<uint8_t> Record(bool attached) {
    std::string name = ToUtf16LE(kDriveName);
    name.append(2, '\0');
    std::vector<uint8_t> r(DEVDETAIL_NAME_OFFSET + name.size(), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) r[at + i] = (uint8_t)(v >> (8 * i));
    };
    put32(0, BLOCK_DRIVER_GUID.Data1);
    r[4] = (uint8_t)BLOCK_DRIVER_GUID.Data2;
    r[5] = (uint8_t)(BLOCK_DRIVER_GUID.Data2 >> 8);
    r[6] = (uint8_t)BLOCK_DRIVER_GUID.Data3;
    r[7] = (uint8_t)(BLOCK_DRIVER_GUID.Data3 >> 8);
    for (int i = 0; i < 8; ++i) r[8 + i] = BLOCK_DRIVER_GUID.Data4[i];
    put32(DEVDETAIL_ATTACHED_OFFSET, attached ? 1 : 0);
    put32(DEVDETAIL_NAME_LENGTH_OFFSET, (uint32_t)name.size());
    std::copy(name.begin(), name.end(), r.begin() + DEVDETAIL_NAME_OFFSET);
    return r;
}

// The mount point of a device node in /proc/self/mountinfo ("" when not mounted).
std::string MountPointOf(const std::string& devnode) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string id, parent, numbers, root, mountPoint, type, source;
        head >> id >> parent >> numbers >> root >> mountPoint;
        tail >> type >> source;
        if (source == devnode) {
            // Spaces and the like come octal-escaped ("\040").
            std::string out;
            for (size_t i = 0; i < mountPoint.size(); ++i) {
                if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                    out += (char)std::stoi(mountPoint.substr(i + 1, 3), nullptr, 8);
                    i += 3;
                } else {
                    out += mountPoint[i];
                }
            }
            return out;
        }
    }
    return std::string();
}

// Real USB drives through libudev; nothing when the netlink socket cannot be had.
class CUdevDrives {
public:
    CUdevDrives() {
        _udev = udev_new();
        if (!_udev) return;
        _monitor = udev_monitor_new_from_netlink(_udev, "udev");
        if (_monitor && (udev_monitor_filter_add_match_subsystem_devtype(_monitor, "block", "partition") < 0 ||
                         udev_monitor_enable_receiving(_monitor) < 0)) {
            udev_monitor_unref(_monitor);
            _monitor = nullptr;
        }
        Enumerate();
    }
    ~CUdevDrives() {
        RemoveLink();
        if (_monitor) udev_monitor_unref(_monitor);
        if (_udev) udev_unref(_udev);
    }
    int Fd() const { return _monitor ? udev_monitor_get_fd(_monitor) : -1; }

    void OnReadable() {
        while (udev_device* d = udev_monitor_receive_device(_monitor)) {
            const char* action = udev_device_get_action(d);
            const char* node = udev_device_get_devnode(d);
            if (node && action && IsUsb(d)) {
                if (std::string(action) == "add") _pending[node] = true;
                if (std::string(action) == "remove") {
                    _pending.erase(node);
                    if (_linkedNode == node) RemoveLink();
                }
            }
            udev_device_unref(d);
        }
    }

    // Links a mounted drive as "\hdd"; drops the link when its drive was unmounted.
    void Check() {
        if (!_linkedNode.empty() && MountPointOf(_linkedNode).empty()) RemoveLink();
        if (!_linkedNode.empty()) return;
        for (auto& [node, _] : _pending) {
            std::string mountPoint = MountPointOf(node);
            if (mountPoint.empty()) continue;
            std::string link = PlatformGetDeviceRoot() + "/hdd";
            struct stat st;
            if (lstat(link.c_str(), &st) == 0) return;  // the simulator's drive, or a folder: left alone
            if (symlink(mountPoint.c_str(), link.c_str()) == 0) {
                _linkedNode = node;
                _link = link;
                _target = mountPoint;
            }
            return;
        }
    }

private:
    static bool IsUsb(udev_device* d) {
        const char* bus = udev_device_get_property_value(d, "ID_BUS");
        return bus && std::string(bus) == "usb";
    }
    void Enumerate() {
        if (!_udev) return;
        udev_enumerate* e = udev_enumerate_new(_udev);
        udev_enumerate_add_match_subsystem(e, "block");
        udev_enumerate_add_match_property(e, "DEVTYPE", "partition");
        udev_enumerate_scan_devices(e);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
            udev_device* d = udev_device_new_from_syspath(_udev, udev_list_entry_get_name(entry));
            if (!d) continue;
            const char* node = udev_device_get_devnode(d);
            if (node && IsUsb(d)) _pending[node] = true;
            udev_device_unref(d);
        }
        udev_enumerate_unref(e);
    }
    void RemoveLink() {
        if (_link.empty()) return;
        char target[4096];
        ssize_t n = readlink(_link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, (size_t)n) == _target) unlink(_link.c_str());
        _link.clear();
        _target.clear();
        _linkedNode.clear();
    }

    udev* _udev = nullptr;
    udev_monitor* _monitor = nullptr;
    std::map<std::string, bool> _pending;
    std::string _linkedNode, _link, _target;
};

// A descriptor the watcher waits on, closed with it.
class CFd {
public:
    explicit CFd(int fd) : _fd(fd) {}
    ~CFd() {
        if (_fd >= 0) close(_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return _fd; }
    // Reads what is there without waiting: the wake-up has been taken.
    void Drain() const {
        char buffer[4096];
        while (_fd >= 0 && read(_fd, buffer, sizeof buffer) > 0) {
        }
    }

private:
    int _fd;
};

// The entries of the device root: the simulator's drive is a link made and
// removed there. -1 when the root cannot be watched.
int WatchRootEntries() {
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, PlatformGetDeviceRoot().c_str(), kRootEntryEvents) < 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

struct Listener : KernelObject {
    std::weak_ptr<QueueCore> queue;
};

class CDriveWatcher {
public:
    static CDriveWatcher& The() {
        static auto* watcher = new CDriveWatcher();  // lives to the end of the process
        return *watcher;
    }

    void Add(const std::shared_ptr<Listener>& listener, bool all) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_listeners.empty()) {
            Join(lock);
            _present = DrivePresent();
            _stop = false;
            _thread = std::thread([this] { Watch(); });
        } else {
            PollLocked();
        }
        _listeners.push_back(listener);
        if (all && _present) Deliver(listener, true);
    }

    bool Remove(Listener* listener) {
        std::unique_lock<std::mutex> lock(_mutex);
        auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](auto& l) { return l.get() == listener; });
        if (it == _listeners.end()) return false;
        _listeners.erase(it);
        if (_listeners.empty()) Join(lock);
        return true;
    }

private:
    void Join(std::unique_lock<std::mutex>& lock) {
        if (!_thread.joinable()) return;
        _stop = true;
        const uint64_t one = 1;
        (void)!write(_wake.Get(), &one, sizeof one);
        std::thread t = std::move(_thread);
        lock.unlock();
        t.join();
        lock.lock();
    }

    static void Deliver(const std::shared_ptr<Listener>& listener, bool attached) {
        if (auto q = listener->queue.lock()) {
            std::vector<uint8_t> r = Record(attached);
            q->Write(r.data(), (DWORD)r.size());
        }
    }

    void PollLocked() {
        bool present = DrivePresent();
        if (present == _present) return;
        _present = present;
        for (auto& l : _listeners) Deliver(l, present);
    }

    void Watch() {
        CUdevDrives udev;
        const CFd root(WatchRootEntries());
        // Polled for POLLPRI, the mount table tells of every mount and unmount.
        const CFd mounts(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        const int timeout = root.Get() >= 0 && _wake.Get() >= 0 ? -1 : kPollMs;
        // A look first: the drive may have come before the watches were set.
        while (!_stop) {
            udev.Check();
            {
                std::lock_guard<std::mutex> lock(_mutex);
                if (!_stop) PollLocked();
            }
            pollfd fds[] = {
                {_wake.Get(), POLLIN, 0}, {root.Get(), POLLIN, 0}, {mounts.Get(), POLLPRI, 0}, {udev.Fd(), POLLIN, 0}};
            if (poll(fds, std::size(fds), timeout) < 0 && errno != EINTR) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
            _wake.Drain();
            root.Drain();
            if (fds[3].revents & POLLIN) udev.OnReadable();
        }
    }

    std::mutex _mutex;
    std::vector<std::shared_ptr<Listener>> _listeners;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    const CFd _wake{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};  // written by the stop
    bool _present = false;
};

}  // namespace

}  // namespace plat::dev

using namespace plat;
using namespace plat::dev;

extern "C" HANDLE RequestDeviceNotifications(const GUID* deviceClass, HANDLE queue, BOOL all) {
    auto q = QueueFromHandle(queue);
    if (!deviceClass || !q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (*deviceClass != BLOCK_DRIVER_GUID) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto listener = std::make_shared<Listener>();
    listener->queue = q->core;
    HANDLE h = HandleInsert(listener);
    CDriveWatcher::The().Add(listener, all != FALSE);
    return h;
}

extern "C" BOOL StopDeviceNotifications(HANDLE notifications) {
    auto listener = HandleGetAs<Listener>(notifications);
    if (!listener || !CDriveWatcher::The().Remove(listener.get())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HandleRemove(notifications);
    return TRUE;
}

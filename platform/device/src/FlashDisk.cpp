// The flash disk driver "DSK1:" over a file in the device root.
#include "device/FlashDisk.h"
#include "device/internal/FlashDisk.h"

#include "core/DeviceRoot.h"
#include "core/internal/StreamDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace plat {
namespace {

// Serves a fixed-size disk out of an ordinary file. OpenFlashDisk opens or creates that file and
// gives its descriptor to a FlashDisk, whose IoControl checks a request and passes it to GetInfo,
// Write or Control. A separate mark file records completion: Write removes it and Control creates
// it. Request counts and the test refusal are shared by the whole process behind one mutex.
constexpr DWORD kBytesPerSector = 512;
constexpr DWORD kSectorsPerTrack = 64;
constexpr DWORD kHeads = 4;
constexpr DWORD kTotalSectors = 131072;

struct Counts {
    std::mutex mutex;
    FlashDiskCounts counts;
    int64_t refuseAfter = -1;  // accepted requests left before a refusal; -1 none
};
// Allocated once and never destroyed, so requests made during process exit still find a live
// mutex.
Counts& TheCounts() {
    static auto* counts = new Counts;
    return *counts;
}

// False when a test asked for this request to be refused.
bool CountRequest(bool write) {
    Counts& c = TheCounts();
    std::lock_guard<std::mutex> lock(c.mutex);
    // With refuseAfter at 2, two requests pass (2, 1, 0), the third is refused and the field
    // returns to -1, so one arming refuses one request. A refused request is not counted.
    if (c.refuseAfter == 0) {
        c.refuseAfter = -1;
        return false;
    }
    if (c.refuseAfter > 0) --c.refuseAfter;
    ++(write ? c.counts.writes : c.counts.controls);
    return true;
}

std::string CompleteMark() { return PlatformSystemPath("flash-disk.complete"); }

class FlashDisk final : public StreamDeviceObject {
public:
    explicit FlashDisk(int fd) : _fd(fd) {}
    ~FlashDisk() override { close(_fd); }

    BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
        *returned = 0;
        if (code == DISK_IOCTL_GETINFO) return GetInfo(out, outSize, returned);
        if (code != IOCTL_FLASH_IMAGE_REQUEST) return Fail(ERROR_NOT_SUPPORTED);
        if (!in || inSize < sizeof(FLASH_IMAGE_REQUEST)) return Fail(ERROR_INVALID_PARAMETER);
        const auto& r = *static_cast<const FLASH_IMAGE_REQUEST*>(in);
        if (r.operation == FLASH_IMAGE_WRITE) return Write(r);
        if (r.operation == FLASH_IMAGE_CONTROL) return Control(r);
        return Fail(ERROR_INVALID_PARAMETER);
    }

private:
    static BOOL Fail(DWORD error) {
        SetLastError(error);
        return FALSE;
    }

    static BOOL GetInfo(LPVOID out, DWORD outSize, LPDWORD returned) {
        if (!out || outSize < sizeof(DISK_INFO)) return Fail(ERROR_INVALID_PARAMETER);
        auto& info = *static_cast<DISK_INFO*>(out);
        // The cylinder count follows from the other figures: 131072 / (4 * 64) = 512.
        info = DISK_INFO{kTotalSectors, kBytesPerSector, kTotalSectors / (kHeads * kSectorsPerTrack), kHeads,
                         kSectorsPerTrack, 0};
        *returned = sizeof(DISK_INFO);
        return TRUE;
    }

    BOOL Write(const FLASH_IMAGE_REQUEST& r) {
        // The range test subtracts instead of adding, since firstSector + sectorCount could wrap
        // in a DWORD. The firstSector test must come first to keep the subtraction from going
        // below zero. Sector 131071 accepts a count of 1 and no more.
        if (!r.buffer || r.sectorCount == 0 || r.firstSector >= kTotalSectors ||
            r.sectorCount > kTotalSectors - r.firstSector)
            return Fail(ERROR_INVALID_PARAMETER);
        if (!CountRequest(true)) return Fail(ERROR_GEN_FAILURE);
        // The mark goes before the first byte is written, so a write that stops halfway cannot
        // leave an image marked complete.
        unlink(CompleteMark().c_str());
        const size_t bytes = (size_t)r.sectorCount * kBytesPerSector;
        const off_t at = (off_t)r.firstSector * kBytesPerSector;
        size_t done = 0;
        while (done < bytes) {
            // pwrite may take fewer bytes than offered, so the loop resumes at the same distance
            // into buffer and file.
            ssize_t n = pwrite(_fd, r.buffer + done, bytes - done, at + (off_t)done);
            if (n < 0 && errno == EINTR) continue;
            // Zero counts as failure too; retrying it could loop forever.
            if (n <= 0) return Fail(ERROR_WRITE_FAULT);
            done += (size_t)n;
        }
        return TRUE;
    }

    static BOOL Control(const FLASH_IMAGE_REQUEST& r) {
        if (!r.buffer || r.firstSector != 0 || r.sectorCount != 1) return Fail(ERROR_INVALID_PARAMETER);
        if (!CountRequest(false)) return Fail(ERROR_GEN_FAILURE);
        // Only this bit of the first byte matters. Without it the request succeeds and leaves the
        // mark as it is.
        if (r.buffer[0] & FLASH_IMAGE_COMPLETE) {
            int fd = open(CompleteMark().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) return Fail(ERROR_WRITE_FAULT);
            close(fd);
        }
        return TRUE;
    }

    int _fd;
};

std::shared_ptr<KernelObject> OpenFlashDisk(DWORD, DWORD, DWORD) {
    const std::string path = PlatformSystemPath("flash-disk");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    struct stat st;
    const off_t size = (off_t)kTotalSectors * kBytesPerSector;
    // A new file is empty and grows to 131072 * 512 = 67108864 bytes that read as zero; a longer
    // one is cut to that size.
    if (fstat(fd, &st) != 0 || (st.st_size != size && ftruncate(fd, size) != 0)) {
        close(fd);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    // From here the FlashDisk owns fd and closes it in its destructor; the failure paths above
    // close it themselves.
    return std::make_shared<FlashDisk>(fd);
}

const struct Registration {
    Registration() { RegisterStreamDevice(L"DSK1:", &OpenFlashDisk); }
} kRegistration;

}  // namespace

FlashDiskCounts FlashDiskRequestCounts() {
    std::lock_guard<std::mutex> lock(TheCounts().mutex);
    return TheCounts().counts;
}

void ResetFlashDiskCounts() {
    std::lock_guard<std::mutex> lock(TheCounts().mutex);
    TheCounts().counts = FlashDiskCounts();
    TheCounts().refuseAfter = -1;
}

// Writes and controls draw on the same allowance, and 0 refuses the very next request.
void RefuseFlashDiskRequestAfter(uint64_t accepted) {
    std::lock_guard<std::mutex> lock(TheCounts().mutex);
    TheCounts().refuseAfter = (int64_t)accepted;
}

}  // namespace plat

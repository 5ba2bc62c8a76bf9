// CFileImageReader: pictures read and decoded on a thread of their own.
#include "FileImageReader.h"

#include "CKVTNATrace.h"
#include "core/Messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {
// How long the reader's end waits for its thread: the GUI thread's time.
constexpr std::chrono::milliseconds kReaderEndTime{300};
}  // namespace

// What the GUI thread and the reading thread share, held by both through a shared_ptr so that it
// outlives whichever ends first. The mutex guards the queues and flags: asks go in, answers come
// back, and a path stays in waiting through both stages.
struct CFileImageReader::State {
    struct Ask {
        std::wstring path;
        // Empty when the image has not tried to load yet; the file is then read without a
        // comparison.
        std::optional<CFileImage::Stamp> known;
    };
    struct Answer {
        std::wstring path;
        CFileImage::AsideRead read;
    };

    std::mutex mutex;
    std::condition_variable changed;  // an ask, the stop, the thread's end
    HWND window = nullptr;
    UINT message = 0;
    bool stopping = false;
    bool ended = false;
    std::deque<Ask> asks;
    std::vector<Answer> answers;
    std::vector<std::wstring> waiting;  // asked, their answers not taken yet

    // Answers nobody took still own their bitmaps.
    ~State() {
        for (Answer& answer : answers)
            if (answer.read.bitmap) DeleteObject(answer.read.bitmap);
    }
};

CFileImageReader::CFileImageReader(HWND window, UINT message) : _state(std::make_shared<State>()) {
    _state->window = window;
    _state->message = message;
}

CFileImageReader::~CFileImageReader() {
    if (!_thread.joinable()) return;
    std::unique_lock<std::mutex> lock(_state->mutex);
    _state->stopping = true;
    _state->changed.notify_all();
    // The wait gives up the mutex, without which Loop could not take it to set ended.
    const bool ended = _state->changed.wait_for(lock, kReaderEndTime, [&] { return _state->ended; });
    lock.unlock();
    if (!ended)
        CKVTNATrace::ShowSoftwareMessage(L"CFileImageReader",
                                         L"A picture's read holds the reader; it is left behind\r\n");
    // An ended thread is past its last use of the state and only returns; one
    // left behind keeps the state it shares until its read comes back.
    _thread.detach();
}

void CFileImageReader::Loop(std::shared_ptr<State> held) {
    State& state = *held;
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        state.changed.wait(lock, [&] { return state.stopping || !state.asks.empty(); });
        // Stopping goes before queued asks, which are dropped unread.
        if (state.stopping) break;
        State::Ask ask = std::move(state.asks.front());
        state.asks.pop_front();
        // The mutex is free during the read, so a slow drive does not block Read, Waiting or
        // TakeRead.
        lock.unlock();
        CFileImage::AsideRead read = CFileImage::ReadAside(ask.path, ask.known ? &*ask.known : nullptr);
        lock.lock();
        state.answers.push_back(State::Answer{std::move(ask.path), read});
        // Posted once for each answer, after it is stored. TakeRead empties the whole list, so a
        // later message may find nothing left.
        if (state.window) PostMessageW(state.window, state.message, 0, 0);
    }
    state.ended = true;
    state.changed.notify_all();
}

bool CFileImageReader::Read(const CFileImage& image) {
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        for (const std::wstring& path : _state->waiting)
            if (path == image.Path()) return true;
    }
    // The thread starts at the first ask and before anything is queued, so a failed start leaves
    // no path stuck in waiting.
    if (!_thread.joinable()) {
        try {
            _thread = std::thread(&CFileImageReader::Loop, _state);
        } catch (const std::system_error&) {
            CKVTNATrace::ShowSoftwareMessage(L"CFileImageReader", L"No picture reader; the picture is not read\r\n");
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        const CFileImage::Stamp* known = image.ReadStamp();
        // The stamp is copied because ReadStamp points into the image, which may change while the
        // reader works.
        _state->asks.push_back(State::Ask{image.Path(), known ? std::optional(*known) : std::nullopt});
        _state->waiting.push_back(image.Path());
    }
    _state->changed.notify_all();
    return true;
}

bool CFileImageReader::Waiting(const CFileImage& image) const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    for (const std::wstring& path : _state->waiting)
        if (path == image.Path()) return true;
    return false;
}

bool CFileImageReader::TakeRead() {
    std::vector<State::Answer> answers;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        // Swapping keeps the lock short; the bitmaps are handed over after it is released.
        answers.swap(_state->answers);
        for (const State::Answer& answer : answers) std::erase(_state->waiting, answer.path);
    }
    bool changed = false;
    for (State::Answer& answer : answers) {
        changed = changed || answer.read.changed;
        // The image is looked up by path, so one freed since the ask is made anew here; Take then
        // owns the bitmap.
        GetFileImage(answer.path)->Take(answer.read);
    }
    return changed;
}

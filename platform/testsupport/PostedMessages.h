// PostedMessages: a message-only window of the calling thread that keeps what
// is posted or sent to it from WM_USER on, for a test to read: the reports a
// worker posts to the window it was given.
//
// Made, pumped and read on one thread. Every read first dispatches what waits
// in the window's queue (Pump), so that a test sees all that was posted to it
// until then; the thread's other windows are left to their own pumps. Each
// message is kept as an Entry, made when the message arrives (a test can note
// beside it what held at that moment).
#pragma once

#include "core/Messages.h"

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

struct PostedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const PostedMessage&) const = default;
};

// The window; Received gets each message from WM_USER on.
class PostedWindow {
public:
    PostedWindow();
    virtual ~PostedWindow();
    PostedWindow(const PostedWindow&) = delete;
    PostedWindow& operator=(const PostedWindow&) = delete;

    HWND Handle() const { return _window; }
    void Pump();

protected:
    virtual void Received(const PostedMessage& message) = 0;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND _window = nullptr;
};

template <class Entry = PostedMessage>
class PostedMessages : public PostedWindow {
public:
    using Make = std::function<Entry(const PostedMessage&)>;
    PostedMessages() : _make([](const PostedMessage& m) { return Entry(m); }) {}
    explicit PostedMessages(Make make) : _make(std::move(make)) {}

    // What has come so far, taken (forgotten here).
    std::vector<Entry> Take() {
        Pump();
        std::vector<Entry> taken;
        taken.swap(_entries);
        return taken;
    }
    // The messages of one number, in order.
    std::vector<Entry> Of(UINT message) {
        Pump();
        std::vector<Entry> of;
        for (const Entry& e : _entries)
            if (e.message == message) of.push_back(e);
        return of;
    }
    int Count(UINT message) { return (int)Of(message).size(); }
    void Clear() {
        Pump();
        _entries.clear();
    }

protected:
    void Received(const PostedMessage& message) override { _entries.push_back(_make(message)); }

private:
    Make _make;
    std::vector<Entry> _entries;
};

}  // namespace testsupport

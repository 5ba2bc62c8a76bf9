// Work started once a process on a thread of its own, for the media
// framework's warm-ups. A program that ends while the work still runs waits
// for it: the exit would otherwise unload or tear down what it is loading.
// Kept in a static; Start may be called from any thread.
#pragma once

#include <mutex>
#include <thread>
#include <utility>

namespace plat::media {

class OnceThread {
public:
    ~OnceThread() {
        if (_thread.joinable()) _thread.join();
    }
    // Starts `work` on the first call; later calls do nothing.
    template <class Work>
    void Start(Work&& work) {
        std::call_once(_once, [&] { _thread = std::thread(std::forward<Work>(work)); });
    }

private:
    std::once_flag _once;
    std::thread _thread;
};

}  // namespace plat::media

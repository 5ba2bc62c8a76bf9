// CFileImageReader: the pictures of files that may take any time to read (a
// removable drive's, which may stop answering while it stays in), looked at,
// read and decoded on a thread of its own so that the GUI thread never waits
// on them.
//
// The GUI thread asks for an image of the image cache (GetFileImage) and goes
// on; the reader looks at the file as CFileImage::UnloadIfChanged does and,
// when it changed or was not read, reads and decodes it (ReadAside), keeps
// the result and posts `message` to the window it was given. The window's
// handler calls TakeRead, which gives each result to its path's image on the
// GUI thread, where it counts in the cache's budget. One read at a time, in
// the order asked; an image asked for again before its answer is taken is
// read once.
//
// Its end waits a bounded time for the thread; a thread held by a read is
// left behind with what it holds (the process's end is its own) and its
// answers are dropped. The thread is not one of the layer's: a test's pump
// does not wait for a read held by a drive.
#pragma once

#include "Image.h"

#include <memory>
#include <string>
#include <thread>

class CFileImageReader {
public:
    CFileImageReader(HWND window, UINT message);
    ~CFileImageReader();
    CFileImageReader(const CFileImageReader&) = delete;
    CFileImageReader& operator=(const CFileImageReader&) = delete;

    // Has `image`'s file looked at and read unless it is still the one the
    // picture was read from; returns at once. False when no thread could be
    // started (the image stays as it is).
    bool Read(const CFileImage& image);
    // Whether `image` was asked for and its answer is not taken yet.
    bool Waiting(const CFileImage& image) const;
    // GUI thread, for `message`: the answers that came, given to their
    // images; true when one of them changed its picture.
    bool TakeRead();

private:
    struct State;
    static void Loop(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
    std::thread _thread;
};

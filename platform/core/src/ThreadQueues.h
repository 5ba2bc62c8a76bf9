// Between the thread calls and the message queues (core-private).
//
// A thread made by CreateThread gets its queue before it is spawned and loses
// it, with its windows and timers, just before its handle is signalled. Other
// threads get a queue on first use and lose it when they end.
#pragma once

#include "core/Types.h"

namespace plat {

// Makes the queue of a thread that is about to be spawned.
void QueueCreateFor(DWORD threadId);
// Removes the queue of a thread that never ran (the spawn failed).
void QueueDiscard(DWORD threadId);
// Called on a CreateThread thread after its start routine returned: the queue
// goes, pending sends to it return 0, its windows and timers go.
void QueueEndCurrentThread();

}  // namespace plat

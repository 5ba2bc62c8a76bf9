// What the two media controllers' workers share: the abortable list
// selection and the start and end of the worker thread.
#pragma once

#include "core/Sync.h"
#include "core/Types.h"

// The stop-selection flag under its lock. The GUI thread sets it right before
// it forwards a list or transport command, so that a list still being sent
// is cut short; the worker clears it when a list begins and polls it.
class CSelectionStop {
public:
    CSelectionStop();
    ~CSelectionStop();
    CSelectionStop(const CSelectionStop&) = delete;
    CSelectionStop& operator=(const CSelectionStop&) = delete;

    void Start();    // flag = false
    bool Stopped();  // the flag
    void Stop();     // flag = true

private:
    bool _stopSelection;
    CRITICAL_SECTION _selectionLock;
};

// On the worker before its loop: 5 s for the console to come up, COM, and the
// 1-second connection timer (requested id 222); the timer's id.
UINT StartMediaWorker();
// On the worker after its loop: the timer goes, COM is left.
void EndMediaWorker(UINT& timerId);

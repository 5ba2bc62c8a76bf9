// CDC: the class library's wrapper of a device context. It does not own the
// DC: whoever handed it out takes it back (CWnd::ReleaseDC, CPaintDC).
#pragma once

#include "gui/Gdi.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    void Attach(HDC hdc) { m_hDC = hdc; }
    HDC Detach() {
        HDC hdc = m_hDC;
        m_hDC = nullptr;
        return hdc;
    }
};

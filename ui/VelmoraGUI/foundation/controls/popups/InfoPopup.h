// CInfoPopup: the user page's calorie popup, a box (image kBox) centred on
// the screen and moved left, with a title, four captioned rows of figures of
// the current user's record and a close button that hides it.
//
// The first three figures are the calorie figures the cloud client stores in
// the user record (CUser::_caloriesAnswer); the fourth is second - third +
// first, worked out in 64 bits so that no pair of stored figures overflows.
// The owner points the popup at the console's user list; Show reads the
// current user's record (the current-user setting) anew, copying it under
// the users' lock. Created with the page, hidden until Show. GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <cstdint>
#include <vector>

class CImage;
class CUser;

class CInfoPopup : public CTimerWnd {
public:
    CInfoPopup();

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent);
    void SetUserList(std::vector<CUser>* users) { _users = users; }
    void Show() override;
    void RefreshFigures();

    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    const CTextElement& Value(int i) const { return _values[(size_t)i]; }

    DECLARE_MESSAGE_MAP()

private:
    CTextElement _title;
    std::array<CTextElement, 4> _captions;
    std::array<CTextElement, 4> _values;
    CImageButton _close;
    std::array<int64_t, 4> _figures;
    CImage* _decoration;
    std::vector<CUser>* _users;
};

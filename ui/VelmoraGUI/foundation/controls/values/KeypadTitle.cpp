// CKeypadTitle: the title's text, style and box (see the header).
#include "KeypadTitle.h"

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/GaugeFaces.h"

#include "settings/SystemSettings.h"

namespace {

enum TextStyleNumber : int {
    kTitleStyle = 3,
    kTitleStyleNarrow = 40,
};
// The narrow bars of the workout page's small controls.
bool IsNarrowLayout(int layout) { return layout == 4 || layout == 5; }
// On the 10-inch screen this title is too long in this language for style 3.
constexpr UINT kLongTitleId = 99;
constexpr int kLongTitleLanguage = 3;

}  // namespace

CKeypadTitle::CKeypadTitle() = default;
CKeypadTitle::~CKeypadTitle() = default;

CTextElement* CKeypadTitle::Made() {
    if (!_text) _text = std::make_unique<CTextElement>(L"", TextStyle(kTitleStyle));
    return _text.get();
}

void CKeypadTitle::SetStringId(UINT stringId, int layout) {
    Made()->SetStringId((int)stringId);
    const bool narrow = !CSystemSettings::IsLargeScreen() && stringId == kLongTitleId &&
                        (int)_systemSettings.GetLanguage() == kLongTitleLanguage;
    Place(TextStyle(narrow ? kTitleStyleNarrow : kTitleStyle), layout);
}

void CKeypadTitle::SetText(const std::wstring& text, int layout) {
    Made()->SetText(text);
    Place(TextStyle(kTitleStyle), layout);
}

void CKeypadTitle::SetLayoutFlags(bool offset, bool wide) {
    _offset = offset;
    _wide = wide;
}

void CKeypadTitle::LayoutChanged(int layout) {
    if (_text && IsNarrowLayout(layout)) Fit(layout);
}

void CKeypadTitle::Place(CTextStyle* style, int layout) {
    _text->SetTextStyle(style);
    Fit(layout);
    _offset = false;
}

// The narrow faces have a title box of their own; a word wider than it takes
// the smaller title face.
void CKeypadTitle::Fit(int layout) {
    const bool large = CSystemSettings::IsLargeScreen();
    RECT r;
    if (IsNarrowLayout(layout)) {
        const GaugeRect box = GaugeFaceOf(GaugeKind::Narrow, large).title;
        r = RECT{box.left, box.top, box.right, box.bottom};
        if (_text->GetTextWidth() > r.right - r.left) _text->SetTextStyle(TextStyle(kTitleStyleNarrow));
    } else if (large) {
        r = _offset ? RECT{25, 8, 201, 50} : RECT{5, 8, 181, 50};
    } else if (!_offset) {
        r = RECT{2, 5, 148, 44};
    } else {
        r = _wide ? RECT{26, 6, 164, 43} : RECT{11, 7, 88, 40};
    }
    _text->SetBoundingRect(r.left, r.top, r.right, r.bottom, kAnchorLeftTop, kTextCentreMiddle);
    if (_offset && _wide) FitWide(large);
}

// The wide offset title that breaks onto two lines in its box (a long name
// in Chinese or Japanese) takes the whole title band of the face, and where
// it breaks there too, the narrower style, whose two lines the band holds.
void CKeypadTitle::FitWide(bool large) {
    const auto breaks = [&] {
        const RECT& r = _text->GetBoundingRect();
        return _text->MeasureWrapped(r.right - r.left) > _text->GetLineHeight();
    };
    if (!breaks()) return;
    const GaugeRect band = GaugeFaceOf(GaugeKind::Speed, large).title;
    _text->SetBoundingRect(band.left, band.top, band.right, band.bottom, kAnchorLeftTop, kTextCentreMiddle);
    if (breaks()) _text->SetTextStyle(TextStyle(kTitleStyleNarrow));
}

void CKeypadTitle::Draw(HDC dc) {
    if (!_text || _hidden) return;
    RECT drawn;
    _text->Draw(&drawn, dc, 0, 0);
}

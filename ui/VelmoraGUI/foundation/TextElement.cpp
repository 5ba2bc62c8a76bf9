// Text elements: loading, measuring, placing and drawing.
#include "TextElement.h"

#include "LanguageStrings.h"
#include "TextStyle.h"
#include "TextUtilities.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kFirstCharacterBreakingLanguage = 6;
constexpr int kLastCharacterBreakingLanguage = 8;
// DT_CALCRECT of a middle-aligned rect-mode text starts from a box this high.
constexpr int kMiddleProbeHeight = 20;

UINT HorizontalFormat(TextAlignment textAlignment) {
    if (HasBit(textAlignment, kAlignLeft)) return 0;
    if (HasBit(textAlignment, kAlignCentre)) return DT_CENTER;
    if (HasBit(textAlignment, kAlignRight)) return DT_RIGHT;
    return 0;
}

bool BreaksByCharacters() {
    int language = _systemSettings.GetLanguage();
    return language >= kFirstCharacterBreakingLanguage && language <= kLastCharacterBreakingLanguage;
}

void Offset(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// The lines DrawTextW draws a text in before it breaks any: a line ends at
// "\r\n", "\n" or "\r", and a line end closing the text starts no new line.
std::vector<std::wstring> SplitAtLineEnds(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
        if (start == text.size()) break;
    }
    return lines;
}

int CalcHeight(HDC dc, const std::wstring& text, int width, UINT format) {
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), (int)text.size(), &r, format | DT_CALCRECT);
    return r.bottom - r.top;
}

size_t TrimSpaces(const std::wstring& text, size_t from, size_t to) {
    while (to > from && text[to - 1] == L' ') --to;
    return to;
}

// May a row end before line[at]? After spaces, and beside a Chinese or
// Japanese character unless a closing mark would start the row or an opening
// one end it; never inside a run of Latin letters, digits and their signs
// ("UTC+09:00"). The rule DT_WORDBREAK draws by.
bool MayBreakBefore(const std::wstring& line, size_t at) {
    return PlatformText_MayBreakBetween(line[at - 1], line[at]);
}

// The rows DT_WORDBREAK makes of one line: from each row's start, the row
// runs to the last possible break up to which DrawTextW keeps the text on one
// row, or to the first break when none does (a word wider than the row stays
// whole); the spaces at the break belong to neither row. Measured with
// DrawTextW itself, so the rows are the ones it draws.
void AppendWordRows(HDC dc, const std::wstring& line, int width, std::vector<std::wstring>* rows) {
    const int oneRow = CalcHeight(dc, std::wstring(), width, DT_WORDBREAK);
    size_t start = 0;
    for (;;) {
        std::wstring rest = line.substr(start);
        if (CalcHeight(dc, rest, width, DT_WORDBREAK) <= oneRow) {
            rows->push_back(rest);
            return;
        }
        size_t next = std::wstring::npos;
        for (size_t at = start + 1; at < line.size(); ++at) {
            if (!MayBreakBefore(line, at) || TrimSpaces(line, start, at) == start) continue;
            if (next != std::wstring::npos &&
                CalcHeight(dc, line.substr(start, at - start), width, DT_WORDBREAK) > oneRow)
                break;
            next = at;
        }
        if (next == std::wstring::npos) {
            rows->push_back(rest);
            return;
        }
        rows->push_back(line.substr(start, TrimSpaces(line, start, next) - start));
        start = next;
    }
}

// A line's last row is at least a fifth of the row's width wide, and holds
// four characters: a shorter one is a lone tail ("さい。", "ださい。")
// under a full row.
constexpr size_t kShortestTail = 4;
constexpr int kTailShareOfARow = 5;

// Where the row [p, end) of the line ending at `to`, rows of at most `take`
// characters and `width` pixels, ends instead, so that the row after it,
// when that is the line's last, is no lone tail: at the last break that
// leaves the last row long enough while it still holds no more than `take`.
// `end` where the last row is long enough or no such break exists.
size_t KeepingTheTail(HDC dc, const std::wstring& text, size_t p, size_t end, size_t to, size_t take, int width) {
    const auto longEnough = [&](size_t from) {
        while (from < to && text[from] == L' ') ++from;
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str() + from, (int)(to - from), &size);
        return to - from >= kShortestTail && (int)size.cx * kTailShareOfARow >= width;
    };
    size_t rest = end;
    while (rest < to && text[rest] == L' ') ++rest;
    if (rest == to || to - rest > take || longEnough(rest)) return end;
    for (size_t at = end - 1; at > p && to - at <= take; --at)
        if (MayBreakBefore(text, at) && TrimSpaces(text, p, at) > p && longEnough(at)) return at;
    return end;
}

// The rows BreakByCharacters makes of one line, [from, to) of `text`, each
// ended by a line feed but the last.
void AppendCharacterRows(HDC dc, const std::wstring& text, size_t from, size_t to, int width, std::wstring* out) {
    size_t p = from;
    while (p < to) {
        int fit = 0;
        SIZE size{};
        GetTextExtentExPointW(dc, text.c_str() + p, (int)(to - p), std::max(width, 0), &fit, nullptr, &size);
        // Narrower than two characters: one a line, so that the breaking ends.
        const size_t take = (size_t)std::max(fit - 1, 1);
        if ((size_t)fit >= to - p || take >= to - p) {
            out->append(text, p, to - p);
            return;
        }
        // The last break the rules allow within the row; a run without one
        // (a Latin word wider than the row) is cut where the row is full.
        size_t end = p + take;
        for (size_t at = end; at > p; --at) {
            if (MayBreakBefore(text, at) && TrimSpaces(text, p, at) > p) {
                end = at;
                break;
            }
        }
        end = KeepingTheTail(dc, text, p, end, to, take, width);
        out->append(text, p, TrimSpaces(text, p, end) - p);
        *out += L'\n';
        p = end;
        while (p < to && text[p] == L' ') ++p;  // the spaces at a break belong to neither row
    }
}

// A screen DC with the style selected, for measuring outside a paint.
class ScreenMeasure {
public:
    explicit ScreenMeasure(CTextStyle* style) : _dc(GetDC(nullptr)), _style(style) {
        if (_style) _style->Select(_dc);
    }
    ~ScreenMeasure() {
        if (_style) _style->Restore(_dc);
        ReleaseDC(nullptr, _dc);
    }
    HDC Dc() const { return _dc; }

private:
    HDC _dc;
    CTextStyle* _style;
};

}  // namespace

std::wstring BreakByCharacters(HDC dc, const std::wstring& text, int width) {
    std::wstring out;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find_first_of(L"\r\n", start), text.size());
        AppendCharacterRows(dc, text, start, end, width, &out);
        if (end == text.size()) break;
        // A line end is a hard break: the next line's rows start afresh.
        const size_t next = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
        out.append(text, end, next - end);
        start = next;
    }
    return out;
}

// ---- construction and the list ----

CTextElement::CTextElement()
    : _stringId(0), _textRect{}, _textStyle(nullptr), _textAlignment(kTextLeftBottom), _anchorX(0), _anchorY(0),
      _anchorAlignment(kAnchorLeftTop), _colour(0xFFFFFFFF), _measuredSize{}, _rectMode(false), _boundingRect{},
      _singleLine(false) {
    Register();
}

CTextElement::CTextElement(int stringId, CTextStyle* style, COLORREF colour) : CTextElement() {
    _stringId = stringId;
    _textStyle = style;
    _colour = colour;
    ReloadText();
}

CTextElement::CTextElement(const wchar_t* text, CTextStyle* style, COLORREF colour) : CTextElement() {
    _text = text ? text : L"";
    _textStyle = style;
    _colour = colour;
}

CTextElement::CTextElement(const std::wstring& text, CTextStyle* style, COLORREF colour)
    : CTextElement(text.c_str(), style, colour) {
    _text = text;  // keeps characters after an embedded null
}

CTextElement::CTextElement(const CTextElement& other) : CTextElement() { *this = other; }

CTextElement& CTextElement::operator=(const CTextElement& other) {
    _stringId = other._stringId;
    _textRect = other._textRect;
    _textStyle = other._textStyle;
    _textAlignment = other._textAlignment;
    _anchorX = other._anchorX;
    _anchorY = other._anchorY;
    _anchorAlignment = other._anchorAlignment;
    _text = other._text;
    _colour = other._colour;
    _measuredSize = other._measuredSize;
    _rectMode = other._rectMode;
    _boundingRect = other._boundingRect;
    _singleLine = other._singleLine;
    _rows = other._rows;
    _rowPitch = other._rowPitch;
    return *this;
}

CTextElement::~CTextElement() { std::erase(g_textElements, this); }

void CTextElement::Register() { g_textElements.push_back(this); }

void ReloadAllTexts() {
    // By index: an element's reload must not invalidate the walk.
    for (size_t i = 0; i < g_textElements.size(); ++i) g_textElements[i]->ReloadText();
}

void SetStringIdOrEmpty(CTextElement& text, int id) {
    if (id == 0) text.SetText(std::wstring());
    else text.SetStringId(id);
}

// ---- setters ----

void CTextElement::SetStringId(int id) {
    if (id == _stringId) return;
    _stringId = id;
    _rows = false;
    ReloadText();
}

void CTextElement::SetStringId(int id, CTextStyle* style, COLORREF colour) {
    _colour = colour;
    _textStyle = style;
    SetStringId(id);
}

void CTextElement::SetText(const std::wstring& text) {
    _text = text;
    _stringId = 0;
    _rows = false;
}

void CTextElement::SetText(const std::wstring& text, CTextStyle* style, COLORREF colour) {
    _textStyle = style;
    _colour = colour;
    SetText(text);
}

void CTextElement::SetRows(const std::vector<std::wstring>& rows) {
    std::wstring text;
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? L"\n" : L"") + rows[i];
    SetText(text);
    _rows = true;
}

void CTextElement::SetTextStyle(CTextStyle* style) { _textStyle = style; }

void CTextElement::SetPosition(int x, int y, Anchor anchorAlignment, TextAlignment textAlignment) {
    _anchorX = x;
    _anchorY = y;
    _anchorAlignment = anchorAlignment;
    _textAlignment = textAlignment;
    Layout();
}

void CTextElement::SetBoundingRect(int left, int top, int right, int bottom, Anchor anchorAlignment,
                                   TextAlignment textAlignment) {
    _boundingRect = RECT{left, top, right, bottom};
    _anchorAlignment = anchorAlignment;
    _textAlignment = textAlignment;
    _rectMode = true;
}

void CTextElement::ReloadText() {
    if (_stringId != 0) _text = LoadUIString(_stringId);
}

// ---- measuring ----

void CTextElement::Measure(HDC dc) {
    if (_textStyle) _textStyle->Select(dc);
    SIZE size{};
    GetTextExtentExPointW(dc, _text.c_str(), (int)_text.size(), -1, nullptr, nullptr, &size);
    _measuredSize = size;
    if (_textStyle) _textStyle->Restore(dc);
}

void CTextElement::Layout() {
    int w = _measuredSize.cx, h = _measuredSize.cy;
    int left = _anchorX, top = _anchorY;
    if (HasBit(_anchorAlignment, kAnchorCentre)) left = _anchorX - w / 2;
    else if (HasBit(_anchorAlignment, kAnchorRight)) left = _anchorX - w;
    if (HasBit(_anchorAlignment, kAnchorMiddle)) top = _anchorY - h / 2;
    else if (HasBit(_anchorAlignment, kAnchorBottom)) top = _anchorY - h;
    _textRect = RECT{left, top, left + w, top + h};
}

SIZE CTextElement::GetSize(HDC dc) {
    Measure(dc);
    return _measuredSize;
}

int CTextElement::GetTextWidth() {
    ScreenMeasure screen(_textStyle);
    SIZE size{};
    GetTextExtentExPointW(screen.Dc(), _text.c_str(), (int)_text.size(), -1, nullptr, nullptr, &size);
    return size.cx;
}

int CTextElement::GetWidestUnbrokenWidth() {
    ScreenMeasure screen(_textStyle);
    std::vector<std::wstring> pieces;
    if (BreaksByCharacters()) {
        pieces = SplitAtLineEnds(BreakByCharacters(screen.Dc(), _text, 1));
    } else {
        std::wstring piece;
        for (const wchar_t c : _text + L' ') {
            if (c != L' ' && c != L'\n' && c != L'\r') {
                piece += c;
                continue;
            }
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        }
    }
    int widest = 0;
    for (const std::wstring& piece : pieces) {
        SIZE size{};
        GetTextExtentExPointW(screen.Dc(), piece.c_str(), (int)piece.size(), -1, nullptr, nullptr, &size);
        widest = std::max(widest, (int)size.cx);
    }
    return widest;
}

int CTextElement::MeasureWrapped(int width) {
    ScreenMeasure screen(_textStyle);
    if (_rowPitch > 0 && !_singleLine) return (int)RowsOn(screen.Dc(), width).size() * _rowPitch;
    UINT format = DT_WORDBREAK;
    std::wstring text = _text.substr(0, _text.find(L'\0'));
    if (_rows) {
        format = 0;
    } else if (BreaksByCharacters()) {
        text = BreakByCharacters(screen.Dc(), text, width);
        format = 0;
    }
    return CalcHeight(screen.Dc(), text, width, format);
}

void CTextElement::SetStackedTextStyle(CTextStyle* style, CTextStyle* stacked) {
    int pitch = 0;
    const bool fitted = style && CellFittedStyle(*style, stacked, &pitch);
    SetTextStyle(fitted ? stacked : style);
    SetRowPitch(pitch);
}

int CTextElement::GetLineHeight() {
    std::wstring saved = _text;
    _text.resize(2, L'\0');
    int height = MeasureWrapped(1000);
    _text = saved;
    return height;
}

std::vector<std::wstring> CTextElement::GetRows() {
    if (_singleLine) return {_text};
    if (_rows) return SplitAtLineEnds(_text);
    ScreenMeasure screen(_textStyle);
    return RowsOn(screen.Dc(), _boundingRect.right - _boundingRect.left);
}

std::vector<std::wstring> CTextElement::RowsOn(HDC dc, int width) const {
    if (_singleLine) return {_text};
    if (_rows) return SplitAtLineEnds(_text);
    if (BreaksByCharacters()) return SplitAtLineEnds(BreakByCharacters(dc, _text, width));
    std::vector<std::wstring> rows;
    for (const std::wstring& line : SplitAtLineEnds(_text)) AppendWordRows(dc, line, width, &rows);
    return rows;
}

// ---- drawing ----

RECT* CTextElement::Draw(RECT* out, HDC dc, int dx, int dy) {
    return _rectMode ? DrawInRect(out, dc, dx, dy) : DrawAtPoint(out, dc, dx, dy);
}

RECT* CTextElement::DrawAtPoint(RECT* out, HDC dc, int dx, int dy) {
    Measure(dc);
    Layout();
    *out = _textRect;
    UINT format = _singleLine ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK | DT_NOCLIP;
    format |= HorizontalFormat(_textAlignment);
    if (!HasBit(_textAlignment, kAlignTop)) {
        if (HasBit(_textAlignment, kAlignMiddle)) format |= DT_VCENTER;
        else if (HasBit(_textAlignment, kAlignBottom)) format |= DT_BOTTOM;
    }
    if (_textStyle) _textStyle->Select(dc);
    Offset(out, dx, dy);
    int lines = 1 + CountNewlines(_text);
    int h = out->bottom - out->top;
    // With a row pitch the lines stand that far apart, each centred in its row.
    const int step = _rowPitch > 0 && !_singleLine ? _rowPitch : h;
    if (step != h) Offset(out, 0, (step - h) / 2);
    if (HasBit(_textAlignment, kAlignMiddle) && lines > 1)
        Offset(out, 0, lines % 2 == 0 ? h / 2 - (step * lines) / 2 : -((lines - 1) / 2) * step);
    size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        size_t end = std::min(_text.find(L'\n', start), _text.size());
        DrawTextW(dc, _text.c_str() + start, (int)(end - start), out, format);
        Offset(out, 0, step);
        start = end + 1;
    }
    if (_textStyle) _textStyle->Restore(dc);
    return out;
}

RECT* CTextElement::DrawInRect(RECT* out, HDC dc, int dx, int dy) {
    *out = _boundingRect;
    UINT format = DT_WORDBREAK | DT_NOCLIP | HorizontalFormat(_textAlignment);
    if (_textStyle) _textStyle->Select(dc);
    Offset(out, dx, dy);
    std::wstring text = _text;
    // A single line is clipped, never broken.
    if (_rows) {
        format &= ~DT_WORDBREAK;
    } else if (BreaksByCharacters() && !_singleLine) {
        text = BreakByCharacters(dc, _text, out->right - out->left);
        format &= ~DT_WORDBREAK;
    }
    if (_singleLine) format = (format & ~(DT_WORDBREAK | DT_NOCLIP)) | DT_SINGLELINE | DT_VCENTER;
    if (_rowPitch > 0 && !_singleLine) {
        DrawRowsApart(dc, RowsOn(dc, out->right - out->left), format & ~DT_WORDBREAK, out);
        if (_textStyle) _textStyle->Restore(dc);
        return out;
    }
    if (HasBit(_textAlignment, kAlignMiddle)) {
        RECT probe{out->left, out->top, out->right, out->top + kMiddleProbeHeight};
        DrawTextW(dc, text.c_str(), (int)text.size(), &probe, format | DT_CALCRECT);
        int textHeight = probe.bottom - probe.top;
        int shift = (out->bottom - out->top) / 2 - textHeight / 2;
        out->top += shift;
        out->bottom = out->top + textHeight;
    }
    if (_singleLine && HasBit(_textAlignment, kAlignMiddle)) {
        // Placed as centred in its cell, clipped by the box above and below
        // it: the cell of the Chinese and Japanese faces is only their em,
        // and the Latin descenders and the ideographs' edges pass it. The
        // cell stays centred in a rectangle grown alike up and down.
        const LONG above = out->top - (_boundingRect.top + dy), below = _boundingRect.bottom + dy - out->bottom;
        const LONG room = std::max({above, below, LONG{0}});
        RECT drawn{out->left, out->top - room, out->right, out->bottom + room};
        DrawTextW(dc, text.c_str(), (int)text.size(), &drawn, format);
    } else {
        DrawTextW(dc, text.c_str(), (int)text.size(), out, format);
    }
    if (_textStyle) _textStyle->Restore(dc);
    return out;
}

void CTextElement::DrawRowsApart(HDC dc, const std::vector<std::wstring>& rows, UINT format, RECT* out) {
    const int textHeight = (int)rows.size() * _rowPitch;
    if (HasBit(_textAlignment, kAlignMiddle)) out->top += (out->bottom - out->top) / 2 - textHeight / 2;
    out->bottom = out->top + textHeight;
    const int lineHeight = CalcHeight(dc, std::wstring(), out->right - out->left, 0);
    RECT row{out->left, out->top + (_rowPitch - lineHeight) / 2, out->right, 0};
    for (const std::wstring& text : rows) {
        row.bottom = row.top + lineHeight;
        DrawTextW(dc, text.c_str(), (int)text.size(), &row, format);
        row.top += _rowPitch;
    }
}

// Realised fonts: a font description resolved to faces of installed font
// files (fontconfig), sized, with the glyphs it has rendered (FreeType).
//
// Everything here runs under the GDI lock (GdiMutex), which also guards
// FreeType and fontconfig. A FontInstance is one face chain at one size; the
// engine keeps a bounded cache of them, keyed by what of a LOGFONTW changes
// the result, so that the console's create-select-draw-delete pattern finds
// its sizes and glyphs again. The engine owns every instance; a handle to one
// (shared_ptr) is only held for the span of a locked call, so instances are
// always destroyed under the lock.
#pragma once

#include "TextLineInk.h"
#include "gui/GdiText.h"
#include "gui/internal/GdiObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

namespace plat {

// A rendered character: coverage 0..255 (0 or 255 when not anti-aliased).
struct Glyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;  // width x height, row 0 first
};

class FontInstance {
public:
    struct Slot {
        FT_Face face = nullptr;
        FT_Size size = nullptr;
        bool embolden = false;
    };

    FontInstance(std::vector<Slot> slots, int latinSlot, const TEXTMETRICW& metrics, double emPixels, bool mono);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const TEXTMETRICW& Metrics() const { return _metrics; }
    // The character's glyph, rendered on first use. References stay valid
    // until the next Trim.
    const Glyph& GlyphOf(wchar_t c);
    int Advance(wchar_t c) { return GlyphOf(c).advance; }
    // Where the prefix underline goes: rows below the baseline and thickness.
    int UnderlineOffset() const { return _underlineOffset; }
    int UnderlineThickness() const { return _underlineThickness; }
    // The ink of a line of this font, kept from the second time the same
    // characters are drawn on (captions are drawn at every paint, one-off
    // texts only once); null the first time or when the line cannot be kept.
    // Valid until the next Trim.
    const LineInk* LineInkOf(std::wstring_view chars);
    // Drops the rendered glyphs and the kept lines when they have grown past
    // their budgets; called at the start of each text call, never while
    // glyphs or lines are in use.
    void Trim();

    uint64_t _lastUse = 0;  // engine's LRU stamp
    // Unique for the process's life: names the faces and size drawn with
    // (PaintKey.h).
    uint64_t Serial() const { return _serial; }

private:
    Glyph Render(wchar_t c);

    std::vector<Slot> _slots;  // the chain: primary face first
    int _latinSlot;  // serves Latin characters first (CJK requests), or -1
    TEXTMETRICW _metrics;
    double _em;
    bool _mono;
    uint64_t _serial = 0;
    int _underlineOffset = 1;
    int _underlineThickness = 1;
    std::unordered_map<wchar_t, Glyph> _glyphs;
    size_t _glyphBytes = 0;
    std::unordered_map<std::wstring, std::unique_ptr<LineInk>> _lines;
    std::unordered_set<std::wstring> _linesSeenOnce;
    size_t _lineBytes = 0;
};

// A font made by CreateFontIndirectW. The stock SYSTEM_FONT is a plain
// GdiFont and realises as the all-zero description.
class GdiLogFont : public GdiFont {
public:
    explicit GdiLogFont(const LOGFONTW& font) : _logFont(font) {}
    int Describe(int size, void* buffer) const override;

    LOGFONTW _logFont;
    std::weak_ptr<FontInstance> _instance;  // what it realised as, for _generation
    uint64_t _generation = 0;
};

// The realised font of the DC's selected font. Never null: a description no
// installed font can serve realises with whatever fontconfig offers.
std::shared_ptr<FontInstance> DcFontLocked(const GdiDc& dc);

// Registers a font file (host path) for the process; number of faces added.
int AddFontFileLocked(const std::string& hostPath);

}  // namespace plat

// Font resolution (fontconfig), sizing and glyph rendering (FreeType).
#include "FontEngine.h"

#include "core/Codec.h"
#include "gui/internal/FontFileFaces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace plat {

namespace {

// lfHeight 0 asks for the default: a 16-pixel cell.
constexpr LONG kDefaultCellHeight = 16;
// Heights are capped so that a wild request cannot ask for glyphs of many
// megabytes; the largest the system uses is 248.
constexpr LONG kMaxHeight = 2048;
constexpr size_t kMaxInstances = 48;
constexpr size_t kGlyphBudgetBytes = (size_t)2 << 20;
// A few pages' captions in one font; the lines seen once are only names.
constexpr size_t kLineBudgetBytes = (size_t)4 << 20;
constexpr size_t kMaxLinesSeenOnce = 4096;

// The faces the console names, and what stands in for them when no
// installed font carries the name.
enum class FaceKind { Latin, Chinese, Japanese, Named };
enum class Region { Simplified, Traditional, Japanese };

struct FaceAlias {
    const wchar_t* name;
    FaceKind kind;
};
constexpr FaceAlias kAliases[] = {
    {L"Avenir LT 65 Medium", FaceKind::Latin},
    {L"Avenir LT 55 Roman", FaceKind::Latin},
    {L"Arial", FaceKind::Latin},
    {L"MingLiU", FaceKind::Chinese},
    {L"DFGHSGothic-W3", FaceKind::Japanese},
};

// Free substitutes, in order of preference.
const char* const kLatinFamilies[] = {"Liberation Sans", "DejaVu Sans"};
const char* const kLastResortFamily = "DejaVu Sans";
const char* CjkFamily(Region r) {
    switch (r) {
    case Region::Simplified:
        return "Noto Sans CJK SC";
    case Region::Traditional:
        return "Noto Sans CJK TC";
    default:
        return "Noto Sans CJK JP";
    }
}

constexpr int kLanguageSimplifiedChinese = 6;
constexpr int kLanguageJapanese = 7;
constexpr int kLanguageTraditionalChinese = 8;

struct FaceFile {
    std::string path;
    int index = 0;
    double weight = 400;  // OpenType scale
    bool found = false;
};

// An added font file not yet handed to fontconfig, with its faces.
struct PendingFile {
    std::string path;
    std::vector<FontFileFace> faces;
};

struct Engine {
    FT_Library library = nullptr;
    bool ready = false;
    int language = 0;
    uint64_t generation = 1;
    uint64_t clock = 0;
    std::map<std::string, FT_Face> faces;  // "path#index", kept for the process
    std::map<std::string, FaceFile> families;  // "family|weight": what fontconfig found
    std::vector<PendingFile> pending;
    std::unordered_map<std::string, std::shared_ptr<FontInstance>> instances;
};

Engine& TheEngine() {
    static Engine* e = new Engine;  // never destroyed: fonts are used until exit
    return *e;
}

// fontconfig keeps part of its configuration where leak checkers cannot see
// it until FcFini. Nothing of ours needs fontconfig after exit begins (faces
// already open stay open), and a later call would only load it again.
void ReleaseFontconfig() {
    std::unique_lock<std::mutex> lock(GdiMutex(), std::try_to_lock);
    if (lock.owns_lock()) FcFini();
}

Engine& ReadyEngine() {
    Engine& e = TheEngine();
    if (!e.ready) {
        e.ready = true;
        FcInit();
        std::atexit(ReleaseFontconfig);
        if (FT_Init_FreeType(&e.library) != 0) e.library = nullptr;
    }
    return e;
}

// Fonts realised from now on resolve again: after a language change (the
// regional faces) or a new font file (the families too).
void NewGenerationLocked(Engine& e, bool fontsChanged) {
    ++e.generation;
    e.instances.clear();
    if (fontsChanged) e.families.clear();
}

std::string Fold(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

std::string FaceNameUtf8(const LOGFONTW& lf) {
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    return ToUtf8(std::wstring_view(lf.lfFaceName, n));
}

// The installed face of exactly this family (any case) nearest the weight.
bool MatchFamily(const std::string& family, int weight, FaceFile* out) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, (const FcChar8*)family.c_str());
    FcPatternAddDouble(p, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m) return false;
    bool same = false;
    FcChar8* name = nullptr;
    std::string wanted = Fold(family);
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (Fold((const char*)name) == wanted) same = true;
    FcChar8* file = nullptr;
    int index = 0;
    double w = FC_WEIGHT_REGULAR;
    if (same && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        FcPatternGetDouble(m, FC_WEIGHT, 0, &w);
        out->path = (const char*)file;
        out->index = index;
        out->weight = FcWeightToOpenTypeDouble(w);
    } else {
        same = false;
    }
    FcPatternDestroy(m);
    return same;
}

void RegisterFileLocked(Engine& e, const std::string& path) {
    if (FcConfigAppFontAddFile(nullptr, (const FcChar8*)path.c_str())) NewGenerationLocked(e, true);
}

// Hands fontconfig the added files that hold an upright face of `family`
// nearer the weight than `found` (what fontconfig has without them); true
// when it took one. A file whose family fontconfig already has at the same
// weight would only tie, and a tie goes to the fonts fontconfig had.
bool RegisterBetterFilesLocked(Engine& e, const std::string& family, int weight, const FaceFile& found) {
    const std::string wanted = Fold(family);
    bool registered = false;
    for (auto file = e.pending.begin(); file != e.pending.end();) {
        bool better = false;
        for (const FontFileFace& face : file->faces)
            for (const std::string& name : face.families)
                if (!face.italic && Fold(name) == wanted &&
                    (!found.found || std::abs(face.weight - weight) < std::abs(found.weight - weight)))
                    better = true;
        if (!better) {
            ++file;
            continue;
        }
        const std::string path = file->path;
        file = e.pending.erase(file);
        RegisterFileLocked(e, path);
        registered = true;
    }
    return registered;
}

// Every added file still waiting (a request no family of ours answers).
void RegisterAllFilesLocked(Engine& e) {
    std::vector<PendingFile> pending;
    pending.swap(e.pending);
    for (const PendingFile& file : pending) RegisterFileLocked(e, file.path);
}

bool FindFamily(Engine& e, const std::string& family, int weight, FaceFile* out) {
    std::string key = Fold(family) + "|" + std::to_string(weight);
    auto it = e.families.find(key);
    if (it == e.families.end()) {
        FaceFile f;
        f.found = MatchFamily(family, weight, &f);
        if (RegisterBetterFilesLocked(e, family, weight, f)) {
            f = FaceFile{};
            f.found = MatchFamily(family, weight, &f);
        }
        it = e.families.emplace(key, f).first;
    }
    *out = it->second;
    return out->found;
}

FT_Face OpenFace(Engine& e, const FaceFile& f) {
    if (!e.library) return nullptr;
    std::string key = f.path + "#" + std::to_string(f.index);
    auto it = e.faces.find(key);
    if (it != e.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(e.library, f.path.c_str(), f.index, &face) != 0) face = nullptr;
    if (face && !FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        face = nullptr;
    }
    e.faces.emplace(key, face);
    return face;
}

FaceKind KindOf(Engine& e, const LOGFONTW& lf, const std::string& face) {
    if (!face.empty()) {
        FaceFile unused;
        if (FindFamily(e, face, FW_NORMAL, &unused)) return FaceKind::Named;
        std::string folded = Fold(face);
        for (const FaceAlias& a : kAliases)
            if (Fold(ToUtf8(a.name)) == folded) return a.kind;
    }
    switch (lf.lfCharSet) {
    case SHIFTJIS_CHARSET:
        return FaceKind::Japanese;
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET:
        return FaceKind::Chinese;
    default:
        return FaceKind::Latin;
    }
}

// The regional forms for Chinese and Japanese characters: the request's own
// where it says, else the UI language's.
Region RegionOf(FaceKind kind, BYTE charset, int language) {
    if (kind == FaceKind::Japanese || charset == SHIFTJIS_CHARSET) return Region::Japanese;
    if (charset == GB2312_CHARSET) return Region::Simplified;
    if (kind == FaceKind::Chinese || charset == CHINESEBIG5_CHARSET)
        return language == kLanguageSimplifiedChinese ? Region::Simplified : Region::Traditional;
    if (language == kLanguageJapanese) return Region::Japanese;
    if (language == kLanguageTraditionalChinese) return Region::Traditional;
    return Region::Simplified;
}

// Cell proportions of a face, as fractions of the em: GDI's Windows ascent
// and descent; or the ideographic em box, for the substitutes of the
// console's Chinese and Japanese faces, whose cell is their em.
struct Cell {
    double ascent;
    double descent;
    double externalLeading;
};

Cell CellOf(FT_Face f, bool emBox) {
    double upem = f->units_per_EM ? f->units_per_EM : 1000;
    auto* os2 = (TT_OS2*)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
    auto* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(f, FT_SFNT_HHEA);
    Cell c{0.8, 0.2, 0};
    if (emBox && os2 && os2->version != 0xFFFF && os2->sTypoAscender - os2->sTypoDescender > 0) {
        c.ascent = os2->sTypoAscender / upem;
        c.descent = -os2->sTypoDescender / upem;
    } else if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        c.ascent = os2->usWinAscent / upem;
        c.descent = os2->usWinDescent / upem;
        if (hhea) {
            double gap = hhea->Line_Gap - ((os2->usWinAscent + os2->usWinDescent) - (hhea->Ascender - hhea->Descender));
            c.externalLeading = std::max(0.0, gap) / upem;
        }
    } else if (f->ascender - f->descender > 0) {
        c.ascent = f->ascender / upem;
        c.descent = -f->descender / upem;
    }
    return c;
}

std::string InstanceKey(const LOGFONTW& lf, const std::string& face) {
    LONG h = lf.lfHeight ? std::clamp(lf.lfHeight, -kMaxHeight, kMaxHeight) : kDefaultCellHeight;
    return Fold(face) + "|" + std::to_string(h) + "|" + (lf.lfWeight >= FW_SEMIBOLD ? "b" : "r") + "|" +
           std::to_string(lf.lfCharSet) + "|" + (lf.lfQuality == NONANTIALIASED_QUALITY ? "m" : "a");
}

// One link of a font's chain: a list of families of which the first
// installed one is taken.
struct Link {
    std::vector<std::string> families;
    bool latin;
};

// The chain: the face asked for (or its stand-in), then the faces that fill
// in what it lacks, then the last resort.
std::vector<Link> ChainOf(FaceKind kind, const std::string& face, Region region) {
    Link latin{{std::begin(kLatinFamilies), std::end(kLatinFamilies)}, true};
    Link cjk{{CjkFamily(region)}, false};
    std::vector<Link> chain;
    switch (kind) {
    case FaceKind::Named:
        chain = {Link{{face}, false}, latin, cjk};
        break;
    case FaceKind::Latin:
        chain = {latin, cjk};
        break;
    case FaceKind::Chinese:
    case FaceKind::Japanese:
        chain = {cjk, latin};
        break;
    }
    chain.push_back(Link{{kLastResortFamily}, false});
    return chain;
}

// The faces a chain opened, each once, with the slot of the first Latin one
// and whether the first face is a Chinese or Japanese stand-in.
struct OpenedChain {
    std::vector<FontInstance::Slot> slots;
    int latinSlot = -1;
    bool primaryIsCjk = false;
};

OpenedChain OpenChain(Engine& e, const std::vector<Link>& chain, FaceKind kind, int weight) {
    OpenedChain opened;
    for (const Link& link : chain) {
        for (const std::string& family : link.families) {
            FaceFile file;
            if (!FindFamily(e, family, weight, &file)) continue;
            FT_Face f = OpenFace(e, file);
            if (!f) continue;
            bool known = false;
            for (const auto& s : opened.slots) known = known || s.face == f;
            FT_Size size = nullptr;
            if (!known && FT_New_Size(f, &size) == 0) {
                if (opened.slots.empty())
                    opened.primaryIsCjk = &link == &chain[0] && kind != FaceKind::Named && !link.latin;
                if (link.latin && opened.latinSlot < 0) opened.latinSlot = (int)opened.slots.size();
                opened.slots.push_back(FontInstance::Slot{f, size, weight >= FW_SEMIBOLD && file.weight < FW_SEMIBOLD});
            }
            break;
        }
    }
    return opened;
}

// Nothing we know is installed: whatever fontconfig calls sans-serif.
void AddSansSerif(Engine& e, int weight, std::vector<FontInstance::Slot>& slots) {
    RegisterAllFilesLocked(e);
    FcPattern* p = FcNameParse((const FcChar8*)"sans-serif");
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    FcChar8* file = nullptr;
    if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
        FaceFile ff{(const char*)file, 0, 400, true};
        FcPatternGetInteger(m, FC_INDEX, 0, &ff.index);
        FT_Face f = OpenFace(e, ff);
        FT_Size size = nullptr;
        if (f && FT_New_Size(f, &size) == 0) slots.push_back(FontInstance::Slot{f, size, weight >= FW_SEMIBOLD});
    }
    if (m) FcPatternDestroy(m);
}

// Only Chinese and Japanese requests send Latin characters to the Latin face
// first; for the others it is already first.
int LatinSlotOf(FaceKind kind, int latinSlot) {
    if (kind != FaceKind::Chinese && kind != FaceKind::Japanese) return -1;
    return latinSlot == 0 ? -1 : latinSlot;
}

// The em and the cell's ascent and descent for lfHeight as GDI reads it: a
// positive height is the cell's, a negative one the em's.
double CellSize(const LOGFONTW& lf, const Cell& cell, TEXTMETRICW& tm) {
    double em = kDefaultCellHeight;
    LONG h = lf.lfHeight ? std::clamp(lf.lfHeight, -kMaxHeight, kMaxHeight) : kDefaultCellHeight;
    double cellEms = cell.ascent + cell.descent;
    if (h > 0) {
        em = h / cellEms;
        tm.tmAscent = (LONG)std::lround(h * cell.ascent / cellEms);
        tm.tmDescent = h - tm.tmAscent;
    } else {
        em = -(double)h;
        tm.tmAscent = (LONG)std::lround(em * cell.ascent);
        tm.tmDescent = (LONG)std::lround(em * cell.descent);
    }
    em = std::max(em, 1.0);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - (LONG)std::lround(em));
    tm.tmExternalLeading = (LONG)std::lround(em * cell.externalLeading);
    return em;
}

// What the metrics take from the request itself, and what every realised
// font has alike.
void RequestMetrics(const LOGFONTW& lf, TEXTMETRICW& tm) {
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
    tm.tmCharSet = lf.lfCharSet;
}

// The widths and the pitch of the first face, at the em.
void FaceMetrics(FT_Face p, double em, TEXTMETRICW& tm) {
    double scale = em / (p->units_per_EM ? p->units_per_EM : 1000);
    auto* os2 = (TT_OS2*)FT_Get_Sfnt_Table(p, FT_SFNT_OS2);
    if (os2 && os2->version != 0xFFFF) tm.tmAveCharWidth = (LONG)std::lround(os2->xAvgCharWidth * scale);
    tm.tmMaxCharWidth = (LONG)std::lround((p->bbox.xMax - p->bbox.xMin) * scale);
    // In GDI this bit set means variable pitch.
    if (!FT_IS_FIXED_WIDTH(p)) tm.tmPitchAndFamily |= TMPF_FIXED_PITCH;
}

void SizeSlots(std::vector<FontInstance::Slot>& slots, double em) {
    for (auto& s : slots) {
        FT_Activate_Size(s.size);
        FT_Set_Char_Size(s.face, 0, (FT_F26Dot6)std::lround(em * 64), 72, 72);
    }
}

std::shared_ptr<FontInstance> Realise(Engine& e, const LOGFONTW& lf, const std::string& face) {
    const int weight = lf.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
    const FaceKind kind = KindOf(e, lf, face);
    OpenedChain opened = OpenChain(e, ChainOf(kind, face, RegionOf(kind, lf.lfCharSet, e.language)), kind, weight);
    if (opened.slots.empty()) AddSansSerif(e, weight, opened.slots);
    const Cell cell = opened.slots.empty() ? Cell{0.8, 0.2, 0} : CellOf(opened.slots[0].face, opened.primaryIsCjk);
    TEXTMETRICW tm{};
    const double em = CellSize(lf, cell, tm);
    RequestMetrics(lf, tm);
    if (!opened.slots.empty()) FaceMetrics(opened.slots[0].face, em, tm);
    SizeSlots(opened.slots, em);
    return std::make_shared<FontInstance>(std::move(opened.slots), LatinSlotOf(kind, opened.latinSlot), tm, em,
                                          lf.lfQuality == NONANTIALIASED_QUALITY);
}

std::shared_ptr<FontInstance> InstanceLocked(Engine& e, const LOGFONTW& lf) {
    std::string face = FaceNameUtf8(lf);
    std::string key = InstanceKey(lf, face);
    auto it = e.instances.find(key);
    if (it == e.instances.end()) {
        if (e.instances.size() >= kMaxInstances) {
            auto oldest = std::min_element(e.instances.begin(), e.instances.end(), [](const auto& a, const auto& b) {
                return a.second->_lastUse < b.second->_lastUse;
            });
            e.instances.erase(oldest);
        }
        it = e.instances.emplace(key, Realise(e, lf, face)).first;
    }
    it->second->_lastUse = ++e.clock;
    return it->second;
}

// Latin script: the characters a Chinese or Japanese request takes from the
// Latin face, so that Latin words inside such text keep one look.
bool IsLatin(wchar_t c) {
    return (c >= 0x20 && c < 0x250) || (c >= 0x1E00 && c < 0x1F00);
}

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

// ---- FontInstance ----

FontInstance::FontInstance(std::vector<Slot> slots, int latinSlot, const TEXTMETRICW& metrics, double emPixels,
                           bool mono)
    : _slots(std::move(slots)), _latinSlot(latinSlot), _metrics(metrics), _em(emPixels), _mono(mono) {
    static uint64_t serials = 0;  // under the GDI lock
    _serial = ++serials;
    if (!_slots.empty()) {
        FT_Face p = _slots[0].face;
        double scale = _em / (p->units_per_EM ? p->units_per_EM : 1000);
        _underlineThickness = std::max(1, (int)std::lround(p->underline_thickness * scale));
        _underlineOffset = std::max(1, (int)std::lround(-p->underline_position * scale) - _underlineThickness / 2);
    }
    // Keep the underline inside the cell.
    _underlineOffset = std::max(1, std::min(_underlineOffset, (int)_metrics.tmDescent - _underlineThickness));
}

FontInstance::~FontInstance() {
    for (Slot& s : _slots) FT_Done_Size(s.size);
}

void FontInstance::Trim() {
    if (_lineBytes > kLineBudgetBytes) {
        _lines.clear();
        _lineBytes = 0;
    }
    if (_linesSeenOnce.size() > kMaxLinesSeenOnce) _linesSeenOnce.clear();
    if (_glyphBytes <= kGlyphBudgetBytes) return;
    _glyphs.clear();
    _glyphBytes = 0;
}

const LineInk* FontInstance::LineInkOf(std::wstring_view chars) {
    std::wstring key(chars);
    auto it = _lines.find(key);
    if (it != _lines.end()) return it->second.get();
    if (_linesSeenOnce.insert(key).second) return nullptr;
    _linesSeenOnce.erase(key);
    std::unique_ptr<LineInk> ink = LineInk::Make(*this, chars);
    if (!ink) return nullptr;
    _lineBytes += ink->Bytes() + key.size() * sizeof(wchar_t);
    return _lines.emplace(std::move(key), std::move(ink)).first->second.get();
}

const Glyph& FontInstance::GlyphOf(wchar_t c) {
    auto it = _glyphs.find(c);
    if (it != _glyphs.end()) return it->second;
    Glyph g = Render(c);
    _glyphBytes += g.coverage.size() + sizeof(Glyph) + 16;
    return _glyphs.emplace(c, std::move(g)).first->second;
}

Glyph FontInstance::Render(wchar_t c) {
    Glyph g;
    if (IsControl(c) || _slots.empty()) return g;
    const Slot* slot = nullptr;
    FT_UInt index = 0;
    if (_latinSlot >= 0 && IsLatin(c)) {
        index = FT_Get_Char_Index(_slots[_latinSlot].face, (FT_ULong)c);
        if (index) slot = &_slots[_latinSlot];
    }
    for (size_t i = 0; !slot && i < _slots.size(); ++i) {
        index = FT_Get_Char_Index(_slots[i].face, (FT_ULong)c);
        if (index) slot = &_slots[i];
    }
    if (!slot) slot = &_slots[0];  // index 0: the face's missing-character box

    FT_Face face = slot->face;
    FT_Activate_Size(slot->size);
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot gs = face->glyph;
    FT_Pos advance = gs->advance.x;
    if (slot->embolden && gs->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        FT_Outline_Embolden(&gs->outline, strength);
        advance += strength;
    }
    g.advance = (int)((std::max<FT_Pos>(advance, 0) + 32) >> 6);
    if (FT_Render_Glyph(gs, _mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& b = gs->bitmap;
    g.left = gs->bitmap_left;
    g.top = gs->bitmap_top;
    g.width = (int)b.width;
    g.height = (int)b.rows;
    g.coverage.resize((size_t)g.width * g.height);
    int pitch = std::abs(b.pitch);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = b.buffer + (size_t)(b.pitch >= 0 ? y : g.height - 1 - y) * pitch;
        uint8_t* dst = g.coverage.data() + (size_t)y * g.width;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.num_grays == 256) {
            std::memcpy(dst, src, (size_t)g.width);
        } else {
            int top = std::max(1, (int)b.num_grays - 1);
            for (int x = 0; x < g.width; ++x) dst[x] = (uint8_t)std::min(255, src[x] * 255 / top);
        }
    }
    return g;
}

// ---- fonts behind handles ----

int GdiLogFont::Describe(int size, void* buffer) const {
    if (!buffer) return (int)sizeof(LOGFONTW);
    if (size < (int)sizeof(LOGFONTW)) return 0;
    std::memcpy(buffer, &_logFont, sizeof _logFont);
    return (int)sizeof _logFont;
}

std::shared_ptr<FontInstance> DcFontLocked(const GdiDc& dc) {
    Engine& e = ReadyEngine();
    auto* described = dynamic_cast<GdiLogFont*>(dc._font.get());
    if (described && described->_generation == e.generation) {
        if (std::shared_ptr<FontInstance> p = described->_instance.lock()) {
            p->_lastUse = ++e.clock;
            p->Trim();
            return p;
        }
    }
    std::shared_ptr<FontInstance> p = InstanceLocked(e, described ? described->_logFont : LOGFONTW{});
    if (described) {
        described->_instance = p;
        described->_generation = e.generation;
    }
    p->Trim();
    return p;
}

int AddFontFileLocked(const std::string& hostPath) {
    Engine& e = ReadyEngine();
    if (!e.library) return 0;
    FT_Face probe = nullptr;
    if (FT_New_Face(e.library, hostPath.c_str(), -1, &probe) != 0) return 0;
    int count = (int)probe->num_faces;
    FT_Done_Face(probe);
    if (count <= 0) return 0;
    // Read from its tables, the file waits until a family it holds is asked
    // for; fontconfig's scan of it (the coverage of every face) comes then.
    PendingFile file{hostPath, {}};
    if (ReadFontFileFaces(hostPath, &file.faces) && (int)file.faces.size() == count) {
        e.pending.push_back(std::move(file));
        NewGenerationLocked(e, true);
        return count;
    }
    if (!FcConfigAppFontAddFile(nullptr, (const FcChar8*)hostPath.c_str())) return 0;
    NewGenerationLocked(e, true);
    return count;
}

}  // namespace plat

void PlatformText_SetLanguage(int language) {
    std::lock_guard<std::mutex> lock(plat::GdiMutex());
    plat::Engine& e = plat::TheEngine();
    if (e.language == language) return;
    e.language = language;
    plat::NewGenerationLocked(e, false);
}

int PlatformText_Language() {
    std::lock_guard<std::mutex> lock(plat::GdiMutex());
    return plat::TheEngine().language;
}

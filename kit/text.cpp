// Code page 932 text and the default font.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iconv.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

const int FontPixels = 16;
const int HalfWidth = FontPixels / 2;
const int BaselineRow = 14;

// Unicode of every code page 932 character, by its one or two bytes
// (lead byte << 8 | trail byte for two); 0 where no character is.
struct Cp932Table {
    std::vector<uint32_t> unicode = std::vector<uint32_t>(65536, 0);
    Cp932Table()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == iconv_t(-1)) return;
        auto convert = [&](const char* in, size_t inLength) -> uint32_t {
            char input[2];
            std::memcpy(input, in, inLength);
            uint32_t out = 0;
            char* inPtr = input;
            char* outPtr = reinterpret_cast<char*>(&out);
            size_t inLeft = inLength, outLeft = 4;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0 ||
                outLeft != 0)
                return 0;
            return out;
        };
        for (int b = 0x01; b <= 0xFF; ++b) {
            if (IsLead(uint8_t(b))) continue;
            char c = char(b);
            unicode[size_t(b)] = convert(&c, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLead(uint8_t(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                char pair[2] = {char(lead), char(trail)};
                unicode[size_t(lead << 8 | trail)] = convert(pair, 2);
            }
        }
        iconv_close(cd);
    }
    static bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
};

const Cp932Table& Table()
{
    static const Cp932Table table;
    return table;
}

// Walks code page 932 text one character at a time. `width` is the
// character's cell in the fixed-pitch font: 8 for one byte, 16 for two.
// A character that does not exist gives code 0.
template <typename F>
void ForEachCharacter(const char* text, F&& visit)
{
    const Cp932Table& table = Table();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        if (Cp932Table::IsLead(*p) && p[1] != 0) {
            visit(table.unicode[size_t(p[0] << 8 | p[1])], 2 * HalfWidth);
            p += 2;
        } else {
            visit(Cp932Table::IsLead(*p) ? 0u : table.unicode[*p], HalfWidth);
            ++p;
        }
    }
}

void AppendUtf8(uint32_t c, std::string* out)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Characters every game draws: kana, kanji, full-width digits and letters,
// Roman numerals and Japanese punctuation. A font lacking one of them cannot
// show the games' text.
const uint32_t SampleCharacters[] = {
    0x3042, 0x30A2, 0x904B, 0x5360, 0x4F4D, 0x7F6E,   // あ ア 運 占 位 置
    0xFF10, 0xFF2D, 0xFF33, 0x2160, 0x2169,           // ０ Ｍ Ｓ Ⅰ Ⅹ
    0x30FC, 0x3005, 0x3002, 0xFF1F,                   // ー 々 。 ？
};

bool DrawsJapanese(FcPattern* font)
{
    FcCharSet* chars = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    for (uint32_t c : SampleCharacters) {
        if (!FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

struct FontFile {
    std::string path;   // empty when no font can draw Japanese
    int index = 0;      // face within a font collection
};

// IPA Gothic when there, otherwise the closest font to it that fontconfig
// knows (Gothic/sans faces for Japanese first) which has every sample
// character.
FontFile FindFontFile()
{
    FontFile file;
    if (!FcInit()) return file;
    // The games' text was laid out for a 16-pixel fixed-pitch Japanese Gothic.
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic,sans-serif:lang=ja:spacing=mono"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* path = nullptr;
        if (!DrawsJapanese(font) || FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
            continue;
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(font, FC_INDEX, 0, &file.index) != FcResultMatch) file.index = 0;
        break;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    FcFini();   // only the file name is kept; the next start reads the setup afresh
    return file;
}

const Glyph* GetGlyph(uint32_t code)
{
    auto found = g_kit.glyphs.find(code);
    if (found != g_kit.glyphs.end()) return &found->second;
    Glyph glyph;
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* surface = code > 0x20 ? TTF_RenderGlyph32_Solid(g_kit.font, code, white) : nullptr;
    if (surface) {
        // Characters keep to a band of FontPixels rows with the baseline
        // BaselineRow rows down, as lines of text are laid out 16 pixels apart.
        int skip = std::max(TTF_FontAscent(g_kit.font) - BaselineRow, 0);
        glyph.width = surface->w;
        glyph.height = std::max(std::min(surface->h - skip, FontPixels), 0);
        glyph.mask.resize(size_t(glyph.width) * size_t(glyph.height));
        SDL_LockSurface(surface);
        for (int y = 0; y < glyph.height; ++y) {
            const uint8_t* row =
                static_cast<const uint8_t*>(surface->pixels) + size_t(y + skip) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) glyph.mask[size_t(y) * surface->w + x] = row[x] != 0;
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    return &g_kit.glyphs.emplace(code, std::move(glyph)).first->second;
}

void BlitGlyph(const Glyph& glyph, int x, int y, uint32_t color)
{
    Surface& target = Target();
    int top = std::max(y, 0), bottom = int(std::min<int64_t>(int64_t(y) + glyph.height, g_kit.height));
    int left = std::max(x, 0), right = int(std::min<int64_t>(int64_t(x) + glyph.width, g_kit.width));
    for (int row = top; row < bottom; ++row) {
        const uint8_t* mask = &glyph.mask[size_t(row - y) * glyph.width];
        uint32_t* dst = &target.pixels[size_t(row) * g_kit.width];
        for (int col = left; col < right; ++col) {
            if (mask[col - x]) dst[col] = color;
        }
    }
}

int DrawText(int x, int y, const char* text, ColorValue color)
{
    if (!g_kit.running || !g_kit.font || !text) return -1;
    uint32_t value = uint32_t(color) & 0xFFFFFFu;
    int64_t penX = x;   // far off-screen positions must not overflow
    ForEachCharacter(text, [&](uint32_t code, int width) {
        if (code > 0x20 && penX < g_kit.width && penX + 2 * width > 0) {
            BlitGlyph(*GetGlyph(code), int(penX), y, value);
        }
        penX += width;
    });
    return 0;
}

}  // namespace

bool Cp932ToUtf8(const char* text, std::string* out)
{
    out->clear();
    bool valid = true;
    ForEachCharacter(text, [&](uint32_t code, int) {
        if (code == 0) valid = false;
        else AppendUtf8(code, out);
    });
    return valid;
}

bool SystemPath(const char* path, std::string* out)
{
    if (!Cp932ToUtf8(path, out) || out->empty()) return false;
    std::replace(out->begin(), out->end(), '\\', '/');
    return true;
}

namespace {

void AppendEscaped(const uint8_t* bytes, int count, std::string* out)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        out->append("\\x");
        out->push_back(hex[bytes[i] >> 4]);
        out->push_back(hex[bytes[i] & 15]);
    }
}

bool IsControl(uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// The length of the well-formed UTF-8 character at `p`, with its code in
// `code`; 0 when the bytes there spell none.
int DecodeUtf8(const uint8_t* p, size_t left, uint32_t* code)
{
    if (p[0] < 0x80) {
        *code = p[0];
        return 1;
    }
    int length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (length == 0 || p[0] > 0xF4 || size_t(length) > left) return 0;
    uint32_t c = p[0] & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[i] & 0x3Fu);
    }
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    *code = c;
    return length;
}

}  // namespace

std::string ShownPath(const char* path)
{
    if (!path) return "(null)";
    std::string shown;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(path);
    ForEachCharacter(path, [&](uint32_t code, int width) {
        int bytes = width / HalfWidth;
        if (code == 0 || IsControl(code)) AppendEscaped(p, bytes, &shown);
        else if (code == '\\') shown.push_back('/');
        else AppendUtf8(code, &shown);
        p += bytes;
    });
    return shown;
}

std::string ShownSystemPath(const std::string& path)
{
    std::string shown;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(path.data());
    size_t left = path.size();
    while (left > 0) {
        uint32_t code = 0;
        int length = DecodeUtf8(p, left, &code);
        // A '\\' is escaped too, so that every one in the log starts an escape.
        if (length == 0 || IsControl(code) || code == '\\') {
            AppendEscaped(p, 1, &shown);
            length = 1;
        } else {
            shown.append(reinterpret_cast<const char*>(p), size_t(length));
        }
        p += length;
        left -= size_t(length);
    }
    return shown;
}

bool OpenDefaultFont()
{
    FontFile file = FindFontFile();
    if (file.path.empty()) {
        LogAndSay("No font that can draw Japanese text was found. "
                  "Install one, e.g. the Debian package fonts-ipafont-gothic "
                  "(sudo apt-get install fonts-ipafont-gothic).\n");
        return false;
    }
    g_kit.font = TTF_OpenFontIndex(file.path.c_str(), FontPixels, file.index);
    if (!g_kit.font) {
        LogAndSay("Cannot open font %s: %s\n", ShownSystemPath(file.path).c_str(), TTF_GetError());
        return false;
    }
    TTF_SetFontStyle(g_kit.font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(g_kit.font, TTF_HINTING_MONO);
    Log("Font: %s (face %d), %d px, bold, not antialiased\n", ShownSystemPath(file.path).c_str(),
        file.index, FontPixels);
    // The glyphs every screen needs from its first frame on.
    for (uint32_t c = 0x21; c < 0x7F; ++c) GetGlyph(c);
    return true;
}

void CloseFont()
{
    g_kit.glyphs.clear();
    if (g_kit.font) TTF_CloseFont(g_kit.font);
    g_kit.font = nullptr;
}

}  // namespace kitimpl

using namespace kitimpl;

int DrawFormattedText(int x, int y, ColorValue color, const char* format, ...)
{
    if (!format) return -1;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return -1;
    return DrawText(x, y, buffer, color);
}

int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue /*edgeColor*/)
{
    return DrawText(x, y, text, color);
}

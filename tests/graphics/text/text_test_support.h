// Shared by the text tests: a canvas with guard words, the language switch,
// 16-bit text, an independent FreeType rendering of single glyphs for
// comparison, and a PNG writer.
#pragma once

#include <string>
#include <vector>

#include "g_types.h"
#include "language.h"

namespace text_test {

// The host root of this test process and the data directory under it.
const std::string &root();
std::string dataDir();

// A bitmap over a buffer with guard words on both sides.
class Canvas {
public:
    static constexpr size_t kGuardWords = 64;
    static constexpr U32 kGuard = 0xDEADBEEF;

    Canvas(U32 u32Width, U32 u32Height, COLOR background = 0);
    void fill(COLOR color);
    // Narrows the clip rectangle (inclusive bounds).
    void clip(S32 left, S32 bottom, S32 right, S32 top);
    COLOR at(S32 x, S32 y) const;
    // Logical pixels that differ from the background.
    size_t inked() const;
    // The smallest rectangle around them: left, bottom, right, top; all -1 when none.
    std::vector<S32> inkBox() const;
    bool guardsIntact() const;
    const COLOR *pixels() const;
    BITMAP bmp{};

private:
    size_t m_words;
    COLOR m_background;
    std::vector<U32> m_storage;
};

// Sets "SLNG" and the Unicode-language flag, and the 8-bit character map
// the menu would select for that language.
void setLanguage(U32 u32Language);

// 16-bit big-endian text with its 16-bit terminator.
std::string W(const std::u16string &text);

// The unit's 8-bit text of UTF-16 text in a language's font set.
std::string OV(const std::u16string &text, U32 u32Language);

// One glyph as FreeType renders it without the unit's caches.
struct RefGlyph {
    bool ok = false;
    int width = 0, rows = 0, top = 0, pitch = 0;
    std::vector<U8> coverage;
};
enum RefFace { REF_BOLD, REF_REGULAR, REF_UNICODE };
// By character map index (-1: the face's Unicode map) and code.
RefGlyph refGlyph(RefFace face, int nCharmap, U32 u32Code, U32 u32Pixels);

// Writes an RGB565 bitmap as an RGB PNG, top row first.
bool writePng(const BITMAP &bmp, const std::string &path);

} // namespace text_test

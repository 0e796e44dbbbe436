// Shared by the text tests: a canvas with guard words, the language switch,
// 16-bit text, an independent FreeType rendering of single glyphs for
// comparison, and a PNG writer.
#pragma once

#include <string>
#include <vector>

#include "g_types.h"
#include "guarded_canvas.h"
#include "language.h"
#include "test_root.h"
#include "test_text.h"

namespace text_test {

inline constexpr COLOR kWhite = 0xFFFF;
inline constexpr COLOR kBlack = 0x0000;

// The host root of this test process and the data directory under it.
inline const std::string &root()
{
    return test_support::HostRoot();
}
inline std::string dataDir()
{
    return test_support::DataDir();
}

// A bitmap over a buffer with guard words on both sides; fill() sets the
// background that the ink is told from.
class Canvas : public test_support::GuardedCanvas {
public:
    using GuardedCanvas::GuardedCanvas;
    // Logical pixels that differ from the background.
    size_t inked() const;
    // The smallest rectangle around them: left, bottom, right, top; all -1 when none.
    std::vector<S32> inkBox() const;
};

// Sets "SLNG" and the Unicode-language flag, and the 8-bit character map
// the menu would select for that language.
void setLanguage(U32 u32Language);

// 16-bit big-endian text with its 16-bit terminator.
inline std::string W(const std::u16string &text)
{
    return test_support::WideText(text);
}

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
inline bool writePng(const BITMAP &bmp, const std::string &path)
{
    return test_support::WritePng(bmp, path);
}

} // namespace text_test

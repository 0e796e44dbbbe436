// A text in the current language's form, the only kind of text the calls
// that draw and measure by the current language take (g_string.h,
// g_truetype.h).
#pragma once

#include "types.h"

// A text in the current language's form. It is made from a language table
// (implicitly: G_STRING_vPut(..., Add) draws "Add" in the current language),
// from an 8-bit text widened where the language needs it
// (G_STRING_IN_FORM::text()), or, by G_TEXT::InForm, from a text the caller
// has itself put into the current language's form (a stored name made the
// language's form, a line the 16-bit text calls built, a language text it
// kept). A default G_TEXT is no text: it draws nothing and measures 0.
class G_TEXT {
public:
    constexpr G_TEXT() = default;
    // The table's text in the current language.
    G_TEXT(const char *const *ppcTable); // NOLINT(google-explicit-constructor): a table is a text in every language
    // The table's text in u32Language, when that language's texts have the
    // current language's form; the current language's text when they do not.
    G_TEXT(const char *const *ppcTable, U32 u32Language);
    // A text the caller holds in the current language's form.
    static constexpr G_TEXT InForm(const char *pcText) { return G_TEXT(pcText); }
    constexpr const char *pc() const { return m_pcText; }

private:
    explicit constexpr G_TEXT(const char *pcText) : m_pcText(pcText) {}
    const char *m_pcText = nullptr;
};

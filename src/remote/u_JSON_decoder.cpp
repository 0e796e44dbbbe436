// The JSON reader: the published checker's tables drive a push-down
// automaton whose actions build the tree (see u_JSON_decoder.h).
#include "u_JSON_decoder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "log_me.h"

namespace {

constexpr int __ = -1; // the checker's universal error

enum classes {
    C_SPACE, C_WHITE, C_LCURB, C_RCURB, C_LSQRB, C_RSQRB, C_COLON, C_COMMA, C_QUOTE, C_BACKS, C_SLASH, C_PLUS,
    C_MINUS, C_POINT, C_ZERO, C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_LOW_L, C_LOW_N,
    C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ABCDF, C_E, C_ETC, NR_CLASSES
};

// Control characters other than tab, line feed and carriage return are errors.
constexpr int ascii_class[128] = {
    __,      __,      __,      __,      __,      __,      __,      __,
    __,      C_WHITE, C_WHITE, __,      __,      C_WHITE, __,      __,
    __,      __,      __,      __,      __,      __,      __,      __,
    __,      __,      __,      __,      __,      __,      __,      __,

    C_SPACE, C_ETC,   C_QUOTE, C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_PLUS,  C_COMMA, C_MINUS, C_POINT, C_SLASH,
    C_ZERO,  C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT,
    C_DIGIT, C_DIGIT, C_COLON, C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,

    C_ETC,   C_ABCDF, C_ABCDF, C_ABCDF, C_ABCDF, C_E,     C_ABCDF, C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_LSQRB, C_BACKS, C_RSQRB, C_ETC,   C_ETC,

    C_ETC,   C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_LOW_L, C_ETC,   C_LOW_N, C_ETC,
    C_ETC,   C_ETC,   C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_LCURB, C_ETC,   C_RCURB, C_ETC,   C_ETC,
};

enum states {
    GO, OK, OB, KE, CO, VA, AR, ST, ES, U1, U2, U3, U4, MI, ZE, IN, FR, FS, E1, E2, E3, T1, T2, T3, F1, F2, F3, F4,
    N1, N2, N3, NR_STATES
};

// The next state for the state and the character class; a negative entry
// is an action: -9 empty }, -8 }, -7 ], -6 {, -5 [, -4 closing ", -3 ,, -2 :.
constexpr signed char state_transition_table[NR_STATES][NR_CLASSES] = {
/*                 white                                      1-9                                   ABCDF  etc
               space |  {  }  [  ]  :  ,  "  \  /  +  -  .  0  |  a  b  c  d  e  f  l  n  r  s  t  u  |  E  | */
/*start  GO*/ {GO,GO,-6,__,-5,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*ok     OK*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*object OB*/ {OB,OB,__,-9,__,__,__,__,ST,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*key    KE*/ {KE,KE,__,__,__,__,__,__,ST,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*colon  CO*/ {CO,CO,__,__,__,__,-2,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*value  VA*/ {VA,VA,-6,__,-5,__,__,__,ST,__,__,__,MI,__,ZE,IN,__,__,__,__,__,F1,__,N1,__,__,T1,__,__,__,__},
/*array  AR*/ {AR,AR,-6,__,-5,-7,__,__,ST,__,__,__,MI,__,ZE,IN,__,__,__,__,__,F1,__,N1,__,__,T1,__,__,__,__},
/*string ST*/ {ST,__,ST,ST,ST,ST,ST,ST,-4,ES,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST},
/*escape ES*/ {__,__,__,__,__,__,__,__,ST,ST,ST,__,__,__,__,__,__,ST,__,__,__,ST,__,ST,ST,__,ST,U1,__,__,__},
/*u1     U1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U2,U2,U2,U2,U2,U2,U2,U2,__,__,__,__,__,__,U2,U2,__},
/*u2     U2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U3,U3,U3,U3,U3,U3,U3,U3,__,__,__,__,__,__,U3,U3,__},
/*u3     U3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U4,U4,U4,U4,U4,U4,U4,U4,__,__,__,__,__,__,U4,U4,__},
/*u4     U4*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,ST,ST,ST,ST,ST,ST,ST,ST,__,__,__,__,__,__,ST,ST,__},
/*minus  MI*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,ZE,IN,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*zero   ZE*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,FR,__,__,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
/*int    IN*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,FR,IN,IN,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
/*frac   FR*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,FS,FS,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*fracs  FS*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,FS,FS,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
/*e      E1*/ {__,__,__,__,__,__,__,__,__,__,__,E2,E2,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*ex     E2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*exp    E3*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*tr     T1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T2,__,__,__,__,__,__},
/*tru    T2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T3,__,__,__},
/*true   T3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__},
/*fa     F1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F2,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
/*fal    F2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F3,__,__,__,__,__,__,__,__},
/*fals   F3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F4,__,__,__,__,__},
/*false  F4*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__},
/*nu     N1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N2,__,__,__},
/*nul    N2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N3,__,__,__,__,__,__,__,__},
/*null   N3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__},
};

// Checked against the published tables where a slip would go unnoticed by
// the grammar tests: the escape row and the end of a number.
static_assert(ascii_class['\t'] == C_WHITE && ascii_class[' '] == C_SPACE && ascii_class['E'] == C_E);
static_assert(state_transition_table[ES][C_LOW_U] == U1 && state_transition_table[ES][C_LOW_A] == __);
static_assert(state_transition_table[FR][C_LOW_E] == __ && state_transition_table[FS][C_E] == E1);

enum modes { MODE_ARRAY, MODE_DONE, MODE_KEY, MODE_OBJECT };

const char *const type_string[] = {"STRING",    "INT",          "INT64",         "REAL", "OBJECT", "OBJECT_END",
                                   "ARRAY",     "ARRAY_END",    "BOOLEAN_TRUE",  "BOOLEAN_FALSE",  "NULL",
                                   "UNKNOWN"};

// The checker of one text: its state and its push-down stack of modes.
struct JSON_checker_struct {
    int state;                      // a value of states
    int top;                        // index of the top mode
    int stack[JSON_DECODER_DEPTH];  // modes; stack[0] is MODE_DONE
};

// Accumulators of the text being read (one text at a time, see the header).
// A string as written, its opening quote first; room for the longest string
// and the terminator.
char s_acText[1 + JSON_DECODER_TEXT_MAX + 1];
int s_nTextCount;
// A number as written (sign, digits, point, exponent).
char s_acNumber[JSON_DECODER_TEXT_MAX + 1];
int s_nNumberCount;
BOOLEAN s_bIntegerValue, s_bRealValue, s_bBooleanValueTrue, s_bBooleanValueFalse, s_bNullValue;
// The member name waiting for its value (inside an object).
char s_acPendingKey[JSON_DECODER_KEY_MAX + 1];

// Tree being built: its root, the container values now go into, and the
// nodes made so far.
JSON_decoder s_pRoot;
JSON_decoder s_pCurrent;
int s_nNodes;

void JSON_clear_key()
{
    std::memset(s_acText, 0, sizeof s_acText);
    s_nTextCount = 0;
}

void JSON_clear_value()
{
    std::memset(s_acNumber, 0, sizeof s_acNumber);
    s_nNumberCount = 0;
    s_bIntegerValue = s_bRealValue = s_bBooleanValueTrue = s_bBooleanValueFalse = s_bNullValue = FALSE;
}

void s_vClearAll()
{
    JSON_clear_key();
    JSON_clear_value();
    s_acPendingKey[0] = '\0';
    s_pRoot = s_pCurrent = nullptr;
    s_nNodes = 0;
}

// A new node of the type, hung under the current container with the pending
// member name (inside an object) or an empty one; the root when there is no
// container yet. Null when the container is full, the text has all the
// nodes it may have, or memory runs out.
JSON_decoder s_pNewNode(JSON_type_t eType)
{
    JSON_decoder parent = s_pCurrent;
    if ((parent != nullptr && parent->iCount >= JSON_DECODER_SLOTS) || s_nNodes >= JSON_DECODER_NODES_MAX) {
        return nullptr;
    }
    auto *jo = static_cast<JSON_decoder>(std::calloc(1, sizeof(JSON_decoder_value_s)));
    if (jo == nullptr) {
        return nullptr;
    }
    ++s_nNodes;
    jo->type = eType;
    if (parent != nullptr) {
        if (parent->type == JSON_TYPE_OBJECT) {
            std::memcpy(jo->key, s_acPendingKey, sizeof jo->key);
        }
        jo->parent = parent;
        jo->iDepth = parent->iCount;
        parent->value[parent->iCount++] = jo;
    } else {
        s_pRoot = jo;
    }
    s_acPendingKey[0] = '\0';
    return jo;
}

// Appends the UTF-8 form of a code point.
void s_vPutUtf8(std::string &s, U32 u32Code)
{
    if (u32Code < 0x80) {
        s += static_cast<char>(u32Code);
    } else if (u32Code < 0x800) {
        s += static_cast<char>(0xC0 | (u32Code >> 6));
        s += static_cast<char>(0x80 | (u32Code & 0x3F));
    } else if (u32Code < 0x10000) {
        s += static_cast<char>(0xE0 | (u32Code >> 12));
        s += static_cast<char>(0x80 | ((u32Code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u32Code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u32Code >> 18));
        s += static_cast<char>(0x80 | ((u32Code >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u32Code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u32Code & 0x3F));
    }
}

// Four hex digits at p (the checker has seen that they are hex digits).
U32 s_u32Hex4(const char *p)
{
    U32 u32 = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        const U32 d = (c <= '9') ? static_cast<U32>(c - '0') : static_cast<U32>((c | 0x20) - 'a' + 10);
        u32 = (u32 << 4) | d;
    }
    return u32;
}

// The length of the well-formed UTF-8 sequence at p (1 for ASCII), or 0:
// a stray continuation byte, a lead byte without its continuations, an
// overlong form, a surrogate or a code point beyond U+10FFFF. The checker
// lets every byte of 128 or more into a string; the readers of the tree
// take its strings as UTF-8 text.
int s_nUtf8Length(const unsigned char *p, const unsigned char *pEnd)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        return 1;
    }
    int n = 0;
    unsigned char uLo = 0x80; // range of the second byte
    unsigned char uHi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        uLo = (c == 0xE0) ? 0xA0 : 0x80;
        uHi = (c == 0xED) ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        uLo = (c == 0xF0) ? 0x90 : 0x80;
        uHi = (c == 0xF4) ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (pEnd - p < n || p[1] < uLo || p[1] > uHi) {
        return 0;
    }
    for (int i = 2; i < n; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return n;
}

// The string held in the text buffer with its escapes decoded. FALSE for a
// text a zero-terminated UTF-8 string cannot carry: a NUL character
// (\u0000), a surrogate that is not one half of a pair, or bytes that are
// no UTF-8.
bool s_bDecodeText(std::string &out)
{
    const char *p = s_acText + 1;
    const char *const pEnd = s_acText + s_nTextCount;
    while (p < pEnd) {
        if (*p != '\\') {
            const int n = s_nUtf8Length(reinterpret_cast<const unsigned char *>(p),
                                        reinterpret_cast<const unsigned char *>(pEnd));
            if (n == 0) {
                return false;
            }
            out.append(p, static_cast<std::size_t>(n));
            p += n;
            continue;
        }
        const char c = p[1];
        p += 2;
        switch (c) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            U32 u32Code = s_u32Hex4(p);
            p += 4;
            if (u32Code >= 0xDC00 && u32Code <= 0xDFFF) {
                return false;
            }
            if (u32Code >= 0xD800 && u32Code <= 0xDBFF) {
                if (pEnd - p < 6 || p[0] != '\\' || p[1] != 'u') {
                    return false;
                }
                const U32 u32Low = s_u32Hex4(p + 2);
                if (u32Low < 0xDC00 || u32Low > 0xDFFF) {
                    return false;
                }
                p += 6;
                u32Code = 0x10000 + ((u32Code - 0xD800) << 10) + (u32Low - 0xDC00);
            }
            if (u32Code == 0) {
                return false;
            }
            s_vPutUtf8(out, u32Code);
            break;
        }
        default: out += c; break; // the quote, the backslash and the slash stand for themselves
        }
    }
    return true;
}

// The integer of the number buffer: digits with an optional minus. FALSE
// when it does not fit 64 bits (more than 2^64 - 1, or below -2^63).
bool s_bIntegerOf(U64 *pu64Value, BOOLEAN *pbNegative)
{
    const char *p = s_acNumber;
    const bool bMinus = (*p == '-');
    p += bMinus ? 1 : 0;
    U64 u64 = 0;
    for (; *p != '\0'; ++p) {
        const U64 d = static_cast<U64>(*p - '0');
        if (u64 > (UINT64_MAX - d) / 10) {
            return false;
        }
        u64 = u64 * 10 + d;
    }
    if (bMinus && u64 > (U64{1} << 63)) {
        return false;
    }
    *pu64Value = bMinus ? (U64{0} - u64) : u64;
    *pbNegative = (bMinus && u64 != 0) ? TRUE : FALSE;
    return true;
}

// Stores the pending scalar (number, true, false, null) as a new child of
// the current container. TRUE when there was none or it was stored.
bool s_bStorePendingValue()
{
    JSON_type_t eType;
    if (s_bRealValue) {
        eType = JSON_TYPE_REAL;
    } else if (s_bIntegerValue) {
        eType = JSON_TYPE_INT;
    } else if (s_bBooleanValueTrue) {
        eType = JSON_TYPE_BOOLEAN_TRUE;
    } else if (s_bBooleanValueFalse) {
        eType = JSON_TYPE_BOOLEAN_FALSE;
    } else if (s_bNullValue) {
        eType = JSON_TYPE_NULL;
    } else {
        return true;
    }
    void *pvValue = nullptr;
    BOOLEAN bNegative = FALSE;
    if (eType == JSON_TYPE_INT) {
        U64 u64 = 0;
        if (!s_bIntegerOf(&u64, &bNegative) || (pvValue = std::malloc(sizeof(U64))) == nullptr) {
            return false;
        }
        std::memcpy(pvValue, &u64, sizeof u64);
    } else if (eType == JSON_TYPE_REAL) {
        const double d = std::strtod(s_acNumber, nullptr);
        if ((pvValue = std::malloc(sizeof(double))) == nullptr) {
            return false;
        }
        std::memcpy(pvValue, &d, sizeof d);
    }
    JSON_decoder jo = s_pNewNode(eType);
    if (jo == nullptr) {
        std::free(pvValue);
        return false;
    }
    jo->value[0] = pvValue;
    jo->iCount = 1;
    jo->bNegative = bNegative;
    JSON_clear_value();
    return true;
}

// The closing quote of a string: a member name or a string value.
bool s_bCloseString(int nMode)
{
    std::string sText;
    if (!s_bDecodeText(sText)) {
        return false;
    }
    JSON_clear_key();
    if (nMode == MODE_KEY) {
        if (sText.size() > static_cast<std::size_t>(JSON_DECODER_KEY_MAX)) {
            return false;
        }
        std::memcpy(s_acPendingKey, sText.c_str(), sText.size() + 1);
        return true;
    }
    char *pcCopy = static_cast<char *>(std::malloc(sText.size() + 1));
    if (pcCopy == nullptr) {
        return false;
    }
    std::memcpy(pcCopy, sText.c_str(), sText.size() + 1);
    JSON_decoder jo = s_pNewNode(JSON_TYPE_STRING);
    if (jo == nullptr) {
        std::free(pcCopy);
        return false;
    }
    jo->value[0] = pcCopy;
    jo->iCount = 1;
    return true;
}

// Opens an object or an array: a new container under the current one.
bool s_bOpen(JSON_checker_struct &jc, int nMode, JSON_type_t eType)
{
    if (jc.top + 1 >= JSON_DECODER_DEPTH) {
        return false;
    }
    JSON_decoder jo = s_pNewNode(eType);
    if (jo == nullptr) {
        return false;
    }
    jc.stack[++jc.top] = nMode;
    s_pCurrent = jo;
    return true;
}

// Closes the container on top of the stack when its mode is nMode.
bool s_bClose(JSON_checker_struct &jc, int nMode)
{
    if (jc.top < 1 || jc.stack[jc.top] != nMode || !s_bStorePendingValue()) {
        return false;
    }
    --jc.top;
    if (s_pCurrent->parent != nullptr) {
        s_pCurrent = s_pCurrent->parent;
    }
    return true;
}

// The checker's action for a negative table entry; FALSE rejects the text.
bool s_bAction(JSON_checker_struct &jc, int nAction)
{
    const int nMode = jc.stack[jc.top];
    switch (nAction) {
    case -9: // } of an empty object
        jc.state = OK;
        return s_bClose(jc, MODE_KEY);
    case -8:
        jc.state = OK;
        return s_bClose(jc, MODE_OBJECT);
    case -7:
        jc.state = OK;
        return s_bClose(jc, MODE_ARRAY);
    case -6:
        jc.state = OB;
        return s_bOpen(jc, MODE_KEY, JSON_TYPE_OBJECT);
    case -5:
        jc.state = AR;
        return s_bOpen(jc, MODE_ARRAY, JSON_TYPE_ARRAY);
    case -4:
        if (nMode != MODE_KEY && nMode != MODE_OBJECT && nMode != MODE_ARRAY) {
            return false;
        }
        jc.state = (nMode == MODE_KEY) ? CO : OK;
        return s_bCloseString(nMode);
    case -3:
        if (nMode == MODE_ARRAY) {
            jc.state = VA;
        } else if (nMode == MODE_OBJECT) {
            jc.stack[jc.top] = MODE_KEY;
            jc.state = KE;
        } else {
            return false;
        }
        return s_bStorePendingValue();
    case -2:
        if (nMode != MODE_KEY) {
            return false;
        }
        jc.stack[jc.top] = MODE_OBJECT;
        jc.state = VA;
        return true;
    default:
        return false;
    }
}

// What entering a state records: the characters of strings and numbers and
// the kind of a scalar. FALSE when a string or number outgrows its buffer.
bool s_bRecord(int nState, char c)
{
    switch (nState) {
    case ST: case ES: case U1: case U2: case U3: case U4:
        if (s_nTextCount >= 1 + JSON_DECODER_TEXT_MAX) {
            return false;
        }
        s_acText[s_nTextCount++] = c;
        return true;
    case FR: case E1: case E2: case E3: case FS:
        if (nState == FR || nState == E1) {
            s_bRealValue = TRUE;
        }
        [[fallthrough]];
    case MI: case ZE: case IN:
        if (s_nNumberCount >= JSON_DECODER_TEXT_MAX) {
            return false;
        }
        s_acNumber[s_nNumberCount++] = c;
        s_bIntegerValue = TRUE;
        return true;
    case T1: case T2: case T3: s_bBooleanValueTrue = TRUE; return true;
    case F1: case F2: case F3: case F4: s_bBooleanValueFalse = TRUE; return true;
    case N1: case N2: case N3: s_bNullValue = TRUE; return true;
    default: return true;
    }
}

// One character of the text; FALSE rejects the text.
bool JSON_checker_char(JSON_checker_struct &jc, int next_char)
{
    if (next_char < 0) {
        return false;
    }
    const int nClass = (next_char >= 128) ? C_ETC : ascii_class[next_char];
    if (nClass < 0) {
        return false;
    }
    const int nNext = state_transition_table[jc.state][nClass];
    if (nNext >= 0) {
        jc.state = nNext;
        return s_bRecord(nNext, static_cast<char>(next_char));
    }
    return s_bAction(jc, nNext);
}

void s_vLogTabs(int level, const char *pcLine)
{
    log_me("%.*s%s", level < 32 ? level : 32, "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", pcLine);
}

} // namespace

JSON_decoder new_JSON_decoder(const char *json_in)
{
    if (json_in == nullptr) {
        log_me("spurl [%d] %s json_in == NULL", __LINE__, __func__);
        return nullptr;
    }
    s_vClearAll();
    JSON_checker_struct jc = {};
    jc.state = GO;
    jc.top = 0;
    jc.stack[0] = MODE_DONE;
    bool bOk = true;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(json_in); *p != '\0' && bOk; ++p) {
        bOk = JSON_checker_char(jc, *p);
    }
    // A document that has not closed when the text ends is refused too: its
    // last member may be cut anywhere.
    bOk = bOk && jc.state == OK && jc.top == 0 && s_pRoot != nullptr;
    JSON_decoder jo = s_pRoot;
    if (!bOk) {
        log_me("spurl [%d] %s ERROR", __LINE__, __func__);
        JSON_decoder_done(jo);
        jo = nullptr;
    }
    s_vClearAll();
    return jo;
}

int JSON_decoder_done(JSON_decoder jo)
{
    if (jo == nullptr) {
        return 0;
    }
    for (int i = 0; i < jo->iCount; ++i) {
        if (jo->type == JSON_TYPE_OBJECT || jo->type == JSON_TYPE_ARRAY) {
            JSON_decoder_done(static_cast<JSON_decoder>(jo->value[i]));
        } else {
            std::free(jo->value[i]);
        }
    }
    std::free(jo);
    return 0;
}

JSON_type_t JSON_util_get_type(JSON_decoder jo)
{
    return jo->type;
}

int JSON_util_get_child_count(JSON_decoder jo)
{
    return jo->iCount;
}

char *JSON_util_get_key(JSON_decoder jo)
{
    return jo->key;
}

JSON_decoder JSON_util_get_child(JSON_decoder jo, int i)
{
    return static_cast<JSON_decoder>(jo->value[i]);
}

char *JSON_util_get_string(JSON_decoder jo)
{
    return static_cast<char *>(jo->value[0]);
}

int JSON_util_get_int(JSON_decoder jo)
{
    return static_cast<int>(static_cast<U32>(JSON_util_get_int64(jo)));
}

U64 JSON_util_get_int64(JSON_decoder jo)
{
    U64 u64 = 0;
    std::memcpy(&u64, jo->value[0], sizeof u64);
    return u64;
}

BOOLEAN JSON_util_is_negative(JSON_decoder jo)
{
    return jo->bNegative;
}

double JSON_util_get_real(JSON_decoder jo)
{
    double d = 0.0;
    std::memcpy(&d, jo->value[0], sizeof d);
    return d;
}

void JSON_util_print(JSON_decoder jo, int level)
{
    if (jo == nullptr || (jo->type != JSON_TYPE_OBJECT && jo->type != JSON_TYPE_ARRAY)) {
        return;
    }
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "Obj=%p   type=%s, key=%s children=%d", static_cast<void *>(jo),
                  type_string[jo->type], jo->key, jo->iCount);
    s_vLogTabs(level, acLine);
    for (int i = 0; i < jo->iCount; ++i) {
        JSON_decoder child = JSON_util_get_child(jo, i);
        const char *pcType = type_string[child->type];
        switch (child->type) {
        case JSON_TYPE_STRING:
            std::snprintf(acLine, sizeof acLine, "child %d ==> obj=%p   type=%s, key=%s value=%s", i,
                          static_cast<void *>(child), pcType, child->key, JSON_util_get_string(child));
            break;
        case JSON_TYPE_INT:
            std::snprintf(acLine, sizeof acLine, "child %d ==> obj=%p   type=%s, key=%s value=%d", i,
                          static_cast<void *>(child), pcType, child->key, JSON_util_get_int(child));
            break;
        case JSON_TYPE_REAL:
            std::snprintf(acLine, sizeof acLine, "child %d ==> obj=%p   type=%s, key=%s value=%f", i,
                          static_cast<void *>(child), pcType, child->key, JSON_util_get_real(child));
            break;
        case JSON_TYPE_OBJECT:
        case JSON_TYPE_ARRAY:
            std::snprintf(acLine, sizeof acLine, "child %d ==> obj=%p   type=%s, key=%s", i,
                          static_cast<void *>(child), pcType, child->key);
            break;
        default:
            continue;
        }
        s_vLogTabs(level, acLine);
        if (child->type == JSON_TYPE_OBJECT || child->type == JSON_TYPE_ARRAY) {
            JSON_util_print(child, level + 1);
        }
    }
}

void JSON_print(JSON_decoder jo)
{
    if (jo == nullptr || (jo->type != JSON_TYPE_OBJECT && jo->type != JSON_TYPE_ARRAY)) {
        return;
    }
    for (int i = 0; i < jo->iCount; ++i) {
        JSON_print(JSON_util_get_child(jo, i));
    }
}

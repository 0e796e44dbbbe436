// The JSON writer: a small stack of modes says where items need names,
// where commas go and how far to indent.
#include "u_JSON_encoder.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned JSON_ENCODER_VALID = 0xBABAB00Eu;
constexpr int JSON_ENCODER_DEPTH = 200;

enum modes { MODE_ARRAY, MODE_DONE, MODE_KEY, MODE_OBJECT };
enum state { STATE_GO, STATE_OK, STATE_KEY, STATE_OBJECT_END, STATE_ARRAY_END };

} // namespace

struct JSON_encoder_struct {
    unsigned valid;                  // JSON_ENCODER_VALID while the writer is alive
    int state;                       // a value of state: decides the comma before the next item
    int depth;                       // capacity of stack
    int top;                         // index of the top mode; also the indentation level
    int stack[JSON_ENCODER_DEPTH];   // modes of the open levels; stack[0] is MODE_DONE
};

namespace {

// A text between double quotes with the escapes the reader decodes.
void s_vPutQuoted(FILE *fp, const char *pcText)
{
    std::fputc('"', fp);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pcText != nullptr ? pcText : "");
         *p != '\0'; ++p) {
        switch (*p) {
        case '"': std::fputs("\\\"", fp); break;
        case '\\': std::fputs("\\\\", fp); break;
        case '\n': std::fputs("\\n", fp); break;
        case '\r': std::fputs("\\r", fp); break;
        case '\t': std::fputs("\\t", fp); break;
        case '\b': std::fputs("\\b", fp); break;
        case '\f': std::fputs("\\f", fp); break;
        default:
            if (*p < 0x20) {
                std::fprintf(fp, "\\u%04x", *p);
            } else {
                std::fputc(*p, fp);
            }
        }
    }
    std::fputc('"', fp);
}

// The line return of JSON_LineReturn, written to the stream: levels past
// the stack's depth still indent, so no buffer could be sized for it.
void s_vLineReturn(FILE *fp, int nLevel)
{
    std::fputc('\n', fp);
    for (int i = 0; i < nLevel; ++i) {
        std::fputs("   ", fp);
    }
}

void s_vPush(JSON_encoder jc, int nMode)
{
    ++jc->top;
    if (jc->top < jc->depth) {
        jc->stack[jc->top] = nMode;
    }
}

// The closing bracket of a level: on its own line at its opener's indentation.
void s_vClose(JSON_encoder jc, int nMode, char cBracket, int nState, FILE *fp)
{
    if (jc->top > 0 && jc->top < jc->depth && jc->stack[jc->top] == nMode) {
        --jc->top;
    }
    s_vLineReturn(fp, jc->top);
    std::fputc(cBracket, fp);
    jc->state = nState;
}

} // namespace

void JSON_LineReturn(JSON_encoder jc, char *s)
{
    char *pc = s + std::strlen(s);
    *pc++ = '\n';
    for (int i = 0; i < jc->top; ++i) {
        *pc++ = ' ';
        *pc++ = ' ';
        *pc++ = ' ';
    }
    *pc = '\0';
}

JSON_encoder new_JSON_encoder(FILE *fp, JSON_type_t eType)
{
    auto *jc = static_cast<JSON_encoder>(std::calloc(1, sizeof(JSON_encoder_struct)));
    if (jc == nullptr) {
        return nullptr;
    }
    jc->valid = JSON_ENCODER_VALID;
    jc->state = STATE_GO;
    jc->depth = JSON_ENCODER_DEPTH;
    jc->top = 0;
    jc->stack[0] = MODE_DONE;
    const bool bObject = (eType == JSON_TYPE_OBJECT);
    std::fputc(bObject ? '{' : '[', fp);
    s_vPush(jc, bObject ? MODE_OBJECT : MODE_ARRAY);
    return jc;
}

int JSON_encode(JSON_encoder jc, int type, const char *objName, const void *value, FILE *fp)
{
    if (jc == nullptr || jc->valid != JSON_ENCODER_VALID) {
        return 0;
    }
    if (type == JSON_TYPE_OBJECT_END) {
        s_vClose(jc, MODE_OBJECT, '}', STATE_OBJECT_END, fp);
        return 0;
    }
    if (type == JSON_TYPE_ARRAY_END) {
        s_vClose(jc, MODE_ARRAY, ']', STATE_ARRAY_END, fp);
        return 0;
    }
    if (jc->state != STATE_GO && jc->state != STATE_OK) {
        std::fputc(',', fp);
    }
    s_vLineReturn(fp, jc->top);
    const bool bNamed = !(jc->top < jc->depth && jc->stack[jc->top] == MODE_ARRAY);
    const bool bKnown = (type >= JSON_TYPE_STRING && type <= JSON_TYPE_NULL);
    if (!bKnown) {
        return 0;
    }
    if (bNamed) {
        s_vPutQuoted(fp, objName);
        std::fputs(" : ", fp);
    }
    jc->state = STATE_KEY;
    switch (type) {
    case JSON_TYPE_STRING: s_vPutQuoted(fp, static_cast<const char *>(value)); break;
    case JSON_TYPE_INT: std::fprintf(fp, "%d", *static_cast<const S32 *>(value)); break;
    case JSON_TYPE_INT64: std::fprintf(fp, "%" PRIu64, *static_cast<const U64 *>(value)); break;
    case JSON_TYPE_REAL: std::fprintf(fp, "%.4f", static_cast<double>(*static_cast<const float *>(value))); break;
    case JSON_TYPE_OBJECT:
        std::fputc('{', fp);
        s_vPush(jc, MODE_OBJECT);
        jc->state = STATE_GO;
        break;
    case JSON_TYPE_ARRAY:
        std::fputc('[', fp);
        s_vPush(jc, MODE_ARRAY);
        jc->state = STATE_GO;
        break;
    case JSON_TYPE_BOOLEAN_TRUE: std::fputs("true", fp); break;
    case JSON_TYPE_BOOLEAN_FALSE: std::fputs("false", fp); break;
    default: std::fputs("null", fp); break;
    }
    return 0;
}

int JSON_encoder_done(JSON_encoder jc, FILE *fp, JSON_type_t eType)
{
    if (jc == nullptr || jc->valid != JSON_ENCODER_VALID) {
        return 0;
    }
    std::fputs(eType == JSON_TYPE_OBJECT ? "\n}\n" : "\n]\n", fp);
    jc->valid = 0;
    std::free(jc);
    return 0;
}

// The JSON reader: one zero-terminated JSON text (an object or an array)
// becomes a tree of nodes that its caller walks with the getters below.
//
// The syntax is checked character by character by the published checker's
// class and transition tables; the checker's actions at brackets, quotes,
// commas and colons build the tree. A text is read whole or not at all: any
// syntax error, a string that is not well-formed UTF-8, a document that is
// not closed at the end of the text, or a text beyond the node layout's
// limits (JSON_DECODER_SLOTS children per node, JSON_DECODER_KEY_MAX
// characters per member name, JSON_DECODER_TEXT_MAX characters per string as
// written, JSON_DECODER_DEPTH - 1 nesting levels, JSON_DECODER_NODES_MAX
// nodes in all) gives null.
//
// Tree shape: the root is the document's OBJECT or ARRAY node. Each member of
// an object is one child carrying the member's name in `key`; each element
// of an array is one child with an empty key. A child holds its value by its
// type: a STRING node the decoded text in slot 0 (escapes decoded, UTF-8), an
// INT node a U64 in slot 0 (negative values as two's complement, see
// JSON_util_is_negative), a REAL node a double in slot 0; TRUE, FALSE and
// NULL nodes count one slot and fill none; OBJECT and ARRAY nodes hold their
// children in slots 0 .. iCount - 1.
//
// Module-wide accumulators: one text is read at a time (the caller
// serialises reads); trees belong to their callers.
#pragma once

#include "types.h"

typedef enum {
    JSON_TYPE_STRING = 0,
    JSON_TYPE_INT = 1,
    JSON_TYPE_INT64 = 2,
    JSON_TYPE_REAL = 3,
    JSON_TYPE_OBJECT = 4,
    JSON_TYPE_OBJECT_END = 5,
    JSON_TYPE_ARRAY = 6,
    JSON_TYPE_ARRAY_END = 7,
    JSON_TYPE_BOOLEAN_TRUE = 8,
    JSON_TYPE_BOOLEAN_FALSE = 9,
    JSON_TYPE_NULL = 10,
    JSON_TYPE_UNKNOWN = 11,
} JSON_type_t;

// Slots per node: the most children an object or array may have.
constexpr int JSON_DECODER_SLOTS = 200;
// Longest member name, in bytes after decoding.
constexpr int JSON_DECODER_KEY_MAX = 63;
// Longest string, in characters as written (escape sequences counted whole).
constexpr int JSON_DECODER_TEXT_MAX = 1023;
// Entries of the checker's mode stack: the document's end mark and
// JSON_DECODER_DEPTH - 1 levels of nesting.
constexpr int JSON_DECODER_DEPTH = 200;
// Nodes of one text, the root included. A node takes about 1.7 KB, and the
// other limits alone let a text of a megabyte grow a tree of half a
// gigabyte. A peer message needs at most 35 (the root, 8 header members and
// 26 parameters); 256 still holds an object filled to JSON_DECODER_SLOTS
// members or JSON_DECODER_DEPTH - 1 nested containers.
constexpr int JSON_DECODER_NODES_MAX = 256;

typedef struct JSON_decoder_value_s {
    JSON_type_t type;                          // what the node holds
    int iDepth;                                // index among the parent's slots; 0 for the root
    char key[JSON_DECODER_KEY_MAX + 1];        // member name; empty for the root and array elements
    int iCount;                                // slots used
    BOOLEAN bNegative;                         // INT only: the value was written with a minus sign
    struct JSON_decoder_value_s *parent;       // null for the root
    void *value[JSON_DECODER_SLOTS];           // children, or the node's own value in slot 0
} JSON_decoder_value_s;
typedef JSON_decoder_value_s *JSON_decoder;

// Reads the text; the root of its tree, or null (null text, syntax error,
// unclosed document, limits exceeded, no memory). The caller owns the tree.
JSON_decoder new_JSON_decoder(const char *json_in);
// Frees jo and everything below it; 0. A null jo is ignored.
int JSON_decoder_done(JSON_decoder jo);

// Getters; none checks its argument (the caller checks the type first).
JSON_type_t JSON_util_get_type(JSON_decoder jo);
int JSON_util_get_child_count(JSON_decoder jo);
char *JSON_util_get_key(JSON_decoder jo);
JSON_decoder JSON_util_get_child(JSON_decoder jo, int i);
char *JSON_util_get_string(JSON_decoder jo);
// The low 32 bits of an INT node's value.
int JSON_util_get_int(JSON_decoder jo);
// The whole 64-bit value of an INT node (two's complement when negative).
U64 JSON_util_get_int64(JSON_decoder jo);
// TRUE when an INT node's value was written with a minus sign (and is not 0).
BOOLEAN JSON_util_is_negative(JSON_decoder jo);
double JSON_util_get_real(JSON_decoder jo);

// Writes the tree below an OBJECT or ARRAY node into the log.
void JSON_util_print(JSON_decoder jo, int level);
// Visits every node below jo and writes nothing.
void JSON_print(JSON_decoder jo);

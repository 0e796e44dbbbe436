// The JSON writer: one document written item by item to a stream, one member
// per line, indented three spaces per level. Names and texts are written
// with JSON escapes for '"', '\' and control characters, so any text the
// caller passes comes back unchanged through the reader.
#pragma once

#include <cstdio>

#include "u_JSON_decoder.h"

typedef struct JSON_encoder_struct *JSON_encoder;

// Starts a document on fp: "{" for JSON_TYPE_OBJECT, "[" for any other type.
// Null when the writer cannot be allocated (nothing is written then).
JSON_encoder new_JSON_encoder(FILE *fp, JSON_type_t eType);
// Writes one item (JSON_type_t in type). objName names it inside an object;
// value by type: STRING a zero-terminated text, INT a pointer to a signed
// 32-bit integer, INT64 a pointer to a U64, REAL a pointer to a float; the
// other types take none. Always 0; a finished or null writer writes nothing.
int JSON_encode(JSON_encoder jc, int type, const char *objName, const void *value, FILE *fp);
// Appends to s the line return the writer puts before an item at its
// present level: a line feed and three spaces per open level. s must have
// room for 3 x the level + 2 more bytes.
void JSON_LineReturn(JSON_encoder jc, char *s);
// Writes "\n}\n" (object) or "\n]\n" and frees the writer; 0. A finished or
// null writer is left alone.
int JSON_encoder_done(JSON_encoder jc, FILE *fp, JSON_type_t eType);

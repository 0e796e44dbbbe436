// Names of card and flash files: the mount points of the card slots and the
// folders of the internal flash, extensions, and the short name of a path.
#pragma once

#include "types.h"

// Size of a name block (terminator included).
inline constexpr U32 FILE_NAME_BYTES = 127;

// "mmc" unit n: "/mnt/mmc<n>/"; "mvn" unit 0: "/usr/corvel/", other units
// "/usr/corvel/data<n>/"; any other word "/usr/corvel/<word><n>/". A new
// name block (H_MEMORY_vFree), or null for a word too long for it.
char *U_FILE_psCreateDeviceName(const char *pcDevice, U32 u32Unit);
// The two joined in a new name block; null when they do not fit it.
char *U_FILE_psComposeFileName(const char *pcDeviceName, const char *pcFileName);
// Appends "." and the extension when the result fits u32Size bytes.
void U_FILE_vAddExtension(char *pcName, const char *pcExtension, U32 u32Size = FILE_NAME_BYTES);
// TRUE when the name ends in "." and the extension (letter case ignored).
BOOLEAN U_FILE_bCheckExtension(const char *pcName, const char *pcExtension);
// The part after the last "/" (the whole name when there is none), cut to
// u32Size bytes.
void U_FILE_vIsolateFileName(const char *pcFullName, char *pcDest, U32 u32Size = FILE_NAME_BYTES);
// Cuts a path to its device: "/mnt/mmc1/x/y" -> "/mnt/mmc1"; a path outside
// "/mnt" -> "/"; a relative name is left alone.
void U_FILE_vMarkDeviceName(char *pcName);
// TRUE for a name that stays inside the folder it is joined to: not empty,
// not absolute, and no ".." component.
BOOLEAN U_FILE_bIsRelativeInside(const char *pcName);

// The value database as the PC's control channel reads it. The database is
// in the runtime, above the platform: its library installs the reader when
// the program starts (a program without it answers "get" with an error).
#pragma once

#include <string>

// The value of a key (four characters, "IDEP") as "<value> <format>
// valid|stale", formatted by the key's data type: "12.5 float valid",
// "3 u32 stale", "-40 s32 valid", "TMNU fcid valid", "set pointer valid".
// FALSE when the database holds no value for the key.
bool HOST_VALUES_bText(const std::string &sKey, std::string *psText);

// The reader the control channel's "get" calls; null (the start) for none.
typedef bool (*HOST_VALUES_READER)(const std::string &sKey, std::string *psText);
void HOST_VALUES_vInstallReader(HOST_VALUES_READER pfReader);

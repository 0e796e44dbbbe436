// The value database as the PC's control channel reads it.
#pragma once

#include <string>

// The value of a key (four characters, "IDEP") as "<value> <format>
// valid|stale", formatted by the key's data type: "12.5 float valid",
// "3 u32 stale", "-40 s32 valid", "TMNU fcid valid", "set pointer valid".
// FALSE when the database holds no value for the key.
bool HOST_VALUES_bText(const std::string &sKey, std::string *psText);

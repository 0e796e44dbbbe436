// Values of the value database as text, for the control channel's "get"
// (whole-unit tests and people read what the unit publishes: "IDEP",
// "CCST", ...). Read-only: a fetch never creates or changes an entry.
#include "host_values.h"

#include <cstdio>
#include <string>

#include "h_database.h"

namespace {

// A key's four characters, the first in the low byte.
FOURCHARID s_Key(const std::string &sKey)
{
    FOURCHARID fcid = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        fcid |= static_cast<FOURCHARID>(static_cast<U8>(sKey[i])) << (8 * i);
    }
    return fcid;
}

// A key held as a value (D_FCID): its name when it reads as one.
bool s_bKeyName(U32 u32Value, char (&acName)[5])
{
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = static_cast<char>((u32Value >> (8 * i)) & 0xFF);
        if (c <= ' ' || c >= 0x7F) {
            return false;
        }
        acName[i] = c;
    }
    acName[4] = '\0';
    return true;
}

} // namespace

bool HOST_VALUES_bText(const std::string &sKey, std::string *psText)
{
    if (sKey.size() != 4) {
        return false;
    }
    DB_DATA_TYPE value;
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES extras = {};
    if (!H_DATABASE_bFetch(s_Key(sKey), &value, &bValid, &extras)) {
        return false;
    }
    char acText[64] = "";
    char acName[5];
    if (extras.DataType == D_FCID && s_bKeyName(value.u32Val, acName)) {
        std::snprintf(acText, sizeof acText, "%s fcid", acName);
    } else {
        switch (H_DATABASE_DataType(extras.DataType)) {
        case DF_FLOAT:
            std::snprintf(acText, sizeof acText, "%.7g float", static_cast<double>(value.fVal));
            break;
        case DF_UNSIGNED32:
            std::snprintf(acText, sizeof acText, "%u u32", value.u32Val);
            break;
        case DF_SIGNED32:
            std::snprintf(acText, sizeof acText, "%d s32", value.s32Val);
            break;
        case DF_ENUMERATED:
            std::snprintf(acText, sizeof acText, "%u enum", value.u32Val);
            break;
        case DF_VOID_POINTER:
            // An address means nothing outside the process.
            std::snprintf(acText, sizeof acText, "%s pointer", value.vpPointer != nullptr ? "set" : "null");
            break;
        case DF_ERROR:
            std::snprintf(acText, sizeof acText, "0x%08x raw", value.RawData);
            break;
        }
    }
    *psText = std::string(acText) + (bValid ? " valid" : " stale");
    return true;
}

namespace {

// The library's start: from here on the control channel's "get" reads the
// database. A static object, as the library has no task of its own; the
// firmware links every library whole, and the tests that read values link
// this one whole.
[[maybe_unused]] const bool s_bReaderInstalled = (HOST_VALUES_vInstallReader(HOST_VALUES_bText), true);

} // namespace

// The language of a test case ("SLNG", and the text form that follows it)
// for the length of the case; English again at its end.
#pragma once

#include <gtest/gtest.h>

#include "h_database.h"
#include "u_wstring.h"

namespace test_support {

class CaseLanguage {
public:
    explicit CaseLanguage(U32 u32Language) { Set(u32Language); }
    ~CaseLanguage() { Set(LANGUAGE_ENGLISH); }
    CaseLanguage(const CaseLanguage &) = delete;
    CaseLanguage &operator=(const CaseLanguage &) = delete;

private:
    static void Set(U32 u32Language)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), u32Language, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
        U_WSTRING_vUpdateCurrentLanguage();
    }
};

} // namespace test_support

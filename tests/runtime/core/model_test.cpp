// Model predicates for both models of the build, the model texts and the
// current language.
#include <gtest/gtest.h>

#include <string>

#include "h_database.h"
#include "model.h"
#include "u_lang.h"

namespace {

// Every test starts from an empty database, so "SMDL", "SIMT" and "SLNG" are absent until the test
// itself writes them.
class ModelTest : public testing::Test {
protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

struct ModelCase {
    const char *pcName;
    S32 s32Model;   // -1: "SMDL" absent
    S32 s32Type;    // "SIMT", -1: absent
    bool bInternational1, bInternational2, bDomestic;
};

class ModelPredicateTest : public ModelTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(ModelPredicateTest, AnswersForTheStoredModel)
{
    const ModelCase &c = GetParam();
    // A negative number means no write at all. Without this test the cast would store -1 as a huge
    // unsigned model number, and the absent case would never be tried.
    if (c.s32Model >= 0) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), static_cast<U32>(c.s32Model), P_NORMAL));
    }
    if (c.s32Type >= 0) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SIMT"), static_cast<U32>(c.s32Type), P_NORMAL));
    }
    // Comparing with FALSE turns each BOOLEAN into a bool, so any non-zero answer matches true in
    // the table.
    EXPECT_EQ(c.bInternational1, MODEL_bInternationalModel1() != FALSE);
    EXPECT_EQ(c.bInternational2, MODEL_bInternationalModel2() != FALSE);
    EXPECT_EQ(c.bDomestic, MODEL_bDomesticModel() != FALSE);
    EXPECT_FALSE(MODEL_bInternationalModel3());
    EXPECT_FALSE(MODEL_bInternationalModel4());
    EXPECT_FALSE(MODEL_bIceModel());
    EXPECT_FALSE(MODEL_bTarnellSeries());
    EXPECT_FALSE(MODEL_bSupportsCartography());
    EXPECT_FALSE(MODEL_bDisplay160x240());
    // Both models of the build are colour, down-imaging units; a model in no
    // row has no features.
    const bool bKnown = c.s32Model < 0 || c.s32Model == MODEL_DOMESTIC || c.s32Model == MODEL_DEFAULT;
    // An absent model counts as known because it is read as MODEL_DEFAULT. Models 999 and 471 must
    // answer no to both features.
    EXPECT_EQ(bKnown, MODEL_bIsColor() != FALSE);
    EXPECT_EQ(bKnown, MODEL_bIsKeelsight() != FALSE);
}

// With MODEL_DEFAULT the type picks the international predicate: 1 gives the first, 2 the second.
// Domestic means not international here, so 999 and 471 answer yes to it as well. The names become
// part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelPredicateTest,
    testing::Values(ModelCase{"AbsentIsTheDefaultModel", -1, -1, true, false, false},
                    ModelCase{"Domestic", MODEL_DOMESTIC, -1, false, false, true},
                    ModelCase{"DomesticIgnoresType", MODEL_DOMESTIC, 2, false, false, true},
                    ModelCase{"DefaultTypeOne", MODEL_DEFAULT, 1, true, false, false},
                    ModelCase{"DefaultTypeTwo", MODEL_DEFAULT, 2, false, true, false},
                    ModelCase{"UnknownModel", 999, -1, false, false, true},
                    ModelCase{"SpecialModel471", 471, -1, false, false, true}),
    [](const testing::TestParamInfo<ModelCase> &info) { return std::string(info.param.pcName); });

TEST_F(ModelTest, ModelTextsAndLookup)
{
    EXPECT_STREQ("ZANTO 7 DODID DI G2", MODEL_pcFetchModelText(MODEL_DOMESTIC));
    EXPECT_STREQ("ZANTO 7x DODID DI G2", MODEL_pcFetchModelText(MODEL_DEFAULT));
    // An unknown number gives five spaces, not null or an empty string.
    EXPECT_STREQ("     ", MODEL_pcFetchModelText(0));
    EXPECT_STREQ("     ", MODEL_pcFetchModelText(12345));
    EXPECT_EQ(MODEL_DEFAULT, MODEL_s32FindModel("ZANTO 7x DODID DI G2"));
    // The lookup is case-sensitive, and a failed one gives -1, as null does.
    EXPECT_EQ(-1, MODEL_s32FindModel("zanto 7x dodid di g2"));
    EXPECT_EQ(-1, MODEL_s32FindModel(nullptr));
    EXPECT_TRUE(MODEL_bRegisterModel(MODEL_DOMESTIC));
    EXPECT_TRUE(MODEL_bRegisterModel(MODEL_DEFAULT));
    // Model 471 is refused here even though the domestic predicate accepts it.
    EXPECT_FALSE(MODEL_bRegisterModel(471));
}

TEST_F(ModelTest, CurrentLanguageFallsBackToEnglish)
{
    EXPECT_EQ(LANGUAGE_ENGLISH, nCurrentLanguage());
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_GERMAN, P_NORMAL));
    EXPECT_EQ(LANGUAGE_GERMAN, nCurrentLanguage());
    // A stored number that is no supported language reads as English, just as a missing entry
    // does.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 27, P_NORMAL));
    EXPECT_EQ(LANGUAGE_ENGLISH, nCurrentLanguage());
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_JAPANESE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(LANGUAGE_JAPANESE, nCurrentLanguage());
    // Deleting the entry does not drop its time-out: the write that follows passes 0, yet French
    // is still read.
    H_DATABASE_vDeleteEntry(FCID("SLNG"));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_FRENCH, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_EQ(LANGUAGE_FRENCH, nCurrentLanguage()) << "a zero time-out of a later write keeps the old one";
    // Emptying the database does drop the old time-out. The same write now creates the entry with
    // 0, so it is stale at once and English is returned.
    H_DATABASE_vInit();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_FRENCH, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_EQ(LANGUAGE_ENGLISH, nCurrentLanguage()); // stale
}

} // namespace

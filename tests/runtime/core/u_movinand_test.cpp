// The internal flash: the map-set state read once from its signature file,
// the control file "movinand.inf" (keys, white space, line limits, the card
// item kept inside the card) and the folder comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "h_memory.h"
#include "platform_path.h"
#include "u_movinand.h"

namespace {

// Runs the flash code against real files. The tests name board paths, which s_vWrite maps to the
// host with PLATFORM_bMapPath before it creates the folders and writes the text; the tested
// functions are given the board paths. Written files are not cleaned up when a test ends, so later
// tests can meet them. The map-set state is also remembered between calls, and
// U_MOVINAND_vForgetState makes the next query read the signature file again.
void s_vWrite(const std::string &sBoardPath, const std::string &sText)
{
    char acPath[PLATFORM_MAX_PATH];
    // A failed ASSERT leaves only this helper, not the calling test, and it compiles only in a
    // function that returns void.
    ASSERT_TRUE(PLATFORM_bMapPath(sBoardPath.c_str(), acPath, sizeof acPath));
    std::string sDir(acPath);
    // Starts at 1 to pass over a leading slash. For "/a/b/f" it makes "/a" and then "/a/b"; the
    // file name has no slash after it and is left to fopen. A folder that already exists makes
    // mkdir fail, which does no harm here.
    for (size_t i = 1; (i = sDir.find('/', i)) != std::string::npos; ++i) {
        mkdir(sDir.substr(0, i).c_str(), 0755);
    }
    FILE *pFile = std::fopen(acPath, "wb");
    ASSERT_NE(pFile, nullptr);
    std::fputs(sText.c_str(), pFile);
    std::fclose(pFile);
}

void s_vRemove(const std::string &sBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    ASSERT_TRUE(PLATFORM_bMapPath(sBoardPath.c_str(), acPath, sizeof acPath));
    // The result is ignored because a file that is already absent is the state wanted.
    std::remove(acPath);
}

TEST(Movinand, StateIsReadOnceFromTheSignatureFile)
{
    const struct {
        const char *pcName;
        const char *pcSignature; // null: no file
        MOVINAND_STATE eState;
        const char *pcText;
    } cases[] = {
        {"no file", nullptr, MOVINAND_STATE_BLANK, "MoviNAND Blank"},
        {"ten bytes", "MOVINAND_S", MOVINAND_STATE_INCOMPLETE, "MoviNAND Incomplete"},
        {"NVB set", "MOVINAND_SIGNATURE_NVBMAP and more", MOVINAND_STATE_NVB, "NVB Complete"},
        {"another set", "MOVINAND_SIGNATURE_XXXXXX", MOVINAND_STATE_INCOMPLETE, "MoviNAND Incomplete"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        // Without this the first row's blank state would answer for the rows after it.
        U_MOVINAND_vForgetState();
        if (c.pcSignature != nullptr) {
            s_vWrite("/usr/corvel/movinand.sig", c.pcSignature);
        } else {
            s_vRemove("/usr/corvel/movinand.sig");
        }
        EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), c.eState);
        EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(U_MOVINAND_eGetMovinandState(0)), c.pcText);
    }
    // Written later in the same run: the first answer stays.
    s_vWrite("/usr/corvel/movinand.sig", "MOVINAND_SIGNATURE_NVBMAP");
    // The last row left the state incomplete. The file now holds the NVB signature, which would
    // give NVB Complete if it were read again.
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), MOVINAND_STATE_INCOMPLETE);
    // A number outside the known states falls back to the blank text.
    EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(static_cast<MOVINAND_STATE>(9)), "MoviNAND Blank");
}

TEST(Movinand, ControlFileKeysMethodAndItem)
{
    const struct {
        const char *pcName;
        std::string text;
        BOOLEAN bParsed;
        const char *pcFile;
        MOVINAND_METHOD eMethod;
        const char *pcSignature;
    } cases[] = {
        {"blanks, lower-case method, line feeds", "FILE =  maps \nMETHOD=compare\nSIGNATURE=S\n", TRUE, "maps",
         MOVINAND_METHOD_COMPARE, "S"},
        {"CR LF runs and a fourth key", "\r\nFILE=a\r\n\r\nMETHOD=COPY\rSIGNATURE=sig x\nOTHER=1\n", TRUE, "a",
         MOVINAND_METHOD_COPY, "sig x"},
        {"first line of a key counts", "FILE=one\nFILE=two\nMETHOD=Image\nSIGNATURE=s\n", TRUE, "one",
         MOVINAND_METHOD_IMAGE, "s"},
        {"no SIGNATURE", "FILE=a\nMETHOD=COPY\n", FALSE, nullptr, MOVINAND_METHOD_UNDEFINED, nullptr},
        {"FILENAME is not FILE", "FILENAME=a\nMETHOD=COPY\nSIGNATURE=s\n", FALSE, nullptr,
         MOVINAND_METHOD_UNDEFINED, nullptr},
        {"unknown method", "FILE=a\nMETHOD=MOVE\nSIGNATURE=s\n", FALSE, nullptr, MOVINAND_METHOD_UNDEFINED, nullptr},
        {"empty value", "FILE=\nMETHOD=COPY\nSIGNATURE=s\n", FALSE, nullptr, MOVINAND_METHOD_UNDEFINED, nullptr},
        {"eleventh line is not read", "1\n2\n3\n4\n5\n6\n7\n8\nFILE=a\nMETHOD=COPY\nSIGNATURE=s\n", FALSE, nullptr,
         MOVINAND_METHOD_UNDEFINED, nullptr},
        {"absolute item refused", "FILE=/usr/corvel\nMETHOD=COMPARE\nSIGNATURE=s\n", FALSE, nullptr,
         MOVINAND_METHOD_UNDEFINED, nullptr},
        {"item through .. refused", "FILE=maps/../../etc\nMETHOD=COPY\nSIGNATURE=s\n", FALSE, nullptr,
         MOVINAND_METHOD_UNDEFINED, nullptr},
        {"empty file", "", FALSE, nullptr, MOVINAND_METHOD_UNDEFINED, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        s_vWrite("/mnt/mmc0/movinand.inf", c.text);
        MOVINAND_INF_DATA inf{};
        // ASSERT rather than EXPECT: after a wrong result the strings below might not have been
        // set.
        ASSERT_EQ(U_MOVINAND_bParseMovinandInf("/mnt/mmc0/movinand.inf", &inf), c.bParsed);
        if (c.bParsed == FALSE) {
            continue;
        }
        EXPECT_STREQ(inf.pFileName, c.pcFile);
        EXPECT_EQ(inf.eMethod, c.eMethod);
        EXPECT_STREQ(inf.pSignature, c.pcSignature);
        // After a successful parse both strings belong to the caller and go back through
        // H_MEMORY_vFree.
        H_MEMORY_vFree(inf.pFileName);
        H_MEMORY_vFree(inf.pSignature);
    }
    MOVINAND_INF_DATA inf{};
    EXPECT_FALSE(U_MOVINAND_bParseMovinandInf("/mnt/mmc1/movinand.inf", &inf));
}

TEST(Movinand, ProcedureDoesNothingWhenTheCardAsksForNothing)
{
    // A copy of a set the flash already carries, and no control file at all.
    s_vWrite("/usr/corvel/movinand.sig", "SIG1");
    // SIG1 stands in both files; that match makes the copy unnecessary.
    s_vWrite("/mnt/mmc0/movinand.inf", "FILE=maps\nMETHOD=COPY\nSIGNATURE=SIG1\n");
    EXPECT_FALSE(U_MOVINAND_bUpdateMoviNAND(0));
    EXPECT_FALSE(U_MOVINAND_bUpdateMoviNAND(1));
}

// The comparison follows the first folder and goes down into its subfolders. A file found only in
// the second one, such as only_here.txt, is no difference, so swapping the arguments would change
// the result.
TEST(Movinand, FolderComparisonFindsTheFirstDifference)
{
    s_vWrite("/mnt/mmc0/set/a.txt", "alpha");
    s_vWrite("/mnt/mmc0/set/sub/b.txt", "beta");
    s_vWrite("/usr/corvel/set/a.txt", "alpha");
    s_vWrite("/usr/corvel/set/sub/b.txt", "beta");
    s_vWrite("/usr/corvel/set/only_here.txt", "ignored");
    EXPECT_TRUE(U_MOVINAND_bCompareDirectory("/mnt/mmc0/set", "/usr/corvel/set"));

    // Same length as "beta", so the sizes agree and only the contents can tell them apart.
    s_vWrite("/usr/corvel/set/sub/b.txt", "bets");
    EXPECT_FALSE(U_MOVINAND_bCompareDirectory("/mnt/mmc0/set", "/usr/corvel/set"));
    // The detail text is replaced by later comparisons, so it is read right after the call it
    // belongs to. It names the file without its folder.
    EXPECT_STREQ(U_MOVINAND_pcDetailText(), "File data mismatch on compare b.txt");
    // Five bytes against four: the size mismatch is reported, not the data.
    s_vWrite("/usr/corvel/set/sub/b.txt", "betas");
    EXPECT_FALSE(U_MOVINAND_bCompareDirectory("/mnt/mmc0/set", "/usr/corvel/set"));
    EXPECT_STREQ(U_MOVINAND_pcDetailText(), "File size mismatch on compare b.txt");
    // Only the first folder is absent, yet the message names both.
    EXPECT_FALSE(U_MOVINAND_bCompareDirectory("/mnt/mmc0/none", "/usr/corvel/set"));
    EXPECT_STREQ(U_MOVINAND_pcDetailText(), "Couldn't find directories /mnt/mmc0/none /usr/corvel/set");
}

} // namespace

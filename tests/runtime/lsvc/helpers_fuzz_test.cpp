// Robustness of the file-name and number/text helpers against long and
// hostile input. Meant to run under AddressSanitizer: every output goes into
// a heap block of exactly the documented size, so one byte too many is caught.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base64.h"
#include "dd_util.h"
#include "h_memory.h"
#include "l_utils_fs.h"
#include "linux_fs.h"
#include "test_root.h"
#include "u_median.h"
#include "u_utils.h"

namespace {

// Random text: printable, control and high bytes, path separators and dots,
// no terminator inside.
std::string s_hostile(std::mt19937 &gen, std::size_t maxLength)
{
    static const char pieces[] = "/..//%s%n\\\t\r\n=+ABCz09~*?";
    std::uniform_int_distribution<std::size_t> lengthOf(0, maxLength);
    std::string text(lengthOf(gen), 'a');
    for (char &c : text) {
        const unsigned r = gen();
        // About a third of the characters come from the pieces. The rest are 1 + r % 255, which
        // spans 1 to 255 and so never ends the text early; the subtracted 1 keeps the terminator
        // of the pieces out as well.
        c = (r % 3 == 0) ? pieces[r % (sizeof(pieces) - 1)] : static_cast<char>(1 + r % 255);
    }
    return text;
}

TEST(HelpersFuzz, NumberTextFitsItsBuffer)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 gen(1234);
    for (int i = 0; i < 20000; ++i) {
        // The first four rounds use the edge values. INT_MIN matters most, since its magnitude
        // does not fit an int.
        const int value = (i < 4) ? std::vector<int>{0, -1, INT_MIN, INT_MAX}[static_cast<std::size_t>(i)]
                                  : static_cast<int>(gen());
        // Gives radices from -1 to 38.
        const int radix = static_cast<int>(gen() % 40) - 1; // also radices that are refused
        // The block is not initialised, so a refused radix must also leave a terminated text for
        // strlen to find.
        std::unique_ptr<char[]> buffer(new char[ITOA_BUFFER_SIZE]);
        itoa(value, buffer.get(), radix);
        ASSERT_LT(std::strlen(buffer.get()), static_cast<std::size_t>(ITOA_BUFFER_SIZE));
        if (radix == 10) {
            ASSERT_EQ(std::to_string(value), buffer.get());
        }
    }
}

TEST(HelpersFuzz, TextReadersTakeAnyText)
{
    std::mt19937 gen(99);
    for (int i = 0; i < 2000; ++i) {
        // Every fiftieth text may reach 20000 characters; the others stay within 300.
        const std::string text = s_hostile(gen, (i % 50 == 0) ? 20000 : 300);
        (void)atoh(text.c_str());
        (void)BASE64_bIsBase64(text.c_str());
        int length = -1;
        // Refusing the text is a valid outcome here. Only a successful decode has its length
        // checked and its block released.
        U8 *decoded = BASE64_pu8Decode(text.c_str(), &length);
        if (decoded != nullptr) {
            ASSERT_GE(length, 0);
            // Each started group of four characters yields at most three bytes: 5 characters give
            // (5 + 3) / 4 * 3 = 6 as the limit.
            ASSERT_LE(static_cast<std::size_t>(length), (text.size() + 3) / 4 * 3);
            H_MEMORY_vFree(decoded);
        }
        char *copy = U_UTILS_strdup(text.c_str());
        ASSERT_NE(nullptr, copy);
        ASSERT_STREQ(text.c_str(), copy);
        H_MEMORY_vFree(copy);
        for (char c : text) {
            ASSERT_LT(DD_UTIL_XlatCapNumeric(c), 36);
        }
    }
}

TEST(HelpersFuzz, Base64RoundTripsRandomBlocks)
{
    std::mt19937 gen(7);
    for (int i = 0; i < 500; ++i) {
        // Sizes run from 1 to 3000; zero is left out because the encoder returns null for an empty
        // block.
        std::vector<U8> bytes(1 + gen() % 3000);
        for (U8 &b : bytes) {
            b = static_cast<U8>(gen());
        }
        char *text = BASE64_pcEncode(bytes.data(), static_cast<U32>(bytes.size()));
        ASSERT_NE(nullptr, text);
        ASSERT_TRUE(BASE64_bIsBase64(text));
        // The length starts at 0 and the block is never empty, so a refused decode fails the size
        // check before memcmp reads from a null pointer.
        int length = 0;
        U8 *back = BASE64_pu8Decode(text, &length);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(length));
        ASSERT_EQ(0, std::memcmp(bytes.data(), back, bytes.size()));
        H_MEMORY_vFree(text);
        H_MEMORY_vFree(back);
    }
}

TEST(HelpersFuzz, PathHelpersRefuseOrCutHostileNames)
{
    std::mt19937 gen(4242);
    for (int i = 0; i < 3000; ++i) {
        // Under the data directory, so nothing outside the test's root is
        // touched even if a name climbs with "..".
        const std::string path = "/usr/corvel/" + s_hostile(gen, (i % 100 == 0) ? 5000 : 400);
        (void)FS_GetFileAttributes(path.c_str());
        FS_DIR *dir = FS_OpenDir(path.c_str());
        if (dir != nullptr) {
            // Reads to the end, so each entry name found goes through the helper's own buffers.
            while (FS_ReadDir(dir) != nullptr) {
            }
            FS_CloseDir(dir);
        }
    }
}

TEST(HelpersFuzz, LongestEntryNamesFitTheNameBuffer)
{
    // Entries with the longest names the host allows, in directories of
    // growing depth: the full name is cut, the bare name fits exactly.
    const std::string base = "/usr/corvel/fuzzdir";
    ::mkdir(test_support::HostPath(base).c_str(), 0755);
    std::mt19937 gen(5);
    std::vector<std::string> made;
    for (int i = 0; i < 8; ++i) {
        std::string name(255, 'a');
        for (char &c : name) {
            // No slash is among the allowed characters, as it would split the name into two path
            // parts.
            const char allowed[] = "abcXYZ019 .-_=+%";
            c = allowed[gen() % (sizeof(allowed) - 1)];
        }
        // The fixed first letter keeps a name from starting with a dot, and the digit at the end
        // makes the eight names distinct.
        name[0] = 'n';
        name[254] = static_cast<char>('0' + i);
        const std::string host = test_support::HostPath(base) + "/" + name;
        FILE *f = std::fopen(host.c_str(), "w");
        ASSERT_NE(nullptr, f) << host;
        std::fclose(f);
        made.push_back(host);
    }
    FS_DIR *dir = FS_OpenDir(base.c_str());
    ASSERT_NE(nullptr, dir);
    // Counts what FS_ReadDir returns; a result of exactly 8 also means that "." and ".." are not
    // handed out.
    int seen = 0;
    while (CORVEL_DIRENT *ent = FS_ReadDir(dir)) {
        std::unique_ptr<char[]> name(new char[FS_MAX_NAME]);
        FS_DirEnt2Name(ent, name.get());
        EXPECT_EQ(255U, std::strlen(name.get()));
        EXPECT_EQ(static_cast<std::size_t>(FS_MAX_NAME - 1), std::strlen(ent->full_name));
        ++seen;
    }
    FS_CloseDir(dir);
    EXPECT_EQ(8, seen);
    // The files must go first, because rmdir only removes an empty directory.
    for (const std::string &host : made) {
        std::remove(host.c_str());
    }
    ::rmdir(test_support::HostPath(base).c_str());
}

TEST(HelpersFuzz, MedianWritesOnlyItsOutput)
{
    std::mt19937 gen(11);
    for (int i = 0; i < 3000; ++i) {
        const std::size_t n = gen() % 40;
        // Every tenth round takes any 32-bit window, far larger than the data; the others use 0 to
        // 11, which may still exceed a short input.
        const U32 window = (i % 10 == 0) ? static_cast<U32>(gen()) : gen() % 12;
        std::unique_ptr<U8[]> in(new U8[n]);
        std::unique_ptr<U8[]> out(new U8[n]);
        for (std::size_t k = 0; k < n; ++k) {
            in[k] = static_cast<U8>(gen());
        }
        // An empty input is passed as two null pointers with length 0. The filtered values are not
        // compared: the test is about which memory is touched.
        U_MEDIAN_vFilter(n ? in.get() : nullptr, n ? out.get() : nullptr, static_cast<U32>(n), window);
    }
}

} // namespace

// The JSON reader against the published checker's cases and Python's
// json.loads, its tree shapes and limits; the writer's exact layout and the
// writer-to-reader round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "remote_tools.h"
#include "u_JSON_decoder.h"
#include "u_JSON_encoder.h"

using remote_test::FromHex;
using remote_test::Hex;
using remote_test::RunTool;

namespace {

// Checks the JSON reader by turning its trees back into text and letting a Python script compare
// them with its own parse, and by fixed tables of shapes, limits and refused texts. Documents and
// readings pass between the two programs as lines of hex, so tabs and newlines inside a document
// cannot split a line. The writer is run into a memory stream, and its output is compared byte for
// byte or fed to the reader. In the reader tests a null decoder means that the text was refused as
// a whole.
const std::string s_sCases = "/usr/bin/python3 " CORVEL_REMOTE_TEST_DIR "/json_cases.py";

// Ties a decoder to a scope, so a failed ASSERT that leaves the test early still releases it. For
// a refused text jo is null, and the destructor passes that null on too.
struct Tree {
    explicit Tree(const std::string &s) : jo(new_JSON_decoder(s.c_str())) {}
    ~Tree() { JSON_decoder_done(jo); }
    JSON_decoder jo;
};

void s_vQuote(std::string &s, const char *pc)
{
    s += '"';
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pc); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            s += '\\';
            s += static_cast<char>(*p);
        } else if (*p < 0x20) {
            char ac[8];
            std::snprintf(ac, sizeof ac, "\\u%04x", *p);
            s += ac;
        } else {
            s += static_cast<char>(*p);
        }
    }
    s += '"';
}

// The tree as compact JSON, for json.loads to compare.
std::string s_sDump(JSON_decoder jo)
{
    std::string s;
    char ac[64];
    switch (JSON_util_get_type(jo)) {
    case JSON_TYPE_OBJECT:
    case JSON_TYPE_ARRAY: {
        const bool bObject = JSON_util_get_type(jo) == JSON_TYPE_OBJECT;
        s += bObject ? '{' : '[';
        // Children are written in index order and each child dumps itself by recursion. Only an
        // object's children have their keys written.
        for (int i = 0; i < JSON_util_get_child_count(jo); ++i) {
            JSON_decoder child = JSON_util_get_child(jo, i);
            if (i > 0) {
                s += ',';
            }
            if (bObject) {
                s_vQuote(s, JSON_util_get_key(child));
                s += ':';
            }
            s += s_sDump(child);
        }
        s += bObject ? '}' : ']';
        return s;
    }
    case JSON_TYPE_STRING: s_vQuote(s, JSON_util_get_string(jo)); return s;
    case JSON_TYPE_INT:
        // The same 64 bits serve both signs, so the sign flag picks the format: -5 would otherwise
        // print as 18446744073709551611, and 18446744073709551615 would print as -1 if it were
        // taken as signed.
        std::snprintf(ac, sizeof ac, JSON_util_is_negative(jo) ? "%lld" : "%llu",
                      static_cast<unsigned long long>(JSON_util_get_int64(jo)));
        return ac;
    case JSON_TYPE_REAL: {
        const double d = JSON_util_get_real(jo);
        // printf would write "inf", which json.loads rejects; it does accept Infinity and
        // -Infinity.
        if (std::isinf(d)) {
            return d > 0 ? "Infinity" : "-Infinity";
        }
        // Seventeen significant digits are enough for a double to be read back as exactly the same
        // value.
        std::snprintf(ac, sizeof ac, "%.17g", d);
        return ac;
    }
    case JSON_TYPE_BOOLEAN_TRUE: return "true";
    case JSON_TYPE_BOOLEAN_FALSE: return "false";
    case JSON_TYPE_NULL: return "null";
    // A bare question mark is not JSON, so a node of an unexpected type cannot pass for a value.
    default: return "?";
    }
}

// Gives "-" for a refused text, which no hex string can equal, and otherwise the hex of the dumped
// tree.
std::string s_sReading(const std::string &sText)
{
    Tree t(sText);
    return t.jo == nullptr ? "-" : Hex(s_sDump(t.jo).data(), s_sDump(t.jo).size());
}

// Lines "a\tb" of a tool's output.
std::vector<std::pair<std::string, std::string>> s_vLines(const std::string &sOut)
{
    std::vector<std::pair<std::string, std::string>> v;
    std::istringstream in(sOut);
    std::string sLine;
    while (std::getline(in, sLine)) {
        const auto tab = sLine.find('\t');
        // Without a tab, substr up to npos takes the whole line as the first half and the second
        // stays empty.
        v.emplace_back(sLine.substr(0, tab), tab == std::string::npos ? "" : sLine.substr(tab + 1));
    }
    return v;
}

std::string s_sText(const std::string &sHex)
{
    const auto v = FromHex(sHex);
    return std::string(v.begin(), v.end());
}

// Texts compared with json.loads by the case script.
void s_vCompareWithPython(const std::vector<std::string> &vTexts)
{
    std::string sFile;
    for (const std::string &sText : vTexts) {
        // One line for each text: the document in hex, a tab, then what the reader made of it, or
        // "-" if it refused.
        sFile += Hex(sText.data(), sText.size()) + "\t" + s_sReading(sText) + "\n";
    }
    remote_test::TempFile file(sFile);
    RunTool(s_sCases + " check " + file.Path());
}

} // namespace

// The published checker's cases: passes give a tree equal to json.loads';
// fails give null, but fail18 (20 levels) fits the reader's depth.
TEST(JsonReader, PublishedCheckerCases)
{
    const auto vCases = s_vLines(RunTool(s_sCases + " checker"));
    ASSERT_EQ(vCases.size(), 37u); // pass1-3, fail1-33 and a control character in a string
    std::vector<std::string> vPasses;
    for (const auto &[sName, sHex] : vCases) {
        const std::string sText = s_sText(sHex);
        Tree t(sText);
        // rfind with position 0 can match only at the start, so this is a prefix test. fail18 must
        // be accepted but is not added to vPasses, so its tree is not compared.
        const bool bAccept = sName.rfind("pass", 0) == 0 || sName == "fail18";
        EXPECT_EQ(t.jo != nullptr, bAccept) << sName << ": " << sText;
        if (sName.rfind("pass", 0) == 0) {
            vPasses.push_back(sText);
        }
    }
    s_vCompareWithPython(vPasses);
}

// Random documents, valid and broken, read as json.loads reads them.
TEST(JsonReader, RandomTextsAgreeWithPython)
{
    std::vector<std::string> vTexts;
    for (const auto &line : s_vLines(RunTool(s_sCases + " gen 3000 44"))) {
        vTexts.push_back(s_sText(line.first));
    }
    // Stops the test if the generator gave too little; otherwise an empty list would be compared
    // and nothing would be tested.
    ASSERT_EQ(vTexts.size(), 3000u);
    s_vCompareWithPython(vTexts);
}

// The shapes the anchor-accessory parser walks.
TEST(JsonReader, Shapes)
{
    {
        Tree t(R"({"apiver":1,"id":7})");
        ASSERT_NE(t.jo, nullptr);
        EXPECT_EQ(JSON_util_get_type(t.jo), JSON_TYPE_OBJECT);
        ASSERT_EQ(JSON_util_get_child_count(t.jo), 2);
        EXPECT_STREQ(JSON_util_get_key(JSON_util_get_child(t.jo, 0)), "apiver");
        EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(t.jo, 0)), 1);
        EXPECT_STREQ(JSON_util_get_key(JSON_util_get_child(t.jo, 1)), "id");
        EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(t.jo, 1)), 7);
    }
    {
        Tree t(R"({"input":null,"enable":true,"off":false,"a":12.34,"z":0,"n":-5})");
        ASSERT_NE(t.jo, nullptr);
        JSON_decoder input = JSON_util_get_child(t.jo, 0);
        EXPECT_EQ(JSON_util_get_type(input), JSON_TYPE_NULL);
        // A null value reports one child, yet asking for that child gives nullptr. Code that walks
        // a tree must therefore check the type or the returned child and not rely on the count
        // alone.
        EXPECT_EQ(JSON_util_get_child_count(input), 1);
        EXPECT_EQ(JSON_util_get_child(input, 0), nullptr);
        EXPECT_EQ(JSON_util_get_type(JSON_util_get_child(t.jo, 1)), JSON_TYPE_BOOLEAN_TRUE);
        EXPECT_EQ(JSON_util_get_type(JSON_util_get_child(t.jo, 2)), JSON_TYPE_BOOLEAN_FALSE);
        EXPECT_EQ(JSON_util_get_type(JSON_util_get_child(t.jo, 3)), JSON_TYPE_REAL);
        EXPECT_DOUBLE_EQ(JSON_util_get_real(JSON_util_get_child(t.jo, 3)), 12.34);
        // A number with no fraction is an integer node, even 0, while 12.34 above is a real.
        EXPECT_EQ(JSON_util_get_type(JSON_util_get_child(t.jo, 4)), JSON_TYPE_INT);
        EXPECT_EQ(JSON_util_get_int64(JSON_util_get_child(t.jo, 4)), 0u);
        EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(t.jo, 5)), -5);
        EXPECT_TRUE(JSON_util_is_negative(JSON_util_get_child(t.jo, 5)));
    }
    {
        Tree t(R"({"a":"x","b":{"c":1},"e":{},"s":[1,"two"],"f":2})");
        ASSERT_NE(t.jo, nullptr);
        ASSERT_EQ(JSON_util_get_child_count(t.jo), 5);
        JSON_decoder b = JSON_util_get_child(t.jo, 1);
        EXPECT_EQ(JSON_util_get_type(b), JSON_TYPE_OBJECT);
        ASSERT_EQ(JSON_util_get_child_count(b), 1);
        EXPECT_STREQ(JSON_util_get_key(JSON_util_get_child(b, 0)), "c");
        EXPECT_EQ(JSON_util_get_child_count(JSON_util_get_child(t.jo, 2)), 0); // {} in place
        JSON_decoder s = JSON_util_get_child(t.jo, 3);
        EXPECT_EQ(JSON_util_get_type(s), JSON_TYPE_ARRAY);
        ASSERT_EQ(JSON_util_get_child_count(s), 2);
        EXPECT_STREQ(JSON_util_get_string(JSON_util_get_child(s, 1)), "two");
        EXPECT_STREQ(JSON_util_get_key(JSON_util_get_child(t.jo, 4)), "f"); // beside the array, not under it
        // "f" lies directly under the root, so this 4 matches its index among the five members and
        // not a nesting level.
        EXPECT_EQ(JSON_util_get_child(t.jo, 4)->iDepth, 4);
    }
    Tree whole("{}");
    ASSERT_NE(whole.jo, nullptr);
    // An empty object has no children, unlike the null value above, which reports one.
    EXPECT_EQ(JSON_util_get_child_count(whole.jo), 0);
    EXPECT_EQ(new_JSON_decoder(nullptr), nullptr);
}

// Texts refused whole: syntax, an unclosed document, and the node layout's limits.
TEST(JsonReader, RefusedTexts)
{
    // nest(3) gives [[[]]], so n is both the depth and the number of array nodes.
    const auto nest = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    const auto members = [](int n) {
        std::string s = "{";
        for (int i = 0; i < n; ++i) {
            // The comma goes before each member but the first: members(2) gives {"k0":0,"k1":1}.
            s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        }
        return s + "}";
    };
    // Limits are tested in pairs, the last accepted size beside the first refused one: 199 and 200
    // nested arrays, 200 and 201 members, names of 63 and 64 bytes, strings of 1023 and 1024. The
    // node total counts the outer array, so 1 + 127 + 128 = 256 passes and 1 + 128 + 128 = 257
    // does not. Integers run from -2^63 to 2^64 - 1, and one step beyond is refused, not rounded
    // to a real. The bad UTF-8 includes overlong forms, an encoded surrogate, a code point above
    // U+10FFFF and sequences cut short.
    const struct {
        std::string sText;
        bool bAccepted;
    } cases[] = {
        {"{\"a\":\"x\ty\"}", false},
        {"{\"a\":\"x\x01\"}", false},
        {R"({"a" 1})", false},
        {"{]", false},
        {R"({"a":1)", false},
        {R"({"a":"unclosed)", false},
        {"", false},
        {R"({"a":1}{)", false},
        {R"({"a":1} )", true},
        {nest(199), true},
        {nest(200), false},
        {members(200), true},
        {members(201), false},
        {"{\"" + std::string(63, 'k') + "\":1}", true},
        {"{\"" + std::string(64, 'k') + "\":1}", false},
        {"[\"" + std::string(1023, 's') + "\"]", true},
        {"[\"" + std::string(1021, 's') + "\\n\"]", true},
        {"[\"" + std::string(1024, 's') + "\"]", false},
        {"[18446744073709551615,-9223372036854775808]", true},
        {"[18446744073709551616]", false},
        {"[-9223372036854775809]", false},
        {R"(["\u0000"])", false},
        {R"(["\ud800"])", false},
        {R"(["\udc00\ud800"])", false},
        // Nodes in all, the root included: 256 are read, 257 are not.
        {"[" + nest(127) + "," + nest(128) + "]", true},
        {"[" + nest(128) + "," + nest(128) + "]", false},
        // Raw bytes of a string are UTF-8, and nothing else.
        {"[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9F \xF4\x8F\xBF\xBF\"]", true},
        {"[\"\x80\"]", false},
        {"[\"\xC3\"]", false},
        {"[\"\xC3(\"]", false},
        {"[\"\xC0\xAF\"]", false},
        {"[\"\xE0\x80\xAF\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"\xE2\x82\"]", false},
        {"[\"\xFF\"]", false},
        {"{\"\xFE\":1}", false},
    };
    for (const auto &c : cases) {
        Tree t(c.sText);
        // Some texts run to over a thousand characters, so the failure message shows only the
        // first 80.
        EXPECT_EQ(t.jo != nullptr, c.bAccepted) << c.sText.substr(0, 80);
    }
    // A refused text leaves nothing behind for the next one.
    Tree cut(R"({"a":12)");
    // cut is still in scope here, so its destructor has not run: the reader itself must have
    // cleared what it had begun when it refused the text.
    Tree next(R"({"b":3})");
    ASSERT_NE(next.jo, nullptr);
    EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(next.jo, 0)), 3);
}

namespace {

// A document written by the writer, as text.
template <typename F>
std::string s_sWrite(JSON_type_t eType, F items)
{
    char *pc = nullptr;
    std::size_t u = 0;
    FILE *fp = open_memstream(&pc, &u);
    // The same type goes to the start and the end call so that the brackets match. The callback
    // runs between them and adds only the items.
    JSON_encoder jc = new_JSON_encoder(fp, eType);
    items(jc, fp);
    JSON_encoder_done(jc, fp, eType);
    // The stream's buffer and length are sure to be current only after a flush or close, so the
    // string is built after this. The buffer comes from malloc and belongs to the caller, hence
    // the free.
    std::fclose(fp);
    std::string s(pc, u);
    std::free(pc);
    return s;
}

} // namespace

TEST(JsonWriter, Layout)
{
    const S32 s32One = 1, s32Id = 1001;
    EXPECT_EQ(s_sWrite(JSON_TYPE_OBJECT,
                       [&](JSON_encoder jc, FILE *fp) {
                           // Values are passed by pointer, and the type says what is behind it: an
                           // S32 for INT, a U64 for INT64, a float for REAL. Booleans and null are
                           // given by the type alone.
                           JSON_encode(jc, JSON_TYPE_INT, "apiver", &s32One, fp);
                           JSON_encode(jc, JSON_TYPE_INT, "id", &s32Id, fp);
                           JSON_encode(jc, JSON_TYPE_OBJECT, "input", nullptr, fp);
                           JSON_encode(jc, JSON_TYPE_BOOLEAN_TRUE, "enable", nullptr, fp);
                           // A nested object or array is closed by its own END item; the outermost
                           // one is closed by JSON_encoder_done. Each level indents by three
                           // spaces.
                           JSON_encode(jc, JSON_TYPE_OBJECT_END, nullptr, nullptr, fp);
                       }),
              "{\n   \"apiver\" : 1,\n   \"id\" : 1001,\n   \"input\" : {\n      \"enable\" : true\n   }\n}\n");
    EXPECT_EQ(s_sWrite(JSON_TYPE_OBJECT, [](JSON_encoder, FILE *) {}), "{\n}\n");
    const U64 u64 = 18446744073709551615ull;
    const float f = 2.5f;
    // Inside an array a name is not written, as "ignored" shows. Reals get four decimals, so 2.5
    // becomes 2.5000, and the largest U64 prints without a sign.
    EXPECT_EQ(s_sWrite(JSON_TYPE_ARRAY,
                       [&](JSON_encoder jc, FILE *fp) {
                           JSON_encode(jc, JSON_TYPE_INT64, "ignored", &u64, fp);
                           JSON_encode(jc, JSON_TYPE_REAL, nullptr, &f, fp);
                           JSON_encode(jc, JSON_TYPE_BOOLEAN_FALSE, nullptr, nullptr, fp);
                           JSON_encode(jc, JSON_TYPE_ARRAY, nullptr, nullptr, fp);
                           JSON_encode(jc, JSON_TYPE_NULL, nullptr, nullptr, fp);
                           JSON_encode(jc, JSON_TYPE_ARRAY_END, nullptr, nullptr, fp);
                       }),
              "[\n   18446744073709551615,\n   2.5000,\n   false,\n   [\n      null\n   ]\n]\n");
    EXPECT_EQ(s_sWrite(JSON_TYPE_OBJECT,
                       [](JSON_encoder jc, FILE *fp) {
                           JSON_encode(jc, JSON_TYPE_STRING, "q\"\\", "line\nfeed\x01", fp);
                       }),
              "{\n   \"q\\\"\\\\\" : \"line\\nfeed\\u0001\"\n}\n");
    // A finished writer writes nothing.
    EXPECT_EQ(JSON_encode(nullptr, JSON_TYPE_NULL, "x", nullptr, stdout), 0);
}

// The public line return appends what the writer puts before an item at
// the level it has reached: the same text as in the stream.
TEST(JsonWriter, LineReturnFollowsTheLevel)
{
    std::string sLines;
    // The document itself is thrown away; only the line returns gathered in sLines are compared.
    s_sWrite(JSON_TYPE_OBJECT, [&](JSON_encoder jc, FILE *fp) {
        char ac[64] = "x";
        JSON_LineReturn(jc, ac);
        sLines += ac;
        JSON_encode(jc, JSON_TYPE_OBJECT, "a", nullptr, fp);
        JSON_encode(jc, JSON_TYPE_ARRAY, "b", nullptr, fp);
        // The call appends to what ac holds, so the buffer is reset before each use. With the
        // object and the array open the level is three, which gives nine spaces.
        std::strcpy(ac, "y");
        JSON_LineReturn(jc, ac);
        sLines += ac;
        JSON_encode(jc, JSON_TYPE_ARRAY_END, nullptr, nullptr, fp);
        ac[0] = '\0';
        JSON_LineReturn(jc, ac);
        sLines += ac;
    });
    // Three spaces inside the root, nine inside the array, and six once the array is closed and
    // the writer is back in "a".
    EXPECT_EQ(sLines, "x\n   y\n         \n      ");
}

// What the writer writes, the reader reads back unchanged: names and texts
// with quotes, backslashes, control characters and non-ASCII too.
TEST(JsonWriter, RoundTripThroughReader)
{
    // Each text serves as both name and value, so escaping is tested in both places; the last
    // makes an empty name with an empty value.
    const char *const apcTexts[] = {"plain", "q\"uote", "back\\slash", "tab\there", "\x1f\r\n", "\xc3\xa9\xe2\x82\xac", ""};
    const S32 s32 = -123456;
    // Too large for 32 bits, so it comes back whole only if both sides keep 64.
    const U64 u64 = 9876543210123ull;
    const std::string sText = s_sWrite(JSON_TYPE_OBJECT, [&](JSON_encoder jc, FILE *fp) {
        for (const char *pc : apcTexts) {
            JSON_encode(jc, JSON_TYPE_STRING, pc, pc, fp);
        }
        JSON_encode(jc, JSON_TYPE_OBJECT, "inner", nullptr, fp);
        JSON_encode(jc, JSON_TYPE_INT, "n", &s32, fp);
        JSON_encode(jc, JSON_TYPE_INT64, "u", &u64, fp);
        JSON_encode(jc, JSON_TYPE_OBJECT_END, nullptr, nullptr, fp);
    });
    Tree t(sText);
    ASSERT_NE(t.jo, nullptr) << sText;
    // Seven texts and the inner object, which therefore has index 7.
    ASSERT_EQ(JSON_util_get_child_count(t.jo), 8);
    for (int i = 0; i < 7; ++i) {
        JSON_decoder child = JSON_util_get_child(t.jo, i);
        EXPECT_STREQ(JSON_util_get_key(child), apcTexts[i]);
        EXPECT_STREQ(JSON_util_get_string(child), apcTexts[i]);
    }
    JSON_decoder inner = JSON_util_get_child(t.jo, 7);
    EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(inner, 0)), s32);
    EXPECT_EQ(JSON_util_get_int64(JSON_util_get_child(inner, 1)), u64);
}

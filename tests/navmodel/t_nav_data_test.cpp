// Navigation transfer stream: the segment reader (splits, invalid headers),
// the record conversions and upgrades, and whole streams through the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "t_nav_data.h"
#include "t_nav_group_data.h"
#include "h_database.h"
#include "l_mutex.h"
#include "linuxsvc.h"
#include "nav_test_store.h"
#include "system_state.h"
#include "t_nav_twr_store.h"
#include "t_nav_twr_upload.h"
#include "t_nav_window_hooks.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

std::vector<U8> Header(U8 type, U8 version, U16 size, U16 index) {
    return {type, version, static_cast<U8>(size >> 8), static_cast<U8>(size), static_cast<U8>(index >> 8),
            static_cast<U8>(index), 0, 0};
}

void AppendBE16(std::vector<U8> &v, U16 x) { v.push_back(static_cast<U8>(x >> 8)); v.push_back(static_cast<U8>(x)); }
void AppendBE32(std::vector<U8> &v, U32 x) { AppendBE16(v, static_cast<U16>(x >> 16)); AppendBE16(v, static_cast<U16>(x)); }

// A waypoint slot record on the wire.
std::vector<U8> SlotRecord(U16 index, U8 version = 3, U16 size = 36) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_SLOT, version, size, index);
    r.push_back(1);
    r.push_back(7);
    AppendBE16(r, 1234);
    AppendBE32(r, 0x01020304);
    AppendBE32(r, static_cast<U32>(-5000));
    AppendBE32(r, 6000);
    const char name[12] = "MARK";
    r.insert(r.end(), name, name + 12);
    return r;
}

struct Collected {
    std::vector<std::vector<U8>> records;
};

void Collect(U8 *pRecord, void *pContext) {
    Collected &c = *static_cast<Collected *>(pContext);
    U32 length = T_NAV_DATA_u32RecordLength(pRecord);
    c.records.emplace_back(pRecord, pRecord + length);
}

// Feeds a byte stream as the carrier does: 1024-byte segments, the last one
// padded with 0x1A.
Collected Read(const std::vector<U8> &stream, NAV_DATA_READER *pReader = nullptr) {
    static std::vector<U8> buffer(NAV_DATA_RECORD_MAX);
    NAV_DATA_READER local{buffer.data(), 0, 0, 0};
    NAV_DATA_READER &reader = pReader != nullptr ? *pReader : local;
    Collected c;
    for (size_t at = 0; at < stream.size(); at += NAV_DATA_SEGMENT) {
        U8 segment[NAV_DATA_SEGMENT];
        std::memset(segment, 0x1A, sizeof segment);
        std::memcpy(segment, stream.data() + at, std::min<size_t>(NAV_DATA_SEGMENT, stream.size() - at));
        T_NAV_DATA_vReadSegment(&reader, segment, Collect, &c);
    }
    return c;
}

// Filler that puts the next record's first byte at a chosen offset: records
// of an unknown type, which the reader passes by their size.
std::vector<U8> FillTo(size_t offset) {
    std::vector<U8> v;
    while (v.size() < offset) {
        const size_t left = offset - v.size();
        const size_t size = left <= 1000 ? left : (left - 1000 < 8 ? 500 : 1000);
        const std::vector<U8> h = Header(9, 1, static_cast<U16>(size), 0);
        v.insert(v.end(), h.begin(), h.end());
        v.resize(v.size() + size - 8, 0x55);
    }
    return v;
}

TEST(NavTransferReader, EverySplitOfAHeaderYieldsTheSameRecord) {
    const std::vector<U8> slot = SlotRecord(42);
    // The slot record's header starts 1 to 8 bytes before the segment end,
    // and at its very start.
    for (size_t before : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 36u}) {
        SCOPED_TRACE(before);
        std::vector<U8> stream = FillTo(NAV_DATA_SEGMENT - before);
        ASSERT_EQ(stream.size(), NAV_DATA_SEGMENT - before);
        stream.insert(stream.end(), slot.begin(), slot.end());
        const Collected c = Read(stream);
        ASSERT_FALSE(c.records.empty());
        EXPECT_EQ(c.records.back(), slot);
    }
}

TEST(NavTransferReader, RecordEndingOnTheLastByteIsStoredInThatCall) {
    std::vector<U8> stream = FillTo(NAV_DATA_SEGMENT - 36);
    const std::vector<U8> slot = SlotRecord(1);
    stream.insert(stream.end(), slot.begin(), slot.end());
    ASSERT_EQ(stream.size(), NAV_DATA_SEGMENT);
    std::vector<U8> buffer(NAV_DATA_RECORD_MAX);
    NAV_DATA_READER reader{buffer.data(), 0, 0, 0};
    const Collected c = Read(stream, &reader);
    EXPECT_EQ(c.records.back(), slot);
    EXPECT_EQ(reader.nPosition, 0); // the next segment begins with a header
}

TEST(NavTransferReader, InvalidHeadersSkipTheRestOfTheirSegment) {
    struct Case {
        const char *what;
        std::vector<U8> header;
    };
    const std::vector<Case> cases = {
        {"slot with size 0", Header(NAV_DATA_TYPE_SLOT, 3, 0, 0)},
        {"route with size 0", Header(NAV_DATA_TYPE_ROUTE, 3, 0, 0)},
        {"track version 2 with size 0", Header(NAV_DATA_TYPE_TRACK, 2, 0, 0)},
        {"size 1", Header(NAV_DATA_TYPE_SLOT, 3, 1, 0)},
        {"size 7", Header(9, 3, 7, 0)},
        {"slot longer than a slot", Header(NAV_DATA_TYPE_SLOT, 3, 40, 0)},
        {"route of version 3 with the old length", Header(NAV_DATA_TYPE_ROUTE, 3, 76, 0)},
        {"version-3 track with a size", Header(NAV_DATA_TYPE_TRACK, 3, 100, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<U8> stream = c.header;
        const std::vector<U8> slot = SlotRecord(5);
        stream.insert(stream.end(), slot.begin(), slot.end()); // same segment: skipped with it
        stream.resize(NAV_DATA_SEGMENT, 0x1A);
        stream.insert(stream.end(), slot.begin(), slot.end()); // next segment: read
        std::vector<U8> buffer(NAV_DATA_RECORD_MAX);
        NAV_DATA_READER reader{buffer.data(), 0, 0, 0};
        const Collected got = Read(stream, &reader);
        ASSERT_EQ(got.records.size(), 1u);
        EXPECT_EQ(got.records[0], slot);
        EXPECT_EQ(reader.u32Invalid, 1u);
    }
}

TEST(NavTransferReader, InvalidHeaderSplitAcrossSegmentsSkipsTheNextSegmentsRest) {
    std::vector<U8> stream = FillTo(NAV_DATA_SEGMENT - 2);
    const std::vector<U8> bad = Header(NAV_DATA_TYPE_SLOT, 3, 0, 0);
    stream.insert(stream.end(), bad.begin(), bad.end());
    const std::vector<U8> slot = SlotRecord(9);
    stream.insert(stream.end(), slot.begin(), slot.end());
    stream.resize(2 * NAV_DATA_SEGMENT, 0x1A);
    stream.insert(stream.end(), slot.begin(), slot.end());
    const Collected got = Read(stream);
    ASSERT_FALSE(got.records.empty());
    EXPECT_EQ(got.records.back(), slot);
    size_t slots = 0;
    for (const auto &r : got.records) slots += r[0] == NAV_DATA_TYPE_SLOT;
    EXPECT_EQ(slots, 1u);
}

TEST(NavTransferReader, VersionThreeTrackWithSizeZeroIsReadWhole) {
    std::vector<U8> stream = Header(NAV_DATA_TYPE_TRACK, 3, 0, 4);
    stream.resize(NAV_DATA_RECORD_MAX, 0);
    const std::vector<U8> slot = SlotRecord(3);
    stream.insert(stream.end(), slot.begin(), slot.end());
    const Collected got = Read(stream);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[0].size(), NAV_DATA_RECORD_MAX);
    EXPECT_EQ(got.records[1], slot);
}

// ---------------------------------------------------------------- conversion

std::vector<U8> ToHost(std::vector<U8> record) {
    T_NAV_DATA_vBigEndianToHost(reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(record.data()),
                                record.data() + NAV_DATA_HEADER_SIZE);
    return record;
}

// A stream judged as the PC link does before it replaces the store: fed in
// the carrier's blocks, the last one padded with 0x1A.
struct Judged {
    BOOLEAN bSound;
    bool bStoppedEarly; // a block was refused before the end
    NAV_DATA_CHECK check;
};

Judged Judge(const std::vector<U8> &stream, U32 block = NAV_DATA_SEGMENT) {
    static std::vector<U8> buffer(NAV_DATA_RECORD_MAX);
    Judged j{};
    T_NAV_DATA_vCheckBegin(&j.check, buffer.data());
    U32 last = block;
    for (size_t at = 0; at < stream.size(); at += block) {
        std::vector<U8> b(block, 0x1A);
        std::memcpy(b.data(), stream.data() + at, std::min<size_t>(block, stream.size() - at));
        if (T_NAV_DATA_bCheckBytes(&j.check, b.data(), block) == FALSE) {
            j.bStoppedEarly = at + block < stream.size();
            j.bSound = FALSE;
            return j;
        }
    }
    j.bSound = T_NAV_DATA_bCheckEnd(&j.check, last);
    return j;
}

std::vector<U8> Concat(std::initializer_list<std::vector<U8>> parts) {
    std::vector<U8> v;
    for (const auto &p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

std::vector<U8> SlotAt(U16 index, S32 x, S32 y, U8 status = 1) {
    std::vector<U8> r = SlotRecord(index);
    r[8] = status;
    for (int i = 0; i < 4; ++i) {
        r[16 + i] = static_cast<U8>(static_cast<U32>(x) >> (24 - 8 * i));
        r[20 + i] = static_cast<U8>(static_cast<U32>(y) >> (24 - 8 * i));
    }
    return r;
}

std::vector<U8> RouteRecord(U8 version, U32 count) {
    const U32 payload = version == 3 ? NAV_DATA_ROUTE_SIZE : NAV_DATA_ROUTE_V1_SIZE;
    std::vector<U8> r = Header(NAV_DATA_TYPE_ROUTE, version, static_cast<U16>(8 + payload), 0);
    AppendBE32(r, count);
    AppendBE32(r, 77);
    r.resize(8 + payload, 0);
    return r;
}

TEST(NavTransferCheck, StreamsThatDoNotReadWholeAreRefused) {
    std::vector<U8> garbage(1200);
    U32 seed = 12345;
    for (U8 &b : garbage) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<U8>(seed >> 16);
    }
    const std::vector<U8> slot = SlotRecord(4);
    const std::vector<U8> cut(slot.begin(), slot.begin() + 20);
    struct Case {
        const char *what;
        std::vector<U8> stream;
        BOOLEAN bSound;
        U32 records, refused, cut;
    };
    const std::vector<Case> cases = {
        {"one waypoint", slot, TRUE, 1, 0, 0},
        {"a group header and body", Concat({SlotAt(0, 0, 0, 16), SlotAt(1, 0, 0, 17)}), TRUE, 2, 0, 0},
        {"a route of each version", Concat({RouteRecord(1, 20), RouteRecord(3, 50)}), TRUE, 2, 0, 0},
        {"the world's corners", Concat({SlotAt(1, 20038300, 15433198), SlotAt(2, -20038300, -15433198)}), TRUE, 2, 0, 0},
        {"empty", {}, FALSE, 0, 0, 0},
        {"1200 bytes of garbage", garbage, FALSE, 0, 0, 0},
        {"2048 bytes of 0x02", std::vector<U8>(2048, 0x02), FALSE, 0, 0, 0},
        // The padding must not complete a cut record: it would be a waypoint
        // at x 0x1A1A1A1A with a name of 0x1A bytes.
        {"a last record cut by the end", Concat({slot, cut}), FALSE, 1, 0, 1},
        {"x outside the world", SlotAt(1, 20038301, 0), FALSE, 0, 1, 0},
        {"y outside the world", SlotAt(1, 0, -15433199), FALSE, 0, 1, 0},
        {"slot index 3000", SlotRecord(3000), FALSE, 0, 1, 0},
        {"a free slot", SlotAt(1, 0, 0, 0), FALSE, 0, 1, 0},
        {"a waypoint of version 4", SlotRecord(1, 4), FALSE, 0, 1, 0},
        {"an unknown kind", Concat({Header(9, 1, 20, 0), std::vector<U8>(12, 0)}), FALSE, 0, 1, 0},
        {"a route of 51 waypoints", RouteRecord(3, 51), FALSE, 0, 1, 0},
        {"an old route of 21 waypoints", RouteRecord(1, 21), FALSE, 0, 1, 0},
        {"a good record, then a bad one", Concat({slot, SlotRecord(3000)}), FALSE, 1, 1, 0},
    };
    for (const Case &c : cases) {
        for (const U32 block : {NAV_DATA_SEGMENT, 128u}) {
            SCOPED_TRACE(std::string(c.what) + " in blocks of " + std::to_string(block));
            const Judged j = Judge(c.stream, block);
            EXPECT_EQ(j.bSound, c.bSound);
            if (j.bSound == FALSE && c.bSound == FALSE && c.records + c.refused + c.cut == 0) continue;
            EXPECT_EQ(j.check.u32Records, c.records);
            EXPECT_EQ(j.check.u32Refused, c.refused);
            EXPECT_EQ(j.check.u32Cut, c.cut);
        }
    }
}

TEST(NavTransferCheck, PaddingIsTheLastBlocksOnly) {
    // In 128-byte blocks slot 24's name (record bytes 24-35) runs across the
    // end of block 7: its 0x1A bytes there are data, not padding.
    std::vector<U8> stream;
    for (U16 i = 0; i < 26; ++i) {
        std::vector<U8> slot = SlotRecord(i);
        if (i == 24) std::fill(slot.begin() + 24, slot.end(), 0x1A);
        stream = Concat({stream, slot});
    }
    ASSERT_EQ((24 * 36 + 32) % 128, 0);
    const Judged j = Judge(stream, 128);
    EXPECT_EQ(j.bSound, TRUE);
    EXPECT_EQ(j.check.u32Records, 26u);
}

// ------------------------------------------------- the whole stream, judged

// A stream judged as the PC link judges an upload: in the carrier's blocks,
// the last one padded with 0x1A. stoppedAt: the block (1-based) after which
// the judge gave up, 0 when it read to the end.
struct Upload {
    BOOLEAN bTaken;
    U32 u32StoppedAt;
};

Upload JudgeUpload(const std::vector<U8> &stream, BOOLEAN bStoreHoldsItems = TRUE, U32 block = NAV_DATA_SEGMENT) {
    static std::vector<U8> first(NAV_DATA_RECORD_MAX);
    static std::vector<U8> second(NAV_DATA_RECORD_MAX);
    static NAV_UPLOAD_CHECK check;
    T_NAV_TWR_vUploadBegin(&check, first.data(), second.data());
    U32 n = 0;
    for (size_t at = 0; at < stream.size(); at += block) {
        std::vector<U8> b(block, 0x1A);
        std::memcpy(b.data(), stream.data() + at, std::min<size_t>(block, stream.size() - at));
        ++n;
        if (T_NAV_TWR_bUploadBytes(&check, b.data(), block) == FALSE) return {FALSE, n};
    }
    return {T_NAV_TWR_bUploadEnd(&check, bStoreHoldsItems), 0};
}

std::vector<U8> GroupHeaderAt(U16 slot, U16 parent, U16 first) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_SLOT, 3, 36, slot);
    r.push_back(NAV_SLOT_GROUP_HEADER);
    r.push_back(1);
    AppendBE16(r, 0);
    AppendBE32(r, 99);
    AppendBE16(r, parent);
    AppendBE16(r, 0);
    AppendBE16(r, first);
    AppendBE16(r, 0);
    const char name[12] = "GROUP";
    r.insert(r.end(), name, name + 12);
    return r;
}

std::vector<U8> GroupBodyAt(U16 slot, U16 next, std::initializer_list<U16> items, bool bLocked = false) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_SLOT, 3, 36, slot);
    r.push_back(static_cast<U8>(NAV_SLOT_GROUP_BODY | (bLocked ? 0x80 : 0)));
    r.push_back(0);
    AppendBE16(r, next);
    std::vector<U16> all(items);
    all.resize(12, NAV_UID_NONE);
    for (U16 uid : all) AppendBE16(r, uid);
    return r;
}

std::vector<U8> RouteOf(U16 index, std::initializer_list<U16> uids) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_ROUTE, 3, 136, index);
    AppendBE32(r, static_cast<U32>(uids.size()));
    AppendBE32(r, 77);
    const char name[20] = "ROUTE";
    r.insert(r.end(), name, name + 20);
    for (U16 uid : uids) AppendBE16(r, uid);
    r.resize(136, 0);
    return r;
}

// A version-3 track from (x0, y0) by the steps, its box as given.
std::vector<U8> TrackOf(S32 x0, S32 y0, const std::vector<std::pair<S16, S16>> &steps, POINT lowerLeft,
                        POINT upperRight) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_TRACK, 3, 0, 0);
    AppendBE16(r, static_cast<U16>(steps.size() + 1));
    AppendBE16(r, 0);
    AppendBE32(r, 1234);
    for (const POINT &p : {POINT{x0, y0}, POINT{x0, y0}, lowerLeft, upperRight}) {
        AppendBE32(r, static_cast<U32>(p.x));
        AppendBE32(r, static_cast<U32>(p.y));
    }
    const char name[20] = "TRACK";
    r.insert(r.end(), name, name + 20);
    for (const auto &[dx, dy] : steps) {
        AppendBE16(r, static_cast<U16>(dx));
        AppendBE16(r, static_cast<U16>(dy));
        AppendBE16(r, 500);
    }
    r.resize(NAV_DATA_RECORD_MAX, 0);
    return r;
}

constexpr POINT WORLD_LOW = {-20038300, -15433198};
constexpr POINT WORLD_HIGH = {20038300, 15433198};

// A tree as the unit sends it: the root's header, its shared body leading
// on to the locked run at slot 2999, and a group inside.
std::vector<U8> Tree(std::initializer_list<U16> rootItems) {
    return Concat({GroupHeaderAt(2996, NAV_UID_NONE, NAV_UID_GROUP | 2997),
                   GroupBodyAt(2997, NAV_UID_ROOT_LOCKED, rootItems),
                   GroupHeaderAt(2998, NAV_UID_GROUP | 2996, NAV_UID_NONE),
                   GroupBodyAt(2999, NAV_UID_NONE, {}, true)});
}

TEST(NavUploadCheck, WhatTheRecordsSayTogether) {
    const std::vector<U8> wp = SlotAt(0, 100, 100);
    // A route whose last uid is slot 26 ends in the bytes 00 1A: its own
    // bytes, not the carrier's padding.
    std::vector<U8> routeTo26 = RouteOf(0, {0});
    routeTo26[8 + 28 + 2 * 49] = 0;
    routeTo26[8 + 28 + 2 * 49 + 1] = 0x1A;
    std::vector<U8> fullRouteTo26 = RouteOf(0, {});
    std::vector<U8> wps26;
    for (U16 i = 0; i < 50; ++i) wps26 = Concat({wps26, SlotAt(i, 100 * i, 100)});
    {
        std::vector<U16> uids;
        for (U16 i = 0; i < 50; ++i) if (i != 26) uids.push_back(i);
        uids.push_back(26);
        fullRouteTo26 = Header(NAV_DATA_TYPE_ROUTE, 3, 136, 1);
        AppendBE32(fullRouteTo26, 50);
        AppendBE32(fullRouteTo26, 77);
        fullRouteTo26.resize(8 + 28, 0);
        for (U16 uid : uids) AppendBE16(fullRouteTo26, uid);
    }
    std::vector<U8> nameOf1A = SlotAt(1, 200, 200);
    std::fill(nameOf1A.end() - 4, nameOf1A.end(), 0x1A);
    const std::vector<U8> slot = SlotRecord(4);
    const std::vector<U8> cut(slot.begin(), slot.begin() + 20);
    const U16 ROUTE0 = NAV_UID_ROUTE | 0;
    const U16 TRACK_OF_ANY_UNIT = 0x8000 | 0x40 | 3;
    // One step east of +32767 m from the track's first point, 2999 times.
    std::vector<std::pair<S16, S16>> eastward(2999, {32767, 0});
    std::vector<std::pair<S16, S16>> acrossTheDateLine = {{30000, 0}, {30000, 5}, {-30000, 0}};
    std::vector<std::pair<S16, S16>> withAGap = {{10, 10}, {0x7FFF, 0x7FFF}, {-32768, -32768}, {20, 0}};
    struct Case {
        const char *what;
        std::vector<U8> stream;
        BOOLEAN bStoreHoldsItems;
        BOOLEAN bTaken;
    };
    const std::vector<Case> cases = {
        {"three waypoints", Concat({SlotAt(0, 0, 0), SlotAt(1, 1, 1), SlotAt(2, 2, 2)}), TRUE, TRUE},
        {"a route to a waypoint sent", Concat({wp, RouteOf(0, {0})}), TRUE, TRUE},
        {"the last route ends in 00 1A", Concat({wp, routeTo26}), TRUE, TRUE},
        {"the last route's last waypoint is slot 26", Concat({wps26, fullRouteTo26}), TRUE, TRUE},
        {"a name of 0x1A bytes ends the stream", Concat({wp, nameOf1A}), TRUE, TRUE},
        {"a tree holding a waypoint, a route and a track", Concat({wp, Tree({0, ROUTE0, TRACK_OF_ANY_UNIT, NAV_UID_GROUP | 2998}), RouteOf(0, {0})}), TRUE, TRUE},
        {"a tree whose last body ends in slot 26", Concat({wps26, GroupHeaderAt(2998, NAV_UID_NONE, NAV_UID_GROUP | 2999), GroupBodyAt(2999, NAV_UID_NONE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 26}, true)}), TRUE, TRUE},
        {"a root header alone into an empty store", GroupHeaderAt(2999, NAV_UID_NONE, NAV_UID_NONE), FALSE, TRUE},
        {"a track with a gap", Concat({wp, TrackOf(0, 0, withAGap, {0, 0}, {30, 10})}), TRUE, TRUE},
        {"a track across the date line", Concat({wp, TrackOf(20000000, 0, acrossTheDateLine, {-20036600, 0}, {20030000, 5})}), TRUE, TRUE},
        // Refused.
        {"a last record cut by the end", Concat({slot, cut}), TRUE, FALSE},
        {"a route to a waypoint not sent", Concat({wp, RouteOf(0, {0, 7})}), TRUE, FALSE},
        {"a route to a group slot", Concat({wp, Tree({0}), RouteOf(0, {0, 2998})}), TRUE, FALSE},
        {"a root header alone", GroupHeaderAt(2999, NAV_UID_NONE, NAV_UID_NONE), TRUE, FALSE},
        {"a body alone with junk links", GroupBodyAt(5, 0x1234, {0x5678, 0xFFFE}), TRUE, FALSE},
        {"a body alone with links into nothing", GroupBodyAt(5, NAV_UID_GROUP | 6, {NAV_UID_GROUP | 7}), TRUE, FALSE},
        {"waypoints and a body outside the tree", Concat({wp, Tree({0}), GroupBodyAt(100, NAV_UID_NONE, {0})}), TRUE, FALSE},
        {"two roots", Concat({wp, Tree({0}), GroupHeaderAt(100, NAV_UID_NONE, NAV_UID_NONE)}), TRUE, FALSE},
        {"a chain back to its own body", Concat({wp, GroupHeaderAt(2998, NAV_UID_NONE, NAV_UID_GROUP | 2999), GroupBodyAt(2999, NAV_UID_GROUP | 2999, {0})}), TRUE, FALSE},
        {"a chain into a header", Concat({wp, GroupHeaderAt(2998, NAV_UID_NONE, NAV_UID_GROUP | 2998)}), TRUE, FALSE},
        {"an entry naming a body", Concat({wp, Tree({NAV_UID_GROUP | 2999})}), TRUE, FALSE},
        {"an entry naming the locked run", Concat({wp, Tree({NAV_UID_ROOT_LOCKED})}), TRUE, FALSE},
        {"a parent that is no header", Concat({wp, Tree({0}), GroupHeaderAt(2995, 0xC000 | 2997, NAV_UID_NONE)}), TRUE, FALSE},
        {"a track stepping out of its box", Concat({wp, TrackOf(0, 0, eastward, {0, 0}, {1000, 1000})}), TRUE, FALSE},
        {"a track stepping out of the world", Concat({wp, TrackOf(0, 15400000, {{0, 32767}, {0, 32767}}, WORLD_LOW, WORLD_HIGH)}), TRUE, FALSE},
        {"a track whose first point is outside its box", Concat({wp, TrackOf(5000, 0, {{1, 1}}, {0, 0}, {10, 10})}), TRUE, FALSE},
    };
    for (const Case &c : cases) {
        for (const U32 block : {NAV_DATA_SEGMENT, 128u}) {
            SCOPED_TRACE(std::string(c.what) + " in blocks of " + std::to_string(block));
            EXPECT_EQ(JudgeUpload(c.stream, c.bStoreHoldsItems, block).bTaken, c.bTaken);
        }
    }
}

// A track is judged step by step as it arrives: one that leaves its box at
// its first steps is refused in its first block, not after its 131 kB.
TEST(NavUploadCheck, ATrackLeavingItsBoxIsRefusedAsItShows) {
    std::vector<std::pair<S16, S16>> eastward(2999, {32767, 0});
    const Upload u = JudgeUpload(TrackOf(0, 0, eastward, {0, 0}, {1000, 1000}));
    EXPECT_EQ(u.bTaken, FALSE);
    EXPECT_EQ(u.u32StoppedAt, 1u);
    // Its ring may begin anywhere: the steps are walked from the oldest on
    // as they arrive, the rest when the record is whole.
    std::vector<U8> wrapped = TrackOf(0, 0, {}, {0, 0}, {1000, 1000});
    const U32 first = TRACK_DELTA_COUNT - 2;
    wrapped[8 + 0] = 0;
    wrapped[8 + 1] = 4; // four points: three steps, the third at ring index 0
    wrapped[8 + 2] = static_cast<U8>(first >> 8);
    wrapped[8 + 3] = static_cast<U8>(first);
    const std::pair<S16, S16> steps[3] = {{10, 10}, {10, 10}, {5000, 0}};
    for (U32 k = 0; k < 3; ++k) {
        const U32 at = 8 + 60 + 6 * ((first + k) % TRACK_DELTA_COUNT);
        wrapped[at] = static_cast<U8>(static_cast<U16>(steps[k].first) >> 8);
        wrapped[at + 1] = static_cast<U8>(steps[k].first);
        wrapped[at + 2] = static_cast<U8>(static_cast<U16>(steps[k].second) >> 8);
        wrapped[at + 3] = static_cast<U8>(steps[k].second);
    }
    EXPECT_EQ(JudgeUpload(Concat({SlotAt(0, 0, 0), wrapped})).bTaken, FALSE);
    // The step at ring index 0 (the third) 10 m east and north instead.
    wrapped[8 + 60 + 2] = 0;
    wrapped[8 + 60 + 3] = 10;
    wrapped[8 + 60 + 0] = 0;
    wrapped[8 + 60 + 1] = 10;
    EXPECT_EQ(JudgeUpload(Concat({SlotAt(0, 0, 0), wrapped})).bTaken, TRUE);
}

// The cap counts the data, not the carrier's padding: a whole store of
// 6,668,800 bytes is taken, 504 bytes more are not, though both fill the
// same number of blocks.
TEST(NavUploadCheck, TheLengthCapCountsTheDataNotThePadding) {
    std::vector<U8> stream;
    stream.reserve(NAV_DATA_STREAM_MAX + 1024);
    for (U16 t = 0; t < 50; ++t) {
        std::vector<U8> track = TrackOf(0, 0, {}, {0, 0}, {0, 0});
        track[5] = static_cast<U8>(t);
        stream.insert(stream.end(), track.begin(), track.end());
    }
    for (U16 s = 0; s < 3000; ++s) {
        const std::vector<U8> slot = SlotAt(s, s, s);
        stream.insert(stream.end(), slot.begin(), slot.end());
    }
    for (U16 r = 0; r < 50; ++r) {
        const std::vector<U8> route = RouteOf(r, {r});
        stream.insert(stream.end(), route.begin(), route.end());
    }
    ASSERT_EQ(stream.size(), NAV_DATA_STREAM_MAX);
    EXPECT_EQ(JudgeUpload(stream).bTaken, TRUE);
    for (U16 s = 0; s < 14; ++s) {
        const std::vector<U8> slot = SlotAt(s, s, s);
        stream.insert(stream.end(), slot.begin(), slot.end());
    }
    ASSERT_EQ((stream.size() + 1023) / 1024, (NAV_DATA_STREAM_MAX + 1023) / 1024);
    ASSERT_LE((stream.size() + 1023) / 1024 * 1024, NAV_DATA_STREAM_MAX + NAV_DATA_SEGMENT);
    EXPECT_EQ(JudgeUpload(stream).bTaken, FALSE);
}

TEST(NavTransferCheck, AStreamLongerThanTheLargestStoreIsRefusedAsTheLimitPasses) {
    std::vector<U8> track = Header(NAV_DATA_TYPE_TRACK, 3, 0, 0);
    track.resize(NAV_DATA_RECORD_MAX, 0);
    track[8 + 1] = 1; // one point at the origin
    static std::vector<U8> buffer(NAV_DATA_RECORD_MAX);
    NAV_DATA_CHECK check{};
    T_NAV_DATA_vCheckBegin(&check, buffer.data());
    U32 taken = 0;
    bool refused = false;
    for (int n = 0; n < 60 && !refused; ++n) {
        for (U32 at = 0; at < track.size() && !refused; at += NAV_DATA_SEGMENT) {
            const U32 count = std::min<U32>(NAV_DATA_SEGMENT, static_cast<U32>(track.size() - at));
            refused = T_NAV_DATA_bCheckBytes(&check, track.data() + at, count) == FALSE;
            taken += count;
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(check.u32Refused, 0u);
    EXPECT_GT(taken, NAV_DATA_STREAM_MAX + NAV_DATA_SEGMENT);
    EXPECT_LE(taken, NAV_DATA_STREAM_MAX + 2 * NAV_DATA_SEGMENT);
}

TEST(NavTransferConvert, RouteVersionOneBecomesARouteOfFiftyEntries) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_ROUTE, 1, 76, 2);
    AppendBE32(r, 20);
    AppendBE32(r, 777);
    for (U16 i = 0; i < 20; ++i) AppendBE16(r, static_cast<U16>(100 + i));
    const char name[20] = "OLD ROUTE";
    r.insert(r.end(), name, name + 20);
    const std::vector<U8> host = ToHost(r);
    ROUTE route;
    std::memset(&route, 0xEE, sizeof route);
    route.bHide = 0;
    route.bRtNotShared = 0;
    EXPECT_EQ(T_NAV_DATA_nConvertRecord(nullptr, &route, host.data()), 136);
    EXPECT_EQ(route.nCount, 20u);
    EXPECT_EQ(route.u32DateTime, 777u);
    EXPECT_STREQ(route.sName, "OLD ROUTE");
    for (U16 i = 0; i < 50; ++i) EXPECT_EQ(route.anWaypoint[i], i < 20 ? 100 + i : 0) << i;
}

std::vector<U8> OldTrack(U8 version, U16 count, U16 first, S32 x0, S16 dx, S32 y0 = 100) {
    const U32 ring = version == 2 ? 1999 : 699;
    std::vector<U8> r = Header(NAV_DATA_TYPE_TRACK, version, static_cast<U16>(8 + 24 + 4 * ring + 20), 0);
    AppendBE16(r, count);
    AppendBE16(r, first);
    AppendBE32(r, 55);
    AppendBE32(r, static_cast<U32>(x0));
    AppendBE32(r, static_cast<U32>(y0));
    AppendBE32(r, 0);
    AppendBE32(r, 0);
    for (U32 j = 0; j < ring; ++j) {
        AppendBE16(r, static_cast<U16>(dx));
        AppendBE16(r, static_cast<U16>(j)); // y step tells the ring position
    }
    const char name[20] = "OLD TRACK";
    r.insert(r.end(), name, name + 20);
    return r;
}

TEST(NavTransferConvert, TrackVersionTwoRingIsLinearisedFromItsOldestStep) {
    const std::vector<U8> host = ToHost(OldTrack(2, 3, 1998, 0, 1));
    std::vector<U8> out(sizeof(TRACK), 0);
    EXPECT_EQ(T_NAV_DATA_nConvertRecord(nullptr, out.data(), host.data()), 0);
    const TRACK &t = *reinterpret_cast<const TRACK *>(out.data());
    EXPECT_EQ(t.sHeader.u16Count, 3);
    EXPECT_EQ(t.sHeader.u16FirstDelta, 0);
    EXPECT_EQ(t.aDelta[0].y, 1998);
    EXPECT_EQ(t.aDelta[1].y, 0);
    EXPECT_EQ(t.aDelta[2].y, 1);
    EXPECT_EQ(t.aDelta[0].u16Depth, 0);
    EXPECT_STREQ(t.sHeader.sName, "OLD TRACK");
    EXPECT_EQ(t.sHeader.ptUpperRight.y, 100 + 1998 + 0 + 1);
}

TEST(NavTransferConvert, TrackUpgradeWrapsAcrossTheDateLine) {
    const std::vector<U8> host = ToHost(OldTrack(1, 2, 0, 20038000, 200));
    std::vector<U8> out(sizeof(TRACK), 0);
    (void)T_NAV_DATA_nConvertRecord(nullptr, out.data(), host.data());
    const TRACK &t = *reinterpret_cast<const TRACK *>(out.data());
    // 20038000 + 200 = 20038200, then + 200 passes 20038300 and wraps.
    EXPECT_EQ(t.sHeader.ptUpperRight.x, 20038200);
    EXPECT_EQ(t.sHeader.ptLowerLeft.x, 20038400 - 40076600);
}

// A received start anywhere in the 32-bit range: each step wraps once by the
// world width (y is clamped) with no overflow on the way.
TEST(NavTransferConvert, TrackUpgradeFromAStartAtTheEndsOfTheRange) {
    struct Case {
        S32 x0, y0;
        S16 step; // x steps; y steps are the ring positions 0, 1
        S32 lowerLeftX, upperRightX, upperRightY;
    };
    constexpr S32 kMax = 0x7FFFFFFF;
    constexpr S32 kMin = -kMax - 1;
    for (const Case c : {Case{kMax, 100, 32767, kMax - 80153200 + 2 * 32767, kMax, 101},
                         Case{kMin, 100, -32768, kMin, kMin + 80153200 - 2 * 32768, 101},
                         Case{0, kMax, 0, 0, 0, kMax},
                         Case{0, kMin, 0, 0, 0, -15433198 + 1}}) {
        const std::vector<U8> host = ToHost(OldTrack(1, 2, 0, c.x0, c.step, c.y0));
        std::vector<U8> out(sizeof(TRACK), 0);
        (void)T_NAV_DATA_nConvertRecord(nullptr, out.data(), host.data());
        const TRACK &t = *reinterpret_cast<const TRACK *>(out.data());
        EXPECT_EQ(t.sHeader.ptLowerLeft.x, c.lowerLeftX) << c.x0 << "," << c.y0;
        EXPECT_EQ(t.sHeader.ptUpperRight.x, c.upperRightX) << c.x0 << "," << c.y0;
        EXPECT_EQ(t.sHeader.ptUpperRight.y, c.upperRightY) << c.x0 << "," << c.y0;
    }
}

TEST(NavTransferConvert, OldTrackClaimingMoreStepsThanItsRingKeepsTheStepsItCarries) {
    for (const U8 version : {1, 2}) {
        const U16 ring = version == 2 ? 1999 : 699;
        const std::vector<U8> host = ToHost(OldTrack(version, static_cast<U16>(ring + 300), 0, 0, 1));
        std::vector<U8> out(sizeof(TRACK), 0xEE);
        (void)T_NAV_DATA_nConvertRecord(nullptr, out.data(), host.data());
        const TRACK &t = *reinterpret_cast<const TRACK *>(out.data());
        EXPECT_EQ(t.sHeader.u16Count, ring) << int(version);
    }
}

TEST(NavTransferConvert, SlotVersionsAndStatuses) {
    struct Case {
        U8 status;
        U8 version;
        bool bKept;
    };
    for (const Case c : {Case{1, 3, true}, Case{3, 0, true}, Case{1, 4, false}, Case{16, 4, true},
                         Case{17, 9, true}, Case{0, 3, false}, Case{2, 3, false}, Case{63, 3, false}}) {
        std::vector<U8> r = SlotRecord(0, c.version);
        r[8] = c.status;
        const std::vector<U8> host = ToHost(r);
        EXPECT_EQ(host[0] != 0, c.bKept) << int(c.status) << "/" << int(c.version);
    }
}

TEST(NavTransferConvert, ReceivedNamesAndCountsStayInsideTheirFields) {
    std::vector<U8> r = Header(NAV_DATA_TYPE_ROUTE, 3, 136, 0);
    AppendBE32(r, 0x3FFFFFFF);
    AppendBE32(r, 1);
    r.resize(r.size() + 20, 'A');
    r.resize(r.size() + 100, 0);
    const std::vector<U8> host = ToHost(r);
    ROUTE route{};
    (void)T_NAV_DATA_nConvertRecord(nullptr, &route, host.data());
    EXPECT_EQ(route.nCount, 50u);
    EXPECT_EQ(route.sName[19], 0);
}

TEST(NavTransferConvert, HostToWireAndBackIsTheSameRecord) {
    U8 rec[8 + 128] = {};
    rec[0] = NAV_DATA_TYPE_ROUTE;
    rec[1] = 3;
    std::memcpy(rec + 2, "\x88\x00\x03\x00", 4); // host-order size 136, index 3
    ROUTE route{};
    route.nCount = 3;
    route.bRtNotShared = 1;
    route.u32DateTime = 0x11223344;
    route.anWaypoint[0] = 0x0102;
    route.anWaypoint[3] = 0xABCD; // beyond the count: travels as stored
    std::memcpy(rec + 8, &route, sizeof route);
    std::vector<U8> wire(rec, rec + sizeof rec);
    T_NAV_DATA_vHostToBigEndian(wire.data());
    EXPECT_EQ(wire[2], 0);
    EXPECT_EQ(wire[3], 136);
    EXPECT_EQ(wire[8], 0x80); // bRtNotShared is bit 31
    EXPECT_EQ(wire[11], 3);
    EXPECT_EQ(wire[8 + 28], 0x01);
    std::vector<U8> back = ToHost(wire);
    EXPECT_EQ(std::memcmp(back.data() + 8, &route, sizeof route), 0);
}

TEST(NavTransferUtilities, SplitString) {
    char text[] = "a#bc#d";
    char *markers[4];
    EXPECT_EQ(T_NAV_DATA_nSplitString(text, markers, 100, 4), 3);
    EXPECT_STREQ(markers[1], "bc");
    char one[] = "x#y";
    EXPECT_EQ(T_NAV_DATA_nSplitString(one, markers, 100, 1), 1);
}

// Two tracks are the same when their headers agree and their names are the
// same text; what lies after a name's terminator is no part of it.
TEST(NavTransferUtilities, TrackIdentityComparesNamesAsText) {
    struct Case {
        const char *a;
        U8 aTail; // written after a's terminator
        const char *b;
        BOOLEAN bSame;
    };
    static TRACK one, two;
    for (const Case c : {Case{"LAKE", 0, "LAKE", TRUE}, Case{"LAKE", 'X', "LAKE", TRUE}, Case{"LAKE", 0, "LAKES", FALSE},
                         Case{"LAKE", 0, "lake", FALSE}, Case{"", 'Q', "", TRUE}}) {
        for (TRACK *p : {&one, &two}) {
            p->sHeader = TRACK_HEADER{};
            p->sHeader.u16Count = 2;
            p->sHeader.ptFirst = {10, 20};
        }
        // The headers were zeroed above: the short names stay terminated.
        std::memcpy(one.sHeader.sName, c.a, std::strlen(c.a));
        std::memcpy(two.sHeader.sName, c.b, std::strlen(c.b));
        one.sHeader.sName[std::strlen(c.a) + 1] = static_cast<char>(c.aTail);
        EXPECT_EQ(T_NAV_DATA_bTrackCompareEX(&one, &two), c.bSame) << c.a << " / " << c.b;
    }
    two.sHeader.u32DateTime = 1; // the same name, another header
    std::strncpy(one.sHeader.sName, "LAKE", sizeof one.sHeader.sName);
    std::strncpy(two.sHeader.sName, "LAKE", sizeof two.sHeader.sName);
    EXPECT_EQ(T_NAV_DATA_bTrackCompareEX(&one, &two), FALSE);
}

// ------------------------------------------------------------ whole streams

std::vector<U8> Send(U32 (*fill)(U8 *, void *)) {
    std::vector<U8> stream;
    U8 segment[NAV_DATA_SEGMENT];
    T_NAV_DATA_vFillBufferInit();
    for (U32 n; (n = fill(segment, nullptr)) != 0;) {
        EXPECT_LE(n, NAV_DATA_SEGMENT);
        stream.insert(stream.end(), segment, segment + NAV_DATA_SEGMENT); // the carrier pads the last block
        if (n < NAV_DATA_SEGMENT) std::memset(stream.data() + stream.size() - NAV_DATA_SEGMENT + n, 0x1A, NAV_DATA_SEGMENT - n);
    }
    return stream;
}

void Receive(const std::vector<U8> &stream) {
    T_NAV_DATA_vSaveBufferInit();
    for (size_t at = 0; at < stream.size(); at += NAV_DATA_SEGMENT)
        T_NAV_DATA_vSaveBufferSegment(NAV_DATA_SEGMENT, const_cast<U8 *>(stream.data()) + at, nullptr);
    T_NAV_DATA_vSaveBufferFree();
}

// Nothing holds the store's lock: another thread could take it.
bool LockIsFree() { return L_MUTEX_GetOwnerTaskID(RES_NAV_DATA) == 0; }

class NavTransferStream : public ::testing::Test {
protected:
    void SetUp() override { nav_test::ResetStore(); }
};

TEST_F(NavTransferStream, EmptyStoreSendsOnlyTheRootsSlots) {
    const std::vector<U8> grouped = Send(T_NAV_DATA_u32FillBufferSegment);
    ASSERT_EQ(grouped.size(), NAV_DATA_SEGMENT);
    EXPECT_EQ(grouped[0], NAV_DATA_TYPE_SLOT);
    EXPECT_EQ(grouped[36], NAV_DATA_TYPE_SLOT);
    EXPECT_EQ(grouped[72], NAV_DATA_TYPE_SLOT);
    EXPECT_EQ(grouped[108], 0x1A);
    EXPECT_TRUE(LockIsFree());
    EXPECT_TRUE(Send(T_NAV_DATA_u32FillNoGroupBufferSegment).empty());
    EXPECT_TRUE(LockIsFree());
}

TEST_F(NavTransferStream, PlainStreamShowsHiddenWaypointsWithBasicIcons) {
    WAYPOINT w = nav_test::Waypoint("HID", 5, 5);
    w.bHide = 1;
    w.u8Icon = 31;
    const U16 slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    const std::vector<U8> plain = Send(T_NAV_DATA_u32FillNoGroupBufferSegment);
    ASSERT_GE(plain.size(), 36u);
    EXPECT_EQ(plain[4] * 256 + plain[5], slot);
    EXPECT_EQ(plain[8], NAV_SLOT_WAYPOINT); // bHide cleared
    EXPECT_EQ(plain[9], 0);
    EXPECT_EQ(T_NAV_pGetWaypoint(slot)->bHide, 1); // the store itself is unchanged
}

TEST_F(NavTransferStream, RoundTripGivesTheSameStoreAndTree) {
    using namespace nav_store;
    WAYPOINT first = nav_test::Waypoint("A", 1, 2);
    const U16 a = T_NAV_u16WaypointAdd(&first, FALSE, FALSE);
    WAYPOINT locked = nav_test::Waypoint("LOCK", 3, 4, true);
    const U16 l = T_NAV_u16WaypointAdd(&locked, FALSE, FALSE);
    GROUP_HEADER g;
    std::memset(&g, 0, sizeof g);
    g.u8Status = NAV_SLOT_GROUP_HEADER;
    g.u32DateTime = 3;
    g.u16FirstBodyIndex = NAV_UID_NONE;
    std::strcpy(g.sName, "GRP");
    const U16 group = T_NAV_GROUP_DATA_nNewGroup(&g);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), group));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, a));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), l));
    ROUTE r = nav_test::Route("R", {a, l});
    const U16 route = T_NAV_u16RouteAdd(&r);
    ROUTE empty = nav_test::Route("EMPTY", {});
    const U16 emptyRoute = T_NAV_u16RouteAdd(&empty);
    static TRACK track;
    std::memset(&track, 0, sizeof track);
    track.sHeader.u16Count = 3;
    track.aDelta[0] = {1, 2, 3};
    track.aDelta[1] = {4, 5, 6};
    const U16 t = T_NAV_nAddTrack(&track, 77, "TRK", TRUE);
    ASSERT_LT(t, 50);
    for (U16 uid : {static_cast<U16>(NAV_UID_ROUTE | route), static_cast<U16>(NAV_UID_ROUTE | emptyRoute),
                    static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | t)})
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), uid));

    std::vector<WAYPOINT> slots(s_Waypoint, s_Waypoint + NAV_WAYPOINT_SLOTS);
    std::vector<ROUTE> routes(s_Route, s_Route + NAV_ROUTE_SLOTS);
    std::vector<TRACK_HEADER> headers(s_TrackHeader, s_TrackHeader + NAV_TRACK_SLOTS);
    const std::vector<U16> tree = nav_test::ChainItems(T_NAV_GROUP_DATA_nGetRootGroup());

    const std::vector<U8> stream = Send(T_NAV_DATA_u32FillBufferSegment);
    EXPECT_TRUE(LockIsFree());
    Receive(stream);
    EXPECT_TRUE(LockIsFree());
    EXPECT_TRUE(T_NAV_DATA_bSaveBufferSucceeded());

    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i)
        EXPECT_EQ(std::memcmp(&slots[i], &s_Waypoint[i], sizeof(WAYPOINT)), 0) << "slot " << i;
    EXPECT_EQ(std::memcmp(routes.data(), s_Route, sizeof s_Route), 0);
    EXPECT_EQ(std::memcmp(headers.data(), s_TrackHeader, sizeof s_TrackHeader), 0);
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(t);
    ASSERT_NE(pTrack, nullptr);
    EXPECT_EQ(pTrack->aDelta[1].u16Depth, 6);
    T_NAV_NVRAM_vReleaseTrack();
    // The tree the slots describe is found at the next start.
    T_NAV_GROUP_DATA_vInitGroups();
    EXPECT_EQ(nav_test::ChainItems(T_NAV_GROUP_DATA_nGetRootGroup()), tree);
    EXPECT_EQ(T_NAV_pGetWaypoint(a)->u8Status, NAV_SLOT_WAYPOINT);
}

// Names that fill their fields, in either form, come back byte for byte from
// the unit's own dump, in an 8-bit and in a 16-bit language: the receive cut
// the last two bytes of every name.
TEST_F(NavTransferStream, FullNamesComeBackWholeInEveryLanguage) {
    using namespace nav_store;
    const char acWideWaypoint[12] = {'\xFD', '\xFF', 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 0};
    const char acWideRoute[20] = {0, 'R', 0, 'O', 0, 'U', 0, 'T', 0, 'E', 0, 'N', 0, 'I', 0, 'N', 0, 'E', 0, 0};
    for (U32 language : {LANGUAGE_ENGLISH, LANGUAGE_KOREAN}) {
        SCOPED_TRACE(language);
        nav_test::ResetStore();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
        WAYPOINT eleven = nav_test::Waypoint("ELEVENCHARS", 1, 2);
        WAYPOINT wide = nav_test::Waypoint("", 3, 4);
        std::memcpy(wide.sName, acWideWaypoint, sizeof wide.sName);
        const U16 a = T_NAV_u16WaypointAdd(&eleven, TRUE, FALSE);
        const U16 b = T_NAV_u16WaypointAdd(&wide, TRUE, FALSE);
        ROUTE nineteen = nav_test::Route("NINETEEN LETTERS RT", {a, b});
        ROUTE wideRoute = nav_test::Route("", {b});
        std::memcpy(wideRoute.sName, acWideRoute, sizeof wideRoute.sName);
        ASSERT_NE(T_NAV_u16RouteAdd(&nineteen), NAV_UID_NONE);
        ASSERT_NE(T_NAV_u16RouteAdd(&wideRoute), NAV_UID_NONE);
        static TRACK track;
        std::memset(&track, 0, sizeof track);
        track.sHeader.u16Count = 1;
        ASSERT_LT(T_NAV_nAddTrack(&track, 77, "NINETEEN LETTERS TK", TRUE), 50);
        ASSERT_LT(T_NAV_nAddTrack(&track, 78, acWideRoute, TRUE), 50);

        std::vector<WAYPOINT> slots(s_Waypoint, s_Waypoint + NAV_WAYPOINT_SLOTS);
        std::vector<ROUTE> routes(s_Route, s_Route + NAV_ROUTE_SLOTS);
        std::vector<TRACK_HEADER> headers(s_TrackHeader, s_TrackHeader + NAV_TRACK_SLOTS);
        EXPECT_EQ(std::memcmp(s_Waypoint[a].sName, "ELEVENCHARS", 12), 0);
        EXPECT_EQ(std::memcmp(s_Route[0].sName, "NINETEEN LETTERS RT", 20), 0);

        const std::vector<U8> first = Send(T_NAV_DATA_u32FillBufferSegment);
        Receive(first);
        EXPECT_TRUE(T_NAV_DATA_bSaveBufferSucceeded());
        EXPECT_EQ(Send(T_NAV_DATA_u32FillBufferSegment), first);
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i)
            EXPECT_EQ(std::memcmp(&slots[i], &s_Waypoint[i], sizeof(WAYPOINT)), 0) << "slot " << i;
        EXPECT_EQ(std::memcmp(routes.data(), s_Route, sizeof s_Route), 0);
        EXPECT_EQ(std::memcmp(headers.data(), s_TrackHeader, sizeof s_TrackHeader), 0);
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
}

// A received name with no terminator inside its field is ended in its own
// form: an 8-bit name loses its last byte, a 16-bit one its last character.
TEST(NavTransferConvert, UnterminatedNamesEndInTheirOwnForm) {
    struct Case {
        const char *pcWhat;
        std::vector<U8> name;  // the 12 bytes received
        std::vector<U8> kept;  // the 12 bytes stored
    };
    const Case cases[] = {
        {"8-bit, 12 letters", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0}},
        {"8-bit, 11 letters", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0},
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0}},
        {"16-bit, 6 characters", {0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F'},
         {0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 0}},
        {"16-bit, 5 characters", {0xFD, 0xFF, 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 0},
         {0xFD, 0xFF, 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<U8> r = SlotRecord(0);
        std::copy(c.name.begin(), c.name.end(), r.begin() + 8 + 16);
        const std::vector<U8> host = ToHost(r);
        WAYPOINT slot{};
        (void)T_NAV_DATA_nConvertRecord(nullptr, &slot, host.data());
        EXPECT_EQ(std::memcmp(slot.sName, c.kept.data(), 12), 0) << c.pcWhat;
    }
}

TEST_F(NavTransferStream, DamagedStreamIsReportedAndKeepsWhatCameWhole) {
    std::vector<U8> stream = SlotRecord(20);
    const std::vector<U8> bad = Header(NAV_DATA_TYPE_SLOT, 3, 3, 21);
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.resize(NAV_DATA_SEGMENT, 0x1A);
    Receive(stream);
    EXPECT_FALSE(T_NAV_DATA_bSaveBufferSucceeded());
    EXPECT_EQ(T_NAV_pGetWaypoint(20)->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_STREQ(T_NAV_pGetWaypoint(20)->sName, "MARK");
    EXPECT_TRUE(LockIsFree());
}

// A PC program may send items without a date; the start-up collection
// sweeps undated items as half-written ones, so they are stored with the
// receiving time and are still there after two starts.
TEST_F(NavTransferStream, UndatedItemsAreKeptThroughTwoStarts) {
    std::vector<U8> slot = SlotRecord(40);
    std::fill(slot.begin() + 12, slot.begin() + 16, 0); // date 0
    std::vector<U8> route = Header(NAV_DATA_TYPE_ROUTE, 3, 136, 2);
    AppendBE32(route, 1);
    AppendBE32(route, 0); // date 0
    const char name[20] = "TO MARK";
    route.insert(route.end(), name, name + 20);
    AppendBE16(route, 40);
    route.resize(136, 0);
    std::vector<U8> stream = slot;
    stream.insert(stream.end(), route.begin(), route.end());
    stream.resize(NAV_DATA_SEGMENT, 0x1A);
    Receive(stream);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        T_NAV_vInitTracksWaypointsRoutes(); // the start-up load from the item files
        EXPECT_EQ(T_NAV_pGetWaypoint(40)->u8Status, NAV_SLOT_WAYPOINT);
        EXPECT_NE(T_NAV_pGetWaypoint(40)->u32DateTime, 0u);
        EXPECT_EQ(T_NAV_pGetRoute(2)->nCount, 1u);
        EXPECT_NE(T_NAV_pGetRoute(2)->u32DateTime, 0u);
    }
}

// The records of a stream the unit sent, without the carrier's padding:
// read by their declared sizes.
std::vector<U8> WithoutPadding(const std::vector<U8> &stream) {
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const U32 length = T_NAV_DATA_u32RecordLength(stream.data() + at);
        if (length == 0 || at + length > stream.size()) break;
        at += length;
    }
    return std::vector<U8>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(at));
}

// The unit's own dump is taken back whole, also when its last record, a
// route whose last waypoint is slot 26, ends in the bytes 00 1A.
TEST_F(NavTransferStream, TheUnitsOwnDumpEndingIn0x1AIsTakenBack) {
    std::vector<U16> slots;
    for (U16 i = 0; i < 30; ++i) {
        WAYPOINT w = nav_test::Waypoint("P", 100 * i, 100);
        slots.push_back(T_NAV_u16WaypointAdd(&w, FALSE, FALSE));
        ASSERT_LT(slots.back(), NAV_WAYPOINT_SLOTS);
    }
    ASSERT_EQ(T_NAV_pGetWaypoint(26)->u8Status, NAV_SLOT_WAYPOINT);
    ROUTE r = nav_test::Route("TO 26", {});
    r.nCount = NAV_ROUTE_WAYPOINTS;
    for (U32 i = 0; i < NAV_ROUTE_WAYPOINTS; ++i) r.anWaypoint[i] = slots[i % slots.size()];
    r.anWaypoint[NAV_ROUTE_WAYPOINTS - 1] = 26;
    ASSERT_LT(T_NAV_u16RouteAdd(&r), NAV_ROUTE_SLOTS);
    for (const auto fill : {T_NAV_DATA_u32FillBufferSegment, T_NAV_DATA_u32FillNoGroupBufferSegment}) {
        const std::vector<U8> dump = Send(fill);
        const std::vector<U8> records = WithoutPadding(dump);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records[records.size() - 1], 0x1A);
        EXPECT_EQ(JudgeUpload(dump).bTaken, TRUE);
        EXPECT_EQ(JudgeUpload(records).bTaken, TRUE);
    }
}

// A PC program reads the store, adds items to what it read and sends it
// back: the items its tree does not hold are filed under the root in the
// receive, and are all still there after the next start's collection.
TEST_F(NavTransferStream, ItemsAddedToADumpAreFiledUnderTheRootNotSweptAtTheNextStart) {
    // The unit in PC-connect, as during an upload: the tree's own writes
    // reach the files (they are held back only at the point of sale).
    ASSERT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_PC_CONNECT, P_NORMAL, D_UNKNOWN, nullptr,
                                                 DB_TIMEOUT_NEVER));
    WAYPOINT w = nav_test::Waypoint("KEPT", 1, 2);
    const U16 kept = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), kept));
    const std::vector<U8> dump = WithoutPadding(Send(T_NAV_DATA_u32FillBufferSegment));
    ASSERT_FALSE(dump.empty());
    std::vector<U8> track = Header(NAV_DATA_TYPE_TRACK, 3, 0, 7);
    AppendBE16(track, 2);
    AppendBE16(track, 0);
    AppendBE32(track, 1234);
    for (const S32 v : {0, 0, 0, 0, 0, 0, 10, 10}) AppendBE32(track, static_cast<U32>(v));
    const char name[20] = "ADDED";
    track.insert(track.end(), name, name + 20);
    AppendBE16(track, 10);
    AppendBE16(track, 10);
    track.resize(NAV_DATA_RECORD_MAX, 0);
    const std::vector<U8> stream = Concat({track, dump, SlotAt(100, 500, 500), SlotAt(101, 600, 600), RouteOf(5, {101})});
    const Upload judged = JudgeUpload(stream);
    ASSERT_EQ(judged.bTaken, TRUE);

    std::vector<U8> padded = stream;
    padded.resize((padded.size() + NAV_DATA_SEGMENT - 1) / NAV_DATA_SEGMENT * NAV_DATA_SEGMENT, 0x1A);
    T_NAV_DATA_vSaveBufferInit();
    for (size_t at = 0; at < padded.size(); at += NAV_DATA_SEGMENT)
        T_NAV_DATA_vSaveBufferSegment(NAV_DATA_SEGMENT, padded.data() + at, nullptr);
    T_NAV_TWR_vFileUploadInNoGroup();
    T_NAV_DATA_vSaveBufferFree();
    EXPECT_TRUE(LockIsFree());

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        T_NAV_vInitTracksWaypointsRoutes(); // the start-up load and collection
        for (const U16 slot : {kept, U16{100}, U16{101}})
            EXPECT_EQ(T_NAV_pGetWaypoint(slot)->u8Status, NAV_SLOT_WAYPOINT) << "slot " << slot;
        EXPECT_EQ(T_NAV_pGetRoute(5)->nCount, 1u);
        EXPECT_EQ(T_NAV_pGetTrackHeader(7)->u16Count, 2u);
        EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), 3);
    }
    H_DATABASE_vDeleteEntry(FCID("CCST"));
}

TEST_F(NavTransferStream, AnAbandonedSendReleasesTheStore) {
    U8 segment[NAV_DATA_SEGMENT];
    T_NAV_DATA_vFillBufferInit();
    EXPECT_GT(T_NAV_DATA_u32FillBufferSegment(segment, nullptr), 0u);
    EXPECT_FALSE(LockIsFree());
    T_NAV_DATA_vFillBufferAbort();
    EXPECT_TRUE(LockIsFree());
}

} // namespace

// ---- Export of the marked items into a separate data space.

namespace export_test {

std::vector<U16> s_marked;
int s_nHandedOut = 0;

SELECT_EXPORT_DATA *HandOut(SELECT_EXPORT_DATA *pOut) {
    ++s_nHandedOut;
    pOut->SelectedExportCount = static_cast<U16>(s_marked.size());
    std::copy(s_marked.begin(), s_marked.end(), pOut->SelectedExportIDs);
    s_marked.clear();
    return pOut;
}

const NAV_WINDOW_HOOKS s_window = {
    .pfnKeepInputStateMode = nullptr,      // TRUE: the window needs no refresh now
    .pfnRefreshData = nullptr,             // the stored items changed under the window
    .pfnSetNote = nullptr,                 // a note in the window for a time
    .pfnExportSelectedDataItems = HandOut, // the items marked for export
};

// The items of a space's group, its chain walked to its end (the root's
// shared run stops where the locked one begins).
std::vector<U16> SpaceItems(NAV_DATA_SPACE *pSpace, U16 group) {
    std::vector<U16> items;
    const GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pSpace, group);
    if (pHeader == nullptr) return items;
    U16 body = pHeader->header.u16FirstBodyIndex;
    for (int steps = 0; body != NAV_UID_NONE && body != NAV_UID_ROOT_LOCKED && steps < 100; ++steps) {
        const GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pSpace, body);
        if (pBody == nullptr) break;
        for (U16 item : pBody->body.u16Item)
            if (item != NAV_UID_NONE) items.push_back(item);
        body = pBody->body.u16NextIndex;
    }
    return items;
}

GROUP_HEADER Group(const char *pName, U16 parent) {
    GROUP_HEADER g;
    std::memset(&g, 0, sizeof g);
    g.u8Status = NAV_SLOT_GROUP_HEADER;
    g.u8Icon = 5;
    g.u32DateTime = 3;
    g.u16ParentIndex = parent;
    g.u16FirstBodyIndex = NAV_UID_NONE;
    std::strcpy(g.sName, pName);
    return g;
}

class NavExport : public ::testing::Test {
protected:
    void SetUp() override {
        nav_test::ResetStore();
        T_NAV_TWR_vInstallWindowHooks(&s_window);
        T_NAV_vInitializeNavDataBuffer();
        m_pSpace = T_NAV_nGetSelectNavDataSpace();
    }
    void TearDown() override {
        T_NAV_vFreeNavDataBuffer();
        T_NAV_TWR_vInstallWindowHooks(nullptr);
        s_marked.clear();
        s_nHandedOut = 0;
    }
    // A group of the unit's store filed under parent.
    static U16 NewGroup(const char *pName, U16 parent) {
        GROUP_HEADER g = Group(pName, parent);
        const U16 uid = T_NAV_GROUP_DATA_nNewGroup(&g);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, uid));
        return uid;
    }
    static U16 AddWaypoint(WAYPOINT w) { return T_NAV_u16WaypointAdd(&w, TRUE, FALSE); }
    U16 SpaceSlotNamed(const char *pName, U8 u8Status) {
        for (U16 i = 0; i < m_pSpace->u16WaypointCount; ++i)
            if (m_pSpace->pWaypoint[i].u8Status == u8Status && std::strcmp(m_pSpace->pWaypoint[i].sName, pName) == 0)
                return i;
        return NAV_UID_NONE;
    }
    NAV_DATA_SPACE *m_pSpace = nullptr;
};

TEST_F(NavExport, MarkedItemsAreCopiedUnderANewRootEachOnce) {
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    WAYPOINT hidden = nav_test::Waypoint("A", 1, 2);
    hidden.bHide = 1;
    const U16 a = AddWaypoint(hidden);
    WAYPOINT mob = nav_test::Waypoint("MOB", 3, 4);
    mob.u8Status = NAV_SLOT_MOB;
    const U16 m = AddWaypoint(mob);
    const U16 g = NewGroup("G", root);
    const U16 w = AddWaypoint(nav_test::Waypoint("W", 5, 6));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g, w));
    const U16 sub = NewGroup("S", g);
    const U16 x = AddWaypoint(nav_test::Waypoint("X", 7, 8));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, x));
    ROUTE r = nav_test::Route("R", {a, w});
    r.bHide = 1;
    const U16 route = T_NAV_u16RouteAdd(&r);
    static TRACK track;
    std::memset(&track, 0, sizeof track);
    track.sHeader.u16Count = 3;
    const U16 t = T_NAV_nAddTrack(&track, 77, "TRK", TRUE);
    ASSERT_LT(t, 50);
    const U16 trackUid = static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | t);
    s_marked = {a, m, g, static_cast<U16>(NAV_UID_ROUTE | route), trackUid};

    T_NAV_DATA_vCopySelectedBufferSegment(m_pSpace);
    EXPECT_EQ(s_nHandedOut, 1);
    EXPECT_TRUE(LockIsFree());

    const U16 spaceRoot = T_NAV_vGetRootGroupIDEx(m_pSpace);
    ASSERT_NE(spaceRoot, NAV_UID_NONE);
    const GROUP_BODY &locked = reinterpret_cast<const GROUP_BODY &>(m_pSpace->pWaypoint[NAV_WAYPOINT_SLOTS - 1]);
    EXPECT_EQ(locked.u8Status, NAV_SLOT_GROUP_BODY);
    EXPECT_EQ(locked.bWpNotShared, 1);
    EXPECT_EQ(locked.u16NextIndex, NAV_UID_NONE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(m_pSpace, spaceRoot));

    // Every waypoint once, shared, as it was otherwise: the route found A
    // and W where the first copies put them.
    const U16 sa = SpaceSlotNamed("A", NAV_SLOT_WAYPOINT);
    const U16 sw = SpaceSlotNamed("W", NAV_SLOT_WAYPOINT);
    const U16 sx = SpaceSlotNamed("X", NAV_SLOT_WAYPOINT);
    const U16 sm = SpaceSlotNamed("MOB", NAV_SLOT_MOB);
    ASSERT_NE(sa, NAV_UID_NONE);
    ASSERT_NE(sw, NAV_UID_NONE);
    ASSERT_NE(sx, NAV_UID_NONE);
    ASSERT_NE(sm, NAV_UID_NONE);
    EXPECT_EQ(m_pSpace->pWaypoint[sa].bHide, 1);
    EXPECT_EQ(m_pSpace->pWaypoint[sw].bWpNotShared, 0);
    EXPECT_EQ(m_pSpace->pWaypoint[sw].pt.y, 6);
    int points = 0;
    for (U16 i = 0; i < m_pSpace->u16WaypointCount; ++i)
        points += m_pSpace->pWaypoint[i].u8Status == NAV_SLOT_WAYPOINT || m_pSpace->pWaypoint[i].u8Status == NAV_SLOT_MOB;
    EXPECT_EQ(points, 4);

    const std::vector<U16> top = SpaceItems(m_pSpace, spaceRoot);
    ASSERT_EQ(top.size(), 5U);
    EXPECT_EQ(top[0], sa);
    EXPECT_EQ(top[1], sm);
    const U16 sg = top[2];
    ASSERT_TRUE(NAV_bIsGroupUid(sg));
    const GROUP_HEADER &gh = T_NAV_pGetGroupSlotEX(m_pSpace, sg)->header;
    EXPECT_STREQ(gh.sName, "G");
    EXPECT_EQ(gh.u16ParentIndex, spaceRoot);
    EXPECT_EQ(gh.u8Icon, 5);
    const std::vector<U16> inG = SpaceItems(m_pSpace, sg);
    ASSERT_EQ(inG.size(), 2U);
    EXPECT_EQ(inG[0], sw);
    EXPECT_EQ(T_NAV_pGetGroupSlotEX(m_pSpace, inG[1])->header.u16ParentIndex, sg);
    EXPECT_EQ(SpaceItems(m_pSpace, inG[1]), std::vector<U16>{sx});

    ASSERT_TRUE(NAV_bIsRouteUid(top[3]));
    const ROUTE &sr = m_pSpace->pRoute[NAV_u16RouteIndex(top[3])];
    EXPECT_STREQ(sr.sName, "R");
    EXPECT_EQ(sr.bHide, 1);
    ASSERT_EQ(sr.nCount, 2U);
    EXPECT_EQ(sr.anWaypoint[0], sa);
    EXPECT_EQ(sr.anWaypoint[1], sw);

    EXPECT_EQ(top[4], trackUid);
    EXPECT_EQ(m_pSpace->pTrackHeader[t].u16Count, 3);
    EXPECT_STREQ(m_pSpace->pTrackHeader[t].sName, "TRK");
    EXPECT_EQ(m_pSpace->pTrackHeader[t].u32DateTime, 77U);

    // The unit's own store is read, not changed.
    const std::vector<U16> inSource = nav_test::ChainItems(g);
    EXPECT_EQ(std::count_if(inSource.begin(), inSource.end(), [](U16 uid) { return uid != NAV_UID_NONE; }), 2)
        << "G still holds W and S";
    EXPECT_EQ(T_NAV_pGetWaypoint(w)->pt.x, 5);
}

TEST_F(NavExport, NothingMarkedGivesAnEmptyRootAndNoWindowNothingMarked) {
    T_NAV_TWR_vInstallWindowHooks(nullptr);
    s_marked = {0};
    T_NAV_DATA_vCopySelectedBufferSegment(m_pSpace);
    const U16 spaceRoot = T_NAV_vGetRootGroupIDEx(m_pSpace);
    ASSERT_NE(spaceRoot, NAV_UID_NONE);
    EXPECT_TRUE(SpaceItems(m_pSpace, spaceRoot).empty());
    EXPECT_EQ(s_nHandedOut, 0);
}

TEST_F(NavExport, AGroupHoldingItsAncestorIsCopiedOnce) {
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    const U16 outer = NewGroup("OUT", root);
    const U16 inner = NewGroup("IN", outer);
    // Damage as a bad import may leave it: the inner group lists the outer.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(inner, AddWaypoint(nav_test::Waypoint("P", 1, 1))));
    const U16 body = reinterpret_cast<GROUP_HEADER &>(nav_store::s_Waypoint[NAV_u16GroupSlot(inner)]).u16FirstBodyIndex;
    ASSERT_TRUE(NAV_bIsGroupUid(body));
    GROUP_BODY &b = reinterpret_cast<GROUP_BODY &>(nav_store::s_Waypoint[NAV_u16GroupSlot(body)]);
    for (U16 &item : b.u16Item) {
        if (item == NAV_UID_NONE) {
            item = outer;
            break;
        }
    }
    s_marked = {outer};
    T_NAV_DATA_vCopySelectedBufferSegment(m_pSpace);
    int groups = 0;
    for (U16 i = 0; i < m_pSpace->u16WaypointCount; ++i)
        groups += m_pSpace->pWaypoint[i].u8Status == NAV_SLOT_GROUP_HEADER;
    EXPECT_EQ(groups, 3) << "the new root, OUT and IN";
}

} // namespace export_test

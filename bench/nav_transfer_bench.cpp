// The navigation transfer stream with a full store on disk (every one of the
// 3000 slots used: waypoints filed in groups, the groups' headers and bodies;
// 50 routes of 50 waypoints; 50 tracks of full rings), in the same run as its
// baselines:
//   send    beside copying the same bytes segment by segment (aim: 2x at most),
//           and beside the kernel reading the track files alone (what of the
//           send is the system's and what is the send's own);
//   receive beside writing the same item files plainly, one open, write and
//           close each, nothing forced to storage (aim: 3x at most), and
//           beside the same plus one flush of the file system (what a
//           receive that survives a power cut cannot go below).
// A receive is measured twice: of the store the unit already holds (a PC
// sending back what it read, which leaves unchanged files as they are), and
// of a store in which every item differs from the one on disk (every file
// changed). The receive writes a changed file over the old one in place,
// after its journal is on storage; writing the same files plainly over the
// ones on disk (truncating them, which frees their blocks: on this PC's disk,
// mounted with discard, about 2 ms a file) with one flush is shown too, as
// what a receive that replaced each file would pay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_host_root.h"
#include "bench_ratio.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_nav_data.h"
#include "t_nav_group_data.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr_store.h"
#include "u_nav.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U32 kGroups = 20;

std::vector<U8> s_Stream;      // the whole store as sent
std::vector<U8> s_OtherStream; // the same slots, every item different

struct ItemFile {
    std::string sName; // folder/index below the store
    std::vector<U8> bytes;
};
std::vector<ItemFile> s_Files; // the store's item files as the receive leaves them

std::string s_Host(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    PLATFORM_bMapPath(pcBoardPath, acPath, sizeof acPath);
    return acPath;
}

GROUP_HEADER s_Group(U32 u32Number, U32 u32Other)
{
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.u8Status = NAV_SLOT_GROUP_HEADER;
    h.u8Icon = 1;
    h.u32DateTime = 900 + u32Number + u32Other;
    h.u16ParentIndex = T_NAV_GROUP_DATA_nGetRootGroup();
    h.u16FirstBodyIndex = NAV_UID_NONE;
    std::snprintf(h.sName, sizeof h.sName, "TRIP %u", u32Number);
    return h;
}

// Fills the store through its own operations, as a user who marked and filed
// waypoints, saved routes and tracks would, until every slot is in use.
// u32Other shifts every item's date, so that each item differs.
void s_vFillStore(U32 u32Other)
{
    T_NAV_vInitTracksWaypointsRoutes();
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    std::vector<U16> groups;
    for (U32 g = 0; g < kGroups; g++) {
        GROUP_HEADER h = s_Group(g, u32Other);
        const U16 uid = T_NAV_GROUP_DATA_nNewGroup(&h);
        if (uid == NAV_UID_NONE || !T_NAV_GROUP_DATA_bAddLink(root, uid)) {
            break;
        }
        groups.push_back(uid);
    }
    for (U32 i = 0; !groups.empty(); i++) {
        WAYPOINT w;
        std::memset(&w, 0, sizeof w);
        w.u8Status = NAV_SLOT_WAYPOINT;
        w.u8Icon = static_cast<U8>(i % 30);
        w.u32DateTime = 1000 + i + u32Other;
        w.pt = {static_cast<S32>(i * 1000), static_cast<S32>(i * 700)};
        std::snprintf(w.sName, sizeof w.sName, "WP%04u", i);
        const U16 uid = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
        if (uid == NAV_UID_NONE || !T_NAV_GROUP_DATA_bAddLink(groups[i % groups.size()], uid)) {
            break; // the slots are used up
        }
    }
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; r++) {
        ROUTE route;
        std::memset(&route, 0, sizeof route);
        route.nCount = NAV_ROUTE_WAYPOINTS;
        route.u32DateTime = 5000 + r + u32Other;
        std::snprintf(route.sName, sizeof route.sName, "ROUTE %u", r);
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; k++) {
            route.anWaypoint[k] = static_cast<U16>(30 + (r * 50 + k) % 2500);
        }
        (void)T_NAV_u16RouteAdd(&route);
    }
    auto pTrack = std::make_unique<TRACK>();
    for (S32 k = 0; k < static_cast<S32>(TRACK_DELTA_COUNT); k++) {
        U_NAV_vAddTrackPoint(pTrack.get(), POINT{k * 20, k * 10}, static_cast<U16>(k), FALSE);
    }
    for (U32 t = 0; t < NAV_TRACK_SLOTS; t++) {
        char acName[20];
        std::snprintf(acName, sizeof acName, "TRACK %u", t);
        (void)T_NAV_nAddTrack(pTrack.get(), 7 + t + u32Other, acName, TRUE);
    }
}

// The whole store sent: each segment goes straight into the stream's buffer,
// grown only when the store is bigger than it.
size_t s_uSend(std::vector<U8> &stream)
{
    size_t uAt = 0;
    T_NAV_DATA_vFillBufferInit();
    for (;;) {
        if (stream.size() < uAt + NAV_DATA_SEGMENT) {
            stream.resize(uAt + NAV_DATA_SEGMENT);
        }
        if (T_NAV_DATA_u32FillBufferSegment(stream.data() + uAt, nullptr) == 0) {
            return uAt;
        }
        uAt += NAV_DATA_SEGMENT;
    }
}

void s_vReceive(std::vector<U8> &stream)
{
    T_NAV_DATA_vSaveBufferInit();
    for (size_t at = 0; at < stream.size(); at += NAV_DATA_SEGMENT) {
        T_NAV_DATA_vSaveBufferSegment(NAV_DATA_SEGMENT, stream.data() + at, nullptr);
    }
    T_NAV_DATA_vSaveBufferFree();
}

// The item files of the store as they lie on disk.
void s_vCollectFiles()
{
    s_Files.clear();
    for (const char *pcDir : {"wpts", "routes", "tracks"}) {
        const std::string sDir = s_Host("/usr/corvel") + "/" + pcDir;
        for (const auto &entry : std::filesystem::directory_iterator(sDir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            s_Files.push_back({std::string(pcDir) + "/" + entry.path().filename().string(),
                               std::vector<U8>(std::istreambuf_iterator<char>(in), {})});
        }
    }
}

void BM_SendStore(benchmark::State &state)
{
    std::vector<U8> stream(s_Stream.size() + NAV_DATA_SEGMENT);
    size_t uBytes = 0;
    for (auto _ : state) {
        uBytes = s_uSend(stream);
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["bytes"] = static_cast<double>(uBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uBytes));
}

// The least a transfer of those bytes costs: each segment copied once.
void BM_CopySameBytes(benchmark::State &state)
{
    std::vector<U8> out(s_Stream.size());
    for (auto _ : state) {
        for (size_t at = 0; at < s_Stream.size(); at += NAV_DATA_SEGMENT) {
            std::memcpy(out.data() + at, s_Stream.data() + at, NAV_DATA_SEGMENT);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

// What the send cannot go below here, and the copy does not include: the
// kernel handing over the track files, each opened by its name in the
// folder, read whole in one call into one buffer and closed, as the send
// reads them (it then puts each in wire order while handing it out).
void BM_ReadTrackFiles(benchmark::State &state)
{
    std::vector<std::string> names;
    size_t uLongest = 0;
    for (const ItemFile &file : s_Files) {
        if (file.sName.rfind("tracks/", 0) == 0) {
            names.push_back(file.sName.substr(std::strlen("tracks/")));
            uLongest = std::max(uLongest, file.bytes.size());
        }
    }
    std::vector<U8> buffer(uLongest);
    const int fdFolder = open(s_Host(NAV_DIR_TRACKS).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state) {
        for (const std::string &name : names) {
            const int fd = openat(fdFolder, name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || read(fd, buffer.data(), buffer.size()) <= 0) {
                state.SkipWithError("cannot read the track files");
            }
            if (fd >= 0) {
                close(fd);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (fdFolder >= 0) {
        close(fdFolder);
    }
    state.counters["files"] = static_cast<double>(names.size());
}

void BM_ReceiveStore(benchmark::State &state)
{
    for (auto _ : state) {
        // What others wrote to this machine's disk is not the receive's to flush.
        state.PauseTiming();
        sync();
        state.ResumeTiming();
        s_vReceive(s_Stream);
    }
    state.counters["waypoint_slots"] = T_NAV_TWR_nGetWaypointCount();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

// Every item differs from the one on disk: the two stores take turns.
void BM_ReceiveChangedStore(benchmark::State &state)
{
    bool bOther = true;
    for (auto _ : state) {
        state.PauseTiming();
        sync();
        state.ResumeTiming();
        s_vReceive(bOther ? s_OtherStream : s_Stream);
        bOther = !bOther;
    }
    if (!bOther) {
        s_vReceive(s_Stream); // the disk holds the first store again (after the timing)
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

// The same files written the plain way, each created anew in a folder tree
// of its own: one open, write and close each (the previous tree is removed
// outside the timing). With bDurable, the least a write that survives a power
// cut costs is added: one flush of the whole tree (syncfs). With bOver, the
// tree is kept, and each file is written over its forerunner on disk.
void s_vWriteFilesUnder(benchmark::State &state, const std::string &sBase)
{
    for (const ItemFile &file : s_Files) {
        const int fd = open((sBase + file.sName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || write(fd, file.bytes.data(), file.bytes.size()) != static_cast<ssize_t>(file.bytes.size())) {
            state.SkipWithError("cannot write the plain files");
        }
        if (fd >= 0) {
            close(fd);
        }
    }
}

void s_vWriteSameFiles(benchmark::State &state, bool bDurable, bool bOver = false)
{
    const std::string sBase = BenchHostRoot() + (bOver ? "/over/" : "/plain/");
    std::error_code error;
    std::filesystem::remove_all(sBase, error);
    for (auto _ : state) {
        state.PauseTiming();
        if (!bOver || !std::filesystem::exists(sBase)) {
            std::filesystem::remove_all(sBase, error);
            for (const char *pcDir : {"wpts", "routes", "tracks"}) {
                std::filesystem::create_directories(sBase + pcDir);
            }
            if (bOver) {
                s_vWriteFilesUnder(state, sBase); // the forerunners
            }
        }
        sync();
        state.ResumeTiming();
        s_vWriteFilesUnder(state, sBase);
        if (bDurable) {
            const int fd = open(sBase.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || syncfs(fd) != 0) {
                state.SkipWithError("cannot flush the plain files");
            }
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    state.counters["files"] = static_cast<double>(s_Files.size());
}

void BM_WriteSameFiles(benchmark::State &state)
{
    s_vWriteSameFiles(state, false);
}

void BM_WriteSameFilesAndFlush(benchmark::State &state)
{
    s_vWriteSameFiles(state, true);
}

void BM_WriteOverSameFilesAndFlush(benchmark::State &state)
{
    s_vWriteSameFiles(state, true, true);
}

BENCHMARK(BM_SendStore)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CopySameBytes)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadTrackFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReceiveStore)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_ReceiveChangedStore)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_WriteSameFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteSameFilesAndFlush)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_WriteOverSameFilesAndFlush)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

int main(int argc, char **argv)
{
    std::filesystem::create_directories(BenchHostRoot() + "/usr/corvel");
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    s_vFillStore(1);
    s_OtherStream.resize(s_uSend(s_OtherStream));
    T_NAV_NVRAM_vErase();
    s_vFillStore(0);
    s_Stream.resize(s_uSend(s_Stream));
    // What a receive writes is what the plain writing writes.
    s_vReceive(s_Stream);
    s_vCollectFiles();
    std::printf("store: %zu stream bytes, %zu item files\n", s_Stream.size(), s_Files.size());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct RATIO {
        const char *pcOurs, *pcBase, *pcText;
        double dAim = 0; // 0: for reference
    };
    for (const RATIO &r : {RATIO{"BM_SendStore", "BM_CopySameBytes", "send / copying the same bytes", 2},
                           RATIO{"BM_ReadTrackFiles", "BM_CopySameBytes",
                                 "reading the track files alone / copying the same bytes", 0},
                           RATIO{"BM_SendStore", "BM_ReadTrackFiles", "send / reading the track files alone", 0},
                           RATIO{"BM_ReceiveStore", "BM_WriteSameFiles", "receive / writing the same files", 3},
                           RATIO{"BM_ReceiveStore", "BM_WriteSameFilesAndFlush",
                                 "receive / writing the same files and one flush", 0},
                           RATIO{"BM_ReceiveChangedStore", "BM_WriteSameFiles",
                                 "receive, every item changed / writing the same files", 3},
                           RATIO{"BM_ReceiveChangedStore", "BM_WriteSameFilesAndFlush",
                                 "receive, every item changed / writing the same files and one flush", 0},
                           RATIO{"BM_ReceiveChangedStore", "BM_WriteOverSameFilesAndFlush",
                                 "receive, every item changed / writing them over the old ones and one flush", 0}}) {
        BENCH_vResult(r.pcText, reporter.dRatio(r.pcOurs, r.pcBase), "x", r.dAim > 0 ? BENCH_AIM_BELOW : BENCH_AIM_NONE,
                      r.dAim);
    }
    benchmark::Shutdown();
    return 0;
}

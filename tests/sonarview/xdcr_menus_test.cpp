// The per-transducer menus and views as the menu and view tasks receive
// them: every message the handlers post is captured and applied to a model
// of the registered lines and layers (the same title on the same route
// replaces; a layer registered twice is refused), and the registered set
// after a switch is compared with the reviewed snapshot in
// tests/sonar/xdcr_menus/. Regenerate the snapshots with
// CORVEL_XDCR_SNAPSHOTS=write and review the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lsvc_config.h"
#include "s_transducer.h"
#include "s_transducer_menus.h"
#include "sonar_env.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_n_history.h"
#include "t_n_history_internal.h"
#include "t_n_history_state.h"
#include "l_mutex.h"
#include "t_menu_state.h"
#include "u_menu.h"
#include "u_view.h"

namespace {

// The English text, its 8-bit characters written as \xNN so that the
// snapshots stay plain ASCII.
std::string Text(MENU_TEXT p)
{
    if (p == nullptr) {
        return "-";
    }
    std::string s;
    for (const char *pc = p[LANGUAGE_ENGLISH]; *pc != '\0'; ++pc) {
        const auto u = static_cast<unsigned char>(*pc);
        if (u < 0x80) {
            s += *pc;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            s += std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
        }
    }
    return s;
}

std::string Key(FOURCHARID f)
{
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((f >> (8 * i)) & 0xFF);
    }
    return f == 0 ? "-" : s;
}

std::string Route(LAYER_ID view, SPLIT_WINDOW_TYPE split, MENU_TEXT pSub, MENU_TEXT pTab)
{
    std::ostringstream o;
    if (view != static_cast<LAYER_ID>(-1)) {
        o << "hot " << view << "/" << "?FLR"[split];
    } else if (pSub != nullptr) {
        o << "sub " << Text(pSub);
    } else {
        o << "tab " << Text(pTab);
    }
    return o.str();
}

std::string Describe(const MENU_DESCRIPTOR &d)
{
    std::ostringstream o;
    const CONTROL_PARAMETERS &p = d.parameters;
    o << "control " << d.control << " pri " << d.menuPriority << " level " << d.menuUserLevel;
    switch (d.control) {
    case M_SELECTION_BOX:
        o << " key " << Key(p.selector.FourCharId) << " [";
        for (U32 i = 0; i < p.selector.numberSelections; ++i) {
            o << (i ? ", " : "")
              << (p.selector.pSelectionList != nullptr ? Text(p.selector.pSelectionList[i]) : "icon") << "="
              << static_cast<S32>(p.selector.pSelectionValueArray[i]);
        }
        o << "]";
        break;
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
        o << " key " << Key(p.slider.FourCharId) << " " << p.slider.pLimits[0].fMinimum << ".."
          << p.slider.pLimits[0].fMaximum << " left " << Text(p.slider.pCtrlTextLeft);
        break;
    case M_PROGRESS_BAR:
        o << " key " << Key(p.progress.FourCharId) << " " << p.progress.pLimits[0].fMinimum << ".."
          << p.progress.pLimits[0].fMaximum;
        break;
    default: break;
    }
    return o.str();
}

// The registered set as the two tasks would hold it.
struct Model {
    std::map<std::string, std::string> lines;  // route|title -> description
    std::map<std::string, std::string> layers; // layer view/pane -> description
    std::map<std::string, int> tabs;

    void Apply(GENERIC_MESSAGE *pMsg)
    {
        switch (pMsg->Cmd) {
        case CMD_ID_REGISTER_MENU_ITEM: {
            const auto *m = reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg);
            lines[Route(m->view, m->splitType, m->pSubMenuName, m->pTabName) + " | " +
                  Text(m->descriptor.pMenuName)] = Describe(m->descriptor);
            break;
        }
        case CMD_ID_UNREGISTER_MENU_ITEM: {
            const auto *m = reinterpret_cast<MSG_REMOVE_MENU *>(pMsg);
            lines.erase(Route(m->view, m->splitType, m->pSubMenuName, m->pTabName) + " | " + Text(m->pMenuName));
            break;
        }
        case CMD_ID_REGISTER_MENU_TAB:
            tabs[Text(reinterpret_cast<MSG_ADD_MENU_TAB *>(pMsg)->pTabName)] = 1;
            break;
        case CMD_ID_UNREGISTER_MENU_TAB: {
            const std::string tab = Text(reinterpret_cast<MSG_REMOVE_TAB *>(pMsg)->pTabName);
            tabs.erase(tab);
            for (auto it = lines.begin(); it != lines.end();) {
                it = it->first.rfind("tab " + tab + " |", 0) == 0 ? lines.erase(it) : std::next(it);
            }
            break;
        }
        case CMD_ID_REGISTER_LAYER: {
            const auto *m = reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg);
            std::ostringstream k, d;
            k << "layer " << m->layer << "/" << "?FLR"[m->eLocation];
            d << "on " << m->where_used << " key " << Key(m->fcidDisplayFlag) << " split "
              << Key(m->fcidSplitControl) << " user " << m->user << " default " << int(m->bDisplay);
            layers.emplace(k.str(), d.str()); // a second registration is refused
            break;
        }
        case CMD_ID_UNREGISTER_LAYER: {
            const auto *m = reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg);
            std::ostringstream k;
            k << "layer " << m->layer << "/" << "?FLR"[m->eLocation];
            layers.erase(k.str());
            break;
        }
        default: break;
        }
    }

    std::string Dump() const
    {
        std::string s;
        for (const auto &[t, v] : tabs) {
            s += "tab " + t + "\n";
        }
        for (const auto &[k, v] : layers) {
            s += k + " : " + v + "\n";
        }
        for (const auto &[k, v] : lines) {
            s += k + " : " + v + "\n";
        }
        return s;
    }

    size_t Count(const std::string &title) const
    {
        size_t n = 0;
        for (const auto &[k, v] : lines) {
            n += k.size() >= title.size() + 3 && k.compare(k.size() - title.size() - 3, std::string::npos,
                                                            " | " + title) == 0;
        }
        return n;
    }
    bool Has(const std::string &key) const { return lines.count(key) != 0; }
};

class XdcrMenusTest : public ::testing::Test {
protected:
    Model model;

    void SetUp() override
    {
        sonar_test::vFreshUnit();
        S_TRANSDUCER_vResetMenuState();
        Drain();
        model = Model{};
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        U32Key(FCID("CCST"), STATE_NORMAL_RUN);
    }
    void TearDown() override
    {
        S_TRANSDUCER_vResetState();
        S_TRANSDUCER_vResetMenuState();
        Drain();
    }

    static void U32Key(FOURCHARID f, U32 u)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(f, u, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER));
    }
    static void BoolKey(FOURCHARID f, bool b)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(f, b ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                         DB_TIMEOUT_NEVER));
    }
    static U32 Fetch(FOURCHARID f)
    {
        U32 u = 0;
        H_DATABASE_bFetchU32(f, &u, nullptr, nullptr);
        return u;
    }

    void Drain()
    {
        for (MBOX m : {M_MENU, M_VIEW}) {
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(m)) {
                model.Apply(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        }
    }

    // The unit as the ping settings leave it for a transducer: DODID
    // capabilities from its beams, every DODID mode on, the DODID
    // configuration allowed.
    void Prepare(U8 u8Id, bool bIce)
    {
        const U32 m = S_TRANSDUCER_u32GetBeamsForTransducer(u8Id);
        BoolKey(FCID("SICE"), bIce);
        BoolKey(FCID("SCHC"), (m & 0xF0) != 0);
        BoolKey(FCID("SCIC"), (m & 0x60800000) != 0);
        BoolKey(FCID("SCJC"), (m & 0x1C004000) != 0);
        BoolKey(FCID("SCFE"), true);
        BoolKey(FCID("SCIE"), true);
        BoolKey(FCID("SCJE"), true);
        U32Key(FCID("SCFT"), 10);
        U32Key(FCID("SCMS"), 11);
        U32Key(FCID("SSTS"), u8Id);
        S_TRANSDUCER_vUpdateICEMenus(1, TRUE, 0);
        Drain();
    }

    void Switch(U8 u8Id)
    {
        S_TRANSDUCER_vEnable(u8Id);
        Drain();
    }

    void Snapshot(const std::string &name)
    {
        const std::string path = std::string(CORVEL_XDCR_SNAPSHOT_DIR) + "/" + name + ".txt";
        const char *pcMode = std::getenv("CORVEL_XDCR_SNAPSHOTS");
        if (pcMode != nullptr && std::string(pcMode) == "write") {
            std::ofstream(path) << model.Dump();
            return;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << "no snapshot " << path << " (CORVEL_XDCR_SNAPSHOTS=write makes it)";
        std::stringstream want;
        want << in.rdbuf();
        EXPECT_EQ(model.Dump(), want.str()) << name;
    }
};

struct CASE {
    U8 u8Id;
    bool bIce;
};

std::vector<CASE> Cases()
{
    U8 au8Ids[16];
    const U32 n = S_TRANSDUCER_u32OfferedTransducers(au8Ids, 16);
    std::vector<CASE> v;
    for (U32 i = 0; i < n && i < 16; ++i) {
        if (au8Ids[i] != 0) {
            v.push_back({au8Ids[i], false});
        }
    }
    v.push_back({27, true});
    return v;
}

std::string Name(const CASE &c) { return "transducer_" + std::to_string(c.u8Id) + (c.bIce ? "_ice" : ""); }

// Every offered transducer: the registered set equals its reviewed snapshot;
// switching off leaves nothing of it; each handler run twice leaves the
// same set.
TEST_F(XdcrMenusTest, EveryOfferedTransducerAgainstItsSnapshot)
{
    for (const CASE &c : Cases()) {
        SCOPED_TRACE(Name(c));
        SetUp();
        Prepare(c.u8Id, c.bIce);
        Switch(c.u8Id);
        Snapshot(Name(c));
        const std::string once = model.Dump();

        for (U32 row = 0; row < TRANSDUCER_FEATURE_ROWS; ++row) {
            const TRANSDUCER_EVENT &e = TransducerDataBase[row];
            if (e.u8TransducerId == c.u8Id || e.u8TransducerId == TRANSDUCER_EVERY_ID) {
                TransducerFeatureHandlers[row](TRUE);
            }
        }
        S_TRANSDUCER_vUpdateBeamSelect(c.u8Id);
        Drain();
        EXPECT_EQ(model.Dump(), once) << "a repeated handler leaves one copy";

        Switch(0);
        EXPECT_EQ(model.Dump(), "") << "switching off removes what switching on registered";
        TearDown();
    }
}

// A factory reset writes each view's registered default back to its on/off
// key, after the history task has written that key's own default: the two
// must agree, or a reset unit steps VIEW through views a new unit leaves
// out (the split sonar view, off on a new unit, came back on).
TEST_F(XdcrMenusTest, EveryViewRegistersItsSettingsDefault)
{
    const U32 u32Settle = g_u32HistoryTransducerSettleMs;
    g_u32HistoryTransducerSettleMs = 0;
    for (const CASE &c : Cases()) {
        SCOPED_TRACE(Name(c));
        SetUp();
        Prepare(c.u8Id, c.bIce);
        T_N_HISTORY_vRegisterDatabaseItems(TRUE);
        U32Key(FCID("SSTS"), c.u8Id);
        Drain();
        model = Model{};
        Switch(c.u8Id);
        size_t n = 0;
        for (const auto &[layer, description] : model.layers) {
            // "on V key KEY split KEY user U default D"
            std::istringstream in(description);
            std::string on, view, word, key, split, splitKey, user, value, def;
            int nDefault = -1;
            in >> on >> view >> word >> key >> split >> splitKey >> user >> value >> def >> nDefault;
            if (key == "-") {
                continue; // an information layer: no on/off key
            }
            BOOLEAN b = 2;
            ASSERT_TRUE(H_DATABASE_bFetchBoolean(T_N_HISTORY_fcidOf(key.c_str()), &b, nullptr, nullptr)) << key;
            EXPECT_EQ(nDefault, int(b)) << layer << " " << key;
            ++n;
        }
        EXPECT_GT(n, 0u);
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_HISTORY)) {
            H_MEMORY_vDumpMail(pMsg);
        }
        TearDown();
    }
    g_u32HistoryTransducerSettleMs = u32Settle;
}

// A DODID notice of either imaging side rebuilds both display-frequency
// selectors: on a composite-imaging transducer the two share "Imaging
// Display Frequency", so the selectors follow the two DODID modes as they
// stand, never which of the two notices came last.
TEST_F(XdcrMenusTest, ADodidNoticeRebuildsBothFrequencySelectors)
{
    const std::string kTitles[] = {"Imaging Display Frequency", "Imaging DODID Display Frequency",
                                   "DI Display Frequency", "DI DODID Display Frequency", "SI Display Frequency",
                                   "SI DODID Display Frequency"};
    auto selectors = [&] {
        std::string s;
        for (const std::string &t : kTitles) {
            if (model.Has("tab Sonar | " + t)) {
                s += t + ": " + model.lines["tab Sonar | " + t] + "\n";
            }
        }
        return s;
    };
    auto notice = [&](FOURCHARID fcid, bool bOn) {
        MESSAGE_NEW_DATA msg{};
        msg.FourCharId = fcid;
        msg.dbValue.u32Val = bOn ? TRUE : FALSE;
        T_N_HISTORY_vHandleNewData(&msg);
        Drain();
        return selectors();
    };
    for (U8 u8Id : {5, 9, 10, 16, 25, 34}) {
        for (bool bDI : {false, true}) {
            SCOPED_TRACE(std::to_string(u8Id) + " DI DODID " + (bDI ? "on" : "off") + ", SI DODID " +
                         (bDI ? "off" : "on"));
            SetUp();
            Prepare(u8Id, false);
            U32Key(FCID("YST3"), u8Id);
            T_N_HISTORY_vSetCompositeDIMode();
            g_tHistInfo.s_u32LocalTransducer = u8Id;
            BoolKey(FCID("SCIE"), bDI);
            BoolKey(FCID("SCJE"), !bDI);
            Switch(u8Id);
            const std::string afterDI = notice(FCID("SCIE"), bDI);
            const std::string afterSI = notice(FCID("SCJE"), !bDI);
            EXPECT_EQ(afterDI, afterSI);
            EXPECT_EQ(notice(FCID("SCIE"), bDI), afterSI);
            TearDown();
        }
    }
    g_tHistInfo.s_u32LocalTransducer = 0;
}

// A switch leaves the lines of the new transducer as a first switch to it
// does, whichever transducer came before: the lines a handler offers by the
// transducer being switched to, not the one being switched away from (from
// 29, 4, 1 or 19 to one with "DI Pings", the line stayed away).
TEST_F(XdcrMenusTest, SwitchingBetweenTransducersLeavesOnlyTheNewOnesSet)
{
    struct PAIR { U8 u8From, u8To; };
    for (const PAIR &p : {PAIR{15, 1}, PAIR{29, 18}, PAIR{4, 15}, PAIR{1, 17}, PAIR{19, 18}, PAIR{18, 29},
                          PAIR{17, 15}}) {
        SCOPED_TRACE(std::to_string(p.u8From) + " to " + std::to_string(p.u8To));
        SetUp();
        Prepare(p.u8To, false);
        Switch(p.u8To);
        const std::string fresh = model.Dump();
        TearDown();
        SetUp();
        Prepare(p.u8From, false);
        Switch(p.u8From);
        Prepare(p.u8To, false);
        Switch(p.u8To);
        EXPECT_EQ(model.Dump(), fresh);
        TearDown();
    }
}

TEST_F(XdcrMenusTest, SpotChecks)
{
    Prepare(15, false);
    Switch(15);
    EXPECT_EQ(model.Count("Sensitivity"), 22u);
    for (const char *pane : {"62/F", "60/L", "61/L", "68/L"}) {
        EXPECT_FALSE(model.Has(std::string("hot ") + pane + " | Chart Speed")) << pane;
    }
    // 18 2-D panes, the SI and DI panes; 53 right and 40 right are 2-D and DI
    // panes, 41 right SI and DI.
    EXPECT_EQ(model.Count("Chart Speed"), 18u + 6u + 7u - 3u);
    EXPECT_FALSE(model.Has("hot 61/R | Upper Range"));
    EXPECT_FALSE(model.Has("hot 32/F | Upper Range"));
    EXPECT_TRUE(model.Has("hot 32/F | Lower Range"));
    EXPECT_FALSE(model.Has("hot 61/R | Lower Range"));
}

TEST_F(XdcrMenusTest, DodidTypeIsKeptInTheTransducersAllowedSet)
{
    Prepare(1, false);
    Switch(1);
    EXPECT_EQ(Fetch(FCID("SCFT")), 13u) << "SCMS 11 is no type of the 83 kHz class";
    EXPECT_EQ(model.lines["tab Sonar | 2D DODID Display Frequency"],
              "control 2 pri " + std::to_string(MENU_BEAM_SELECT) +
                  " level 1 key SCFT [Medium Frequency=12, High Frequency=13, Medium / High Frequency=16]");
    EXPECT_FALSE(model.Has("tab Sonar | 2D Display Frequency"));

    BoolKey(FCID("SCFE"), false);
    S_TRANSDUCER_vUpdateBeamSelect(1);
    Drain();
    EXPECT_EQ(Fetch(FCID("SCFT")), 10u);
    EXPECT_FALSE(model.Has("tab Sonar | 2D DODID Display Frequency"));
    EXPECT_TRUE(model.Has("tab Sonar | 2D Display Frequency"));
}

TEST_F(XdcrMenusTest, DepthSourceAndDIPingsRestrictEachOther)
{
    Prepare(15, false);
    U32Key(FCID("SDIP"), 1);
    Switch(15);
    EXPECT_FALSE(model.Has("tab Sonar | Digital Depth Source")) << "DI pings only: no depth-source choice";
    U32Key(FCID("SDDS"), 1);
    S_TRANSDUCER_vCrossCheckDIPingsSource(1);
    Drain();
    EXPECT_EQ(Fetch(FCID("SDIP")), 0u);
    EXPECT_NE(model.lines["tab Sonar | DI Pings"].find("[2D+DI=0]"), std::string::npos);
    S_TRANSDUCER_vCrossCheckDIPingsSource(0);
    S_TRANSDUCER_vCrossCheckDigitalDepthSource(0);
    Drain();
    EXPECT_NE(model.lines["tab Sonar | DI Pings"].find("[2D+DI=0, DI=1]"), std::string::npos);
    EXPECT_TRUE(model.Has("tab Sonar | Digital Depth Source"));
}

// The history task's notice of the DI pings source, which comes at every
// start: it gives back "Digital Depth Source" where the transducer offers
// it, keeps "DI Pings" as the user set it, and offers neither line on a
// transducer without them.
TEST_F(XdcrMenusTest, TheDIPingsNoticeKeepsToTheTransducersLines)
{
    struct CASE { U8 u8Id; U32 u32Source; bool bDepthSource; };
    for (const CASE &c : {CASE{15, 0, true}, CASE{15, 1, false}, CASE{18, 0, true}, CASE{4, 0, false},
                          CASE{1, 0, false}, CASE{29, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.u8Id) + " SDIP " + std::to_string(c.u32Source));
        SetUp();
        Prepare(c.u8Id, false);
        U32Key(FCID("SDDS"), 0);
        U32Key(FCID("SDIP"), c.u32Source);
        Switch(c.u8Id);
        const bool bDIPings = model.Has("tab Sonar | DI Pings");
        MESSAGE_NEW_DATA msg{};
        msg.FourCharId = FCID("SDIP");
        msg.dbValue.u32Val = c.u32Source;
        T_N_HISTORY_vHandleNewData(&msg);
        Drain();
        EXPECT_EQ(Fetch(FCID("SDIP")), c.u32Source);
        EXPECT_EQ(model.Has("tab Sonar | Digital Depth Source"), c.bDepthSource);
        EXPECT_EQ(model.Has("tab Sonar | DI Pings"), bDIPings);
        TearDown();
    }
}

TEST_F(XdcrMenusTest, LocalDodidConfigurationReset)
{
    struct RESET {
        U8 u8Id;
        U32 u32Rejection;
        U32 u32Cone;
        U32 u32HighLow, u32HighHigh, u32Di455Low, u32Si455Low;
    };
    const RESET cases[] = {
        {27, 3, 0, 220, 250, 420, 420}, {27, 0, 1, 140, 200, 420, 420}, {15, 0, 0, 185, 225, 420, 420},
        {4, 0, 0, 180, 220, 420, 420},  {31, 0, 0, 150, 220, 435, 405}, {37, 0, 2, 180, 240, 420, 400},
        {1, 0, 0, 175, 225, 420, 420},
    };
    for (const RESET &c : cases) {
        SCOPED_TRACE(int(c.u8Id));
        U32Key(FCID("SSTS"), c.u8Id);
        U32Key(FCID("SICR"), c.u32Rejection);
        U32Key(FCID("SICA"), c.u32Cone);
        BoolKey(FCID("SCFE"), false);
        S_TRANSDUCER_vVozirConfigReset();
        EXPECT_EQ(Fetch(FCID("SCHL")), c.u32HighLow);
        EXPECT_EQ(Fetch(FCID("SCHU")), c.u32HighHigh);
        EXPECT_EQ(Fetch(FCID("SC4L")), c.u32Di455Low);
        EXPECT_EQ(Fetch(FCID("SCEL")), c.u32Si455Low);
        EXPECT_EQ(Fetch(FCID("SCLL")), 40u);
        EXPECT_EQ(Fetch(FCID("SCMU")), 95u);
        BOOLEAN b = FALSE;
        H_DATABASE_bFetchBoolean(FCID("SCFE"), &b, nullptr, nullptr);
        EXPECT_TRUE(b);
    }
}

TEST_F(XdcrMenusTest, InterferenceRejectionRemovesTheDodidConfiguration)
{
    Prepare(27, true);
    Switch(27);
    EXPECT_TRUE(model.Has("tab Setup | DODID Configuration"));
    S_TRANSDUCER_vUpdateICEMenus(1, FALSE, 2);
    Drain();
    EXPECT_FALSE(model.Has("tab Setup | DODID Configuration"));
    // Only the mode selector, which follows the 2-D DODID capability and not
    // the rejection, stays in the sub-menu that no longer opens.
    for (const auto &[k, v] : model.lines) {
        EXPECT_TRUE(k.rfind("sub ", 0) == std::string::npos || k == "sub DODID Configuration | 2D DODID Mode") << k;
    }
}

// The lines reach the menu task's registry as they are: handed to its own
// message handler, the "Sonar" tab holds the transducer's main lines and the
// express menus theirs.
TEST_F(XdcrMenusTest, TheMenuTaskTakesTheLines)
{
    Prepare(15, false);
    L_MUTEX_LockWait(RES_MENU);
    T_MENU_vInit();
    L_MUTEX_Unlock(RES_MENU);
    S_TRANSDUCER_vEnable(15);
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU)) {
        model.Apply(pMsg);
        L_MUTEX_LockWait(RES_MENU);
        T_MENU_vHandleMessage(pMsg);
        L_MUTEX_Unlock(RES_MENU);
        H_MEMORY_vDumpMail(pMsg);
    }
    S16 s16Expected = 0;
    for (const auto &[k, v] : model.lines) {
        s16Expected += k.rfind("tab Sonar |", 0) == 0 ? 1 : 0;
    }
    L_MUTEX_LockWait(RES_MENU);
    const MENU_TAB &tab = g_tMenu.mainMenuTabs[SONAR_TAB_PRIORITY];
    const S16 s16SonarLines = tab.numMenuItems;
    const MENU_TEXT pTitle = tab.pTabTitle;
    T_MENU_vInit();
    L_MUTEX_Unlock(RES_MENU);
    EXPECT_EQ(Text(pTitle), "Sonar");
    EXPECT_EQ(s16SonarLines, s16Expected);
    EXPECT_GT(s16Expected, 15);
}

} // namespace

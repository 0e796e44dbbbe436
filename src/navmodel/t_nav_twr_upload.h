// A navigation stream received from a PC, judged whole before it replaces the
// store, and what the store does after taking one.
//
// Each record is judged alone as the transfer stream's own check does it
// (t_nav_data.h: kind, version, size, index, positions); here the same bytes
// are read a second time for what the records say together and for what the
// start-up collection would otherwise delete later:
// - group slots link only to what a tree may hold, and the group slots form
//   one tree from one root: every group slot is reached from it, each body
//   by one chain only;
// - a route's waypoints are waypoints the stream holds;
// - every point a version-3 track's steps reach lies inside the box its
//   header declares (the box culls the track on the chart, and the steps are
//   never looked at again);
// - a stream that holds no waypoint, route or track does not replace a store
//   that has them;
// - the carrier's 0x1A padding is told from data by the structure: trailing
//   0x1A bytes that complete the last record's declared size are its own, the
//   rest are padding; the data, padding not counted, are no longer than the
//   largest whole store.
// The judge reads no table of the store and takes no lock: it runs on the
// caller's thread over the caller's state.
#pragma once

#include "t_nav_data.h"
#include "types.h"

// Links kept of each group slot: a header's parent and first body, a body's
// next and its twelve entries.
inline constexpr U32 NAV_UPLOAD_LINKS = 1 + NAV_GROUP_BODY_ITEMS;

typedef struct tag_NAV_UPLOAD_CHECK {
    NAV_DATA_CHECK data;   // each record alone, on the caller's first record buffer
    NAV_DATA_READER reader; // the same bytes, on the caller's second record buffer
    U32 u32Data;           // bytes read as data
    U32 u32HeldPad;        // trailing 0x1A bytes held back: padding if the data end after them
    U32 u32Items;          // waypoints, routes and tracks read
    U32 u32BadLinks;       // group slots or routes linking to what the stream cannot hold
    U32 u32BadTracks;      // tracks with a step outside their box
    U32 u32BadTree;        // group slots not in one tree from one root (known at the end)
    // The step walk of the version-3 track open in the reader.
    bool bWalking;         // the track's header is read and its steps are walked
    U32 u32Walked;         // steps walked
    S64 s64X;              // the point reached (x wrapped as the chart wraps it)
    S64 s64Y;
    // The stream's slots and routes, for the judgement at the end.
    U8 au8Status[NAV_WAYPOINT_SLOTS];                      // status of each slot sent; 0 not sent
    U16 au16Links[NAV_WAYPOINT_SLOTS][NAV_UPLOAD_LINKS];   // the links of each group slot sent
    U16 au16RouteCount[NAV_ROUTE_SLOTS];                    // waypoints of each route sent
    U16 au16Route[NAV_ROUTE_SLOTS][NAV_ROUTE_WAYPOINTS];   // their uids
    bool abRoute[NAV_ROUTE_SLOTS];                          // route sent
    // Scratch of the tree walk at the end.
    bool abReached[NAV_WAYPOINT_SLOTS];    // group slot reached from the root
    U16 au16Pending[NAV_WAYPOINT_SLOTS];   // headers reached, their chains not yet walked
} NAV_UPLOAD_CHECK;

// pu8Record and pu8Second: two buffers of NAV_DATA_RECORD_MAX bytes each,
// the caller's for the whole judgement.
void T_NAV_TWR_vUploadBegin(NAV_UPLOAD_CHECK *pCheck, U8 *pu8Record, U8 *pu8Second);
// The next bytes as the carrier delivered them. FALSE once the stream can no
// longer be taken: the rest need not be received.
BOOLEAN T_NAV_TWR_bUploadBytes(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Data, U32 u32Count);
// At the end of the data. bStoreHoldsItems: the store has a waypoint, route
// or track now. TRUE: the stream may replace the store.
BOOLEAN T_NAV_TWR_bUploadEnd(NAV_UPLOAD_CHECK *pCheck, BOOLEAN bStoreHoldsItems);
// TRUE while the store holds a waypoint, MOB, route or saved track.
BOOLEAN T_NAV_TWR_bStoreHoldsItems(void);

// After a received stream replaced the store (the receive still open, so
// that this is part of the same batch of files): every waypoint, MOB, route
// and this unit's track the stream's tree does not reach is filed under its
// root, so that the start-up collection does not delete what the PC was told
// was stored. A stream without a tree gets one at the next start, with
// everything in it. Takes RES_NAV_DATA.
void T_NAV_TWR_vFileUploadInNoGroup(void);

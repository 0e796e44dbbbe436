// Entry layer of the AIS decoder: the sentence decode into a target table
// (its operations are the navigation model's, ais_target.h) and the sentence
// check. The caller holds RES_AIS_DATA around every call that takes the
// unit's table.
#pragma once

#include "ais_target.h"
#include "ais_types.h"
#include "nv_types.h"

// Decodes one "VDM" sentence (the text after '!': talker, "VDM", fields,
// with or without "*hh") and merges or inserts the target it yields, heard
// at *pu32Time seconds. Fragment count and number are written when those
// fields are valid. AIS_SUCCESS also for a fragment that only extends an
// assembly and for a message type that is not decoded; on any error the
// table is left as it was.
U32 ais_DecodeVDM(AISPOOL *pPool, unsigned *puCount, unsigned *puNumber, char *pcSentence, unsigned long *pulTime);
// The sentence check (text with its '!') with the repair of '?' in the
// payload; *peCode receives the sentence kind.
U32 ais_MsgCheck(char *pcSentence, enCode_ais *peCode);
// Split only; nothing is decoded or stored.
U32 ais_DecodeABM(AISPOOL *pPool, unsigned *puCount, unsigned *puNumber, char *pcSentence, unsigned long *pulTime);
U32 ais_DecodeBBM(AISPOOL *pPool, unsigned *puCount, unsigned *puNumber, char *pcSentence);
// Takes every target of the table last heard after ulNow as heard at ulNow:
// the expiry counts a reception time ahead of the GPS time as no time
// elapsed, so a target stamped while the GPS time ran ahead would otherwise
// never expire once the time is right again.
void ais_vAgeFrom(AISPOOL *pPool, unsigned long ulNow);
// Forgets every multi-sentence assembly under way.
void ais_vResetAssembly();
U32 ais_ResetABM(AISPOOL *pPool, unsigned int *, unsigned int *, char *);

// A second way to the CPA (nautical miles) and TCPA (minutes) of the targets
// from pFirst on, while they are valid and at most uEntries of them (the
// entries left in the table from pFirst): the targets' motion relative to
// the own (heading degrees, speed knots, position) and its closest approach
// along the bearing to each. The navigation library's last status.
U32 ais_Calculate_CollisionValue(double dOwnHeading, double dOwnSpeed, POSITION ownPos, ais_DeviceInfo *pFirst,
                                 unsigned uEntries);

// Told of every target the decode's insert removes to make room, as the
// expiry tells the target list; installed by the NMEA task.
typedef void (*AIS_REMOVE_HOOK)(ULONG ulMmsi, unsigned uIndex);
void ais_vSetRemoveHook(AIS_REMOVE_HOOK pfnHook);

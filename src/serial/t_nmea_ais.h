// The NMEA task's side of the unit's AIS target table: the table, its
// expiry and its collision values belong to the navigation model
// (ais_target.h); the task empties it at its start and decodes into it.
#pragma once

#include "ais_types.h"

// Empties the table and forgets partial messages (NMEA task start).
void T_NMEA_vResetAisTable();
// Decodes one "VDM" sentence (text after '!') heard at u32Time seconds into
// the table, RES_AIS_DATA held; AIS_SUCCESS when it was accepted.
U32 T_NMEA_u32DecodeAis(char *pcSentence, U32 u32Time);
// Told of every GPS time taken: a target last heard after u32Now (heard
// while the GPS time ran ahead) is taken as heard now, so that it ages from
// now and expires, rather than waiting for that time to come round. Takes
// RES_AIS_DATA itself.
void T_NMEA_vAisAgeFrom(U32 u32Now);

// Copies the text of the AIS type of ship and cargo in language nLang to
// pShipTypeStr (room for the longest text, 26 characters and the end, in
// the language's form); a code without a text gives one blank.
void T_NMEA_vGetShipTypeStr(ULONG nShipType, U32 nLang, char *pShipTypeStr);

// The NVRAM task: owns the stored-settings files. At start it checks the
// files' layout version, loads every stored value into the database at
// P_NORMAL (a setting's value outside its range is dropped, its default
// kept) and subscribes to the unit identity keys, which are written the
// moment they change; other settings are saved in batches (every ten
// minutes, on SEMA_NVRAM_UPDATE, and at shut-down).
//
// Clients find the task's mailbox under "TNVR" and send the requests below;
// a sender that wants the answer passes an acknowledge semaphore, waits on
// it, and then reads the answer and frees the message.
#pragma once

#include "datadict.h"
#include "h_nvram.h"
#include "message.h"

// The layout version of the files, stored under "NVER".
inline constexpr U32 T_NVRAM_LAYOUT_VERSION = 0xFFFFFFF8;
// Period of the batch save, in milliseconds.
inline constexpr U32 T_NVRAM_SAVE_PERIOD_MS = 600000;

// CMD_ID_WRITE_TO_HEADER: write a unit identity key now and subscribe to it.
typedef struct tag_MSG_NVRAM_WRITE_TO_HEADER {
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_WRITE_TO_HEADER
    FOURCHARID id;          // the header key
} MSG_NVRAM_WRITE_TO_HEADER;

// CMD_ID_WRITE_TO_NVR: write one 'F' or 'S' key's current value now.
typedef struct tag_MSG_NVRAM_WRITE_TO_NVR {
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_WRITE_TO_NVR
    FOURCHARID id;          // the key
} MSG_NVRAM_WRITE_TO_NVR;

// CMD_ID_READ_SONAR_DATA / CMD_ID_WRITE_SONAR_DATA. The block belongs to the
// sender and stays valid until the answer.
typedef struct tag_MSG_SONAR_DATA {
    GENERIC_MESSAGE Header;       // Cmd = CMD_ID_READ_SONAR_DATA or CMD_ID_WRITE_SONAR_DATA
    SONAR_DATA_BLOCK *pSonarData; // the sender's block
    BOOLEAN bSuccess;             // answer: the read or write succeeded
} MSG_SONAR_DATA;
typedef MSG_SONAR_DATA MSG_READ_SONAR_DATA;
typedef MSG_SONAR_DATA MSG_WRITE_SONAR_DATA;

// CMD_ID_READ_PERSONALIZED / CMD_ID_WRITE_PERSONALIZED.
typedef struct tag_MSG_PERSONALIZED {
    GENERIC_MESSAGE Header;                  // Cmd = CMD_ID_READ_PERSONALIZED or CMD_ID_WRITE_PERSONALIZED
    PERSONALIZATION_DATA_BLOCK *pPersonData; // the sender's block
    BOOLEAN bSuccess;                        // answer: the read or write succeeded
} MSG_PERSONALIZED;
typedef MSG_PERSONALIZED MSG_READ_PERSONALIZED;
typedef MSG_PERSONALIZED MSG_WRITE_PERSONALIZED;

// The task body (NVRTASK).
void T_NVRAM_vMain(void);
// Checks the storage and the layout version, rebuilding the files of another
// (or no) version with the unit's identity kept; identity rows the bitmap no
// longer marks are read from the entries and marked again. Also called by
// the production-test erase.
void T_NVRAM_vInitHardware(void);
// One save batch: every 'F' and 'S' key whose value differs from the stored
// one (in the burn-in and point-of-sale states only the save-always list).
void T_NVRAM_vHandleDataSave(void);
// Row of a key in the unit header (0 to 19), 0xFFFFFFFF for any other key.
U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id);

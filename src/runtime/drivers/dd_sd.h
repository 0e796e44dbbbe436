// The card controller: the system mounts the cards on this board; nothing calls these.
#pragma once

#include "types.h"

typedef void (*DD_SD_CALLBACK)(U32 u32Device);

void DD_SD_vSetCallback(DD_SD_CALLBACK pfnCallback);
void DD_SD_vInit();
void DD_SD_vUmount(U32 u32Device);
void DD_SD_vWriteProtect(U32 u32Device, U32 u32Flags);
BOOLEAN DD_SD_bInitCard(U32 u32Device);
BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32 u32Device);
BOOLEAN DD_SD_bIsCardPresent(U32 u32Device);
U32 DD_SD_eReadCardType(U32 u32Id);
// Fills the 16 bytes with 0.
void DD_SD_vGetCID(U32 u32Device, U8 *pu8Cid);

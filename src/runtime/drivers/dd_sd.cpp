// The card controller of this board: empty procedures and negative queries.
#include "dd_sd.h"

#include <cstring>

void DD_SD_vSetCallback(DD_SD_CALLBACK) {}
void DD_SD_vInit() {}
void DD_SD_vUmount(U32) {}
void DD_SD_vWriteProtect(U32, U32) {}
BOOLEAN DD_SD_bInitCard(U32) { return FALSE; }
BOOLEAN DD_SD_bIsHardwareWriteEnabled(U32) { return FALSE; }
BOOLEAN DD_SD_bIsCardPresent(U32) { return FALSE; }
U32 DD_SD_eReadCardType(U32) { return 0; }

void DD_SD_vGetCID(U32, U8 *pu8Cid)
{
    if (pu8Cid != nullptr) {
        std::memset(pu8Cid, 0, 16);
    }
}

// The cipher layer of the autopilot link: the authentication record under
// the installed AES-256 key, the data key and vector each connection sets,
// CBC chaining, and the enciphered envelope that wraps a payload of the
// generic message framework.
//
// Module state (schedules, rounds, vector) is unlocked: one link uses the
// module at a time, and a frame is serialized whole before the next starts.
#pragma once

#include "types.h"

// The authentication record: three AES blocks.
typedef struct tag_WDXCRYPT_AUTH {
    U8 au8Random[16]; // random block
    U8 au8Key[16];    // key block
    U8 au8Chal[16];   // challenge block
} WDXCRYPT_AUTH;
static_assert(sizeof(WDXCRYPT_AUTH) == 48);

typedef enum { ALIGN_MEMORY = 0, ALIGN_STRUCT = 1 } ALIGN_TYPE;
typedef int G_DATA_FORMAT;
typedef int G_DATA_UNIT;

// The framework's type descriptor, as far as the envelope uses it: the first
// entry of DataTypes is the payload's type, and four of its handlers.
typedef struct tag_G_DATA_TYPE G_DATA_TYPE;
struct tag_G_DATA_TYPE {
    const char *pTypeId;
    G_DATA_FORMAT eDataFormat;
    G_DATA_UNIT eDataUnit;
    int nVersion;
    const G_DATA_TYPE *pPreviousVersionType;
    void *pfVersionConvert;
    int nSizeofType;
    int nAlignment;
    int (*pfSerialize)(void *pvStruct, void **ppvPosition, int *pnRemaining, int *pnSize, const G_DATA_TYPE *pType);
    int (*pfDeserialize)(void **ppvStruct, void *pvSource, int *pnRemaining, int *pnSize, const G_DATA_TYPE *pType);
    int (*pfLength)(void *pvStruct, const G_DATA_TYPE *pType);
    int (*pfDeallocate)(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pType);
    int (*pfAlignment)(ALIGN_TYPE eAlignType, const G_DATA_TYPE *pType);
    void *pfXmlWrite;
    void *pfXmlRead;
    const char *const *pcXmlNames;
    const G_DATA_TYPE *const *DataTypes;
};

// Sets the authentication key's schedules from the installed key file
// (u_peer_keys.h). Without it the record functions clear the record instead
// of enciphering it: nothing goes out as if it were protected.
void U_WDXCRYPT_vInit();
void U_WDXCRYPT_vSetDataKey(const U8 *au8DataKey);
void U_WDXCRYPT_vSetIVector(const U8 *pIVector);

// CBC in place from an all-zero chaining value. The length must be a whole
// number of 16-byte blocks; any other length is refused (nothing changes).
void U_WDXCRYPT_vChainEncrypt(void *pvData, U32 u32DataLen, const U32 *pu32RoundKey, int nRounds);
void U_WDXCRYPT_vChainDecrypt(void *pvData, U32 u32DataLen, const U32 *pu32RoundKey, int nRounds);

void U_WDXCRYPT_vEncryptAuth(WDXCRYPT_AUTH *pChal);
void U_WDXCRYPT_vDecryptAuth(WDXCRYPT_AUTH *pChal);
// The 16-byte challenge enciphered as one AES-128 block with the data key.
void U_WDXCRYPT_vCalculateResponse(U8 *pu8Resp, const U8 *pu8Chal);

// Envelope handlers (the envelope's own type last).
int U_WDXCRYPT_nGmsgSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                               const G_DATA_TYPE *pDataType);
int U_WDXCRYPT_nGmsgDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                 const G_DATA_TYPE *pDataType);
int U_WDXCRYPT_nGmsgDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType);
int U_WDXCRYPT_nGmsgLength(void *pvStruct, const G_DATA_TYPE *pDataType);
int U_WDXCRYPT_nGmsgAlignment(ALIGN_TYPE eAlignType, const G_DATA_TYPE *pDataType);

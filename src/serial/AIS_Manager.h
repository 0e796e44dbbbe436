// Sentence handling of the AIS decoder: the sentence check with its '?'
// repair, the field split of "VDM" sentences, the assembly of
// multi-sentence messages, the conversion of a message into a target record
// and the merge of a record into a stored one.
#pragma once

#include "AISMessage.h"

namespace ais_manager {

struct AIS_STRING_ROW {
    enCode_ais eCode;
    const char *pcName;
};
extern const AIS_STRING_ROW aisString[4];

// Fields of one sentence: at most 8 of at most 63 characters.
inline constexpr unsigned AIS_FIELDS = 8;
inline constexpr unsigned AIS_FIELD_CHARS = 63;
typedef char AIS_FIELD_ARRAY[AIS_FIELDS][AIS_FIELD_CHARS + 1];

// Assemblies of multi-sentence messages kept at once. Fragments are matched
// by sequential identifier and channel, so messages interleaved on the two
// channels (or with two identifiers) never mix.
inline constexpr unsigned AIS_ASSEMBLIES = 4;
inline constexpr unsigned AIS_ASSEMBLY_CHARS = 128;

struct AIS_ASSEMBLY {
    BOOL bUsed;                           // an assembly is under way
    unsigned uSequentialId;               // its sequential message identifier
    char cChannel;                        // its channel (0 for none)
    unsigned uFragmentCount;              // fragments the message has
    unsigned uNextFragment;               // the fragment number expected next
    U32 u32Started;                       // order of its first fragment (oldest is reused)
    char acBuffer[AIS_ASSEMBLY_CHARS];    // payload so far, NUL-terminated
    unsigned uChars;                      // characters in acBuffer
};

class AISManager {
public:
    // Sentence check.
    U32 ais_ApprovedSentence(const char *pcSentence);
    U32 ais_MsgCheck(const char *pcSentence, enCode_ais &eCode);
    int findStringCode(const char *pcSentence, enCode_ais &eCode);
    U32 ais_GetEncaplsulatedString(char *pcSentence, char *&pcPayload);

    // Split and fields.
    void ais_MsgBreak(const char *pcSentence, AIS_FIELD_ARRAY &aFields);
    U32 ais_DecodeSentence(const char *pcSentence, unsigned &uCount, unsigned &uNumber, aisDataVDM &data);
    U32 ais_DecodeSentence(const char *pcSentence, unsigned &uCount, unsigned &uNumber, aisDataABM &data);
    U32 ais_DecodeSentence(const char *pcSentence, unsigned &uCount, unsigned &uNumber, aisDataBBM &data);

    // Text helpers.
    static int ut_NMEAValidNum(const char *pc);
    static int ut_atoi(const char *pc);
    static int ut_NMEAValidChannel(const char *pc);
    static int ut_strcmp(const char *pcA, const char *pcB);
    static int ais_CopyPartialSentence(const char *pcSource, char *pcDest);

    // Conversion of a message into a target record.
    U32 DecodeData(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg123(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg5(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg9(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg18(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg19(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg24_A(const AISMessage *pMsg, aisTargetINFO &rec);
    U32 DecodeData_Msg24_B(const AISMessage *pMsg, aisTargetINFO &rec);

    static void clearValidityFlag(aisTargetINFO &rec);
    static U32 setMMSI_LastMsg(aisTargetINFO &rec, U32 u32Mmsi, U32 u32Type);
    static void setNavStatus_Rot(aisTargetINFO &rec, U32 u32Status, U8 u8Rot);
    static void setSog_PosAccuracy_Cog(aisTargetINFO &rec, double dSog, enPosAccuracy eAcc, U32 u32Cog);
    static void setTrueHeading(aisTargetINFO &rec, U32 u32Heading);
    static void setShipPosition(aisTargetINFO &rec, S32 s32Lat, S32 s32Lon);
    static void setUTCSec(aisTargetINFO &rec, U32 u32Sec);
    static void setAltitude(aisTargetINFO &rec, U32 u32Altitude);
    static void setName(aisTargetINFO &rec, const char *pc);
    static void setCallSign(aisTargetINFO &rec, const char *pc);
    static void setCallSign_Destination(aisTargetINFO &rec, const char *pcCall, const char *pcDest);
    static void setType_Dimension(aisTargetINFO &rec, enShipType eType, U32 u32Dim);
    static void setImo_Eta_Draught(aisTargetINFO &rec, U32 u32Imo, U32 u32Eta, U32 u32Draught);

    // Merge of a new record into a stored one with the same MMSI.
    U32 UpdateData(int nType, int nPart, aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg123(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg5(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg9(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg18(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg19(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg24_A(aisTargetINFO rec, aisTargetINFO &stored);
    BOOL UpdateData_Msg24_B(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateMMSI_LastMsg(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateNavStatus_Rot(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateSog_PosAccuracy_Cog(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateShipPosition(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateTrueHeading(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateUTCSec(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateAltitude(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateName(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateCallSign(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateCallSign_Destination(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateType_Dimension(aisTargetINFO rec, aisTargetINFO &stored);
    static BOOL updateImo_Eta_Draught(aisTargetINFO rec, aisTargetINFO &stored);

    // Drops every assembly under way (tests and a fresh start).
    void vResetAssemblies();

private:
    U32 s_u32Assemble(const char *pcPayload, const aisDataVDM &data, AISMessage *&pMsg);
    AIS_ASSEMBLY m_aAssembly[AIS_ASSEMBLIES] = {};
    U32 m_u32Started = 0; // counts first fragments, to find the oldest assembly
};

} // namespace ais_manager

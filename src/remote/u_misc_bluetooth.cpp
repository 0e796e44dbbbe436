// Phone-link identification values. Parameters of the groups are a 4-byte
// big-endian head (length including the head, id) and their data.
#include "u_misc_bluetooth.h"

#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "platform_bluetooth.h"
#include "version.h"

namespace {

// Gathers the values for the phone link from fixed tables, the value database and the Bluetooth
// controller. Texts made from database numbers are printed into static buffers. The two parameter
// groups are put together by s_vPutParam, which writes at the offset held in *iLength and moves it
// on, so that this one variable is first the write position and at the end the length for the
// caller. The address is written to a buffer of the caller instead, and the transport group takes
// it from there.
constexpr std::size_t MISC_GROUP_SIZE = 48;

char s_acSerialNumber[15];      // "%05d%02d%04d" and its end
char s_acHardwareVersion[10];   // "CREV" as text
// The protocol group takes 5 + 25 + 5 = 35 bytes and the transport group 6 + 14 + 4 + 10 = 34.
// s_vPutParam does not know the size of its target, so a longer name or a further parameter must
// be counted against MISC_GROUP_SIZE.
U8 s_au8ProtocolGroup[MISC_GROUP_SIZE];
U8 s_au8TransportGroup[MISC_GROUP_SIZE];

constexpr U8 s_au8DeviceMessageIDs[] = {0xEA, 0x00, 0xEA, 0x01};
constexpr U8 s_au8PowerProvidingCapability[] = {0x00};
constexpr U8 s_au8MaximumCurrentDrawnFromDevice[] = {0x00, 0x00};
constexpr char s_acProtocolName[] = "com.vrax.anglewisebt";
constexpr char s_acTransportName[] = "Bluetooth";

// Appends one parameter (head and data) to a group.
void s_vPutParam(U8 *pu8Group, int *piLength, U16 u16Id, const void *pvData, std::size_t uSize)
{
    U8 *p = pu8Group + *piLength;
    // The head counts itself: one data byte under id 2 gives 00 05 00 02 and then the byte.
    const std::size_t uLength = uSize + 4;
    p[0] = static_cast<U8>(uLength >> 8);
    p[1] = static_cast<U8>(uLength);
    p[2] = static_cast<U8>(u16Id >> 8);
    p[3] = static_cast<U8>(u16Id);
    // A parameter without data may come with a null pointer, which memcpy must not be given even
    // for 0 bytes.
    if (uSize > 0) {
        std::memcpy(p + 4, pvData, uSize);
    }
    *piLength += static_cast<int>(uLength);
}

} // namespace

MODEL_TYPE U_MISC_BLUETOOTH_eFetchModelNumber()
{
    U32 u32Model = MODEL_DEFAULT;
    H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr);
    return static_cast<MODEL_TYPE>(u32Model);
}

const char *U_MISC_BLUETOOTH_pcFetchUnitName()
{
    return MODEL_pcFetchModelText(U_MISC_BLUETOOTH_eFetchModelNumber());
}

const char *U_MISC_BLUETOOTH_pcFetchModelName()
{
    return U_MISC_BLUETOOTH_pcFetchUnitName();
}

const char *U_MISC_BLUETOOTH_pcFetchManufacturerName()
{
    return "Ardenwell Group";
}

const char *U_MISC_BLUETOOTH_pcFetchSerialNumber()
{
    // A value the database does not deliver stays 0 and still fills its digits, so the text keeps
    // its layout: 123, 4 and 56 give "00123040056".
    U32 u32Date = 0, u32Line = 0, u32Number = 0;
    H_DATABASE_bFetchU32(FCID("SEDU"), &u32Date, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SEIU"), &u32Line, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SENU"), &u32Number, nullptr, nullptr);
    // The unit's own values fit; larger ones are cut at the buffer's end.
    std::snprintf(s_acSerialNumber, sizeof s_acSerialNumber, "%05d%02d%04d", static_cast<int>(u32Date),
                  static_cast<int>(u32Line), static_cast<int>(u32Number));
    return s_acSerialNumber;
}

const char *U_MISC_BLUETOOTH_pcFetchFirmwareVersion()
{
    return VERSION_pversion_infoGetCurrentVersion()->version;
}

const char *U_MISC_BLUETOOTH_pcFetchHardwareVersion()
{
    U32 u32Revision = 0;
    // The result is needed here to tell a missing revision from a stored 0, since both leave
    // u32Revision at 0.
    if (!H_DATABASE_bFetchU32(FCID("CREV"), &u32Revision, nullptr, nullptr)) {
        return "1.0";
    }
    if (u32Revision == 0) {
        return "1.0.";
    }
    std::snprintf(s_acHardwareVersion, sizeof s_acHardwareVersion, "%d", static_cast<int>(u32Revision));
    return s_acHardwareVersion;
}

const char *U_MISC_BLUETOOTH_pcFetchCurrentLanguage()
{
    return "en";
}

const char *U_MISC_BLUETOOTH_pcFetchSupportedLanguages()
{
    return "en";
}

const U8 *U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(int *iLength)
{
    *iLength = 0;
    return s_au8DeviceMessageIDs; // no bytes to read
}

const U8 *U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(int *iLength)
{
    *iLength = sizeof s_au8DeviceMessageIDs;
    return s_au8DeviceMessageIDs;
}

const U8 *U_MISC_BLUETOOTH_pu8FetchPowerProvidingCapability(int *iLength)
{
    *iLength = sizeof s_au8PowerProvidingCapability;
    return s_au8PowerProvidingCapability;
}

const U8 *U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(int *iLength)
{
    *iLength = sizeof s_au8MaximumCurrentDrawnFromDevice;
    return s_au8MaximumCurrentDrawnFromDevice;
}

const U8 *U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(int *iLength)
{
    static constexpr U8 s_u8Identifier = 1;
    static constexpr U8 s_u8MatchAction = 0;
    *iLength = 0;
    s_vPutParam(s_au8ProtocolGroup, iLength, 0, &s_u8Identifier, 1);
    // sizeof counts the terminating zero, which is sent as part of the text: 20 characters become
    // 21 data bytes and a length field of 25.
    s_vPutParam(s_au8ProtocolGroup, iLength, 1, s_acProtocolName, sizeof s_acProtocolName);
    s_vPutParam(s_au8ProtocolGroup, iLength, 2, &s_u8MatchAction, 1);
    return s_au8ProtocolGroup;
}

const U8 *U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(int *iLength)
{
    static constexpr U8 s_au8ComponentId[] = {0x00, 0x01};
    U8 au8Address[6];
    U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(au8Address);
    *iLength = 0;
    s_vPutParam(s_au8TransportGroup, iLength, 0, s_au8ComponentId, sizeof s_au8ComponentId);
    s_vPutParam(s_au8TransportGroup, iLength, 1, s_acTransportName, sizeof s_acTransportName);
    // This parameter is a bare head, 00 04 00 02; its presence is all it says.
    s_vPutParam(s_au8TransportGroup, iLength, 2, nullptr, 0);
    s_vPutParam(s_au8TransportGroup, iLength, 3, au8Address, sizeof au8Address);
    return s_au8TransportGroup;
}

BOOLEAN U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(U8 *buffer)
{
    U8 au8Hci[6];
    const BOOLEAN bRead = PLATFORM_bReadLocalBdAddr(au8Hci);
    // The controller interface gives the address least significant byte first, so the order is
    // turned round: au8Hci[5] becomes buffer[0].
    for (int i = 0; i < 6; ++i) {
        buffer[i] = au8Hci[5 - i];
    }
    return bRead;
}

// The values with which the unit identifies itself to a phone over the phone
// maker's external-accessory protocol: names, serial number, versions, the
// message ids it handles, its power figures, its protocol and Bluetooth
// transport parameter groups and its own Bluetooth address.
//
// Results built at run time live in one module buffer each and stay valid
// until the same function runs again (one caller at a time).
#pragma once

#include "model.h"
#include "types.h"

const char *U_MISC_BLUETOOTH_pcFetchUnitName();
const char *U_MISC_BLUETOOTH_pcFetchModelName();
const char *U_MISC_BLUETOOTH_pcFetchManufacturerName();
// "%05d%02d%04d" of "SEDU", "SEIU" and "SENU".
const char *U_MISC_BLUETOOTH_pcFetchSerialNumber();
const char *U_MISC_BLUETOOTH_pcFetchFirmwareVersion();
// From "CREV": "1.0" when missing, "1.0." when 0, else the number.
const char *U_MISC_BLUETOOTH_pcFetchHardwareVersion();
const char *U_MISC_BLUETOOTH_pcFetchCurrentLanguage();
const char *U_MISC_BLUETOOTH_pcFetchSupportedLanguages();
// "SMDL", or MODEL_DEFAULT when it does not exist.
MODEL_TYPE U_MISC_BLUETOOTH_eFetchModelNumber();

const U8 *U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(int *iLength);
const U8 *U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(int *iLength);
const U8 *U_MISC_BLUETOOTH_pu8FetchPowerProvidingCapability(int *iLength);
const U8 *U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(int *iLength);
// The external-accessory protocol group (35 bytes), built anew.
const U8 *U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(int *iLength);
// The Bluetooth transport group (34 bytes) with a fresh reading of the address.
const U8 *U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(int *iLength);

// The unit's six-byte Bluetooth address, most significant byte first. FALSE,
// with six zero bytes, when no controller could be asked.
BOOLEAN U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(U8 *buffer);

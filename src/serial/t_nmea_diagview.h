// The GPS diagnostic view: a sky chart of the satellites in view with their
// signals, the time, position, source and fix, and the receiver's figures.
// The view only reads the value database and keeps nothing between
// drawings; the steps below are apart so that they can be checked alone.
#pragma once

#include "g_bmp.h"
#include "types.h"
#include "u_view.h"

// The chart and the signal values hold this many satellites; channel keys
// beyond the first this many filled ones are not read.
inline constexpr int GPS_VIEW_MAX_SATS = 20;

// One satellite of the chart; built and read within one drawing.
struct SAT_INFO {
    U8 nSatNum;    // satellite number, 1 to 99
    U8 nElevation; // degrees above the horizon, 0 to 90
    U16 nAzimuth;  // degrees clockwise from north, 0 to 359
    U8 nSNR;       // signal-to-noise ratio, 0 to 99
    BOOLEAN bUsed; // the receiver uses it in the fix
    U16 nAngle;    // where its label stands on the label ring, degrees
};

// The satellites of one drawing and their signal statistics.
struct GPS_SKY {
    SAT_INFO aSatInfo[GPS_VIEW_MAX_SATS]; // ascending azimuth
    int nSats;                            // entries of aSatInfo in use
    int nKeysTaken;                       // filled channel keys read so far
    U8 cnoValues[GPS_VIEW_MAX_SATS];      // signals counted for the averages
    int nCno;                             // entries of cnoValues in use
    U32 u32CnoSum;                        // sum of cnoValues
};

// Takes one channel record (the packed "ISAx"/"ISBx" value) into the sky:
// FALSE when the record names no satellite or the sky took its last key.
BOOLEAN T_NMEA_bAddSatellite(GPS_SKY *pSky, U32 u32Record, BOOLEAN bGlonass);
// Every filled, valid channel key of both constellations, in channel order.
void T_NMEA_vCollectSatellites(GPS_SKY *pSky);
// The mean of the counted signals, and of the four strongest (0 with fewer
// than four), rounded half up.
int T_NMEA_nAverageCNO(const GPS_SKY *pSky);
int T_NMEA_nTopFourCNO(const GPS_SKY *pSky);
// Spreads the labels evenly from north and, with more than four
// satellites, pulls each towards its satellite without touching the next.
void T_NMEA_vPlaceSatelliteLabels(SAT_INFO *paSat, int nSats);
// Width of a satellite's signal bar in pixels.
S32 T_NMEA_nSignalBarWidth(U8 nSNR);
// Where a satellite, and a label at an angle, stand around the chart's centre.
POINT T_NMEA_ptSatellite(POINT ptCentre, const SAT_INFO &sat);
POINT T_NMEA_ptLabel(POINT ptCentre, U16 nAngle);

void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_NMEA_vDrawDiagnosticLatLon(BITMAP *pBitmap, POINT pt, BOOLEAN bBlinkStateOn, U32 nLang);
// Registers the view and its data-box layer with the view task; pPOSString
// is the note the view shows in point-of-sale state.
void T_NMEA_vRegisterDiagnosticView(TEXT_TABLE pPOSString);

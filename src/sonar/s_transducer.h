// Transducer identity and capability: which beams each transducer id
// produces, the model's offered transducers, and the switch from one
// transducer to another, which runs the feature table's handlers.
//
// Beam mask bits: 0x1 2-D 200 kHz, 0x2 83 kHz, 0x4 50 kHz, 0x8 455 kHz down;
// 0x10/0x20/0x40/0x80 DODID low/medium/high/455 kHz; 0x100 the 455 kHz side
// beams of transducer 2; 0x200 wide side beams; 0x400/0x800/0x1000/0x2000 SI
// 455/800/262/1210 kHz; 0x4000 DODID SI 1210; 0x10000 3-D; 0x100000/0x200000/
// 0x400000 DI 800/455/1210; 0x800000 DODID DI 1210; 0x1000000 360-degree;
// 0x4000000/0x8000000 DODID SI 455/800; 0x10000000 (unused); 0x20000000/
// 0x40000000 DODID DI 800/455.
#pragma once

#include "datadict.h"
#include "transducer_tables.h"
#include "types.h"

typedef enum {
    SONAR_SOURCE_2D = 0,
    SONAR_SOURCE_DI = 1,
    SONAR_SOURCE_SI = 2,
    SONAR_SOURCE_360 = 3,
    TEMP_SOURCE = 4,
    GPS_SOURCE = 5,
    STATUS_SOURCE = 6,
    RADAR_SOURCE = 7,
    SONAR_SOURCE_VOZIR = 8,
    SONAR_SOURCE_VOZIR_DI = 9,
    SONAR_SOURCE_VOZIR_SI = 10,
    INVALID_SOURCE = 11,
} NET_SOURCE_TYPE;

// Switches to a transducer (0: every feature off). Serialised: the history
// and the ping task both call it. Lock level LOCK_SONAR_TRANSDUCER.
void S_TRANSDUCER_vEnable(U8 u8RequestedTransducer);
U8 S_TRANSDUCER_u8CurrentTransducer();
void S_TRANSDUCER_vSet2DTransducer(U8 u8Transducer);
U32 S_TRANSDUCER_u32GetDefaultTransducer();
BOOLEAN S_TRANSDUCER_bIsDefaultTransducer();
BOOLEAN S_TRANSDUCER_bIsFlankview();
BOOLEAN S_TRANSDUCER_bIsKeelsight();
U32 S_TRANSDUCER_u32GetBeamsForTransducer(U8 u8Transducer);
U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U8 u8Transducer, U16 u16SourceType);
U32 S_TRANSDUCER_u32GetBeamsSupportedByModel();
U32 S_TRANSDUCER_u32GetLocalBeamsSupportedByModel();
U32 S_TRANSDUCER_u32GetBeamsToDisplay(U8 u8Transducer);
BOOLEAN S_TRANSDUCER_bZentaImagingSupportedByModel();
const char *S_TRANSDUCER_pasGetTransducerName(U8 u8Transducer);
BOOLEAN S_TRANSDUCER_bIsSupportedTransducer(U8 u8TransducerID);
U8 S_TRANSDUCER_u8GetTransducerByCapability(U32 u32Capability);
U32 S_TRANSDUCER_u32LFBeamFrequencyHertz();
float S_TRANSDUCER_fMaximumDepthRangeMetres();
void S_TRANSDUCER_vSetMaximumDepthRangeMetres(float fMetres); // the lower-range handlers
void S_TRANSDUCER_vSet2DSonarColorModeMenu(BOOLEAN bEnable);
void S_TRANSDUCER_vUpdateICEMenus(U32 u32Item, BOOLEAN bOn, U32 u32Param);
// The DODID interference-rejection setting last given to it (0 off).
U32 S_TRANSDUCER_u32InterferenceRejection();
void S_TRANSDUCER_vCompositeEnable(U32 u32Transducer, U32 u32Element);
void S_TRANSDUCER_v2DEnable(U32 u32Transducer);
void S_TRANSDUCER_vGyreviewEnable(U32 u32Transducer);
void S_TRANSDUCER_vImagingEnable(U32 u32Transducer);

// The transducers "Connected Transducer" offers, in its order (in ice
// fishing two, else eleven), and how many.
U32 S_TRANSDUCER_u32MenuTransducers(BOOLEAN bIce, const U8 **ppu8Ids);
// Whether a value from outside the unit (a PC program's) fits a sonar
// setting as the unit stands now, beyond the setting's fixed range: "SSTS" a
// transducer the menu offers; "SCHL" and "SCHU" inside the connected
// transducer's 2-D DODID high band and short of the band's other edge, which
// such a value would otherwise move or meet. TRUE for any other key.
BOOLEAN S_TRANSDUCER_bSettingFits(FOURCHARID fcid, U32 u32Value);

// The offered transducers of the model, in menu order, and how many.
U32 S_TRANSDUCER_u32OfferedTransducers(U8 *pu8Ids, U32 u32Room);

// Watches each handler call of a switch (row of the feature table, TRUE for
// on); null stops watching. For the log and the tests.
typedef void (*S_TRANSDUCER_OBSERVER)(U32 u32Row, BOOLEAN bEnable);
void S_TRANSDUCER_vSetObserver(S_TRANSDUCER_OBSERVER pfObserver);
// Back to no transducer, without calling any handler (tests).
void S_TRANSDUCER_vResetState();

// The history task's DODID state: the 2-D and imaging band limits and the
// on/off flags of each picture, as the setting notices leave them, and the
// frequency texts the sonar labels show from it.
#pragma once

#include "h_database.h"
#include "types.h"

// The DODID limits of one imaging picture (down-looking or side-looking).
typedef struct tag_ImagingInfo {
    U32 u32Imaging262kHzLowLimit;   // kHz
    U32 u32Imaging262kHzUpperLimit; // kHz
    U32 u32Imaging455kHzLowLimit;   // kHz
    U32 u32Imaging455kHzUpperLimit; // kHz
    U32 u32Imaging800kHzLowLimit;   // kHz
    U32 u32Imaging800kHzUpperLimit; // kHz
    U32 u32Imaging1200kHzLowLimit;  // kHz (the setting is MHz)
    U32 u32Imaging1200kHzUpperLimit; // kHz (the setting is MHz)
    BOOLEAN bLocalVozirOn;          // DODID on for this unit's element
    BOOLEAN bSourceVozirOn;         // DODID on at the element's source unit
} ImagingInfo;

typedef struct tag_VozirInfo {
    U32 u32VozirType;             // "SCFT": 10 none, 11 to 17 the band choices
    U32 u32LowFreqLowLimit;       // kHz, "SCLL"
    U32 u32LowFreqUpperLimit;     // kHz, "SCLU"
    U32 u32MedFreqLowLimit;       // kHz, "SCML"
    U32 u32MedFreqUpperLimit;     // kHz, "SCMU"
    U32 u32HighFreqLowLimit;      // kHz, "SCHL"
    U32 u32HighFreqUpperLimit;    // kHz, "SCHU"
    U32 u32High455FreqLowLimit;   // kHz, "SCTL"
    U32 u32High455FreqUpperLimit; // kHz, "SCTU"
    U32 u32VozirGain;             // "SSCG"
    BOOLEAN bLocalVozirOn;        // 2-D DODID on ("SCFE")
    BOOLEAN bSourceVozirOn;       // 2-D DODID on at the source ("YCFE")
    ImagingInfo ImagingDI;        // down-looking imaging
    ImagingInfo ImagingSI;        // side-looking imaging
} VozirInfo;

// A copy of the state. Each field is written by the history task alone; a
// reader may see one notice's change before another's, never a torn value.
VozirInfo T_N_HISTORY_GetVozirInfo(void);
// Whether the DI or SI element can sweep at all ("SCIC", "SCJC").
BOOLEAN T_N_HISTORY_bImagingChirpable(BOOLEAN bSide);

// Keeps a DODID key's new value in the state; other keys are left alone.
// Never consumes the notice: the history task still acts on it.
void T_N_HISTORY_vVozirNotice(FOURCHARID fcid, DB_DATA_TYPE v);
// Reads every DODID key the state follows from the database (at start).
void T_N_HISTORY_vReadVozirState(void);

// The 2-D DODID bands of a type ("%d-%d", the second band "/%d-%d"), each
// followed by " kHz" in the current language with bAddUnits; empty for a
// type without bands. The text is in the current language's form.
void T_N_HISTORY_vVozir2DBandText(char *pcText, U32 u32Size, const VozirInfo &info, U32 u32VozirType,
                                  BOOLEAN bAddUnits);
// The imaging frequency label of a picture (eSourceType 2 the side-looking
// one) in the current language's form, on a model that can or cannot image
// at 1.2 MHz; TRUE when it is the "Not Supported" text, which the label
// draws taller.
BOOLEAN T_N_HISTORY_bImagingFrequencyText(char *pcText, U32 u32Size, U32 eSourceType, BOOLEAN bZentaCapable);

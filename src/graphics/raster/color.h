// The global colour table: section loads, copies and the point-of-sale
// palette variation.
#pragma once

#include "g_types.h"

// Copies u32Count colours from pcolorSource into entries u32StartIndex...
// A section is cut at entry 255 (the same holds for the calls below).
void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR *pcolorSource);
// Copies entries u32StartIndex.. out into pcolorDest.
void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR *pcolorDest);
// Copies u32Count entries inside the table, entry by entry from the first.
void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count);
// Entry u32Index of the table, read whole (0 past its end): the read for code
// that runs while another task may load a new section.
COLOR COLOR_colorEntry(U32 u32Index);
// Loads the point-of-sale colours of the variation table.
void COLOR_vSetPOSPalette(void);
// Loads the standard colours of the variation table.
void COLOR_vSetStandardPalette(void);

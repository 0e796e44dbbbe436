// The AIS target table as the PC's control channel lists it. The table is in
// the NMEA task, above the platform: its library installs the lister when
// the program starts (a program without it answers "ais" with an error).
#pragma once

#include <string>

// One line per target, in table order: "<MMSI> <lat> <lon> <CPA> <TCPA>
// <name>" (degrees with six decimals or "-" when the position is not
// valid; CPA in nautical miles and TCPA in minutes, both "-" when the target
// has no position or no CPA could be worked out; the name last and possibly
// empty). Returns the number of targets.
unsigned HOST_AIS_uText(std::string *psText);

// The lister the control channel's "ais" calls; null (the start) for none.
typedef unsigned (*HOST_AIS_LISTER)(std::string *psText);
void HOST_AIS_vInstallLister(HOST_AIS_LISTER pfLister);

// The AIS target table as the PC's control channel lists it.
#pragma once

#include <string>

// One line per target, in table order: "<MMSI> <lat> <lon> <CPA> <TCPA>
// <name>" (degrees with six decimals or "-" when the position is not
// valid, CPA in nautical miles or "-" when there is none, TCPA in minutes,
// the name last and possibly empty). Returns the number of targets.
unsigned HOST_AIS_uText(std::string *psText);

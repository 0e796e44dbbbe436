// Message objects: the constructors zero every field (the member
// initialisers), the destructors free nothing.
#include "AISMessage.h"

AISMessage::AISMessage() = default;
AISMessage::~AISMessage() = default;
AISClassAPositionReport::~AISClassAPositionReport() = default;
AISClassAExtendedPositionReport::~AISClassAExtendedPositionReport() = default;
AISAircraftPositionReport::~AISAircraftPositionReport() = default;
AISClassBPositionReport::~AISClassBPositionReport() = default;
AISClassBExtendedPositionReport::~AISClassBExtendedPositionReport() = default;

// Stand-in until the real module lands: the calls of other subsystems that
// the start-up needs. Weak, so that the real ones replace them at link time.
#include "types.h"

// The simulated sonar on this PC has its transducer connected.
__attribute__((weak)) BOOLEAN S_DETECT_bTransducerConnected(void)
{
    return TRUE;
}

__attribute__((weak)) void T_KEYBOARD_vRestoreFactoryDefaults(void)
{
}

#include "version.h"

__attribute__((weak)) BOOLEAN VERSION_bDetectVersionChange(void)
{
    return FALSE;
}

__attribute__((weak)) VERSION_INFO *VERSION_pversion_infoGetCurrentVersion(void)
{
    return nullptr;
}


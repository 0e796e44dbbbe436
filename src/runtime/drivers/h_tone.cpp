// The buzzer, used by the tone task only.
#include "h_tone.h"

#include <cerrno>

#include <fcntl.h>

#include "board.h"
#include "l_utils.h"
#include "platform_dev.h"

namespace {

// Plays tones by holding the buzzer device open: a start opens it if needed and writes the pitch,
// a stop closes it and puts back -1, the mark for closed.
int s_nHandle = -1;

} // namespace

void H_TONE_vInit()
{
}

void H_TONE_vStartTone(float fFrequency)
{
    const S32 s32Hertz = static_cast<S32>(fFrequency);
    if (!opt_notone && s_nHandle < 0) {
        s_nHandle = PLATFORM_nOpen(BOARD_DEV_BUZZER, O_WRONLY);
        if (s_nHandle < 0) {
            s_nHandle = PLATFORM_nOpen(BOARD_DEV_BUZZER_UNNUMBERED, O_WRONLY);
        }
    }
    // A start during a tone reuses the open descriptor and just writes the new pitch.
    if (s_nHandle >= 0) {
        ssize_t n;
        do {
            n = PLATFORM_nWrite(s_nHandle, &s32Hertz, sizeof s32Hertz);
        } while (n < 0 && errno == EINTR);
    }
}

void H_TONE_vStopTone()
{
    if (s_nHandle >= 0) {
        PLATFORM_nClose(s_nHandle);
        s_nHandle = -1;
    }
}

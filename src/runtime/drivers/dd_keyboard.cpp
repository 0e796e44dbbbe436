// The keypad driver.
//
// The "keyboard" thread writes single bytes of the switch array; readers copy
// the array without a lock. The bytes are atomics so that each is written
// and read whole. A press is also kept on record until the key poll has read
// it: a poll held off for longer than a short press would otherwise see
// neither the press nor its release, and the key would be lost.
#include "dd_keyboard.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <linux/input.h>
#include <pthread.h>
#include <sched.h>

#include "board.h"
#include "l_clock.h"
#include "l_task.h"
#include "l_utils.h"
#include "log_me.h"
#include "platform_dev.h"

namespace {

// Linux key code of each switch entry.
constexpr U16 s_au16KeyCodes[DD_KEYBOARD_NUM_SWITCHES] = {
    46,  // 0 power
    50,  // 1 menu
    30,  // 2 exit
    28,  // 3 view
    106, // 4 stored, read by nobody
    103, // 5 stored, read by nobody
    36,  // 6 stored, read by nobody
    18,  // 7 stored, read by nobody
    24,  // 8 stored, read by nobody
    105, // 9 cursor north
    108, // 10 cursor south
    23,  // 11 cursor west
    49,  // 12 cursor east
};

constexpr int KEYBOARD_THREAD_PRIORITY = 98;
// The fake key: released for 250 ms, pressed for 100 ms (indexed by the new state).
constexpr U64 fk_timeouts[2] = {250, 100};
constexpr U64 FAKE_KEY_START_MS = 200;

std::atomic<U8> s_state[DD_KEYBOARD_NUM_SWITCHES]; // written by the "keyboard" thread
// 1 from a press until DD_KEYBOARD_vGetState has reported the switch pressed.
std::atomic<U8> s_pressSeen[DD_KEYBOARD_NUM_SWITCHES];
std::atomic<bool> s_bThreadStarted{false};

// Fake-key state: only the keyboard task reads the switches.
U8 s_u8FakeState = 0;
U64 s_u64FakeNext = FAKE_KEY_START_MS;

void *DD_KEYBOARD_vThread(void *)
{
    sched_param param;
    param.sched_priority = KEYBOARD_THREAD_PRIORITY;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    pthread_detach(pthread_self());
    show_linux_priority("key thread");
    const int nFd = PLATFORM_nOpen(BOARD_DEV_KEYPAD, O_RDONLY);
    if (nFd < 0) {
        log_me("keyboard: cannot open %s", BOARD_DEV_KEYPAD);
        return nullptr;
    }
    input_event event;
    for (;;) {
        const ssize_t n = PLATFORM_nRead(nFd, &event, sizeof event);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != static_cast<ssize_t>(sizeof event)) {
            break; // end of file, an error, or a torn event
        }
        DD_KEYBOARD_vHandleEvent(event.type, event.code, event.value);
    }
    log_me("keyboard: input device closed");
    PLATFORM_nClose(nFd);
    return nullptr;
}

} // namespace

S32 DD_KEYBOARD_s32SwitchOfCode(U16 u16Code)
{
    for (U32 i = 0; i < DD_KEYBOARD_NUM_SWITCHES; ++i) {
        if (s_au16KeyCodes[i] == u16Code) {
            return static_cast<S32>(i);
        }
    }
    return -1;
}

void DD_KEYBOARD_vHandleEvent(U16 u16Type, U16 u16Code, S32 s32Value)
{
    // Value 2 is the device's own auto-repeat: the key-state layer repeats.
    if (u16Type != EV_KEY || (s32Value != 0 && s32Value != 1)) {
        return;
    }
    const S32 s32Switch = DD_KEYBOARD_s32SwitchOfCode(u16Code);
    if (s32Switch >= 0) {
        s_state[s32Switch].store(static_cast<U8>(s32Value));
        if (s32Value == 1) {
            s_pressSeen[s32Switch].store(1);
        }
    }
}

void DD_KEYBOARD_vInit()
{
    if (s_bThreadStarted.exchange(true)) {
        return;
    }
    for (U32 i = 0; i < DD_KEYBOARD_NUM_SWITCHES; ++i) {
        s_state[i].store(0);
        s_pressSeen[i].store(0);
    }
    if (L_UTILS_threadCreateSimpleThread("keyboard", DD_KEYBOARD_vThread, nullptr) == 0) {
        s_bThreadStarted.store(false);
    }
}

void DD_KEYBOARD_vGetState(BOOLEAN *pbList)
{
    if (opt_fakekey >= 0 && opt_fakekey < static_cast<S32>(DD_KEYBOARD_NUM_SWITCHES)) {
        const U64 u64Now = L_CLOCK_qwGetTimeInMillis();
        if (u64Now > s_u64FakeNext) {
            s_u8FakeState ^= 1;
            s_state[opt_fakekey].store(s_u8FakeState);
            s_u64FakeNext = u64Now + fk_timeouts[s_u8FakeState];
        }
    }
    for (U32 i = 0; i < DD_KEYBOARD_NUM_SWITCHES; ++i) {
        // A press already released reads pressed once, released next time.
        const U8 u8Seen = s_pressSeen[i].exchange(0);
        pbList[i] = (s_state[i].load() | u8Seen) != 0 ? TRUE : FALSE;
    }
}

BOOLEAN DD_KEYBOARD_bIsDown(U32 u32Switch)
{
    if (u32Switch >= DD_KEYBOARD_NUM_SWITCHES) {
        return FALSE;
    }
    return s_state[u32Switch].load() != 0 ? TRUE : FALSE;
}

void DD_KEYBOARD_vPhasedScan()
{
}

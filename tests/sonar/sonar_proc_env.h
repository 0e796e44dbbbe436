// What the processing tests share: a kernel and database for the program,
// a synthetic ping maker and the columns the process task hands out.
#pragma once

#include <vector>

#include "t_n_process_internal.h"

namespace sonar_proc_test {

// One echo of a synthetic ping.
struct ECHO {
    float fMetres;     // where it begins
    U8 u8Peak;         // raw amplitude at its top
    U32 u32Rise;       // samples to the top
    U32 u32Length;     // samples it lasts in all
};

// A 200 kHz (beam 1) or low-frequency (beam 0) ping of n samples of 26 us
// with a noise floor and the given echoes, stamped at u32TimeMs.
struct PING {
    std::vector<U8> vRaw = std::vector<U8>(89000);
    std::vector<U8> vTvg = std::vector<U8>(89000);
    PING_DESCRIPTOR desc{};
    PING(BEAM beam, U32 n, U32 u32TimeMs, const std::vector<ECHO> &echoes, U32 u32Seed = 1);
};

// Fresh database and process-task state; the recorded column calls emptied.
void vFresh();

// Applies the change notices waiting in the process task's mailbox, as its
// loop would; the number applied.
int nApplyNotices();

// The column intake's calls: (columns, beam) in order.
struct COLUMN_CALL {
    U32 u32Columns;
    U8 u8Beam;
};
std::vector<COLUMN_CALL> &vColumnCalls();

} // namespace sonar_proc_test

// The control channel's text protocol, apart from its sockets: the splitting
// of a client's bytes into command lines, and what one command line asks.
// The channel (host_control.cpp) carries out what takes time or the screen;
// the fuzz target and the tests drive these two pieces directly.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "types.h"

// Longest command line; a longer one is answered "ERR line too long".
constexpr std::size_t HOST_CONTROL_MAX_LINE = 256;

// A client's byte stream cut into lines ("\n" ends a line, a "\r" before it
// is dropped, empty lines are skipped). The text of an overlong line is
// never kept: only the fact that it was too long.
class HostControlLines {
public:
    void vFeed(const char *pcBytes, std::size_t uCount);
    // The next complete line; FALSE when none is complete. *pbTooLong tells
    // an overlong line (sLine is then empty).
    bool bNext(std::string &sLine, bool *pbTooLong);
    // Bytes of complete lines not yet taken, plus the line being received.
    std::size_t uPendingBytes() const { return m_uLineBytes + m_sPartial.size(); }
    bool bHasLine() const { return !m_lines.empty(); }

private:
    struct LINE {
        std::string sText; // the command, without its "\r\n"
        bool bTooLong;     // the line exceeded HOST_CONTROL_MAX_LINE
    };
    std::deque<LINE> m_lines;     // complete lines, oldest first
    std::size_t m_uLineBytes = 0; // bytes held in m_lines
    std::string m_sPartial;       // the line being received
    bool m_bDiscarding = false;   // inside a line that is already too long
};

// What the channel does for one command line.
enum HOST_CONTROL_ACTION {
    CONTROL_REPLY, // send sReply
    CONTROL_HOLD,  // press vKeys, release them after u32HoldMs (reverse order), then answer "OK readers n"
    CONTROL_SHOT,  // answer "OK png <bytes>" and the picture of the page on display
};

struct HOST_CONTROL_RESULT {
    HOST_CONTROL_ACTION eAction = CONTROL_REPLY;
    std::string sReply;     // CONTROL_REPLY: the answer, each of its lines ending "\n"
    std::vector<U16> vKeys; // CONTROL_HOLD: the keys, in pressing order
    U32 u32HoldMs = 0;      // CONTROL_HOLD: milliseconds between press and release
};

// Handles one command line (without its "\n"). Commands that only set or
// read the simulated devices take effect at once.
HOST_CONTROL_RESULT HOST_CONTROL_Handle(const std::string &sLine);

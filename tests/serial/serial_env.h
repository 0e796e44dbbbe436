// Shared by the serial-link tests: the serial-port task runs in the test
// program's host root, and the tests play the outside instruments on the
// pseudo-terminals of the ports.
#pragma once

#include <string>

#include "linuxsvc.h"

namespace serial_test {

// Starts the serial-port task once and waits out its initial period.
void StartUartTask();
// Opens the outside end of a port (raw); -1 on failure.
int OpenPeer(U8 u8Port);
// Reads what arrives within the time limit, up to uWant bytes.
std::string ReadFor(int nFd, std::size_t uWant, int nMs);
// Writes all bytes.
void WriteAll(int nFd, const std::string &s);
// The rate the unit set on the port, as the outside program sees it.
unsigned PeerRate(int nFd);
// Waits until pred holds (polling every 5 ms) or the time runs out.
bool WaitFor(int nMs, bool (*pred)(void *), void *pv);
// Drains the port's receive queue into a text.
std::string DrainReceiveQueue(QUEUE queue, int nMs);
// Leaves port 2 as a case found it: what the unit still sends is sent and
// read away (the port's stand-in keeps bytes for the next peer to open
// it), and its receive queue is empty once the line fell quiet.
void QuietPort(U8 u8Port);

} // namespace serial_test

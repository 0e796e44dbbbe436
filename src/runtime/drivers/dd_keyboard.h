// The keypad driver: a real-time "keyboard" thread reads the panel's Linux
// input events and keeps the state of its 13 switches.
#pragma once

#include "types.h"

constexpr U32 DD_KEYBOARD_NUM_SWITCHES = 13;

// Switch entries the key-state layer reads.
constexpr U32 DD_KEYBOARD_POWER = 0;
constexpr U32 DD_KEYBOARD_MENU = 1;
constexpr U32 DD_KEYBOARD_EXIT = 2;
constexpr U32 DD_KEYBOARD_VIEW = 3;
constexpr U32 DD_KEYBOARD_NORTH = 9;
constexpr U32 DD_KEYBOARD_SOUTH = 10;
constexpr U32 DD_KEYBOARD_WEST = 11;
constexpr U32 DD_KEYBOARD_EAST = 12;

// Clears the switches and starts the "keyboard" thread; later calls do nothing.
void DD_KEYBOARD_vInit();
// Applies the fake-key toggle when due, then copies the 13 switch states
// (1 pressed, 0 released) into pbList. A switch pressed and released since
// the last call reads pressed once. The key poll is its one caller.
void DD_KEYBOARD_vGetState(BOOLEAN *pbList);
// Whether a switch is held now, without taking a recorded press.
BOOLEAN DD_KEYBOARD_bIsDown(U32 u32Switch);
// Nothing to do on this board.
void DD_KEYBOARD_vPhasedScan();

// The switch entry of a Linux key code, or -1 for a code of no switch.
S32 DD_KEYBOARD_s32SwitchOfCode(U16 u16Code);
// Stores the switch state of one input event (type, code, value) as the
// thread does: key events (type 1) with value 0 or 1 only.
void DD_KEYBOARD_vHandleEvent(U16 u16Type, U16 u16Code, S32 s32Value);

// WinMain: the program's whole own work. It drives the spreadsheet
// application through one fixed sequence of late-bound calls and returns 0.
#pragma once

#include "platform.h"

#if !defined(_WIN32)
// Windows declares it in its own headers, with C linkage.
extern "C" int WINAPI WinMain(HINSTANCE module, HINSTANCE previous, LPSTR commandTail, int show);
#endif

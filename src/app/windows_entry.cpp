// The Windows program's entry point, named to the linker in windows.cmake.
// Windows starts the process here without a C runtime; the loader gives the
// stack no more than 4-byte alignment, so it is realigned for the compiler's
// own assumptions before the program's entry point runs.
#include "app/program_entry.h"

extern "C" __attribute__((force_align_arg_pointer)) void WINAPI ProcessEntry() { app::ProgramEntry(); }

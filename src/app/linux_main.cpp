// Where the system has no entry point of its own choosing, the process starts
// in main, which hands over to the program's entry point at once.
#include "app/program_entry.h"

int main() { app::ProgramEntry(); }

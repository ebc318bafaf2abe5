#!/usr/bin/env python3
"""Checks the Windows binaries from their headers, as objdump reads them.

The program must be a PE32 of the GUI subsystem that starts at ProcessEntry
(its own entry point, no C runtime start-up) and imports KERNEL32.dll,
ole32.dll and OLEAUT32.dll and nothing else, delay-loaded DLLs included.
Without the C runtime nothing would run static constructors, so it must have
none: the linker's constructor list holds only its two end markers.
The server DLL must export the routines COM and regsvr32 look up by name;
the local server executable must be a PE32 of the GUI subsystem, so that
COM starting it opens no console. Neither may need a MinGW runtime DLL,
which a Wine prefix does not have.

Usage: check_images.py <objdump> <nm> <fill_workbook.exe> <spreadsheet_server.dll> <spreadsheet_server.exe>
"""
import re
import subprocess
import sys

PROGRAM_DLLS = {"kernel32.dll", "ole32.dll", "oleaut32.dll"}
PROGRAM_ENTRY = "_ProcessEntry@0"
SERVER_EXPORTS = {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"}


def headers(objdump, image):
    return subprocess.run([objdump, "-p", image], check=True, capture_output=True, text=True).stdout


def field(text, name):
    found = re.search(rf"^{name}\s+(\S+)", text, re.MULTILINE)
    return found.group(1) if found else None


def imported_dlls(text):
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", text)}


def delay_import_size(text):
    found = re.search(r"^Entry d \S+ (\S+) Delay Import Directory", text, re.MULTILINE)
    return int(found.group(1), 16) if found else 0


def exported_names(text):
    table = text.split("[Ordinal/Name Pointer] Table", 1)
    return set(re.findall(r"^\s+\[\s*\d+\]\s+(\S+)", table[1], re.MULTILINE)) if len(table) == 2 else set()


def symbols(nm, image):
    addresses = {}
    for line in subprocess.run([nm, image], check=True, capture_output=True, text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            addresses[parts[2]] = int(parts[0], 16)
    return addresses


def gui_image_faults(text):
    faults = []
    if field(text, "Magic") != "010b":
        faults.append(f"not a PE32 image (Magic {field(text, 'Magic')})")
    if field(text, "Subsystem") != "00000002":
        faults.append(f"not of the GUI subsystem (Subsystem {field(text, 'Subsystem')})")
    return faults


def runtime_faults(text):
    runtime = sorted(dll for dll in imported_dlls(text) if dll.startswith("lib"))
    return [f"needs MinGW runtime DLLs {runtime}"] if runtime else []


def program_faults(objdump, nm, image):
    text = headers(objdump, image)
    faults = gui_image_faults(text)
    dlls = imported_dlls(text)
    if dlls != PROGRAM_DLLS:
        faults.append(f"imports {sorted(dlls)}, expected exactly {sorted(PROGRAM_DLLS)}")
    if delay_import_size(text) != 0:
        faults.append("has delay-loaded imports")
    addresses = symbols(nm, image)
    entry = int(field(text, "ImageBase"), 16) + int(field(text, "AddressOfEntryPoint"), 16)
    if addresses.get(PROGRAM_ENTRY) != entry:
        faults.append(f"does not start at {PROGRAM_ENTRY}")
    constructors = addresses.get("___DTOR_LIST__", 0) - addresses.get("___CTOR_LIST__", 0)
    if constructors != 8:
        faults.append("has static constructors, which nothing runs without the C runtime")
    return faults


def server_faults(objdump, image):
    text = headers(objdump, image)
    faults = []
    missing = SERVER_EXPORTS - exported_names(text)
    if missing:
        faults.append(f"does not export {sorted(missing)}")
    return faults + runtime_faults(text)


def local_server_faults(objdump, image):
    text = headers(objdump, image)
    return gui_image_faults(text) + runtime_faults(text)


def main():
    objdump, nm, program, server, local_server = sys.argv[1:6]
    faults = [f"{program}: {fault}" for fault in program_faults(objdump, nm, program)]
    faults += [f"{server}: {fault}" for fault in server_faults(objdump, server)]
    faults += [f"{local_server}: {fault}" for fault in local_server_faults(objdump, local_server)]
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

// The members of the objects that remote_test_server offers, shared by the
// server and the tests that call it.
#pragma once

#include "platform.h"

namespace process_test {

// {6A1F3C2E-9B4D-4E8A-A1C7-2F5D8E9B0C13}
inline constexpr CLSID kTestClsid = {0x6A1F3C2E, 0x9B4D, 0x4E8A, {0xA1, 0xC7, 0x2F, 0x5D, 0x8E, 0x9B, 0x0C, 0x13}};

enum Member : DISPID {
  kEcho = 1,         // gives its first argument back
  kNewChild = 2,     // gives a new object
  kLiveObjects = 3,  // gives the count of the server's objects still referenced (VT_I4)
  kFail = 4,         // DISP_E_EXCEPTION with every EXCEPINFO field filled in
  kMismatch = 5,     // DISP_E_TYPEMISMATCH naming argument 1
  kSleep = 6,        // blocks the server for its first argument in milliseconds
  kQuit = 7,         // ends the server once nothing is referenced
  kShape = 8,        // gives cArgs * 1000 + cNamedArgs * 100 + (rgdispidNamedArgs[0] when named)
  kTouch = 9,        // changes what its arguments passed by reference point at: a VT_I4 or
                     // VT_R8 grows by 1, a BSTR gets "!" appended, a VARIANT becomes VT_I4 42
                     // (every other argument is left alone)
  kWork = 10,        // works for its first argument in milliseconds while other clients are served
  kIsItself = 11,    // gives VT_BOOL: whether its first argument (VT_DISPATCH, VT_UNKNOWN or a
                     // VARIANT by reference holding one) is this very object, not a stand-in for it
  kFailLater = 12,   // the same as kFail, with the EXCEPINFO left to its deferred fill-in
  kReferences = 13,  // gives the count of references that the server's objects hold (VT_I4)
};

inline constexpr SCODE kFailScode = static_cast<SCODE>(0x80041234);
inline constexpr DWORD kFailHelpContext = 77;
inline constexpr WORD kFailCode = 1001;

}  // namespace process_test

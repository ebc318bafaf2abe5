// Checks and the verdict of a JScript test; the test helper puts these lines
// before the script. A script calls check, checkEqual or checkError for each
// finding and verdict() at its end; one that stops at an uncaught error
// leaves no verdict, and fails.
var checksFailed = 0;

function check(what, passed) {
  WScript.Echo((passed ? "ok - " : "FAIL - ") + what);
  if (!passed) ++checksFailed;
}

// Equal in type (typeof) and in value.
function checkEqual(what, actual, expected) {
  if (typeof actual === typeof expected && actual === expected) return check(what, true);
  check(what + ": got " + shown(actual) + ", expected " + shown(expected), false);
}

// Runs `run`, which must throw the error `expected` (an HRESULT, such as
// 0x800A01AD), or none when `expected` is 0.
function checkError(what, run, expected) {
  var seen = 0;
  try {
    run();
  } catch (e) {
    seen = e.number >>> 0;
  }
  if (seen === expected) return check(what, true);
  check(what + ": got error 0x" + seen.toString(16) + ", expected 0x" + expected.toString(16), false);
}

function shown(value) {
  return typeof value + " " + (typeof value === "object" || typeof value === "unknown" ? "" : String(value));
}

// The script cannot judge here, for a reason outside the server (a script
// host that lacks a feature): the verdict is SKIP.
function skip(why) {
  WScript.Echo("SKIP - " + why);
  WScript.Quit(0);
}

function verdict() {
  WScript.Echo(checksFailed === 0 ? "PASS" : "FAIL");
}

// The script under test follows.

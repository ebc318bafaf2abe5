"""Whether the attribute being read is called at once, as in ``wb.Close()``.

Without type information a name does not say whether it is a property or a
method, and reading a method's value would call it without its arguments;
with it, a property called at once is still best one call with its
arguments. The interpreter loads an attribute that is called at once with
an instruction of its own, which says what the script means.
"""

import dis
import sys

if sys.version_info >= (3, 12):
    _LOAD_ATTR = dis.opmap["LOAD_ATTR"]

    def called_at_once(frame):
        code = frame.f_code.co_code
        at = frame.f_lasti
        # LOAD_ATTR with the low bit of its argument set loads a method.
        return code[at] == _LOAD_ATTR and code[at + 1] & 1 == 1

else:
    _LOAD_METHOD = dis.opmap["LOAD_METHOD"]

    def called_at_once(frame):
        return frame.f_code.co_code[frame.f_lasti] == _LOAD_METHOD

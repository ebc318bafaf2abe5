"""Late-bound OLE Automation from Python, in the shape of win32com.client.

    import xlfill
    xl = xlfill.Dispatch("Excel.Application")
    wb = xl.Workbooks.Add()
    wb.Worksheets(1).Cells(1, 1).Value = 42
    wb.SaveAs("report.xls")

Calls go through the platform layer's COM to the server process.
"""

import atexit as _atexit
import os as _os

# The class registry that names the server: the caller's own when set,
# else the one that came with the package.
_registry = _os.path.join(_os.path.dirname(__file__), "com_classes.txt")
if not _os.environ.get("XLFILL_COM_CLASSES") and _os.path.exists(_registry):
    _os.environ["XLFILL_COM_CLASSES"] = _registry

from . import _xlfill
from ._dispatch import CDispatch
from ._xlfill import CoInitialize, CoUninitialize, com_error

__all__ = ["CDispatch", "CoInitialize", "CoUninitialize", "Dispatch", "GetActiveObject", "com_error"]


def Dispatch(progid):
    """Attaches to a running instance of ``progid`` or starts one (CoCreateInstance).

    An object already wrapped is handed back as it is."""
    if isinstance(progid, CDispatch):
        return progid
    return CDispatch(_xlfill.create(progid))


def GetActiveObject(progid):
    """The running instance of ``progid``; com_error MK_E_UNAVAILABLE when none runs."""
    return CDispatch(_xlfill.get_active(progid))


_xlfill.CoInitialize()
_atexit.register(_xlfill.CoUninitialize)

"""Failures as a script sees them: com_error with the server's own fields,
Python's own errors for what never reaches the server."""

import os
import subprocess

import pytest

import xlfill
from conftest import wait_for_active

DISP_E_EXCEPTION = -2147352567
E_NOTIMPL = -2147467263
RPC_E_DISCONNECTED = -2147417848


def test_exception_from_the_server(xl, folder):
    wb = xl.Workbooks.Add()
    with pytest.raises(xlfill.com_error) as caught:
        wb.SaveAs("r.xlsm", FileFormat=52)
    error = caught.value
    assert (error.hresult, error.strerror) == (DISP_E_EXCEPTION, "Exception occurred.")
    assert error.excepinfo == (0, "Microsoft Excel", "SaveAs does not write FileFormat 52; it writes 56, 43 and -4143 (.xls), 51 (.xlsx), 6 and 23 (.csv).", None, 0, -2146827284)
    assert error.args == (error.hresult, error.strerror, error.excepinfo, error.argerror)
    assert not (folder / "r.xlsm").exists()


def test_unknown_names(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    # Names no type has, and a name of another type (Workbooks on a range).
    for obj, name in [(xl, "NoSuchMember"), (ws, "NoSuchMember"), (ws.Cells(1, 1), "Workbooks")]:
        with pytest.raises(AttributeError):
            getattr(obj, name)
        with pytest.raises(AttributeError):
            getattr(obj, name)(1)
        with pytest.raises(AttributeError):
            setattr(obj, name, 1)
        assert not hasattr(obj, name)
    assert hasattr(xl, "Visible") and hasattr(ws.Cells(1, 1), "Value")
    with pytest.raises(xlfill.com_error) as caught:
        xl.Workbooks.Add(NoSuchParameter=1)
    assert caught.value.hresult == -2147352570  # DISP_E_UNKNOWNNAME
    assert (caught.value.excepinfo, caught.value.argerror) == (None, None)
    assert len(xl.Workbooks) == 1


def test_unknown_class():
    with pytest.raises(xlfill.com_error) as caught:
        xlfill.Dispatch("No.Such.Application")
    assert caught.value.hresult == -2147221005  # CO_E_CLASSSTRING
    with pytest.raises(xlfill.com_error) as caught:
        xlfill.GetActiveObject("Excel.Application")
    assert caught.value.hresult == -2147221021  # MK_E_UNAVAILABLE


def test_a_server_that_ends_leaves_its_objects_disconnected(folder):
    server = subprocess.Popen([os.environ["XLFILL_SERVER"], "--exit-after-calls", "3"])
    try:
        xl = wait_for_active("Excel.Application")
        workbooks = xl.Workbooks
        with pytest.raises(xlfill.com_error) as caught:
            for _ in range(3):
                workbooks.Add()
        assert caught.value.hresult == RPC_E_DISCONNECTED
        assert server.wait(timeout=10) == 3
        with pytest.raises(xlfill.com_error) as caught:
            xl.Visible
        assert caught.value.hresult == RPC_E_DISCONNECTED
    finally:
        if server.poll() is None:
            server.kill()

"""A server started by COM is the running instance: a second client process
attaches to it with GetActiveObject, until Quit, and it still ends once no
client holds a reference."""

import os
import subprocess
import sys
import time

import pytest

import xlfill
from conftest import RUNNING_ENTRY, close_connections, wait_for_entry

MK_E_UNAVAILABLE = -2147221021

# The second client: attaches, says what it sees, adds a workbook of its own.
SECOND_CLIENT = """
import sys
import xlfill
try:
    xl = xlfill.GetActiveObject("Excel.Application")
except xlfill.com_error as error:
    print("unavailable" if error.hresult == %d else error)
    sys.exit(0)
print([book.Name for book in xl.Workbooks])
book = xl.Workbooks.Add()
book.Worksheets(1).Cells(1, 1).Value = "from the second client"
print(book.Name)
""" % MK_E_UNAVAILABLE


def second_client():
    done = subprocess.run([sys.executable, "-c", SECOND_CLIENT], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


def server_pid():
    """The process of the running instance, from its entry in the table."""
    assert wait_for_entry(present=True)
    with open(RUNNING_ENTRY) as entry:
        return int(entry.read().split()[0])


def wait_until_gone(pid, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        with open(f"/proc/{pid}/stat") as stat:
            if stat.read().split(") ")[-1].startswith("Z"):
                return True  # ended; its parent is this test process
        time.sleep(0.02)
    return False


def test_a_second_process_attaches_until_quit(folder):
    xl = xlfill.Dispatch("Excel.Application")
    try:
        first = xl.Workbooks.Add()
        assert wait_for_entry(present=True)
        assert second_client() == [repr([first.Name]), "Book2"]
        # The workbook the other process added is in this one's Application.
        assert [book.Name for book in xl.Workbooks] == [first.Name, "Book2"]
        assert xl.Workbooks("Book2").Worksheets(1).Cells(1, 1).Value == "from the second client"
        xl.Quit()
        assert wait_for_entry(present=False)
        assert second_client() == ["unavailable"]
    finally:
        try:
            xl.Quit()
        except xlfill.com_error:
            pass


def test_the_table_keeps_no_server_alive(folder):
    xl = xlfill.Dispatch("Excel.Application")
    xl.Workbooks.Add()
    pid = server_pid()
    assert second_client()[-1] == "Book2"
    # Both clients gone without Quit: the registration alone holds nothing.
    del xl
    close_connections()
    assert wait_until_gone(pid)
    with pytest.raises(xlfill.com_error) as caught:
        xlfill.GetActiveObject("Excel.Application")
    assert caught.value.hresult == MK_E_UNAVAILABLE

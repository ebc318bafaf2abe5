"""The server process for the tests: one started by COM for each test, in
a folder of the test's own, with a running object table no other test sees."""

import os
import tempfile
import time

import pytest

# Before xlfill is imported: the table's folder is chosen per process.
_runtime = tempfile.mkdtemp(prefix="xlfill-python-tests-")
os.environ["XDG_RUNTIME_DIR"] = _runtime

import xlfill  # noqa: E402


@pytest.fixture
def folder(tmp_path, monkeypatch):
    # A server started by COM works in the folder its client runs in.
    monkeypatch.chdir(tmp_path)
    return tmp_path


RUNNING_ENTRY = os.path.join(_runtime, "xlfill-rot", "{00024500-0000-0000-C000-000000000046}.running")


def wait_for_entry(present, seconds=10):
    """Whether the table's running instance entry came (or went) in time: a
    server registers its Application, and withdraws it after Quit, between
    the calls it serves."""
    deadline = time.monotonic() + seconds
    while os.path.exists(RUNNING_ENTRY) != present:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


@pytest.fixture
def xl(folder):
    app = xlfill.Dispatch("Excel.Application")
    yield app
    try:
        app.Quit()
    except xlfill.com_error:
        pass  # a test that ended the server itself
    # The next test's GetActiveObject must not find this one.
    assert wait_for_entry(present=False)


def wait_for_active(progid):
    """The running instance of a server just started by hand."""
    for _ in range(200):
        try:
            return xlfill.GetActiveObject(progid)
        except xlfill.com_error:
            time.sleep(0.05)
    return xlfill.GetActiveObject(progid)


def close_connections():
    """Leaves COM and joins it again: the connections close, and with them
    every reference this process held (a release otherwise reaches the
    server with the connection's next message)."""
    xlfill.CoUninitialize()
    xlfill.CoInitialize()

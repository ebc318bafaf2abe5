"""xlfill-call from a shell script's point of view: a running instance,
calls as arguments and as JSON lines, results on standard output, failures
as a status and a message."""

import json
import os
import subprocess

import pytest
import xlrd

from conftest import close_connections, wait_for_active

CALL = os.environ.get("XLFILL_CALL", "")


def run(*args, lines=None):
    return subprocess.run([CALL, *args], input=lines, capture_output=True, text=True, timeout=60)


@pytest.fixture
def running(folder):
    server = subprocess.Popen([os.environ["XLFILL_SERVER"], "--working-folder", str(folder)])
    wait_for_active("Excel.Application")
    close_connections()  # the instance is xlfill-call's alone
    yield folder
    run("Excel.Application", "Quit")
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        raise


def test_calls_as_arguments(running):
    assert run("Excel.Application", "Workbooks.Add").stdout == '{"result":{"object":true}}\n'
    put = run("Excel.Application", "ActiveWorkbook.Worksheets(1).Cells(1,2).Value", "--put", '"héllo, (world)."')
    assert (put.returncode, put.stdout) == (0, '{"result":null}\n')
    assert run("Excel.Application", "Workbooks(1).Worksheets(1).Cells(1,2).Value").stdout == \
        '{"result":"héllo, (world)."}\n'
    saved = run("Excel.Application", "ActiveWorkbook.SaveAs", "args.xls", "FileFormat=56")
    assert saved.returncode == 0, saved.stderr
    assert xlrd.open_workbook(str(running / "args.xls")).sheet_by_index(0).cell_value(0, 1) == "héllo, (world)."


def test_json_lines_apply_in_order_and_stop_at_the_first_failure(running):
    calls = [
        {"path": "Workbooks.Add"},
        {"path": "ActiveWorkbook.Worksheets(1).Cells(1,1).Value", "put": 2.5},
        {"path": "ActiveWorkbook.Worksheets(1).Cells(2,1).Value", "put": True},
        {"path": "ActiveWorkbook.Worksheets(1).Cells(1,1).Value"},
        {"path": "Workbooks.Count"},
        {"path": "ActiveWorkbook.SaveAs", "args": ["lines.xls"], "named": {"FileFormat": 56}},
        {"path": "ActiveWorkbook.SaveAs", "args": ["lines.xlsm"], "named": {"FileFormat": 52}},
        {"path": "ActiveWorkbook.Worksheets(1).Cells(3,1).Value", "put": "never"},
    ]
    done = run("--json", "Excel.Application", lines="".join(json.dumps(c) + "\n" for c in calls))
    assert done.returncode == 1
    assert [json.loads(line) for line in done.stdout.splitlines()] == [
        {"result": {"object": True}}, {"result": None}, {"result": None}, {"result": 2.5}, {"result": 1},
        {"result": None}]
    assert done.stderr == "xlfill-call: line 7: SaveAs: 0x80020009 Microsoft Excel: SaveAs does not write FileFormat 52; it writes 56, 43 and -4143 (.xls), 51 (.xlsx), 6 and 23 (.csv).\n"
    sheet = xlrd.open_workbook(str(running / "lines.xls")).sheet_by_index(0)
    assert (sheet.cell_value(0, 0), sheet.cell(1, 0).ctype, sheet.nrows) == (2.5, xlrd.XL_CELL_BOOLEAN, 2)
    assert run("Excel.Application", "ActiveWorkbook.Worksheets(1).Cells(3,1).Value").stdout == '{"result":null}\n'


@pytest.mark.parametrize("args, lines, status, message", [
    (["Excel.Application", "NoSuchMember"], None, 1, "xlfill-call: NoSuchMember: unknown name (0x80020006)\n"),
    (["Excel.Application", "Workbooks(1"], None, 2, "xlfill-call: unclosed '(' in \"Workbooks(1\"\n"),
    (["Excel.Application", "Name.Length"], None, 1, "xlfill-call: Name: gives no object to go on from\n"),
    (["Excel.Application", "Workbooks.Add", "[1]"], None, 1,
     "xlfill-call: argument 1: only null, booleans, numbers and texts are values\n"),
    (["No.Such.Class", "Name"], None, 1, "xlfill-call: No.Such.Class: no such class\n"),
    (["--json", "Excel.Application"], "not json\n", 1, "xlfill-call: line 1: a line is a JSON object with a \"path\" text\n"),
    (["Excel.Application"], None, 2, None),
])
def test_failures_say_what_failed(running, args, lines, status, message):
    done = run(*args, lines=lines)
    assert done.returncode == status
    assert done.stdout == ""
    if message is not None:
        assert done.stderr == message
    else:
        assert done.stderr.startswith("usage: xlfill-call")

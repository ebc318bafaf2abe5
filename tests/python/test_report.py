"""Report scripts as a user writes them, read back by xlrd."""

import datetime
import decimal
import os
import subprocess

import pytest
import xlrd

import xlfill
from conftest import close_connections, wait_for_active


def test_report_written_saved_and_read_back(xl, folder):
    xl.Visible = True
    assert xl.Visible is True
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    rows = [("Region", "Amount"), ("North", 1250.5), ("South", 980), ("Ünïcödé 😀", -3)]
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            ws.Cells(r, c).Value = value
    ws.Cells(5, 1).Value = "Paid"
    ws.Cells(5, 2).Value = True
    ws.Cells(6, 2).Value = decimal.Decimal("12.3456")
    ws.Cells(7, 2).Value = datetime.datetime(2026, 12, 20, 18, 0)
    ws.Cells(8, 2).Value = 2**40
    wb.SaveAs("report.xls", FileFormat=56)
    wb.Close(SaveChanges=False)

    sheet = xlrd.open_workbook(str(folder / "report.xls")).sheet_by_index(0)
    assert [sheet.cell_value(r, 0) for r in range(4)] == ["Region", "North", "South", "Ünïcödé 😀"]
    assert [sheet.cell_value(r, 1) for r in range(1, 4)] == [1250.5, 980.0, -3.0]
    assert sheet.cell(4, 1).ctype == xlrd.XL_CELL_BOOLEAN and sheet.cell_value(4, 1) == 1
    assert sheet.cell_value(5, 1) == 12.3456
    # 2026-12-20 is day 46376 counted from 1899-12-30; six in the evening is 0.75 of it.
    assert sheet.cell_value(6, 1) == 46376.75
    assert sheet.cell_value(7, 1) == float(2**40)


def test_values_read_back_as_python_values(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    cases = [
        (None, None),
        (True, True),
        (False, False),
        (7, 7.0),
        (-(2**31), float(-(2**31))),
        (2**31, float(2**31)),  # beyond VT_I4: sent as VT_I8
        (0.1, 0.1),
        ("tab\tand\nnewline", "tab\tand\nnewline"),
        (decimal.Decimal("-922337203685477.5808"), -922337203685477.5808),
        (datetime.datetime(1899, 12, 29, 6, 0), -1.25),  # before the epoch the time still counts forwards
    ]
    for row, (sent, expected) in enumerate(cases, start=1):
        ws.Cells(row, 1).Value = sent
        got = ws.Cells(row, 1).Value
        # Value takes an argument it may do without, so what it reads is of a kind that can be called too.
        assert got == expected and isinstance(got, type(expected)), sent


def test_default_member_by_call_and_by_index(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    ws.Cells(2, 3).Value = 5
    assert ws.Cells(2, 3).Value == 5
    assert ws.Cells(2, 3)() == 5  # a Range's default member is its value
    ws.Cells[3, 3] = "by index"
    assert ws.Cells[3, 3].Value == "by index"
    ws.Cells(4, 3)._Default = 8  # noqa: SLF001 - the member by its name
    assert ws.Cells(4, 3).Value == 8


def test_len_and_iteration(xl):
    wb = xl.Workbooks.Add()
    count = len(wb.Worksheets) + 69  # past one batch of the enumerator's Next
    for _ in range(69):
        wb.Worksheets.Add()
    names = [sheet.Name for sheet in wb.Worksheets]
    assert len(wb.Worksheets) == wb.Worksheets.Count == len(names) == count
    assert names == [wb.Worksheets(i).Name for i in range(1, count + 1)]
    assert len(set(names)) == count
    second = xl.Workbooks.Add()
    assert [book.Name for book in xl.Workbooks] == [wb.Name, second.Name]
    assert len(xl.Workbooks) == 2 and bool(xl.Workbooks)
    with pytest.raises(TypeError):
        iter(xl)


def test_methods_flagged_by_hand(xl):
    xl._FlagAsMethod("Add")
    workbooks = xl.Workbooks
    workbooks._FlagAsMethod("Add")
    add = workbooks.Add  # read now, called later
    assert len(workbooks) == 0
    add()
    assert len(workbooks) == 1


def test_get_active_object_attaches_to_the_running_instance(folder):
    proc = subprocess.Popen([os.environ["XLFILL_SERVER"], "--working-folder", str(folder)])
    try:
        xl = wait_for_active("Excel.Application")
        xl.Workbooks.Add().SaveAs("active.xls")
        xl.Quit()
        del xl
        close_connections()
        assert proc.wait(timeout=10) == 0
        assert (folder / "active.xls").exists()
    finally:
        if proc.poll() is None:
            proc.kill()


def test_objects_compare_by_com_identity(xl):
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    same = ws
    assert same == ws and not (same != ws)
    assert wb != ws
    assert ws != "Sheet1"
    assert len({ws, same}) == 1
    wb.Close(SaveChanges=False)

"""Objects of the server given back to it as arguments, from another
process: the server takes them for its own sheets and ranges, as it does
in its own process."""

import pytest

import xlfill

DISP_E_EXCEPTION = -2147352567
APPLICATION_ERROR = -2146827284  # 0x800A03EC, shown as 1004


def test_sheets_and_ranges_come_back_as_the_servers_own(xl):
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    last = wb.Worksheets(3)
    added = wb.Worksheets.Add(After=last)
    assert (added.Name, added.Index) == ("Sheet4", 4)
    before = wb.Worksheets.Add(Before=ws)
    assert [sheet.Name for sheet in wb.Worksheets] == ["Sheet5", "Sheet1", "Sheet2", "Sheet3", "Sheet4"]
    assert before.Index == 1

    assert ws.Range(ws.Range("B2"), ws.Cells(4, 3)).Address == "$B$2:$C$4"
    assert ws.Range(ws.Range("D5:E6"), "A1").Address == "$A$1:$E$6"


def test_an_object_of_the_wrong_kind_or_workbook_is_refused(xl):
    first = xl.Workbooks.Add()
    second = xl.Workbooks.Add()
    ws = first.Worksheets(1)
    cases = [
        ("a sheet of another workbook", lambda: first.Worksheets.Add(After=second.Worksheets(1))),
        ("a range where a sheet goes", lambda: first.Worksheets.Add(Before=ws.Range("A1"))),
        ("a workbook where a range goes", lambda: ws.Range(first, "A1")),
    ]
    for name, call in cases:
        with pytest.raises(xlfill.com_error) as caught:
            call()
        assert caught.value.hresult == DISP_E_EXCEPTION, name
        assert caught.value.excepinfo[5] == APPLICATION_ERROR, name
    assert first.Worksheets.Count == 3

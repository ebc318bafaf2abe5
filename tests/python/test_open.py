"""Workbooks.Open from Python: what a script saves it opens again, in each
format, and a file that cannot be opened is an exception naming it."""

import pytest

import xlfill

APPLICATION_ERROR = -2146827284  # 0x800A03EC, the application's error 1004


@pytest.mark.parametrize("name", ["Round.xls", "Round.xlsx", "Round.csv"])
def test_saved_workbook_opens_again(xl, folder, name):
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    ws.Cells(1, 1).Value = "\u20ac \u4e2d \U0001F600"
    ws.Cells(1, 2).Value = 1234.5
    ws.Cells(2, 1).Value = False
    wb.SaveAs(name)
    wb.Close()
    assert len(xl.Workbooks) == 0

    opened = xl.Workbooks.Open(str(folder / name))
    assert opened.Name == name
    ws = opened.Worksheets(1)
    assert ws.Cells(1, 1).Value == "\u20ac \u4e2d \U0001F600"
    assert ws.Cells(1, 2).Value == 1234.5
    assert ws.Cells(2, 1).Value is False
    assert ws.Cells(2, 2).Value is None

    ws.Cells(3, 1).Value = "saved in place"
    opened.Save()
    opened.Close()
    reopened = xl.Workbooks.Open(name)
    assert reopened.Worksheets(1).Cells(3, 1).Value == "saved in place"


def test_a_missing_file_is_an_exception_naming_it(xl, folder):
    with pytest.raises(xlfill.com_error) as caught:
        xl.Workbooks.Open("Missing.xls")
    source, description, scode = (caught.value.excepinfo[i] for i in (1, 2, 5))
    assert (source, scode) == ("Microsoft Excel", APPLICATION_ERROR)
    assert str(folder / "Missing.xls") in description
    assert len(xl.Workbooks) == 0

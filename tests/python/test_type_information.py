"""What the type information of the server's objects tells a script across
processes: dir(), and which names are methods, whatever way a script reads
them."""

import pytest

import xlfill


def test_dir_lists_each_objects_members(xl):
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    cases = [
        (xl, {"Workbooks", "Visible", "Quit", "ActiveWorkbook", "Name"}),
        (xl.Workbooks, {"Add", "Count", "Item", "_NewEnum"}),
        (wb, {"SaveAs", "Close", "Worksheets", "Name"}),
        (wb.Worksheets, {"Add", "Count", "Item"}),
        (ws, {"Cells", "Range", "Name"}),
        (ws.Cells(1, 1), {"Value", "Item", "Resize"}),
    ]
    for obj, expected in cases:
        listed = dir(obj)
        assert expected <= set(listed), (expected - set(listed))
        assert listed == sorted(listed)
        assert "NoSuchMember" not in listed
        assert "_FlagAsMethod" in listed  # the object's own Python attributes stay


def test_methods_are_callables_however_they_are_read(xl):
    workbooks = xl.Workbooks
    add = getattr(workbooks, "Add")  # read, not called: nothing happens yet
    assert len(workbooks) == 0
    wb = add()
    assert len(workbooks) == 1
    ws = wb.Worksheets(1)
    # A property that takes arguments reads as something to call, too.
    block = ws.Range
    block("A1").Value = 3
    assert ws.Range("A1").Value == 3
    # A property without required arguments reads as its value.
    assert getattr(ws, "Name") == "Sheet1"
    assert isinstance(getattr(ws, "Cells"), xlfill.CDispatch)
    close = getattr(wb, "Close")
    assert len(workbooks) == 1
    close(SaveChanges=False)
    assert len(workbooks) == 0

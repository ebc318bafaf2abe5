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


def test_properties_whose_arguments_may_be_left_out_take_them_however_they_are_read(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    rng = ws.Range("B3")
    # pytest's rewritten asserts read the attribute first and call it afterwards.
    assert rng.Address(False, False) == "B3"
    assert rng.Offset(1, 1).Address(False, False) == "C4"
    assert rng.Resize(2, 3).Count == 6
    address = rng.Address
    assert address == "$B$3" and isinstance(address, str)
    assert address(RowAbsolute=False) == "$B3"
    offset = rng.Offset  # without arguments: the range itself
    assert isinstance(offset, xlfill.CDispatch) and offset.Address == "$B$3"
    assert offset(2, 0).Address == "$B$5"
    ws.Range("A1").Value = 2.5
    value = ws.Range("A1").Value
    assert value == 2.5 and value + 1 == 3.5

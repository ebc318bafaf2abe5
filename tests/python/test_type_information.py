"""What the type information of the server's objects tells a script across
processes: dir(), and which names are methods, whatever way a script reads
them."""

import os

import pytest

import xlfill

DISP_E_UNKNOWNNAME = -2147352570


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


def test_members_are_called_by_the_dispid_their_own_name_lookup_gives(xl):
    # A name's DISPID is taken from the type information, kept once a type:
    # it must be what the object itself answers for the name, on every type.
    wb = xl.Workbooks.Add()
    ws = wb.Worksheets(1)
    for obj in (xl, xl.Workbooks, wb, wb.Worksheets, ws, ws.Cells(1, 1), ws.Range("A1").Font):
        members = obj._oleobj_.members()
        assert members
        for name, _, _, _, dispid in members.values():
            assert obj._oleobj_.ids_of_names([name]) == [dispid], name


def test_objects_of_one_type_reach_their_own_members(xl):
    # Many new objects of a few types, each named member reached through the
    # DISPIDs kept for its type: every value lands where its own object is.
    ws = xl.Workbooks.Add().Worksheets(1)
    for row in range(1, 21):
        ws.Cells(row, 1).Value = row
        ws.Range("B%d" % row).Formula = "=A%d*2" % row
        ws.Cells(row, 3).Font.Bold = row % 2 == 0
    assert ws.Range("A1:B20").Value == tuple((float(row), float(row * 2)) for row in range(1, 21))
    assert [ws.Cells(row, 3).Font.Bold for row in range(1, 5)] == [False, True, False, True]
    assert ws.Cells(2, 2).Formula == "=A2*2"


@pytest.fixture
def first(tmp_path, monkeypatch):
    """An object of a server whose two types share the names Value and Other
    under DISPIDs of their own (Value is 0x10 on a First, 0x20 on a Second)."""
    registry = tmp_path / "com_classes.txt"
    registry.write_text("{3C9E51B2-7D40-4F1A-9E26-B8A1D4C70E55} XlfillTest.TwinTypes local %s\n"
                        % os.environ["XLFILL_TWIN_TYPES_SERVER"])
    monkeypatch.setenv("XLFILL_COM_CLASSES", str(registry))
    return xlfill.Dispatch("XlfillTest.TwinTypes")


def test_a_name_two_types_share_reaches_each_types_own_member(first):
    second = first.Other
    assert first._oleobj_.members()["value"][4] == 0x10
    assert second._oleobj_.members()["value"][4] == 0x20
    # Alternately, and through new objects of each type, so that a DISPID
    # kept for one type and used for the other calls a member it lacks.
    for turn in range(3):
        first.Value = "first %d" % turn
        second.Value = "second %d" % turn
        assert (first.Value, second.Value) == ("first %d" % turn, "second %d" % turn)
        again = second.Other.Other
        again.value = turn
        assert again.VALUE == turn
        assert first.Other.Other.Other.Value is None
    assert [x.Value for x in (first, second)] == ["first 2", "second 2"]


def test_a_name_neither_type_has_raises_as_the_object_answers(first):
    for obj in (first, first.Other):
        with pytest.raises(AttributeError):
            obj.Missing
        with pytest.raises(AttributeError):
            obj.Missing = 1
        # Asked with named arguments, the object's own answer comes back.
        with pytest.raises(xlfill.com_error) as caught:
            obj.Other(Missing=1)
        assert (caught.value.hresult, caught.value.excepinfo, caught.value.argerror) == (DISP_E_UNKNOWNNAME, None, None)

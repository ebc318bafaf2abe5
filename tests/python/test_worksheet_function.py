"""Application.WorksheetFunction through the package: the engine's functions
with numbers, texts, booleans, ranges and tuples of tuples, the application's
results, its error 1004 naming the function for an error result, and the
names in dir() from the type information."""

import pytest

import xlfill

DISP_E_EXCEPTION = -2147352567
APPLICATION_ERROR = -2146827284  # 0x800A03EC


@pytest.fixture
def sheet(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    ws.Range("A1:B4").Value = ((1, "pear"), (2, "fig"), (3, "kiwi"), (4, True))
    ws.Range("C1").Formula = "=1/0"
    return ws


def test_functions_take_ranges_arrays_and_values(xl, sheet):
    wf = xl.WorksheetFunction
    numbers, table = sheet.Range("A1:A4"), sheet.Range("A1:B4")
    cases = [
        (wf.Sum, (numbers, 5, "2"), 17.0),
        (wf.Sum, (((1, 2), (3, "x")),), 6.0),  # an array's texts pass as a range's do
        (wf.Average, (numbers,), 2.5),
        (wf.Min, (numbers, -3), -3.0),
        (wf.Max, (((7, 9),),), 9.0),
        (wf.Count, (table,), 4.0),
        (wf.CountA, (table,), 8.0),
        (wf.CountBlank, (sheet.Range("D1:D5"),), 5.0),
        (wf.CountIf, (table, "k*"), 1.0),
        (wf.SumIf, (table.Columns(2), "<>fig", numbers), 8.0),
        (wf.Product, (numbers, 0.5), 12.0),
        (wf.VLookup, (3, table, 2, False), "kiwi"),
        (wf.HLookup, ("b", (("a", "b"), (1, 2)), 2, False), 2.0),
        (wf.Match, ("fig", table.Columns(2), 0), 2.0),
        (wf.Index, (table, 4, 2), True),
        (wf.Index, (((10, 20), (30, 40)), 2, 1), 30.0),
        (wf.Round, (2.675, 2), 2.68),
        (wf.RoundUp, (-1.21, 1), -1.3),
        (wf.RoundDown, ("1.29", 1), 1.2),
        (wf.Power, (2, 0.5), 2 ** 0.5),
        (wf.Text, (1234.5, "#,##0.00"), "1,234.50"),
        (wf.Trim, ("  a   b ",), "a b"),
        (wf.Substitute, ("a-b-c", "-", "+", 2), "a-b+c"),
        (wf.Rept, ("ab", 3), "ababab"),
        (wf.Find, ("i", sheet.Range("B3")), 2.0),
        (wf.Search, ("F?G", "a fig"), 3.0),
        (wf.And, (True, sheet.Range("B4"), 1), True),
        (wf.Or, (False, 0), False),
        (wf.IsError, (sheet.Range("C1"),), True),
        (wf.IsNumber, (sheet.Range("A1"),), True),
        (wf.IsText, (sheet.Range("A1"),), False),
        (wf.IfError, (sheet.Range("C1"), "none"), "none"),
        (wf.IfError, (sheet.Range("B2"), "none"), "fig"),
    ]
    for function, arguments, expected in cases:
        assert function(*arguments) == expected, (function, arguments)
    assert abs(wf.Pi() - 3.141592653589793) < 1e-15
    # INDEX of a whole column gives its values as a block.
    assert wf.Index(table, 0, 2) == (("pear",), ("fig",), ("kiwi",), (True,))


def test_a_range_follows_the_cells_as_they_change(xl, sheet):
    numbers = sheet.Range("A1:A4")
    assert xl.WorksheetFunction.Sum(numbers) == 10
    sheet.Range("A4").Value = 40
    assert xl.WorksheetFunction.Sum(numbers) == 46
    other = xl.Workbooks.Add().Worksheets(1)
    other.Range("A1").Value = 4
    assert xl.WorksheetFunction.Sum(numbers, other.Range("A1")) == 50


def test_an_error_result_raises_the_application_error_naming_the_function(xl, sheet):
    wf = xl.WorksheetFunction
    calls = [
        ("Sum", lambda: wf.Sum(sheet.Range("A1:C1"))),
        ("VLookup", lambda: wf.VLookup(99, sheet.Range("A1:B4"), 2, False)),
        ("Match", lambda: wf.Match("plum", sheet.Range("B1:B4"), 0)),
        ("Average", lambda: wf.Average(sheet.Range("D1:D4"))),
        ("Round", lambda: wf.Round("many", 1)),
        ("Find", lambda: wf.Find("z", "abc")),
    ]
    for name, call in calls:
        with pytest.raises(xlfill.com_error) as caught:
            call()
        error = caught.value
        assert error.hresult == DISP_E_EXCEPTION
        assert error.excepinfo[2] == f"Unable to get the {name} property of the WorksheetFunction class"
        assert error.excepinfo[5] == APPLICATION_ERROR


def test_the_type_information_names_the_functions(xl):
    names = set(dir(xl.WorksheetFunction))
    assert {"Sum", "Average", "CountIf", "SumIf", "VLookup", "HLookup", "Index", "Match", "IfError", "Text",
            "Application", "Parent"} <= names
    # What the application's WorksheetFunction lacks, because the language has it, is lacking here too.
    assert not {"Abs", "If", "Len", "Left", "Date", "Now"} & names
    with pytest.raises(AttributeError):
        xl.WorksheetFunction.Abs(-1)
    assert xl.WorksheetFunction.Application.Name == "Microsoft Excel"

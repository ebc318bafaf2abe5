"""Blocks of cells put and read in one call: tuples or lists of rows as
2-D arrays, across processes, up to a sheet's full height."""

import pytest


BLOCKS = [
    ("tuples", "B2:D3", ((1, 2, 3), (4, 5, 6)), ((1.0, 2.0, 3.0), (4.0, 5.0, 6.0))),
    ("lists", "B2:C3", [[1, "two"], [True, None]], ((1.0, "two"), (True, None))),
    ("one row", "B2:D2", ((7, 8, 9),), ((7.0, 8.0, 9.0),)),
]


@pytest.mark.parametrize("name, address, sent, read", BLOCKS, ids=[case[0] for case in BLOCKS])
def test_blocks_put_and_read_as_rows(xl, name, address, sent, read):
    ws = xl.Workbooks.Add().Worksheets(1)
    rows, columns = len(sent), len(sent[0])
    target = ws.Range(address)
    target.Value = sent
    assert target.Value == read
    # Row r, column c of the block is the cell (r, c) of the range.
    assert ws.Cells(1 + rows, 1 + columns).Value == read[-1][-1]
    assert ws.Cells(2, 1 + columns).Value == read[0][-1]


def test_ragged_rows_are_refused_before_sending(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    with pytest.raises(ValueError, match="row 2 has 1 values, row 1 has 2"):
        ws.Range("A1:B2").Value = ((1, 2), (3,))
    with pytest.raises(ValueError, match="row 2 has none"):
        ws.Range("A1:B2").Value = ((1, 2), 3)
    assert ws.Range("A1:B2").Value == ((None, None), (None, None))


def test_a_full_height_block_crosses_in_one_put(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    block = tuple(tuple(float(r * 7 + c) for c in range(7)) for r in range(65_536))
    ws.Range("A1:G65536").Value = block
    assert ws.Cells(65_536, 7).Value == 65_536 * 7 - 1
    assert ws.Range("A1:G65536").Value == block

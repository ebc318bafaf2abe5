"""The Python side of python_bench: one line on standard input asks for
10,000 cell puts in one of two forms, or for one block put of 65,536 rows by
7 columns; the answer line is their time in nanoseconds."""

import sys
import time

import xlfill

PUTS = 10_000
COLUMNS = 10
BLOCK_ROWS, BLOCK_COLUMNS = 65_536, 7

xl = xlfill.Dispatch("Excel.Application")
ws = xl.Workbooks.Add().Worksheets(1)
cells = ws.Cells
block_range = ws.Range("A1:G65536")
# The script's own data, made once: row r, column c holds r * 7 + c.
block = tuple(tuple(float(r * BLOCK_COLUMNS + c) for c in range(BLOCK_COLUMNS)) for r in range(BLOCK_ROWS))


def by_value_member():
    for i in range(PUTS):
        ws.Cells(i // COLUMNS + 1, i % COLUMNS + 1).Value = i * 0.5


def by_index():
    for i in range(PUTS):
        cells[i // COLUMNS + 1, i % COLUMNS + 1] = i * 0.5


def block_put():
    block_range.Value = block


FORMS = {"value": by_value_member, "index": by_index, "block": block_put}

for line in sys.stdin:
    form = FORMS[line.strip()]
    start = time.perf_counter_ns()
    form()
    print(time.perf_counter_ns() - start, flush=True)

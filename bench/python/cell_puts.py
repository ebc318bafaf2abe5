"""The Python side of python_bench: one line on standard input asks for
10,000 cell puts in one of two forms; the answer line is their time in
nanoseconds."""

import sys
import time

import xlfill

PUTS = 10_000
COLUMNS = 10

xl = xlfill.Dispatch("Excel.Application")
ws = xl.Workbooks.Add().Worksheets(1)
cells = ws.Cells


def by_value_member():
    for i in range(PUTS):
        ws.Cells(i // COLUMNS + 1, i % COLUMNS + 1).Value = i * 0.5


def by_index():
    for i in range(PUTS):
        cells[i // COLUMNS + 1, i % COLUMNS + 1] = i * 0.5


FORMS = {"value": by_value_member, "index": by_index}

for line in sys.stdin:
    form = FORMS[line.strip()]
    start = time.perf_counter_ns()
    form()
    print(time.perf_counter_ns() - start, flush=True)

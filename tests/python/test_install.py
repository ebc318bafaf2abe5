"""cmake --install puts a package that runs on its own: imported from where
it was installed, it starts the server installed beside it."""

import os
import subprocess
import sys

import xlrd


def test_installed_package_runs_its_own_server(tmp_path):
    stage = tmp_path / "stage"
    env = dict(os.environ, DESTDIR=str(stage))
    subprocess.run([os.environ["XLFILL_CMAKE"], "--install", os.environ["XLFILL_BUILD_DIR"]], env=env, check=True,
                   capture_output=True, timeout=120)
    (package,) = stage.rglob("xlfill/__init__.py")
    site = package.parent.parent
    work = tmp_path / "work"
    work.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("XLFILL_COM_CLASSES", "PYTHONPATH")}
    env["PYTHONPATH"] = str(site)
    script = ("import xlfill\n"
              "xl = xlfill.Dispatch('Excel.Application')\n"
              "xl.Workbooks.Add().Worksheets(1).Cells(1, 1).Value = 'installed'\n"
              "xl.ActiveWorkbook.SaveAs('installed.xls')\n"
              "print(xlfill.__file__, xlfill._os.environ['XLFILL_COM_CLASSES'])\n")
    done = subprocess.run([sys.executable, "-c", script], cwd=work, env=env, capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [str(package), str(site / "xlfill" / "com_classes.txt")]
    assert (site / "xlfill" / "spreadsheet_server").exists()
    assert xlrd.open_workbook(str(work / "installed.xls")).sheet_by_index(0).cell_value(0, 0) == "installed"

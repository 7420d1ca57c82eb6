"""The module's values beside dbfread's, where dbfread reads a table right:
it has no code page 620 and reads numbers as float or int."""

import os

import pytest

import trasdll
from test_values import sample_tables
from conftest import SAMPLES

dbfread = pytest.importorskip("dbfread")


def compare(ours, theirs, types, keys):
    assert len(ours) == len(theirs)
    for mine, their in zip(ours, theirs):
        for key in keys:
            value, other = mine[key], their[key]
            if types[key] in "NF" and value is not None:
                assert float(value) == pytest.approx(other), key
            elif types[key] == "C":
                assert value == (other or ""), key
            else:
                assert value == other, key


@pytest.mark.parametrize("relpath", sample_tables())
def test_sample_tables_read_as_dbfread_reads_them(relpath):
    path = os.path.join(SAMPLES, relpath)
    table = trasdll.Table(path)
    if table.code_page.number == 620:
        pytest.skip("dbfread has no code page 620 (Mazovia)")
    theirs = list(dbfread.DBF(path, encoding=f"cp{table.code_page.number}", char_decode_errors="strict"))
    types = {f.name: f.type for f in table.fields}
    compare(list(table), theirs, types, types)


def test_field_types_read_as_dbfread_reads_them(fixtures):
    path = os.path.join(fixtures, "TYPES.DBF")
    table = trasdll.Table(path)
    theirs = list(dbfread.DBF(path, encoding="cp852"))
    types = {f.name: f.type for f in table.fields}
    # dbfread reads the text memos and the other fields right; its binary
    # memos and its dates before 1900 aside.
    compare(list(table), theirs, types, ["NAZWA", "ILE", "KWOTA", "DLUGA", "AKTYWNY"])

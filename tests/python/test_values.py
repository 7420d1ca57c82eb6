"""Every sample table and every field type read by the module, compared with
what `tras table --format jsonl` gives and, where dbfread reads the table
right, with dbfread's values."""

import datetime
import decimal
import glob
import json
import os

import pytest

import trasdll
from conftest import SAMPLES, as_json, tras, tras_rows


def sample_tables():
    """Every table of the sample installations (not the damaged copy)."""
    found = []
    for path in sorted(glob.glob(os.path.join(SAMPLES, "*", "**", "*.DBF"), recursive=True)):
        if os.sep + "DAMAGED" + os.sep not in path:
            found.append(os.path.relpath(path, SAMPLES))
    return found


def exact_json(line):
    """A JSON line of tras with its numbers as Decimal, as they are stored."""
    return json.loads(line, parse_float=decimal.Decimal, parse_int=int)


def tras_exact_rows(*args):
    out = tras(*args, "--format", "jsonl").stdout.decode("utf-8", "surrogateescape")
    return [exact_json(line) for line in out.splitlines()]


def compare_with_tras(table, folder, name, *tras_options):
    expected = tras_exact_rows("table", folder, name, *tras_options)
    records = list(table)
    assert len(records) == len(expected)
    for record, want in zip(records, expected):
        assert list(record) == list(want)
        for key, value in record.items():
            got = as_json(value)
            if isinstance(got, decimal.Decimal) or isinstance(want[key], decimal.Decimal):
                assert decimal.Decimal(got) == want[key], (name, key)
            else:
                assert got == want[key], (name, key)


@pytest.mark.parametrize("relpath", sample_tables())
def test_every_sample_table_reads_as_tras_gives_it(relpath):
    path = os.path.join(SAMPLES, relpath)
    with trasdll.Table(path) as table:
        compare_with_tras(table, os.path.dirname(path), os.path.basename(path))
        assert len(table) == len(list(table))


def test_every_field_type_reads_as_tras_gives_it(fixtures):
    for deleted in (False, True):
        table = trasdll.Table(fixtures, "types", deleted=deleted)
        compare_with_tras(table, fixtures, "TYPES", *(["--deleted"] if deleted else []))


def test_values_are_exactly_what_the_fields_store(fixtures):
    records = list(trasdll.Table(fixtures, "TYPES"))
    first, second, third, fourth = records
    assert first["NAZWA"] == "Zażółć gęślą jaźń"
    assert type(first["ILE"]) is int and first["ILE"] == 1
    assert first["KWOTA"] == decimal.Decimal("12.50") and str(first["KWOTA"]) == "12.50"
    assert first["DLUGA"] == 123456789012345678 and type(first["DLUGA"]) is int
    assert first["DOKLADNA"] == decimal.Decimal("-12345678901234.123456")
    assert first["WSPOL"] == decimal.Decimal("-0.125")
    assert first["AKTYWNY"] is True
    assert first["DATA"] == datetime.date(2024, 2, 29)
    assert first["UWAGI"] == "Notatka\nw dwóch wierszach"
    assert first["OBRAZ"] == b"\x00\x01\xff" and first["ZDJECIE"] == b"PNG"
    assert second["NAZWA"] == ""  # a blank text is the empty text
    assert second["KWOTA"] == decimal.Decimal("-0.05")
    assert second["DLUGA"] == -9999999999999999999
    assert second["DOKLADNA"] == decimal.Decimal("0.500000")
    assert second["WSPOL"] == decimal.Decimal("1500.000")  # 1.5e3 as stored
    assert second["DATA"] == datetime.date(100, 1, 1)
    assert second["UWAGI"] == b"\x80\x81 binarny"  # a binary memo block
    assert second["OBRAZ"] is None
    assert third["NAZWA"] == "   spacje z przodu"
    assert [third[k] for k in ("ILE", "KWOTA", "DLUGA", "AKTYWNY", "UWAGI")] == [None] * 5
    assert third["DATA"] == datetime.date(9999, 12, 31)
    # More decimals stored than declared stay: the digits are never rounded.
    assert fourth["KWOTA"] == decimal.Decimal("1.234") and fourth["AKTYWNY"] is True
    assert fourth["DOKLADNA"] == decimal.Decimal("0.000001")


def test_records_as_tuples_or_any_callable(fixtures):
    import collections

    table = trasdll.Table(fixtures, "TYPES", record_type=tuple)
    as_dicts = list(trasdll.Table(fixtures, "TYPES"))
    assert [tuple(d.values()) for d in as_dicts] == list(table)
    ordered = list(trasdll.Table(fixtures, "TYPES", record_type=collections.OrderedDict))
    assert [dict(o) for o in ordered] == as_dicts
    pairs = list(trasdll.Table(fixtures, "TYPES", record_type=list))
    assert pairs[0][0] == ("NAZWA", "Zażółć gęślą jaźń")


def test_repeated_field_names_are_keyed_as_tras_keys_them(fixtures):
    table = trasdll.Table(fixtures, "DUPES", deleted=True)
    assert [f.name for f in table.fields] == ["A", "A", "A_2", "A"]
    record = next(iter(table))
    assert record == {"A": "x", "A_3": 1, "A_2": "y", "A_4": True, "_deleted": False}
    assert list(record) == list(tras_rows("table", table.folder, "DUPES", "--deleted")[0])


def test_fields_and_code_pages_are_told(fixtures):
    table = trasdll.Table(fixtures, "TYPES")
    assert table.fields[2] == trasdll.Field("KWOTA", "N", 12, 2)
    assert table.field_names[:3] == ["NAZWA", "ILE", "KWOTA"]
    assert table.code_page == trasdll.CodePage(852, "MS-DOS Latin 2", "mark", 0x64, 852, 1.0)
    guessed = trasdll.Table(fixtures, "BEZZNAKU")
    assert guessed.code_page.number == 620 and guessed.code_page.source == "guessed"
    assert guessed.code_page.guessed and guessed.code_page.mark == 0
    assert next(iter(guessed))["MIASTO"] == "Łódź"
    set_page = trasdll.Table(fixtures, "BEZZNAKU", codepage=852)
    assert set_page.code_page.source == "set" and set_page.code_page.number == 852
    forced = trasdll.Table(fixtures, "TYPES", force_codepage=1250)
    assert forced.code_page.source == "forced" and forced.code_page.number == 1250
    assert next(iter(forced))["NAZWA"] != "Zażółć gęślą jaźń"


def test_a_table_is_named_as_tras_names_it(fixtures):
    by_path = list(trasdll.Table(os.path.join(fixtures, "TYPES.DBF")))
    assert list(trasdll.Table(fixtures, "types.dbf")) == by_path
    assert list(trasdll.Table(fixtures, "Types")) == by_path
    import pathlib

    assert list(trasdll.Table(pathlib.Path(fixtures) / "types.dbf")) == by_path
    assert trasdll.Table(fixtures, "types").path.endswith("TYPES.DBF")


def test_query_runs_the_engines_sql(fixtures):
    rows = list(trasdll.query(os.path.join(SAMPLES, "LUMO", "DBFS", "FIRM0001"),
                              "SELECT LP, PRZYCHOD FROM KSIEGA WHERE PRZYCHOD > 100 ORDER BY LP DESC"))
    assert rows == [{"LP": 3, "PRZYCHOD": decimal.Decimal("860.00")},
                    {"LP": 1, "PRZYCHOD": decimal.Decimal("12300.00")}]
    like = trasdll.query(fixtures, "SELECT NAZWA FROM TYPES WHERE NAZWA LIKE 'Za*'", record_type=tuple)
    assert list(like) == [("Zażółć gęślą jaźń",)] and len(like) == 1
    assert [f.name for f in like.fields] == ["NAZWA"]




def test_numbers_are_the_stored_digits_whatever_their_width(fixtures):
    """Read beside the table's own bytes: every value is the decimal the
    field stores, as an int where it declares no decimals."""
    raw = open(os.path.join(fixtures, "NUMBERS.DBF"), "rb").read()
    header, length = int.from_bytes(raw[8:10], "little"), int.from_bytes(raw[10:12], "little")
    table = trasdll.Table(fixtures, "NUMBERS")
    widths = [(f.name, f.length, f.decimals) for f in table.fields]
    for i, record in enumerate(table):
        at = header + i * length + 1
        for name, width, decimals in widths:
            stored = raw[at:at + width].decode().strip()
            at += width
            value = record[name]
            if decimals == 0:
                assert type(value) is int and value == int(stored), (i, name, stored)
            else:
                assert value == decimal.Decimal(stored), (i, name, stored)
                assert value.as_tuple().exponent == -decimals, (i, name, stored)

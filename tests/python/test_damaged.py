"""Damaged tables raise the engine's exception with its facts, after the
records before the damage and never part of one; salvaged values are
reported as tras reports them."""

import os

import pytest

import trasdll
from conftest import SAMPLES, tras

DAMAGED = os.path.join(SAMPLES, "DAMAGED")


def read_until_raised(table):
    """The records an iteration gives before it raises, and what it raised."""
    got = []
    with pytest.raises(trasdll.Error) as raised:
        for record in table:
            got.append(record)
    return got, raised.value


CASES = [
    # table, the records before the damage, the error's number, record, field, stored bytes
    ("KSIEGA", 1, 4002, 2, "DATA", b"20240230"),
    ("STARS", 3999, 4002, 4000, "KWOTA", b"********"),
    ("MEMOPTR", 1, 4003, 2, "TRESC", b"      9999"),
    ("CUT", 2, 4001, 3, None, None),
]


@pytest.mark.parametrize("name, before, code, record, field, stored", CASES)
def test_damage_stops_after_the_whole_records_before_it(fixtures, name, before, code, record, field, stored):
    folder = DAMAGED if name == "KSIEGA" else fixtures
    got, error = read_until_raised(trasdll.Table(folder, name))
    assert len(got) == before
    assert type(error) is trasdll.DamagedTable
    assert (error.code, error.record, error.field, error.stored_bytes) == (code, record, field, stored)
    assert error.table.upper().endswith(name + ".DBF")
    assert f"(error {code})" in str(error)
    # tras stops at the same place, with the same account.
    result = tras("table", folder, name, "--format", "jsonl", check=False)
    assert result.returncode == 1
    assert len(result.stdout.splitlines()) == before
    assert str(error).split(" (error")[0].rstrip(".") in result.stderr.decode()


def test_the_frame_is_not_made_from_a_damaged_table(fixtures):
    pytest.importorskip("pandas")
    with pytest.raises(trasdll.DamagedTable) as raised:
        trasdll.Table(fixtures, "STARS").to_pandas()
    assert raised.value.record == 4000


@pytest.mark.parametrize("name, code", [("HEADER", 3049), ("NOTATKI", 3049)])
def test_a_table_that_does_not_open_raises_at_once(fixtures, name, code):
    folder = DAMAGED if name == "NOTATKI" else fixtures
    with pytest.raises(trasdll.DamagedTable) as raised:
        trasdll.Table(folder, name)
    assert raised.value.code == code and raised.value.record is None and raised.value.stored_bytes is None


def test_a_table_cut_short_cannot_be_counted(fixtures):
    table = trasdll.Table(fixtures, "CUT")
    with pytest.raises(trasdll.DamagedTable) as raised:
        len(table)
    assert raised.value.code == 4001


def test_records_beyond_the_header_are_told_and_not_read(fixtures):
    table = trasdll.Table(fixtures, "BEYOND")
    assert table.records_beyond_header == 1
    assert len(list(table)) == len(table) == 2


@pytest.mark.parametrize("name, error, code", [
    ("NOPE", trasdll.NotFound, 3011),
])
def test_missing_tables_and_folders_are_not_found(fixtures, name, error, code):
    with pytest.raises(error) as raised:
        trasdll.Table(fixtures, name)
    assert raised.value.code == code
    assert isinstance(raised.value, FileNotFoundError)
    with pytest.raises(trasdll.NotFound) as raised:
        trasdll.Table(os.path.join(fixtures, "nowhere"), "TYPES")
    assert raised.value.code == 3044


def test_refused_access_is_not_a_missing_table(fixtures):
    """As a user whom the permissions refuse (root reads every file, so a
    child process runs as nobody then)."""
    import pwd
    import shutil
    import subprocess
    import sys
    import tempfile

    folder = tempfile.mkdtemp(prefix="trasdll-access-")
    try:
        os.chmod(folder, 0o755)
        shutil.copy(os.path.join(fixtures, "CUT.DBF"), os.path.join(folder, "CUT.DBF"))
        os.chmod(os.path.join(folder, "CUT.DBF"), 0)
        probe = ("import trasdll, sys\n"
                 "try:\n    trasdll.Table(sys.argv[1], 'CUT')\n"
                 "except trasdll.Error as e:\n"
                 "    print(type(e).__name__, e.code, isinstance(e, PermissionError))\n")
        user = {}
        if os.geteuid() == 0:
            user = {"user": pwd.getpwnam("nobody").pw_uid, "group": pwd.getpwnam("nobody").pw_gid}
        result = subprocess.run([sys.executable, "-c", probe, folder], capture_output=True, text=True,
                                env=dict(os.environ), **user)
        assert result.stdout.split() == ["AccessDenied", "3051", "True"], result.stderr
    finally:
        shutil.rmtree(folder)


def test_salvaged_values_are_reported_as_tras_reports_them():
    told = []
    table = trasdll.Table(DAMAGED, "KSIEGA", bad_values="null", on_salvaged=told.append)
    records = list(table)
    assert [r["DATA"] is None for r in records] == [False, True, False]
    assert records[2]["PRZYCHOD"] is None and records[2]["ZAPLACONO"] is None
    assert told == table.salvaged and len(told) == 3
    first = told[0]
    assert (first.record, first.field, first.type, first.stored_bytes, first.code) == (2, "DATA", "D", b"20240230", 4002)
    lines = tras("table", DAMAGED, "KSIEGA", "--bad-values", "null", check=False).stderr.decode().splitlines()
    assert [f"tras: {v}" for v in told] == lines[:3]
    # A new iteration starts the list afresh.
    list(table)
    assert len(table.salvaged) == 3 and len(told) == 6


def test_memo_fields_of_a_missing_memo_file_are_salvaged():
    table = trasdll.Table(DAMAGED, "NOTATKI", missing_memo="null")
    assert [r["TRESC"] for r in table] == [None, None]
    assert [(v.record, v.code) for v in table.salvaged] == [(1, 3049)]


def test_a_report_callback_that_raises_ends_the_iteration(fixtures):
    def refuse(value):
        raise RuntimeError("stop here")

    table = trasdll.Table(fixtures, "STARS", bad_values="null", on_salvaged=refuse)
    with pytest.raises(RuntimeError):
        list(table)
    assert len(list(trasdll.Table(fixtures, "STARS", bad_values="null"))) == 5000


@pytest.mark.parametrize("options, message", [
    ({"codepage": 999}, "codepage=999"),
    ({"codepage": "utf8"}, "codepage='utf8'"),
    ({"force_codepage": 0}, "force_codepage=0"),
    ({"bad_values": "skip"}, "bad_values='skip'"),
    ({"missing_memo": "ignore"}, "missing_memo='ignore'"),
    ({"record_type": 3}, "record_type"),
])
def test_wrong_options_are_usage_errors(fixtures, options, message):
    with pytest.raises(trasdll.Usage, match=message) as raised:
        trasdll.Table(fixtures, "TYPES", **options)
    assert isinstance(raised.value, ValueError)


@pytest.mark.parametrize("sql, code", [
    ("SELECT * FROM TYPES WHERE", 3075),
    ("SELECT NOPE FROM TYPES", 3061),
    ("DELETE FROM TYPES", 3129),
])
def test_sql_that_does_not_parse_is_a_usage_error(fixtures, sql, code):
    with pytest.raises(trasdll.Usage) as raised:
        trasdll.query(fixtures, sql)
    assert raised.value.code == code


@pytest.mark.parametrize("args", [("x.txt",), ("folder", "a]b"), ("folder", "a/b")])
def test_names_that_name_no_table_are_usage_errors(args):
    with pytest.raises(trasdll.Usage):
        trasdll.Table(*args)

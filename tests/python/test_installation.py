"""Installations through the module: their entities, periods and tables as
tras lists them, the inventory, and the export into SQLite and into
PostgreSQL (the throwaway server of the test run) holding what tras's
export holds."""

import datetime
import json
import os
import sqlite3
import subprocess

import pytest

import trasdll
from conftest import SAMPLES, tras, tras_rows

LUMO = os.path.join(SAMPLES, "LUMO")
BRIX = os.path.join(SAMPLES, "BRIX")
FENN = {"source": "fenn", "path": "C:\\FENN", "drives": {"C": SAMPLES}}


def test_the_source_is_told_from_the_layout():
    assert trasdll.Installation(LUMO).source == "lumo"
    assert trasdll.Installation(None, BRIX).source == "brix"
    assert trasdll.Installation(os.path.join(SAMPLES, "FENN")).source == "fenn"
    # A folder of tables of none of the sources, as tras info tells it.
    assert trasdll.Installation(os.path.join(SAMPLES, "DAMAGED")).source == "dbf"
    with pytest.raises(trasdll.Error):
        trasdll.Installation(os.path.join(SAMPLES, "LUMO", "DBFS", "FIRM0002", "nowhere"))


def test_a_folder_of_tables_is_inventoried_and_exported_as_tras_does_it(tmp_path):
    magazyn = os.path.join(SAMPLES, "MAGAZYN")
    folder = trasdll.Installation("dbf", magazyn, recursive=True)
    info = folder.info()
    lines = [json.loads(x) for x in tras("info", "dbf", magazyn, "--recursive", "--format", "jsonl",
                                         check=False).stdout.decode().splitlines()]
    assert [(t["folder"], t["table"], t["rows"]) for t in info["tables"]] == [
        (x["folder"], x["table"], x["rows"]) for x in lines if x["kind"] == "table"]
    ours, theirs = str(tmp_path / "ours.sqlite"), str(tmp_path / "theirs.sqlite")
    assert folder.export(None, ours)["whole"]
    tras("export", "dbf", magazyn, theirs, "--recursive")
    assert sqlite_contents(ours) == sqlite_contents(theirs)
    with pytest.raises(trasdll.Usage):
        trasdll.Installation("lumo", LUMO, recursive=True)


@pytest.mark.parametrize("source, path", [("lumo", LUMO), ("brix", BRIX)])
def test_entities_are_those_tras_lists(source, path):
    entities = trasdll.Installation(source, path).entities()
    want = tras_rows("entities", source, path)
    assert [tuple(e) for e in entities] == [(w["folder"], w["name"], w["state"]) for w in want]


def test_data_sets_are_those_tras_info_lists():
    entities = trasdll.Installation(**FENN).entities()
    lines = [json.loads(x) for x in tras("info", "C:\\FENN", "--drive", f"C={SAMPLES}", "--format", "jsonl",
                                         check=False).stdout.decode().splitlines()]
    want = [(x["folder"], x["name"], None) for x in lines if x["kind"] == "data_set"]
    assert [tuple(e) for e in entities] == want


def day(text):
    return datetime.date.fromisoformat(text) if text else None


@pytest.mark.parametrize("source, path, entity, from_year", [
    ("lumo", LUMO, "firm0001", None), ("lumo", LUMO, "firm0003", None),
    ("brix", BRIX, "HURT01", None), ("brix", BRIX, "HURT01", 2023), ("brix", BRIX, "APTEKA", None),
])
def test_periods_are_those_tras_lists(source, path, entity, from_year):
    periods = trasdll.Installation(source, path).periods(entity, from_year=from_year)
    args = ["periods", source, path, entity] + (["--from-year", str(from_year)] if from_year else [])
    want = tras_rows(*args)
    assert [tuple(p) for p in periods] == [
        (w["name"], w["year"], w["month"], day(w["first_day"]), day(w["last_day"]), w["variant"], w["locked"],
         w["approved"]) for w in want]


def test_an_entity_that_is_not_there_is_not_found():
    with pytest.raises(trasdll.NotFound, match="no entity"):
        trasdll.Installation("lumo", LUMO).periods("FIRM0001")
    with pytest.raises(trasdll.NotFound, match="no data set"):
        trasdll.Installation(**FENN).tables("c:\\fenn\\dane\\zlikwidowana")
    with pytest.raises(trasdll.Usage):
        trasdll.Installation(**FENN).periods("c:\\fenn\\dane\\firma1")
    with pytest.raises(trasdll.Usage):
        trasdll.Installation("lumo", LUMO).tables()  # no entity named


def test_an_entitys_tables_are_those_of_its_export():
    tables = trasdll.Installation("lumo", LUMO).tables("firm0001")
    assert list(tables) == ["ksiega", "miesiace", "common_podmioty"]
    assert len(tables["ksiega"]) == 4 and tables["common_podmioty"].fields[0].name == "SYMBOL"
    fenn = trasdll.Installation(**FENN, data_set="c:/FENN/DANE/FIRMA1")
    assert list(fenn.tables()) == ["faktury", "owner", "archive_faktury", "config_users"]
    invoices = list(fenn.tables()["faktury"])
    assert [r["FA_NUMER"] for r in invoices] == ["1/2024", "2/2024"]


def test_a_damaged_table_of_an_entity_keeps_none_of_the_others_from_being_read(tmp_path):
    install = tmp_path / "LUMO"
    subprocess.run(["cp", "-r", LUMO, str(install)], check=True)
    (install / "DBFS" / "FIRM0001" / "KSIEGA.FPT").unlink()  # its memo file lost
    tables = trasdll.Installation("lumo", str(install)).tables("firm0001")
    assert len(tables) == 3 and tables.source_file("ksiega") == "DBFS/FIRM0001/KSIEGA.DBF"
    with pytest.raises(trasdll.DamagedTable):
        tables["ksiega"]
    assert len(list(tables["miesiace"])) == 5


def test_the_inventory_is_that_of_tras_info():
    info = trasdll.Installation("lumo", LUMO).info()
    lines = [json.loads(x) for x in tras("info", "lumo", LUMO, "--format", "jsonl").stdout.decode().splitlines()]
    tables = [x for x in lines if x["kind"] == "table"]
    assert [(t["place"], t["table"], t["rows"], t["deleted"], t["reads"]) for t in info["tables"]] == [
        (t["place"], t["table"], t["rows"], t["deleted"], t["reads"]) for t in tables]
    summary = [x for x in lines if x["kind"] == "summary"][0]
    assert info["summary"] == {"tables": summary["tables"], "rows": summary["rows"], "damaged": 0, "errors": 0,
                               "clean": True}
    assert [tuple(e) for e in info["entities"]] == [(x["folder"], x["name"], x["status"]) for x in lines
                                                    if x["kind"] == "entity"]


# The run's own row differs by its times only.
RUN_COLUMNS = "program, source, install, entity, export_name, options, whole, source_files"


def columns_of(table):
    return RUN_COLUMNS if table == "tras_export" else "*"


def sqlite_contents(path):
    with sqlite3.connect(path) as db:
        names = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
        return {n: db.execute(f'SELECT {columns_of(n)} FROM "{n}" ORDER BY 1, 2').fetchall() for n in names}


def test_an_export_into_sqlite_holds_what_tras_exports(tmp_path):
    ours, theirs = str(tmp_path / "ours.sqlite"), str(tmp_path / "theirs.sqlite")
    summary = trasdll.Installation("lumo", LUMO).export("firm0001", ours)
    tras("export", "lumo", LUMO, "firm0001", theirs)
    assert sqlite_contents(ours) == sqlite_contents(theirs)
    assert summary["whole"] and summary["entities"][0]["entity"] == "firm0001"
    ksiega = [t for t in summary["entities"][0]["tables"] if t["target_table"] == "ksiega"][0]
    assert (ksiega["rows"], ksiega["deleted_left_out"], ksiega["code_page"], ksiega["ok"]) == (4, 1, 852, True)
    with pytest.raises(trasdll.Error, match="exists"):
        trasdll.Installation("lumo", LUMO).export("firm0001", ours)
    assert trasdll.Installation("lumo", LUMO).export("firm0001", ours, replace=True, deleted=True)["whole"]


def test_every_entity_or_those_pending_export_each_into_a_file(tmp_path):
    summary = trasdll.Installation("lumo", LUMO).export(trasdll.PENDING, str(tmp_path / "pending"))
    assert [e["entity"] for e in summary["entities"]] == ["firm0001", "firm0003"]
    assert sorted(os.listdir(tmp_path / "pending")) == ["firm0001.sqlite", "firm0003.sqlite"]
    fenn = trasdll.Installation(**FENN).export(trasdll.ALL, str(tmp_path / "fenn"))
    assert len(fenn["entities"]) == 3 and fenn["whole"]


def test_a_failed_table_is_told_and_ends_the_export_unless_asked(tmp_path):
    install = tmp_path / "LUMO"
    subprocess.run(["cp", "-r", LUMO, str(install)], check=True)
    ksiega = install / "DBFS" / "FIRM0001" / "KSIEGA.DBF"
    data = bytearray(ksiega.read_bytes())
    data[-40:-30] = b"**********"  # damage in the last record
    ksiega.write_bytes(bytes(data))
    inst = trasdll.Installation("lumo", str(install))
    with pytest.raises(trasdll.Error) as raised:
        inst.export("firm0001", str(tmp_path / "out.sqlite"))
    assert raised.value.entity == "firm0001"
    assert not os.path.exists(tmp_path / "out.sqlite")
    kept = inst.export("firm0001", str(tmp_path / "out.sqlite"), keep_going=True)
    failed = [t for t in kept["entities"][0]["tables"] if not t["ok"]]
    assert [t["target_table"] for t in failed] == ["ksiega"] and not kept["whole"]


def test_a_password_in_the_connection_is_refused():
    with pytest.raises(trasdll.Error, match="password"):
        trasdll.Installation("lumo", LUMO).export("firm0001", "host=/nowhere dbname=x password=secret")


def psql(conninfo, sql):
    # psql is none of ours: without the sanitizers' runtimes that the tests'
    # interpreter may have preloaded.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    return subprocess.run(["psql", conninfo, "-AtX", "-c", sql], capture_output=True, text=True, check=True,
                          env=env, timeout=60).stdout


@pytest.mark.skipif("TRAS_TEST_PG" not in os.environ, reason="no test server: run through ctest")
def test_an_export_into_postgresql_holds_what_tras_exports():
    conninfo = os.environ["TRAS_TEST_PG"]
    trasdll.Installation("brix", BRIX).export("HURT01", conninfo, schema="py_hurt01", replace=True)
    tras("export", "brix", BRIX, "HURT01", conninfo, "--schema", "tras_hurt01", "--replace")
    tables = psql(conninfo, "SELECT table_name FROM information_schema.tables WHERE table_schema = 'py_hurt01' "
                            "ORDER BY 1").split()
    assert tables == psql(conninfo, "SELECT table_name FROM information_schema.tables "
                                    "WHERE table_schema = 'tras_hurt01' ORDER BY 1").split()
    assert "dok23" in tables
    for table in tables:
        columns = columns_of(table).replace("export_name, ", "")  # the schemas' names differ
        assert psql(conninfo, f"SELECT {columns} FROM py_hurt01.{table} ORDER BY 1, 2") == \
            psql(conninfo, f"SELECT {columns} FROM tras_hurt01.{table} ORDER BY 1, 2"), table

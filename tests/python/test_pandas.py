"""Tables as pandas DataFrames: the columns typed from the fields."""

import datetime
import decimal
import os

import pytest

import trasdll
from conftest import SAMPLES

pandas = pytest.importorskip("pandas")


def test_columns_are_typed_from_the_fields():
    frame = trasdll.Table(os.path.join(SAMPLES, "LUMO", "DBFS", "FIRM0001", "KSIEGA.DBF"), deleted=True).to_pandas()
    dtypes = {k: str(v) for k, v in frame.dtypes.items()}
    assert dtypes == {"LP": "Int64", "DATA": "datetime64[ns]", "NR_DOWODU": "object", "KONTRAHENT": "object",
                      "OPIS": "object", "PRZYCHOD": "object", "KOSZTY": "object", "UWAGI": "object",
                      "_deleted": "boolean"}
    assert list(frame["LP"]) == [1, 2, 3, 4, 5]
    assert frame["DATA"][0] == pandas.Timestamp("2024-01-05")
    assert frame["PRZYCHOD"][0] == decimal.Decimal("12300.00") and frame["PRZYCHOD"][1] is None
    assert list(frame["_deleted"]) == [False, False, False, True, False]
    floats = trasdll.Table(os.path.join(SAMPLES, "LUMO", "DBFS", "FIRM0001", "KSIEGA.DBF")).to_pandas(decimals="float")
    assert str(floats["PRZYCHOD"].dtype) == "float64"
    assert floats["PRZYCHOD"][0] == 12300.0 and pandas.isna(floats["PRZYCHOD"][1])


def test_blanks_are_missing_values_of_their_type(fixtures):
    frame = trasdll.query(fixtures, "SELECT ILE, AKTYWNY, UWAGI, NAZWA FROM TYPES").to_pandas()
    assert str(frame["ILE"].dtype) == "Int64" and frame["ILE"][2] is pandas.NA
    assert str(frame["AKTYWNY"].dtype) == "boolean"
    assert list(frame["AKTYWNY"].fillna(False)) == [True, False, False, True] and frame["AKTYWNY"][2] is pandas.NA
    assert frame["UWAGI"][2] is None and frame["NAZWA"][1] == ""


def test_values_that_do_not_fit_a_typed_column_keep_their_value(fixtures):
    frame = trasdll.Table(fixtures, "TYPES").to_pandas()
    # Dates outside the years datetime64[ns] holds, and numbers past int64.
    assert str(frame["DATA"].dtype) == "object"
    assert list(frame["DATA"]) == [datetime.date(2024, 2, 29), datetime.date(100, 1, 1), datetime.date(9999, 12, 31),
                                   datetime.date(1500, 6, 15)]
    assert str(frame["DLUGA"].dtype) == "object" and frame["DLUGA"][1] == -9999999999999999999
    assert frame["OBRAZ"][0] == b"\x00\x01\xff"
    # A number with decimals in a field that declares none: no Int64 column.
    assert list(trasdll.Table(fixtures, "TYPES").to_pandas()["ILE"].astype(object)) == [1, -42, pandas.NA, 0]


def test_numbers_too_wide_for_a_double_are_integers_where_int64_holds_them(fixtures):
    frame = trasdll.Table(fixtures, "WIDE").to_pandas()
    assert str(frame["NR"].dtype) == "Int64"
    assert list(frame["NR"][:2]) == [123456789012345678, -5] and frame["NR"][2] is pandas.NA


def test_the_frame_holds_what_iteration_gives(fixtures):
    for name in ("TYPES", "DUPES", "BEZZNAKU", "WIDE"):
        table = trasdll.Table(fixtures, name, deleted=True)
        frame = table.to_pandas(decimals="decimal")
        records = list(table)
        assert list(frame.columns) == list(records[0])
        for i, record in enumerate(records):
            for key, value in record.items():
                cell = frame[key][i]
                if value is None:
                    assert cell is None or pandas.isna(cell)
                elif isinstance(value, datetime.date) and not isinstance(cell, datetime.date):
                    assert cell == pandas.Timestamp(value)
                else:
                    assert cell == value, (name, key)


def test_an_empty_result_is_an_empty_frame_of_its_columns(fixtures):
    frame = trasdll.query(fixtures, "SELECT * FROM TYPES WHERE ILE > 1000").to_pandas()
    assert len(frame) == 0 and list(frame.columns)[:2] == ["NAZWA", "ILE"]
    assert str(frame["ILE"].dtype) == "Int64"


def test_a_wrong_decimals_choice_is_a_usage_error(fixtures):
    with pytest.raises(trasdll.Usage):
        trasdll.Table(fixtures, "TYPES").to_pandas(decimals="round")

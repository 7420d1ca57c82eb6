"""trasdll: the TrasDll engine from Python.

Reads FoxPro 2.6 and dBase tables (DBF files with their FPT or DBT memo
files) exactly: every number as the digits it stores, every date, every
Polish letter in the code page found from the table's mark or its own text,
and a clear exception where the data is damaged. A table reads as an
iterable of records, one ``dict`` per row by default::

    import trasdll

    with trasdll.Table("samples/LUMO/DBFS/FIRM0001/KSIEGA.DBF") as table:
        print(table.fields, table.code_page)
        for record in table:
            print(record["LP"], record["KONTRAHENT"], record["PRZYCHOD"])

Values: ``int`` for a number without decimals, ``decimal.Decimal`` from the
stored digits for one with decimals, ``datetime.date``, ``bool``, ``str``,
``bytes`` for binary memos and G/P fields, ``None`` for a blank (a blank
text field is ``''``, as the engine gives it).

:func:`query` runs the engine's SQL (WHERE, ORDER BY) over a folder;
:class:`Installation` opens a whole installation of a source program.
Failures raise the exceptions of one hierarchy under :class:`Error`.
"""

from __future__ import annotations

import itertools
import os
from typing import Any, Callable, Iterator, List, Optional, Union

from ._errors import AccessDenied, DamagedTable, Error, NotFound, Usage
from ._types import CodePage, Entity, Field, Period, SalvagedValue
from . import _trasdll

__all__ = [
    "Table",
    "Records",
    "query",
    "known_code_pages",
    "Error",
    "DamagedTable",
    "NotFound",
    "AccessDenied",
    "Usage",
    "Field",
    "CodePage",
    "SalvagedValue",
    "Entity",
    "Period",
]

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def known_code_pages() -> List[int]:
    """The code pages the engine reads text in, ascending."""
    return _trasdll.known_code_pages()


class Records:
    """Records of one statement over one folder: what :func:`query` gives,
    and the base of :class:`Table`.

    Iterating gives one record per row, in the order the engine delivers
    them, read in batches with Python's global lock released while the
    engine reads. Every iteration reads from the first row again; an
    iteration may be stopped at any point (``break``, an exception), and
    what it holds goes with it. A damaged table gives the records before the
    damage, then raises :class:`DamagedTable`; never part of a record.

    ``fields`` lists the result's fields, ``code_page`` tells the page its
    text is read in and how it was chosen, ``records_beyond_header`` the
    whole records that the file holds after its header's count (which no
    read delivers: a table copied carelessly may hold more than it says).

    Values that could not be read and were delivered as None (under
    ``bad_values='null'`` or ``missing_memo='null'``) are told to
    ``on_salvaged`` as they are read, and listed in ``salvaged``, which each
    new iteration starts afresh.

    Use it as a context manager, or call :meth:`close`, to let go of its
    files at once.
    """

    def __init__(
        self,
        folder: PathLike,
        sql: str,
        *,
        codepage: Union[str, int] = "auto",
        force_codepage: Optional[int] = None,
        deleted: bool = False,
        bad_values: str = "stop",
        missing_memo: str = "stop",
        record_type: Callable[..., Any] = dict,
        on_salvaged: Optional[Callable[[SalvagedValue], Any]] = None,
        _drives: Optional[dict] = None,
        _plain_scan: bool = False,
    ) -> None:
        self._on_salvaged = on_salvaged
        self.salvaged: List[SalvagedValue] = []
        self._result = _trasdll._Result(
            folder, sql, _plain_scan, codepage, force_codepage, bool(deleted), bad_values, missing_memo,
            _drives, record_type, self._report)

    def _report(self, value: SalvagedValue) -> None:
        self.salvaged.append(value)
        if self._on_salvaged is not None:
            self._on_salvaged(value)

    @property
    def fields(self) -> List[Field]:
        """The result's fields: name, type letter, length and decimals."""
        return self._result.fields

    @property
    def field_names(self) -> List[str]:
        """The names of the result's fields (as dbfread's ``field_names``)."""
        return [f.name for f in self._result.fields]

    @property
    def code_page(self) -> CodePage:
        """The code page the text is read in, and how it was chosen."""
        return self._result.code_page

    @property
    def records_beyond_header(self) -> int:
        """Whole records the file holds after its header's count; never read."""
        return self._result.records_beyond_header

    @property
    def closed(self) -> bool:
        """Whether :meth:`close` was called."""
        return self._result.closed

    def __iter__(self) -> Iterator[Any]:
        self.salvaged = []
        # The records of each batch in turn; the read ends (and lets go of
        # its files) when the iterator goes, wherever it stopped.
        return itertools.chain.from_iterable(self._result.batches())

    def __len__(self) -> int:
        """The rows an iteration delivers (counted once, by a read of the
        table's deletion marks or of the statement's result). A table cut
        short raises :class:`DamagedTable`: its rows cannot be counted."""
        return self._result.count()

    def to_pandas(self, decimals: str = "decimal") -> "pandas.DataFrame":  # noqa: F821
        """All rows as a pandas DataFrame, one column per field (keyed as the
        records are), typed from the field declarations:

        - N and F without decimals: ``Int64`` (nullable integers);
        - N and F with decimals: ``decimal.Decimal`` objects from the stored
          digits (``decimals='decimal'``, the default), or ``float64`` with
          NaN for a blank (``decimals='float'``);
        - D: ``datetime64[ns]`` with NaT for a blank;
        - L: ``boolean`` (nullable);
        - C, M: ``str`` objects (None for a memo that points to none);
        - G, P and binary memos: ``bytes`` objects.

        The typed columns are filled without a Python object per value. A
        column whose values do not fit its type (a number with decimals in a
        field that declares none, one past 64 bits, a date outside the years
        1677 to 2262 that ``datetime64[ns]`` holds) is an ``object`` column
        of those values instead, never a changed value. Needs pandas
        (Debian's ``python3-pandas``). Damage raises as iterating does; the
        frame is then not made.
        """
        if decimals not in ("decimal", "float"):
            raise Usage(f"decimals={decimals!r} is not one of 'decimal' and 'float'")
        import pandas

        self.salvaged = []
        data = {}
        for key, kind, values, mask in self._result.columns(decimals == "float"):
            if kind == "int":
                data[key] = pandas.arrays.IntegerArray(values, mask)
            elif kind == "bool":
                data[key] = pandas.arrays.BooleanArray(values, mask)
            else:
                data[key] = values
        return pandas.DataFrame(data, copy=False)

    def close(self) -> None:
        """Lets go of the files, also of iterations still under way (which
        then raise :class:`Usage`); later iterations raise it too."""
        self._result.close()

    def __enter__(self) -> "Records":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<trasdll.{type(self).__name__} {self._result.table_path!r} ({state})>"


class Table(Records):
    """A FoxPro 2.6 or dBase table, opened for reading.

    ``Table(path)`` opens the table file ``path`` (``.../KSIEGA.DBF``);
    ``Table(folder, name)`` the table ``name`` of ``folder``, with or
    without its extension. Folders and names are found whatever their case,
    and the memo file beside the table with them.

    Options (all keyword-only):

    - ``codepage``: the code page of a table whose header has no code-page
      mark (or one the engine does not know): ``'auto'`` (told from the
      table's own text) or a page of :func:`known_code_pages`;
    - ``force_codepage``: a page to read the text in whatever the mark says;
    - ``deleted``: deliver the rows marked deleted too, each record with the
      key ``_deleted`` (True or False) after its fields;
    - ``bad_values``: ``'stop'`` raises :class:`DamagedTable` at a stored
      value that cannot be read (``*****`` in a number field, a date that
      names no day); ``'null'`` delivers it as None and reports it;
    - ``missing_memo``: ``'stop'`` refuses a table whose memo file is
      missing; ``'null'`` reads its memo fields as None, each reported;
    - ``record_type``: ``dict`` (the default), ``tuple``, or any callable,
      which is given the list of ``(name, value)`` pairs of each record
      (``collections.OrderedDict``). Where names repeat, the later fields are
      keyed ``NAME_2``, ``NAME_3``, ... as ``tras`` writes them;
    - ``on_salvaged``: called with each :class:`SalvagedValue`.

    Raises :class:`NotFound` when there is no such folder or table,
    :class:`AccessDenied` when the system refuses access, and
    :class:`DamagedTable` for a damaged header or a missing memo file.
    """

    def __init__(
        self,
        path: PathLike,
        name: Optional[PathLike] = None,
        *,
        codepage: Union[str, int] = "auto",
        force_codepage: Optional[int] = None,
        deleted: bool = False,
        bad_values: str = "stop",
        missing_memo: str = "stop",
        record_type: Callable[..., Any] = dict,
        on_salvaged: Optional[Callable[[SalvagedValue], Any]] = None,
        _drives: Optional[dict] = None,
    ) -> None:
        folder, table_name, sql = _trasdll._table_name(path, name)
        self.folder: str = folder
        self.name: str = table_name
        super().__init__(
            folder, sql, codepage=codepage, force_codepage=force_codepage, deleted=deleted,
            bad_values=bad_values, missing_memo=missing_memo, record_type=record_type,
            on_salvaged=on_salvaged, _drives=_drives, _plain_scan=True)

    @property
    def path(self) -> str:
        """The real path of the table file."""
        return self._result.table_path


def query(
    folder: PathLike,
    sql: str,
    *,
    codepage: Union[str, int] = "auto",
    force_codepage: Optional[int] = None,
    deleted: bool = False,
    bad_values: str = "stop",
    missing_memo: str = "stop",
    record_type: Callable[..., Any] = dict,
    on_salvaged: Optional[Callable[[SalvagedValue], Any]] = None,
) -> Records:
    """Runs a statement of the engine's SQL over the tables of ``folder``.

    ``SELECT * FROM KSIEGA WHERE PRZYCHOD > 1000 ORDER BY DATA DESC``: the
    fields or ``*``, one table of the folder, a filter (``=``, ``<>``, ``<``,
    ``AND``, ``OR``, ``NOT``, ``LIKE`` with the engine's wildcards ``*`` and
    ``?``, ``BETWEEN``, ``IN``, ``IS NULL``; dates as ``#2024-02-29#``) and an
    order. Gives :class:`Records` with the options of :class:`Table`. A
    statement that does not parse raises :class:`Usage` with the engine's
    error number.
    """
    return Records(
        folder, sql, codepage=codepage, force_codepage=force_codepage, deleted=deleted,
        bad_values=bad_values, missing_memo=missing_memo, record_type=record_type,
        on_salvaged=on_salvaged)

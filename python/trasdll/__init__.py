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

import collections.abc
import os
from typing import Any, Callable, Iterator, List, Mapping, Optional, Union

from ._errors import AccessDenied, DamagedTable, Error, NotFound, Usage
from ._types import CodePage, Entity, Field, Period, SalvagedValue
from . import _trasdll

__all__ = [
    "Table",
    "Records",
    "Installation",
    "ALL",
    "PENDING",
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


class _Reports:
    """The salvaged values of a table's latest read, and whom to tell."""

    __slots__ = ("values", "callback")

    def __init__(self, callback: Optional[Callable[[SalvagedValue], Any]]) -> None:
        self.values: List[SalvagedValue] = []
        self.callback = callback

    def __call__(self, value: SalvagedValue) -> None:
        self.values.append(value)
        if self.callback is not None:
            self.callback(value)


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
        # The engine's part holds the reports, not the table: no cycle keeps
        # either alive.
        self._reports = _Reports(on_salvaged)
        self._result = _trasdll._Result(
            folder, sql, _plain_scan, codepage, force_codepage, bool(deleted), bad_values, missing_memo,
            _drives, record_type, self._reports)

    @property
    def salvaged(self) -> List[SalvagedValue]:
        """The values salvaged by the latest iteration (or to_pandas)."""
        return self._reports.values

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
        self._reports.values = []
        # The read ends (and lets go of its files) when the iterator goes,
        # wherever it stopped.
        return self._result.records()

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

        self._reports.values = []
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


class _Tables(collections.abc.Mapping):
    """An entity's tables by their export names, each opened when first
    looked up (see :meth:`Installation.tables`)."""

    def __init__(self, planned: dict, drives: Optional[dict], options: dict) -> None:
        self._planned = planned
        self._drives = drives
        self._options = options
        self._opened: dict = {}

    def __getitem__(self, target: str) -> "Table":
        if target not in self._opened:
            folder, name, source_file, problem = self._planned[target]
            if problem is not None:
                raise Error(f"{source_file}: {problem}")
            self._opened[target] = Table(folder, name, _drives=self._drives, **self._options)
        return self._opened[target]

    def __iter__(self) -> Iterator[str]:
        return iter(self._planned)

    def __len__(self) -> int:
        return len(self._planned)

    def source_file(self, target: str) -> str:
        """The table's file, relative to the installation."""
        return self._planned[target][2]

    def __repr__(self) -> str:
        return f"<trasdll tables {list(self._planned)}>"


class _Which:
    """Names every entity (:data:`ALL`) or those not transferred yet
    (:data:`PENDING`) for :meth:`Installation.export`."""

    def __init__(self, name: str) -> None:
        self._name = name

    def __repr__(self) -> str:
        return f"trasdll.{self._name.upper()}"


#: Every entity of an installation (every data set of source 3), for export.
ALL = _Which("all")
#: The entities not transferred yet (sources 1 and 2), for export.
PENDING = _Which("pending")


class Installation:
    """An installation of one of the three source programs: the folder it
    was installed in, copied off the old machine.

    ``Installation('lumo', 'samples/LUMO')``, ``Installation('brix', path)``,
    ``Installation('fenn', 'C:\\FENN', drives={'C': 'samples'})``; or
    ``Installation(path)`` (or a ``source`` of None) to tell the source from
    the installation's layout and tables, as ``tras info`` does. ``drives``
    maps the drive letters of source 3's paths to folders of this machine.
    ``data_set`` is source 3's choice of data set, answered in advance (no
    dialog opens): what :meth:`tables`, :meth:`periods` and :meth:`export`
    take when no entity is given. The read options (``codepage``,
    ``force_codepage``, ``deleted``, ``bad_values``, ``missing_memo``) are
    those of :class:`Table` and apply to every table the installation opens.

    A folder of tables that belongs to none of the sources is source
    ``'dbf'`` (told so from its layout too): it has no entities or periods,
    and :meth:`info` and :meth:`export` take its tables whole (``recursive``:
    those of every folder below it too), as ``tras info`` and ``tras export
    dbf`` do.

    Failures of the installation (a folder that is not one of the source, an
    entity that is not there) raise :class:`Error` (:class:`NotFound` for a
    missing entity or data set, :class:`Usage` for a request that cannot be
    made), with the entity, table, source_file and destination that the
    failure concerns as attributes (None where unknown).
    """

    def __init__(
        self,
        source: Optional[PathLike],
        path: Optional[PathLike] = None,
        drives: Optional[dict] = None,
        *,
        data_set: Optional[str] = None,
        codepage: Union[str, int] = "auto",
        force_codepage: Optional[int] = None,
        deleted: bool = False,
        bad_values: str = "stop",
        missing_memo: str = "stop",
        recursive: bool = False,
    ) -> None:
        if path is None:
            source, path = None, source
        if path is None:
            raise Usage("give the installation's folder: Installation('lumo', 'samples/LUMO') or Installation(path)")
        self._options = dict(codepage=codepage, force_codepage=force_codepage, deleted=deleted,
                             bad_values=bad_values, missing_memo=missing_memo)
        self._drives = dict(drives) if drives else None
        self.data_set: Optional[str] = data_set
        self._inst = _trasdll._Installation(
            source, path, codepage, force_codepage, bool(deleted), bad_values, missing_memo, self._drives,
            bool(recursive))

    @property
    def source(self) -> str:
        """``'lumo'``, ``'brix'``, ``'fenn'`` or ``'dbf'`` (a folder of tables)."""
        return self._inst.source

    @property
    def path(self) -> str:
        """The installation's folder, as given."""
        return self._inst.path

    def _entity(self, entity: Optional[str]) -> str:
        if entity is not None:
            return entity
        if self.data_set is not None:
            return self.data_set
        raise Usage("name the entity (its folder; for source fenn its data set, or give data_set=)")

    def entities(self) -> List[Entity]:
        """The entities, in the library's order: for sources 1 and 2 each
        company's folder, name and status (``'pending'``, ``'transferred'``,
        or ``'missing'`` / ``'unreadable'`` for a folder that cannot be
        looked into), as ``tras entities`` lists them; for source 3 every data
        set that its users name and that opens, with its company (status
        None)."""
        return self._inst.entities()

    def periods(self, entity: Optional[str] = None, from_year: Optional[int] = None) -> List[Period]:
        """The accounting periods of an entity of source 1 or 2, in the
        library's order (``tras periods``), from ``from_year`` on when given.
        Day names follow the locale's ``LC_TIME`` (source 1's period names
        hold the month's name)."""
        return self._inst.periods(self._entity(entity), from_year)

    def tables(self, entity: Optional[str] = None) -> "Mapping[str, Table]":
        """Every table that the library opens for an entity (a data set of
        source 3): its own folder with all its year tables, the common
        folder, and the archive and configuration folders where the source
        has them, as a mapping from the names an export gives them (the
        file's name in lower case, ``common_``, ``archive_`` or ``config_``
        before those of the other folders: ``'ksiega'``,
        ``'common_podmioty'``) to :class:`Table`, each opened with the
        installation's options when it is first looked up, so that one
        damaged table raises its :class:`DamagedTable` there and keeps none
        of the others from being read."""
        planned = {}
        for target, folder, name, source_file, problem in self._inst.tables(self._entity(entity)):
            planned[target] = (folder, name, source_file, problem)
        return _Tables(planned, self._drives, self._options)

    def info(self) -> dict:
        """The inventory of the installation as ``tras info`` takes it, as
        data: ``source``, ``path``, ``entities`` (or ``data_sets``) as
        :class:`Entity`, ``tables`` (one dict per table of every folder the
        library opens: ``place``, ``folder``, ``table``, ``opened``,
        ``error``, ``rows``, ``deleted``, ``code_page``, ``memo_missing``,
        ``records_beyond_header``, ``reads``, ``check``, ``damaged_record``,
        ``damaged_field``, ``salvaged``), ``problems`` and ``warnings`` (the
        texts tras shows), and ``summary`` (``tables``, ``rows``,
        ``damaged``, ``errors``, ``clean``). Every record of every table is
        read; damage is reported, not raised."""
        return self._inst.info()

    def export(
        self,
        entity: Union[str, _Which, None],
        dest: PathLike,
        *,
        replace: bool = False,
        keep_going: bool = False,
        deleted: bool = False,
        resume: bool = False,
        schema: Optional[str] = None,
        connections: int = 0,
    ) -> dict:
        """What ``tras export`` does: every table of an entity (or of
        :data:`ALL` entities, or the :data:`PENDING` ones) into a SQLite file
        (``'out.sqlite'``, ``'sqlite:PATH'``; with ALL or PENDING the folder
        of one file per entity) or a PostgreSQL database (a
        ``postgresql://`` URI or a ``key=value`` connection string without a
        password), typed from the field declarations, with the catalogue
        tables ``tras_entities``, ``tras_periods`` and ``tras_tables``, each
        entity atomically. Options as tras's: ``replace`` an existing file or
        schema, ``keep_going`` past a failed table, ``deleted`` rows too
        (with ``_deleted``), ``resume`` (skip an entity whose destination
        holds a whole export of it already), ``schema`` for one entity
        (``{entity}`` in it stands for each entity's name), ``connections``
        that load PostgreSQL side by side. The entities are exported one
        after another in this process (tras's ``--jobs`` forks processes,
        which a Python process with threads must not).

        Returns the summary as data: ``{'entities': [{'entity', 'name',
        'where', 'outcome' ('exported', 'skipped' or 'failed'), 'whole',
        'reason', 'tables': [{'source_file',
        'target_table', 'rows', 'deleted_left_out', 'code_page',
        'code_page_guessed', 'salvaged_values', 'ok', 'error'}]}], 'whole':
        bool, 'messages': [...]}``. A failure that ends the export raises
        :class:`Error`, whose ``summary`` holds what was exported before it.
        """
        if entity is ALL or entity is PENDING:
            which, name = entity._name, None
        elif self.source == "dbf" and entity is None:
            which, name = "one", None  # a folder of tables goes whole
        else:
            which, name = "one", self._entity(entity)
        return self._inst.export(which, name, dest, schema, bool(replace), bool(keep_going), bool(deleted),
                                 bool(resume), int(connections))

    def __repr__(self) -> str:
        return f"<trasdll.Installation {self.source} {self.path!r}>"

import datetime
import decimal
import os
from typing import Any, Callable, Dict, Iterator, List, Mapping, NamedTuple, Optional, Union

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Value = Union[int, decimal.Decimal, datetime.date, bool, str, bytes, None]

class Error(Exception):
    code: Optional[int]

class DamagedTable(Error):
    table: Optional[str]
    record: Optional[int]
    field: Optional[str]
    stored_bytes: Optional[bytes]

class NotFound(Error, FileNotFoundError): ...
class AccessDenied(Error, PermissionError): ...
class Usage(Error, ValueError): ...

class Field(NamedTuple):
    name: str
    type: str
    length: int
    decimals: int

class CodePage(NamedTuple):
    number: int
    name: str
    source: str
    mark: int
    mark_code_page: Optional[int]
    confidence: float
    @property
    def guessed(self) -> bool: ...

class SalvagedValue(NamedTuple):
    table: str
    record: int
    field: str
    type: str
    stored_bytes: bytes
    code: int
    description: str
    report: str

class Entity(NamedTuple):
    folder: str
    name: str
    status: Optional[str]

class Period(NamedTuple):
    name: str
    year: str
    month: str
    first_day: Optional[datetime.date]
    last_day: Optional[datetime.date]
    variant: int
    locked: bool
    approved: bool

def known_code_pages() -> List[int]: ...

class Records:
    salvaged: List[SalvagedValue]
    def __init__(
        self,
        folder: PathLike,
        sql: str,
        *,
        codepage: Union[str, int] = ...,
        force_codepage: Optional[int] = ...,
        deleted: bool = ...,
        bad_values: str = ...,
        missing_memo: str = ...,
        record_type: Callable[..., Any] = ...,
        on_salvaged: Optional[Callable[[SalvagedValue], Any]] = ...,
    ) -> None: ...
    @property
    def fields(self) -> List[Field]: ...
    @property
    def field_names(self) -> List[str]: ...
    @property
    def code_page(self) -> CodePage: ...
    @property
    def records_beyond_header(self) -> int: ...
    @property
    def closed(self) -> bool: ...
    def __iter__(self) -> Iterator[Any]: ...
    def __len__(self) -> int: ...
    def to_pandas(self, decimals: str = ...) -> Any: ...
    def close(self) -> None: ...
    def __enter__(self) -> "Records": ...
    def __exit__(self, *exc: Any) -> None: ...

class Table(Records):
    folder: str
    name: str
    def __init__(
        self,
        path: PathLike,
        name: Optional[PathLike] = ...,
        *,
        codepage: Union[str, int] = ...,
        force_codepage: Optional[int] = ...,
        deleted: bool = ...,
        bad_values: str = ...,
        missing_memo: str = ...,
        record_type: Callable[..., Any] = ...,
        on_salvaged: Optional[Callable[[SalvagedValue], Any]] = ...,
    ) -> None: ...
    @property
    def path(self) -> str: ...
    def __enter__(self) -> "Table": ...

def query(
    folder: PathLike,
    sql: str,
    *,
    codepage: Union[str, int] = ...,
    force_codepage: Optional[int] = ...,
    deleted: bool = ...,
    bad_values: str = ...,
    missing_memo: str = ...,
    record_type: Callable[..., Any] = ...,
    on_salvaged: Optional[Callable[[SalvagedValue], Any]] = ...,
) -> Records: ...

class _Which: ...

ALL: _Which
PENDING: _Which

class Installation:
    data_set: Optional[str]
    def __init__(
        self,
        source: Optional[PathLike],
        path: Optional[PathLike] = ...,
        drives: Optional[Dict[str, PathLike]] = ...,
        *,
        data_set: Optional[str] = ...,
        codepage: Union[str, int] = ...,
        force_codepage: Optional[int] = ...,
        deleted: bool = ...,
        bad_values: str = ...,
        missing_memo: str = ...,
        recursive: bool = ...,
    ) -> None: ...
    @property
    def source(self) -> str: ...
    @property
    def path(self) -> str: ...
    def entities(self) -> List[Entity]: ...
    def periods(self, entity: Optional[str] = ..., from_year: Optional[int] = ...) -> List[Period]: ...
    def tables(self, entity: Optional[str] = ...) -> Mapping[str, Table]: ...
    def info(self) -> Dict[str, Any]: ...
    def export(
        self,
        entity: Union[str, _Which, None],
        dest: PathLike,
        *,
        replace: bool = ...,
        keep_going: bool = ...,
        deleted: bool = ...,
        resume: bool = ...,
        schema: Optional[str] = ...,
        connections: int = ...,
    ) -> Dict[str, Any]: ...

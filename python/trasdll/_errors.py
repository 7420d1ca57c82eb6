"""The exceptions of trasdll: one hierarchy under :class:`Error`.

Every failure of the engine arrives as one of these, with the engine's error
number in ``code`` and its own account of what went wrong and where as the
message. A table that cannot be read to its end never gives half a record:
the records before the damage are delivered, then the exception is raised.
"""

from __future__ import annotations

from typing import Optional


class Error(Exception):
    """A failure of the engine or of a call into it.

    ``code`` is the engine's error number (3011 no such table, 3044 no such
    folder, 3049 a damaged file, 3051 access refused, 3075 a syntax error in
    an expression, 4001 a table cut short, 4002 a stored value that is not of
    its field's type, 4003 a memo pointer outside the memo file, ...), or
    None for a failure that the engine did not number.
    """

    code: Optional[int] = None


class DamagedTable(Error):
    """A table, its memo file or one of its stored values is damaged.

    ``table`` is the real path of the table file, ``record`` the record (from
    1, counting deleted ones) and ``field`` the field where the damage was
    found, each None when the damage concerns none (a damaged header);
    ``stored_bytes`` the field's bytes as the record stores them, untranslated,
    for a value that cannot be read (codes 4002 and 4003), else None.
    """

    table: Optional[str] = None
    record: Optional[int] = None
    field: Optional[str] = None
    stored_bytes: Optional[bytes] = None


class NotFound(Error, FileNotFoundError):
    """No such table (3011), folder (3044), entity or data set."""


class AccessDenied(Error, PermissionError):
    """The system refuses access to a folder, a table or its memo file (3051)."""


class Usage(Error, ValueError):
    """A call that cannot be carried out as given: an unknown option value, an
    SQL statement that does not parse (3075, 3129, ...), a field the table
    lacks (3061, 3265), a closed table."""


__all__ = ["Error", "DamagedTable", "NotFound", "AccessDenied", "Usage"]

# Shown (and pickled) as the names users import them by.
for _cls in (Error, DamagedTable, NotFound, AccessDenied, Usage):
    _cls.__module__ = "trasdll"

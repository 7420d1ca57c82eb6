"""The small records that trasdll hands out besides the rows themselves."""

from __future__ import annotations

import datetime
from typing import NamedTuple, Optional


class Field(NamedTuple):
    """One field as the table's header declares it.

    ``type`` is its type letter (C, N, F, L, D, M, G, P), ``length`` its bytes
    in the record and ``decimals`` the decimals it declares (0 for all but N
    and F fields).
    """

    name: str
    type: str
    length: int
    decimals: int


class CodePage(NamedTuple):
    """The code page a table's text is read in, and how it was chosen.

    ``source`` says how: ``'mark'`` (the header's code-page mark), ``'set'``
    (no mark, or one the engine does not know: the ``codepage`` given),
    ``'guessed'`` (told from the table's own text, with ``confidence`` from 0
    to 1), ``'undecided'`` (the text did not tell, so 852) or ``'forced'``
    (``force_codepage``, whatever the mark). ``mark`` is the header's mark
    byte as stored (0 for none) and ``mark_code_page`` the page it names
    (None for no mark or one the engine does not know).
    """

    number: int
    name: str
    source: str
    mark: int
    mark_code_page: Optional[int]
    confidence: float

    @property
    def guessed(self) -> bool:
        """Whether the page was told from the text."""
        return self.source in ("guessed", "undecided")


class SalvagedValue(NamedTuple):
    """A stored value that could not be read and was delivered as None.

    Given to a table's ``on_salvaged`` callback and kept in its ``salvaged``
    list under ``bad_values='null'`` or ``missing_memo='null'``: the real
    path of the table file, the record (from 1), the field and its type
    letter, the bytes the record stores (untranslated), the error the read
    would have raised (4002 a value not of its field's type, 4003 a memo
    pointer outside the memo file, 3049 a memo of a missing memo file) and
    the engine's account of it. ``str()`` gives the line that ``tras`` writes
    for it.
    """

    table: str
    record: int
    field: str
    type: str
    stored_bytes: bytes
    code: int
    description: str
    report: str

    def __str__(self) -> str:
        return self.report


class Entity(NamedTuple):
    """One entity (company) of a bookkeeping installation, or one data set of
    source 3: its folder, its name, and its status (``'pending'``,
    ``'transferred'``, ``'missing'`` or ``'unreadable'``; None for a data set,
    which has no transfer marker)."""

    folder: str
    name: str
    status: Optional[str]


class Period(NamedTuple):
    """One accounting period of an entity, as the library loads it.

    ``first_day`` and ``last_day`` are None where the library gives its zero
    date (a blank day field); ``year`` and ``month`` are the texts it stores
    (``month`` empty for a fiscal year of source 2).
    """

    name: str
    year: str
    month: str
    first_day: Optional[datetime.date]
    last_day: Optional[datetime.date]
    variant: int
    locked: bool
    approved: bool


__all__ = ["Field", "CodePage", "SalvagedValue", "Entity", "Period"]

# Shown (and pickled) as the names users import them by.
for _cls in (Field, CodePage, SalvagedValue, Entity, Period):
    _cls.__module__ = "trasdll"

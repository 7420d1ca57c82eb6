"""Shared pieces of the Python module's tests: the module from the build
tree (PYTHONPATH), tras (TRAS) for the values it gives, and the tables that
write_fixtures (WRITE_FIXTURES) writes into a folder of the session."""

import base64
import json
import os
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SAMPLES = os.path.join(ROOT, "samples")


def tras(*args, check=True):
    """Runs tras in the tests' environment (the module reads LC_TIME as tras
    does); gives the result."""
    result = subprocess.run([os.environ["TRAS"], *args], capture_output=True, cwd=ROOT)
    if check and result.returncode != 0:
        raise AssertionError(f"tras {' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
    return result


def tras_rows(*args):
    """The rows that `tras ... --format jsonl` writes, each a dict."""
    out = tras(*args, "--format", "jsonl").stdout.decode("utf-8", "surrogateescape")
    return [json.loads(line) for line in out.splitlines()]


def tras_fields(folder, table):
    """The type letter and decimals of each field, as `tras fields` tells them."""
    lines = tras("fields", folder, table, "--format", "jsonl").stdout.decode().splitlines()
    return [json.loads(line) for line in lines[1:]]


@pytest.fixture(scope="session")
def fixtures(tmp_path_factory):
    """A folder of the tables that write_fixtures writes."""
    folder = tmp_path_factory.mktemp("tables")
    subprocess.run([os.environ["WRITE_FIXTURES"], str(folder)], check=True)
    return str(folder)


def as_json(value):
    """A value of the module as tras's JSON Lines writes it: bytes in
    Base64, dates as YYYY-MM-DD; numbers, texts, flags and None as they are."""
    import datetime

    if isinstance(value, bytes):
        return base64.b64encode(value).decode()
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value

"""The module as a Python user meets it: its documentation, its type stub,
its context managers and its names."""

import os
import pydoc

import pytest

import trasdll


def test_every_public_name_is_documented():
    for name in trasdll.__all__:
        thing = getattr(trasdll, name)
        if callable(thing):
            assert thing.__doc__ and len(thing.__doc__) > 40, name
    for cls in (trasdll.Table, trasdll.Records, trasdll.Installation):
        for attr, member in vars(cls).items():
            if not attr.startswith("_") and (callable(member) or isinstance(member, property)):
                assert member.__doc__, f"{cls.__name__}.{attr}"
    text = pydoc.render_doc(trasdll.Table, renderer=pydoc.plaintext)
    assert "bad_values" in text and "to_pandas" in text and "record_type" in text


def test_the_type_stub_names_what_the_module_has():
    stub = os.path.join(os.path.dirname(trasdll.__file__), "__init__.pyi")
    assert os.path.exists(os.path.join(os.path.dirname(trasdll.__file__), "py.typed"))
    text = open(stub).read()
    for name in trasdll.__all__:
        assert f"class {name}" in text or f"def {name}" in text or f"{name}:" in text, name
    compile(text, stub, "exec")


def test_exceptions_are_one_hierarchy_under_their_public_names():
    for name in ("DamagedTable", "NotFound", "AccessDenied", "Usage"):
        cls = getattr(trasdll, name)
        assert issubclass(cls, trasdll.Error) and cls.__module__ == "trasdll"
    assert issubclass(trasdll.NotFound, FileNotFoundError)
    assert issubclass(trasdll.Usage, ValueError)
    import pickle

    e = trasdll.DamagedTable("damaged")
    assert type(pickle.loads(pickle.dumps(e))) is trasdll.DamagedTable


def test_tables_are_context_managers(fixtures):
    with trasdll.Table(fixtures, "TYPES") as table:
        assert not table.closed
        assert "TYPES" in repr(table) and "open" in repr(table)
    assert table.closed and "closed" in repr(table)
    with trasdll.query(fixtures, "SELECT * FROM TYPES") as records:
        assert len(list(records)) == 4
    assert records.closed


def test_known_code_pages():
    assert trasdll.known_code_pages() == [437, 620, 850, 852, 866, 1250, 1251, 1252]

"""The Python sessions of README.md and docs/python.md, run as they are
shown (doctest): what a new user types gives what the page says."""

import doctest
import os
import re

import pytest

from conftest import ROOT

PAGES = ["README.md", os.path.join("docs", "python.md")]


@pytest.mark.parametrize("page", PAGES)
def test_the_sessions_of_the_page_give_what_it_shows(page, monkeypatch):
    pytest.importorskip("pandas")
    monkeypatch.chdir(ROOT)
    text = open(os.path.join(ROOT, page), encoding="utf-8").read()
    # The ```pycon blocks of the page, each ended by a blank line.
    blocks = re.findall(r"^```pycon\n(.*?)^```", text, flags=re.S | re.M)
    text = "\n".join(block + "\n" for block in blocks)
    parser = doctest.DocTestParser()
    test = parser.get_doctest(text, {}, page, page, 0)
    assert test.examples, f"{page} shows no Python session"
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.failures == 0, f"{runner.failures} examples of {page} give other output (see above)"

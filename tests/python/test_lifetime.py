"""What a read holds goes with it: stopped iterations, exceptions half-way,
closed tables and many opens leave no memory, thread or file behind; the
engine reads with Python's lock released, and one iteration is read by one
thread at a time."""

import gc
import os
import threading

import pytest

import trasdll


def resident_kb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def open_files():
    return len(os.listdir("/proc/self/fd"))


def threads():
    return len(os.listdir("/proc/self/task"))


def churn(fixtures, rounds):
    for i in range(rounds):
        table = trasdll.Table(fixtures, "STARS", bad_values="null")
        iterator = iter(table)
        for _ in range(i % 300):  # stopped somewhere in its first batches
            next(iterator)
        del iterator
        with trasdll.Table(fixtures, "TYPES") as t:
            next(iter(t))
        try:
            list(trasdll.Table(fixtures, "STARS"))  # an exception half-way
        except trasdll.DamagedTable:
            pass
        try:
            trasdll.Table(fixtures, "HEADER")
        except trasdll.DamagedTable:
            pass


@pytest.mark.skipif("TRASDLL_TEST_SANITIZED" in os.environ, reason="the sanitizers' quarantine holds freed memory")
def test_many_opens_and_stopped_iterations_stay_flat(fixtures):
    churn(fixtures, 200)  # the allocator and the caches settle
    gc.collect()
    before_memory, before_files, before_threads = resident_kb(), open_files(), threads()
    churn(fixtures, 1500)
    gc.collect()
    assert open_files() == before_files
    assert threads() == before_threads
    grown = resident_kb() - before_memory
    assert grown < 4096, f"resident memory grew by {grown} kB over 1500 rounds"


def test_close_lets_go_of_the_files_and_ends_the_reads(fixtures):
    before = open_files()
    table = trasdll.Table(fixtures, "STARS")
    iterator = iter(table)
    next(iterator)
    assert open_files() > before
    table.close()
    assert table.closed and open_files() == before
    with pytest.raises(trasdll.Usage):
        list(iterator)  # the records of its first batch, then the close
    with pytest.raises(trasdll.Usage):
        iter(table)
    with pytest.raises(trasdll.Usage):
        len(table)


def test_a_read_to_the_end_lets_go_of_its_files_at_once(fixtures):
    table = trasdll.Table(fixtures, "TYPES")
    before = open_files()
    iterator = iter(table)
    records = list(iterator)
    assert len(records) == 4 and open_files() < before  # the open's files went with its read


def test_the_engine_reads_while_other_threads_run(fixtures):
    """Two threads read tables side by side and a third counts meanwhile."""
    results = {}
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(1)

    def read(name):
        total = 0
        for _ in range(20):
            total += sum(1 for _ in trasdll.Table(fixtures, "STARS", bad_values="null"))
        results[name] = total

    counter = threading.Thread(target=count)
    readers = [threading.Thread(target=read, args=(n,)) for n in ("a", "b")]
    counter.start()
    for r in readers:
        r.start()
    for r in readers:
        r.join()
    stop.set()
    counter.join()
    assert results == {"a": 100000, "b": 100000}
    assert ticks


def test_one_iteration_is_read_by_one_thread_at_a_time(fixtures):
    iterator = iter(trasdll.Table(fixtures, "STARS", bad_values="null"))
    failures = []
    seen = []

    def drain():
        try:
            for record in iterator:
                seen.append(record["LP"])
        except (trasdll.Usage, ValueError) as e:
            failures.append(e)

    workers = [threading.Thread(target=drain) for _ in range(4)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    # Every record once, whoever got it; a thread that came while another
    # read was refused.
    assert sorted(seen) == list(range(1, 5001))
    assert all("already" in str(f) for f in failures)

"""A share of a test script's cases, so that ctest runs the shares side by side.

`--shard=K/N` among a script's arguments keeps every N-th case (by test id)
from the K-th, K counted from 0; without it, every case. Shares together run
each case exactly once.
"""
import unittest


def _cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _cases(test)
        else:
            yield test


def share(suite, argv):
    """The cases of suite in the share that argv asks for."""
    shard = next((a[len("--shard="):] for a in argv if a.startswith("--shard=")), "0/1")
    index, count = (int(n) for n in shard.split("/"))
    if not 0 <= index < count:
        raise SystemExit(f"--shard={shard}: K must be from 0 to N - 1")
    cases = sorted(_cases(suite), key=lambda test: test.id())
    return unittest.TestSuite(cases[index::count])


def run(suite, argv, verbosity=1):
    """Runs the share of suite that argv asks for; the exit status for sys.exit."""
    result = unittest.TextTestRunner(verbosity=verbosity).run(share(suite, argv))
    return 0 if result.wasSuccessful() else 1

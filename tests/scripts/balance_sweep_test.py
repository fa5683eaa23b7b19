#!/usr/bin/python3
"""scripts/balance end to end with small games: a sweep of four games gives one CSV row each and a
report; run again it plays nothing; the same sweep through a local Dask cluster (a scheduler and two
workers on 127.0.0.1) gives the same CSV; bad options are refused.

Usage: balance_sweep_test.py FORGELINE_BINARY SOURCE_DIR WORK_DIR
"""

import csv
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest
from pathlib import Path

BINARY, SOURCE, WORK = (Path(a) for a in sys.argv[1:4])
del sys.argv[1:4]
SCRIPT = SOURCE / "scripts" / "balance"
# Four short games: two seeds, the file's balance and a cheaper capacity upgrade.
SWEEP = ["--seeds", "1-2", "--strategies", "default", "--minutes", "1.5",
         "--variant", "cheap:upgrades.capacity.price=100", "--binary", str(BINARY)]


def run(*args, check=True):
    done = subprocess.run([sys.executable, str(SCRIPT), *args], capture_output=True, text=True,
                          timeout=600)
    if check and done.returncode != 0:
        raise AssertionError(f"exit {done.returncode}\n{done.stdout}\n{done.stderr}")
    return done


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class BalanceSweepTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        cls.local = WORK / "local"
        cls.first = run(*SWEEP, "--jobs", "2", "--out", str(cls.local))

    def test_four_games_give_four_rows_and_a_report(self):
        rows = read_csv(self.local / "runs.csv")
        self.assertEqual(sorted((r["variant"], r["seed"]) for r in rows),
                         [("base", "1"), ("base", "2"), ("cheap", "1"), ("cheap", "2")])
        self.assertEqual(self.first.stdout.count("] base-default-"), 2, self.first.stdout)
        by = {(r["variant"], r["seed"]): r for r in rows}
        # A cheaper first upgrade is bought sooner; an upgrade bought by 1.5 minutes is the
        # capacity one either way.
        self.assertLess(float(by[("cheap", "1")]["t_Capacity 2"]),
                        float(by[("base", "1")]["t_Capacity 2"]))
        for r in rows:
            self.assertEqual(r["invariants_broken"], "0", r)
            self.assertGreater(float(r["t_First money"]), 0)
            self.assertEqual(r["earned_5min"], "", "a 1.5-minute game has no 5-minute figure")
            spent = sum(float(r[f"{a}_s"]) for a in ("charging", "carrying", "collecting",
                                                      "buying", "idle"))
            self.assertAlmostEqual(spent, float(r["minutes"]) * 60, delta=1)
        page = (self.local / "report.html").read_text()
        for img in ("milestones.png", "income.png", "gaps.png", "saving.png"):
            self.assertIn(f'src="{img}"', page)
            self.assertGreater((self.local / img).stat().st_size, 5000, img)
        self.assertIn("Capacity 2", page + "".join(rows[0].keys()))

    def test_a_second_run_plays_nothing_and_a_lost_game_is_played_again(self):
        before = (self.local / "runs.csv").read_text()
        again = run(*SWEEP, "--out", str(self.local))
        self.assertIn("4 already played, 0 to play", again.stdout)
        self.assertEqual((self.local / "runs.csv").read_text(), before)
        # A game interrupted before it was kept (no game.json) is played again.
        (self.local / "games" / "cheap-default-2" / "game.json").unlink()
        third = run(*SWEEP, "--out", str(self.local))
        self.assertIn("3 already played, 1 to play", third.stdout)
        self.assertIn("cheap-default-2", third.stdout)
        self.assertEqual((self.local / "runs.csv").read_text(), before)

    def test_a_dask_cluster_gives_the_same_csv(self):
        port = free_port()
        address = f"tcp://127.0.0.1:{port}"
        env = dict(os.environ, DASK_DISTRIBUTED__WORKER__DAEMON="False")
        procs = [subprocess.Popen(["/usr/bin/dask-scheduler", "--host", "127.0.0.1", "--port",
                                   str(port), "--no-dashboard"], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        try:
            time.sleep(1.5)
            for _ in range(2):
                procs.append(subprocess.Popen(
                    ["/usr/bin/dask-worker", address, "--nthreads", "1", "--no-dashboard",
                     "--local-directory", str(WORK / "dask")], env=env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(2)
            out = WORK / "cluster"
            done = run(*SWEEP, "--scheduler", address, "--out", str(out))
            self.assertIn(f"on {address}", done.stdout)
            self.assertEqual((out / "runs.csv").read_text(),
                             (self.local / "runs.csv").read_text())
        finally:
            for p in reversed(procs):
                p.terminate()
            for p in procs:
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()

    def test_bad_options_are_refused(self):
        cases = [
            (["--seeds", "5-2"], "runs backwards"),
            (["--strategies", "greedy"], "unknown strategy greedy"),
            (["--variant", "nocolon"], "expected NAME:KEY=VALUE"),
            (["--variant", "base:zones.iron.price=1000"], "not 'base'"),
            (["--minutes", "0"], "--minutes"),
        ]
        for args, message in cases:
            done = run("--binary", str(BINARY), "--out", str(WORK / "bad"), *args, check=False)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(message, done.stderr, args)
        # A bad balance entry is the game's to refuse: the sweep says which game and why.
        done = run("--binary", str(BINARY), "--out", str(WORK / "bad"), "--seeds", "1",
                   "--minutes", "0.1", "--no-base", "--variant", "x:zones.irn.price=10",
                   check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("x-default-1", done.stderr)
        self.assertIn("no entry zones.irn.price", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The games of a sweep: what each one is, playing them (local processes or a Dask cluster),
what a finished one leaves on disk, and its row of runs.csv."""

import concurrent.futures
import csv
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from . import names

STRATEGIES = ("default", "cheapest", "casual")
EARNED_AT_MINUTES = (5, 10, 30, 60)
ACTIVITIES = ("charging", "carrying", "collecting", "buying", "idle")


def plan(variants, strategies, seeds, minutes, keep_playing):
    """Every game of the sweep, in a fixed order: variant, strategy, seed."""
    games = []
    for variant, overrides in variants:
        for strategy in strategies:
            for seed in seeds:
                games.append({
                    "id": f"{variant}-{strategy}-{seed}",
                    "variant": variant,
                    "overrides": list(overrides),
                    "strategy": strategy,
                    "seed": seed,
                    "minutes": minutes,
                    "keep_playing": keep_playing,
                })
    return games


def play_game(binary, game):
    """Plays one game in a process of its own; runs on whichever machine is given it. Returns
    (id, timeline or None, message)."""
    with tempfile.TemporaryDirectory(prefix="forgeline-balance-") as tmp:
        cmd = [binary, "autoplay", "--fresh", "--no-progress", "--seed", str(game["seed"]),
               "--strategy", game["strategy"], "--minutes", repr(game["minutes"]),
               "--report", tmp]
        if game["keep_playing"]:
            cmd.append("--keep-playing")
        for o in game["overrides"]:
            cmd += ["--set", o]
        env = dict(os.environ, FORGELINE_AUDIO="off", TMPDIR=tmp,
                   XDG_DATA_HOME=os.path.join(tmp, "data"))
        try:
            done = subprocess.run(cmd, capture_output=True, text=True, env=env)
        except OSError as e:
            return game["id"], None, f"cannot run {binary}: {e}"
        timeline = Path(tmp) / "timeline.json"
        # 3: the game ran to its end with a broken invariant; its timeline says which.
        if done.returncode not in (0, 3) or not timeline.exists():
            tail = (done.stderr or done.stdout).strip().splitlines()[-3:]
            return game["id"], None, f"exit {done.returncode}: {' / '.join(tail)}"
        return game["id"], json.loads(timeline.read_text()), ""


class Runner:
    """Plays games and keeps the finished ones under OUT/games/ID/."""

    def __init__(self, binary, out):
        self.binary = binary
        self.out = Path(out)

    def _dir(self, game):
        return self.out / "games" / game["id"]

    def finished(self, game):
        record = self._dir(game) / "game.json"
        try:
            return json.loads(record.read_text()) == game and (self._dir(game) / "timeline.json").exists()
        except (OSError, ValueError):
            return False

    def timeline(self, game):
        return json.loads((self._dir(game) / "timeline.json").read_text())

    def _keep(self, game, timeline):
        d = self._dir(game)
        d.mkdir(parents=True, exist_ok=True)
        # The game's record is written last: a game interrupted half-way is played again.
        for name, data in (("timeline.json", timeline), ("game.json", game)):
            tmp = d / (name + ".part")
            tmp.write_text(json.dumps(data, indent=1) + "\n")
            tmp.replace(d / name)

    def play(self, games, jobs, scheduler=None):
        """Plays `games`, saying each one as it finishes; the failures as (id, message)."""
        by_id = {g["id"]: g for g in games}
        failures = []
        total = len(games)

        def finish(result, n):
            game_id, timeline, message = result
            game = by_id[game_id]
            if timeline is None:
                failures.append((game_id, message))
                print(f"[{n}/{total}] {game_id}: FAILED {message}", flush=True)
                return
            self._keep(game, timeline)
            everything = next((e["time"] for e in timeline["events"]
                               if e["kind"] == "everything"), None)
            broken = len(timeline.get("violations", []))
            print(f"[{n}/{total}] {game_id}: zones {timeline['zonesBought']}/13, "
                  + (f"everything at {clock(everything)}" if everything is not None
                     else "not everything bought")
                  + (f", {broken} invariants broken" if broken else ""), flush=True)

        if not games:
            return failures
        if scheduler:
            self._play_on_cluster(games, scheduler, finish)
        else:
            with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
                futures = [pool.submit(play_game, self.binary, g) for g in games]
                try:
                    for n, f in enumerate(concurrent.futures.as_completed(futures), 1):
                        finish(f.result(), n)
                except KeyboardInterrupt:
                    for f in futures:
                        f.cancel()
                    raise
        return failures

    def _play_on_cluster(self, games, scheduler, finish):
        try:
            import cloudpickle
            import distributed
        except ImportError:
            sys.exit("balance: --scheduler needs Dask (Debian: apt-get install python3-distributed)")
        # The workers need this module's code, not a copy of the scripts folder.
        cloudpickle.register_pickle_by_value(sys.modules[__name__])
        with distributed.Client(scheduler, timeout="30s") as client:
            futures = client.map(play_game, [self.binary] * len(games), games, pure=False,
                                 key=[f"forgeline-{g['id']}" for g in games])
            for n, f in enumerate(distributed.as_completed(futures), 1):
                try:
                    finish(f.result(), n)
                except Exception as e:  # a worker lost or a task that raised
                    finish((f.key.removeprefix("forgeline-"), None, repr(e)), n)


def clock(seconds):
    s = int(seconds)
    return f"{s // 60}:{s % 60:02d}"


def milestones(timeline):
    """{shown name: first time} of a game."""
    out = {}
    for e in timeline["events"]:
        name = names.milestone(e)
        if name and name not in out:
            out[name] = e["time"]
    return out


def collected_at(timeline, seconds):
    """Money picked up by `seconds` into the game; None if the game ended before."""
    samples = timeline["samples"]
    if not samples or samples[-1]["time"] + 1e-6 < seconds:
        return None
    best = None
    for s in samples:
        if s["time"] <= seconds + 1e-6:
            best = s.get("collected", 0)
    return best


def row(game, timeline):
    money = timeline["money"]
    activity = timeline.get("activitySeconds", {})
    r = {
        "seed": game["seed"],
        "strategy": game["strategy"],
        "variant": game["variant"],
        "overrides": " ".join(game["overrides"]),
        "minutes": timeline["simulatedSeconds"] / 60,
        "everything_bought": int(bool(timeline["everythingBought"])),
        "zones_bought": timeline["zonesBought"],
        "upgrades_bought": timeline["upgradesBought"],
        "invariants_broken": len(timeline.get("violations", [])),
    }
    for minute in EARNED_AT_MINUTES:
        r[f"earned_{minute}min"] = collected_at(timeline, minute * 60)
    for a in ACTIVITIES:
        r[f"{a}_s"] = activity.get(a, 0.0)
    r["walking_s"] = timeline.get("walkingSeconds", 0.0)
    wait = timeline.get("longestWait", {})
    r["longest_wait_s"] = wait.get("seconds", 0.0)
    r["longest_wait_from_s"] = wait.get("from", 0.0)
    r["idle_income_share"] = money["pulses"] / money["collected"] if money["collected"] else 0.0
    r["final_money"] = money["final"]
    r["largest_pile"] = timeline.get("largestPile", 0)
    r["most_objects"] = timeline.get("mostObjects", 0)
    r["milestones"] = milestones(timeline)
    return r


def _cell(v):
    if v is None:
        return ""
    if isinstance(v, float):
        return f"{v:.2f}"
    return v


def write_csv(path, rows):
    """One row a game; every milestone a column (its time in seconds; empty: not reached), in
    the order of their earliest time over the sweep, then by name."""
    path.parent.mkdir(parents=True, exist_ok=True)
    first = {}
    for r in rows:
        for name, t in r["milestones"].items():
            first[name] = min(first.get(name, t), t)
    columns = sorted(first, key=lambda n: (first[n], n))
    base = [k for k in (rows[0] if rows else {}) if k != "milestones"]
    rows = sorted(rows, key=lambda r: (r["variant"], r["strategy"], r["seed"]))
    tmp = path.with_suffix(".csv.part")
    with open(tmp, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(base + [f"t_{c}" for c in columns])
        for r in rows:
            w.writerow([_cell(r[k]) for k in base] + [_cell(r["milestones"].get(c)) for c in columns])
    tmp.replace(path)

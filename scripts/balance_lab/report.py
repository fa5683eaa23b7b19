"""report.html: what a designer reads after a sweep. Plots drawn with matplotlib (Agg, no
display): the milestones per variant with their spread, the income of each variant on one
chart, the gaps between unlocks, and what each strategy was saving for."""

import html
import statistics
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from . import names  # noqa: E402

INCOME_WINDOW_S = 300  # a trailing five minutes: one big pickup does not make a spike
GENRE_GAP_MINUTES = (2, 4)  # what the genre's players expect between unlocks


def _groups(rows, timelines):
    """[(label, [(row, timeline)])] by variant then strategy, in sweep order."""
    out = {}
    for r, t in zip(rows, timelines):
        out.setdefault((r["variant"], r["strategy"]), []).append((r, t))
    return [(f"{v} / {s}", games) for (v, s), games in out.items()]


def _median(values):
    return statistics.median(values) if values else None


def _minutes(s):
    return "" if s is None else f"{int(s // 60)}:{int(s % 60):02d}"


def _colours(n):
    cmap = plt.get_cmap("tab10")
    return [cmap(i % 10) for i in range(n)]


def _place_labels(ax, fig, xs, labels, colour="0.25", size=8):
    """Writes each label above the plot at its x, in as many lanes as it takes for no two to
    overlap; a thin line ties each to its x."""
    renderer = fig.canvas.get_renderer()
    lanes = []  # the right edge (pixels) of the last label in each lane
    placed = []
    for x, label in sorted(zip(xs, labels)):
        t = ax.text(x, 1.0, label, transform=ax.get_xaxis_transform(), fontsize=size,
                    ha="left", va="bottom", color=colour, rotation=0, clip_on=False)
        bb = t.get_window_extent(renderer)
        lane = next((i for i, right in enumerate(lanes) if right + 4 < bb.x0), None)
        if lane is None:
            lanes.append(0)
            lane = len(lanes) - 1
        lanes[lane] = bb.x1
        placed.append((t, lane, x))
    step = 1.6 * size / 72 * fig.dpi  # pixels a lane
    axes_h = ax.get_window_extent(renderer).height
    for t, lane, x in placed:
        y = 1.0 + (4 + lane * step) / axes_h
        t.set_y(y)
        ax.plot([x, x], [1.0, y], transform=ax.get_xaxis_transform(), color="0.7", lw=0.6,
                clip_on=False)
    return len(lanes)


def _milestone_order(groups):
    medians = {}
    for _, games in groups:
        for r, _ in games:
            for name, t in r["milestones"].items():
                medians.setdefault(name, []).append(t)
    return sorted(medians, key=lambda n: (_median(medians[n]), n))


def plot_milestones(path, groups):
    order = _milestone_order(groups)
    if not order:
        return False
    fig, ax = plt.subplots(figsize=(10, 1.2 + 0.28 * len(order)))
    colours = _colours(len(groups))
    band = 0.7 / max(1, len(groups))
    for gi, (label, games) in enumerate(groups):
        for mi, name in enumerate(order):
            times = [r["milestones"][name] / 60 for r, _ in games if name in r["milestones"]]
            if not times:
                continue
            y = mi - 0.35 + band * (gi + 0.5)
            ax.plot([min(times), max(times)], [y, y], color=colours[gi], lw=2, alpha=0.6)
            ax.plot([_median(times)], [y], "o", color=colours[gi], ms=4,
                    label=label if mi == 0 or not any(
                        n in r["milestones"] for n in order[:mi] for r, _ in games) else None)
            if len(times) < len(games):
                ax.text(max(times), y, f"  {len(times)}/{len(games)}", fontsize=6,
                        va="center", color=colours[gi])
    ax.set_yticks(range(len(order)))
    ax.set_yticklabels(order, fontsize=8)
    ax.invert_yaxis()
    ax.set_xlabel("simulated minutes (dot: median; line: fastest to slowest game)")
    ax.grid(axis="x", alpha=0.3)
    # Early milestones sit left: the top right is free for the legend.
    ax.legend(fontsize=8, loc="upper right")
    ax.set_title("When each milestone is reached")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return True


def income_curve(timeline, window=INCOME_WINDOW_S):
    """(minutes, money a minute over the trailing window) from the cumulative pickups."""
    samples = timeline["samples"]
    xs, ys = [], []
    j = 0
    for s in samples:
        while samples[j]["time"] < s["time"] - window:
            j += 1
        span = s["time"] - samples[j]["time"]
        if span <= 0:
            continue
        xs.append(s["time"] / 60)
        ys.append((s.get("collected", 0) - samples[j].get("collected", 0)) / span * 60)
    return xs, ys


def plot_income(path, groups):
    fig, ax = plt.subplots(figsize=(10, 5))
    colours = _colours(len(groups))
    for gi, (label, games) in enumerate(groups):
        curves = [income_curve(t) for _, t in games]
        curves = [c for c in curves if c[0]]
        if not curves:
            continue
        n = min(len(c[0]) for c in curves)
        xs = curves[0][0][:n]
        at = [[c[1][i] for c in curves] for i in range(n)]
        ax.plot(xs, [_median(v) for v in at], color=colours[gi], lw=1.8, label=label)
        ax.fill_between(xs, [min(v) for v in at], [max(v) for v in at], color=colours[gi],
                        alpha=0.15, lw=0)
    ax.set_xlabel("simulated minutes")
    ax.set_ylabel(f"money a minute (over the last {INCOME_WINDOW_S // 60} minutes)")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8, loc="upper left")
    # The first group's median unlock times, named as the player sees them.
    lanes = 0
    if groups:
        order = _milestone_order(groups[:1])
        games = groups[0][1]
        marks = []
        for name in order:
            times = [r["milestones"][name] for r, _ in games if name in r["milestones"]]
            if times and name not in ("First money",):
                marks.append((_median(times) / 60, name))
        for x, _ in marks:
            ax.axvline(x, color="0.85", lw=0.6, zorder=0)
        fig.set_size_inches(10, 5)
        fig.tight_layout()
        lanes = _place_labels(ax, fig, [m[0] for m in marks], [m[1] for m in marks])
        fig.set_size_inches(10, 5 + 0.2 * lanes)
    ax.set_title(f"Income per variant (unlocks of {groups[0][0] if groups else ''}, median)",
                 pad=12 + 14 * lanes)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


PURCHASE_KINDS = ("zone", "upgrade", "helper")


def unlock_gaps(timeline):
    """(minutes into the game, minutes since the previous unlock) for every purchase."""
    times = [e["time"] for e in timeline["events"] if e["kind"] in PURCHASE_KINDS]
    out, last = [], 0.0
    for t in times:
        out.append((t / 60, (t - last) / 60))
        last = t
    return out


def plot_gaps(path, groups):
    fig, ax = plt.subplots(figsize=(10, 4.5))
    colours = _colours(len(groups))
    ax.axhspan(*GENRE_GAP_MINUTES, color="0.9", zorder=0, label="2-4 minutes")
    for gi, (label, games) in enumerate(groups):
        pts = [p for _, t in games for p in unlock_gaps(t)]
        if pts:
            ax.scatter([p[0] for p in pts], [p[1] for p in pts], s=10, color=colours[gi],
                       alpha=0.6, label=label)
    ax.set_xlabel("simulated minutes (when the unlock came)")
    ax.set_ylabel("minutes since the unlock before")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8, loc="upper left")
    ax.set_title("Gaps between unlocks (zones, upgrades, helpers)")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def saving_spans(timeline):
    """[(from minute, to minute, what)] the bot was saving for."""
    spans = []
    for s in timeline["samples"]:
        what = names.saving(s.get("saving", ""))
        t = s["time"] / 60
        if spans and spans[-1][2] == what:
            spans[-1][1] = t
        else:
            if spans:
                spans[-1][1] = t
            spans.append([t, t, what])
    return spans


def plot_saving(path, groups):
    fig, ax = plt.subplots(figsize=(10, 1.0 + 0.55 * len(groups)))
    cmap = plt.get_cmap("tab20")
    colour_of = {}
    spans_of = []
    end_of_all = 1.0
    for gi, (label, games) in enumerate(groups):
        _, t = min(games, key=lambda g: g[0]["seed"])
        spans = saving_spans(t)
        spans_of.append(spans)
        for start, end, what in spans:
            c = colour_of.setdefault(what, cmap(len(colour_of) % 20))
            ax.barh(gi, end - start, left=start, height=0.6, color=c, edgecolor="white", lw=0.5)
            end_of_all = max(end_of_all, end)
    ax.set_xlim(0, end_of_all)
    ax.set_yticks(range(len(groups)))
    ax.set_yticklabels([f"{g[0]} (seed {min(r['seed'] for r, _ in g[1])})" for g in groups],
                       fontsize=8)
    ax.invert_yaxis()
    ax.set_xlabel("simulated minutes")
    ax.set_title("What the bot was saving for (names inside the bars where they fit)")
    fig.tight_layout()
    # Names once the layout is final: only where a name fits inside its bar.
    renderer = fig.canvas.get_renderer()
    for gi, spans in enumerate(spans_of):
        for start, end, what in spans:
            bar_px = ax.transData.transform((end, 0))[0] - ax.transData.transform((start, 0))[0]
            txt = ax.text((start + end) / 2, gi, what, ha="center", va="center", fontsize=6)
            if txt.get_window_extent(renderer).width > bar_px - 3:
                txt.remove()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def _summary(groups):
    out = []
    for label, games in groups:
        rows = [r for r, _ in games]
        everything = [r["milestones"]["Everything bought"] for r in rows
                      if "Everything bought" in r["milestones"]]
        purchases = [g for _, t in games for g in unlock_gaps(t)]
        first = [min((e["time"] for e in t["events"] if e["kind"] in PURCHASE_KINDS),
                     default=None) for _, t in games]
        first = [f for f in first if f is not None]
        out.append({
            "group": label,
            "games": len(rows),
            "everything": f"{len(everything)}/{len(rows)}",
            "everything_median": _minutes(_median(everything)),
            "first_purchase": _minutes(_median(first)),
            "gap_median": f"{_median([g[1] for g in purchases]):.1f}" if purchases else "",
            "gap_longest": f"{max(g[1] for g in purchases):.1f}" if purchases else "",
            "wait_longest": _minutes(_median([r["longest_wait_s"] for r in rows])),
            "idle_share": f"{100 * _median([r['idle_income_share'] for r in rows]):.0f} %",
            "earned_30": _median([r["earned_30min"] for r in rows if r["earned_30min"] is not None]),
            "broken": sum(r["invariants_broken"] for r in rows),
        })
    return out


def write(path, rows, timelines, games):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    groups = _groups(rows, timelines)
    figures = []
    if groups:
        if plot_milestones(path.parent / "milestones.png", groups):
            figures.append(("milestones.png", "Milestones per variant and strategy"))
        plot_income(path.parent / "income.png", groups)
        figures.append(("income.png", "Income per variant"))
        plot_gaps(path.parent / "gaps.png", groups)
        figures.append(("gaps.png", "Gaps between unlocks"))
        plot_saving(path.parent / "saving.png", groups)
        figures.append(("saving.png", "What each strategy was saving for"))
    head = ["variant / strategy", "games", "everything bought", "median time", "first purchase",
            "median gap (min)", "longest gap (min)", "median longest wait", "idle income share",
            "earned by 30 min (median)", "invariants broken"]
    keys = ["group", "games", "everything", "everything_median", "first_purchase", "gap_median",
            "gap_longest", "wait_longest", "idle_share", "earned_30", "broken"]
    table = "".join(
        "<tr>" + "".join(f"<td>{html.escape(str('' if s[k] is None else s[k]))}</td>"
                         for k in keys) + "</tr>" for s in _summary(groups))
    variants = {}
    for g in games:
        variants.setdefault(g["variant"], " ".join(g["overrides"]) or "(the file's balance)")
    vlist = "".join(f"<li><b>{html.escape(v)}</b>: {html.escape(o)}</li>"
                    for v, o in variants.items())
    imgs = "".join(f'<h2>{html.escape(title)}</h2><img src="{src}" alt="{html.escape(title)}">'
                   for src, title in figures)
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Forgeline balance sweep</title>
<style>body{{font-family:sans-serif;margin:2em;max-width:1150px}}
table{{border-collapse:collapse}}td,th{{border:1px solid #ccc;padding:3px 8px;font-size:90%}}
th{{background:#eee}}img{{max-width:100%}}</style></head><body>
<h1>Forgeline balance sweep</h1>
<p>{len(rows)} games of {len(games)} planned. Every game's row is in <a href="runs.csv">runs.csv</a>.
Income is averaged over a trailing {INCOME_WINDOW_S // 60} minutes; the shaded band spans the
games of a variant.</p>
<ul>{vlist}</ul>
<table><tr>{''.join(f'<th>{h}</th>' for h in head)}</tr>{table}</table>
{imgs}
</body></html>
"""
    path.write_text(page)

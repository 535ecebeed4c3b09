#!/usr/bin/env python3
"""Per-window frame report of a real-time run's --trace file.

    frame_report.py TRACE.jsonl [--window SECONDS] [--from S] [--to S] [--budget MS]

For every window of show time: the frames drawn, frames per second, the median and
95th-percentile frame time, the median and 95th-percentile picture-to-sound lag after the first
2 s (where the trace has musicTime), and the parts that drew (partsDrawnBits). A frame is seen
after its swap, when the next frame starts, so its lag is the next row's musicTime minus its
showClock. The last line sums the run up: the worst full window's frames per second and p95,
and how many windows miss the budget (default 16.7 ms p95, i.e. 60 frames per second).

Read the trace of a real-time run: an offline run (--capture, --fps) steps its clock by a fixed
amount and says nothing about speed. Standard library only.
"""
import argparse
import json
import sys


def percentile(values, q):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[min(len(s) - 1, int(q * len(s)))]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("trace")
    ap.add_argument("--window", type=float, default=5.0, help="window length, seconds of show time")
    ap.add_argument("--from", dest="start", type=float, default=0.0)
    ap.add_argument("--to", type=float, default=1e9)
    ap.add_argument("--budget", type=float, default=16.7, help="p95 frame-time budget, ms")
    a = ap.parse_args()

    rows = []
    with open(a.trace) as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                rows.append(json.loads(line))
            except json.JSONDecodeError:
                print(f"line {n}: not JSON (a cut-off last line is ignored)", file=sys.stderr)
    for row, following in zip(rows, rows[1:]):
        if following.get("musicTime") is not None:
            row["lag"] = following["musicTime"] - row["showClock"]
    rows = [r for r in rows if a.start <= r["showClock"] < a.to]
    if not rows:
        sys.exit("no frames in the chosen range")

    windows = {}
    for r in rows:
        windows.setdefault(int(r["showClock"] // a.window), []).append(r)

    print(f"{'window s':>11} {'frames':>6} {'fps':>6} {'median ms':>9} {'p95 ms':>7} "
          f"{'lag med':>7} {'lag p95':>7}  parts")
    worst_fps, worst_p95, missed = None, 0.0, 0
    for k in sorted(windows):
        w = windows[k]
        frame_ms = [1000 * r["frameTime"] for r in w]
        lag = [1000 * abs(r["lag"]) for r in w if "lag" in r and r["showClock"] > 2.0]
        bits = 0
        for r in w:
            bits |= int(r.get("partsDrawnBits", 0))
        span = min(a.window, w[-1]["showClock"] - k * a.window + w[-1]["frameTime"])
        fps = len(w) / max(span, 1e-9)
        p95 = percentile(frame_ms, 0.95)
        if span >= 0.9 * a.window:  # only full windows count for the summary
            worst_fps = fps if worst_fps is None else min(worst_fps, fps)
            worst_p95 = max(worst_p95, p95)
            missed += p95 > a.budget
        lag_text = f"{percentile(lag, 0.5):7.1f} {percentile(lag, 0.95):7.1f}" if lag else f"{'-':>7} {'-':>7}"
        print(f"{k * a.window:5.0f}-{(k + 1) * a.window:<5.0f} {len(w):6d} {fps:6.1f} "
              f"{percentile(frame_ms, 0.5):9.1f} {p95:7.1f} {lag_text}  {bits:#x}")
    lag_all = [1000 * abs(r["lag"]) for r in rows if "lag" in r and r["showClock"] > 2.0]
    lag_text = f", lag p95 {percentile(lag_all, 0.95):.1f} ms" if lag_all else ""
    if worst_fps is None:
        print(f"summary: no full {a.window:g}-second window in the range{lag_text}")
    else:
        print(f"summary: worst window {worst_fps:.1f} fps, worst p95 {worst_p95:.1f} ms, "
              f"{missed} of {len(windows)} windows over {a.budget} ms p95{lag_text}")


if __name__ == "__main__":
    main()

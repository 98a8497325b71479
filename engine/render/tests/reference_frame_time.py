#!/usr/bin/env python3
"""Frame time of the benchmark movie (200 moving gradient shapes at 1920 x 1080) in our renderer
and in the reference player, in the same run, and their ratio. Figures are printed, not judged;
the run fails only when a player cannot play the movie.

usage: reference_frame_time.py WRITE_MOVIE RENDER_STAGE_BENCHMARK [--frames N] [--renderer R]...

Ours: the stage benchmark's frame (timeline step and redraw of what changed), its CPU time on one
core, the best of three runs. The reference player's: the wall time it takes to step N more frames of the movie in the
harness (each frame one tick and one draw of Ruffle in headless Chromium, software rendering),
from the difference between a run of 1 frame and one of 1 + N (120 unless told), with its canvas
renderer unless told (its WebGL one runs on a software GL here and takes about 400 ms a frame).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/oracle"))
import oracle_run  # noqa: E402

def ours(benchmark):
    done = subprocess.run([benchmark, "--benchmark_filter=MovingShapesMovie", "--benchmark_format=json",
                           "--benchmark_min_time=0.5", "--benchmark_repetitions=3"],
                          capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        oracle_run.fail("%s failed (exit %d): %s" % (benchmark, done.returncode, done.stderr[-500:]))
    # The quickest of three runs: on a shared machine the others mostly measure the neighbours.
    best = {}
    for r in json.loads(done.stdout)["benchmarks"]:
        if r.get("run_type", "iteration") == "iteration":
            name = r.get("run_name", r["name"])
            best[name] = min(best.get(name, (float("inf"), 0)), (r["cpu_time"], r["real_time"]))
    return best


def reference(movie, renderer, frames):
    def run(n):
        result = oracle_run.run([movie], ["--frames", str(n), "--renderer", renderer, "--timeout", "280000"])[0]
        if not result.get("ok") or result.get("framesRun") != n:
            oracle_run.fail("the reference player did not play %d frames with %s: %s" % (n, renderer, result))
        return result["timing"]["totalMs"]

    return (run(1 + frames) - run(1)) / frames


def main():
    args = sys.argv[1:]
    frames, renderers = 120, []
    while "--frames" in args or "--renderer" in args:
        at = args.index("--frames") if "--frames" in args else args.index("--renderer")
        if at + 1 >= len(args):
            print("reference_frame_time.py: %s needs a value" % args[at], file=sys.stderr)
            return 2
        if args[at] == "--frames":
            frames = int(args[at + 1])
        else:
            renderers.append(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2 or "--help" in args:
        print(__doc__.strip(), file=sys.stderr if "--help" not in args else sys.stdout)
        return 0 if "--help" in args else 2
    writer, benchmark = args
    scratch = tempfile.mkdtemp(prefix="parlo-frame-time-")
    try:
        movie = os.path.join(scratch, "moving_shapes.swf")
        subprocess.run([writer, movie], check=True, timeout=60)
        mine = ours(benchmark)
        theirs = {r: reference(movie, r, frames) for r in renderers or ["canvas"]}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("200 moving gradient shapes, 1920 x 1080, one core")
    for name, (cpu, real) in mine.items():
        print("  ours %-36s %7.1f ms a frame (CPU; %.1f ms wall), %5.1f frames/s" % (name, cpu, real, 1000 / cpu))
    changed = mine.get("BM_MovingShapesMovie1080pChanged", next(iter(mine.values())))[0]
    for renderer, ms in theirs.items():
        print("  reference player, %-6s renderer   %7.1f ms a frame (wall, %d frames), %5.1f frames/s; "
              "ratio reference / ours %.2f" % (renderer, ms, frames, 1000 / ms if ms > 0 else 0,
                                              ms / changed if changed > 0 else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())

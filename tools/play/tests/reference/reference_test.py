#!/usr/bin/env python3
"""Our pictures against the reference player's: every movie of make_movies.py drawn after its
first frame by `parlo-play --screenshot` and by the reference player, compared by png_compare (at
most 1% of the pixels off by more than 16/255 in a channel). Prints a table, one row per movie.

reference_test.py PARLO_PLAY PNG_COMPARE; run through ctest (the reference player's modules come
from ORACLE_MODULES). Fails when a movie that is not excluded differs, or a picture is missing.
"""
import os
import subprocess
import sys
import tempfile

import oracle_run

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_movies  # noqa: E402

# The reference's canvas renderer draws with anti-aliasing as we do; its WebGL renderer draws
# without (here, in a headless browser), so its edges alone can put a movie past 1%. The canvas
# renderer draws these movies wrong, and they run in WebGL instead: it ignores the linear-RGB
# interpolation (its picture equals the RGB one), takes premultiplied lossless and PNG pixels as
# straight ones, and smooths a clipped bitmap's edges into the transparent space around it.
WEBGL = {
    "gradient_linear_rgb", "bitmap_lossless2", "bitmap_jpeg2_png", "bitmap_jpeg2",
    "bitmap_bits_erroneous_header", "bitmap_data_load_attach", "drawing_bitmap_fill",
}

# Drawn, reported, not judged.
EXCLUDED = {
    "bitmap_jpeg3_alpha": "both of the reference's renderers take the JPEG's colours as already "
                          "multiplied by the alpha plane (their colours outshine their alpha); we "
                          "multiply them by it",
}


def main():
    if len(sys.argv) != 3:
        print("usage: reference_test.py PARLO_PLAY PNG_COMPARE", file=sys.stderr)
        return 2
    player, compare = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="parlo-reference-") as work:
        names = sorted(make_movies.movies())
        for name, data in make_movies.movies().items():
            with open(os.path.join(work, name + ".swf"), "wb") as f:
                f.write(data)
        theirs = os.path.join(work, "reference")
        for renderer, group in (("canvas", [n for n in names if n not in WEBGL]),
                                ("wgpu-webgl", [n for n in names if n in WEBGL])):
            oracle_run.run([os.path.join(work, n + ".swf") for n in group],
                           ["--renderer", renderer, "--frames", "1", "--screenshot-dir", theirs])
        bad = []
        print("%-32s %-10s %-22s %s" % ("movie", "reference", "pixels beyond 16/255", "verdict"))
        for name in names:
            ours = os.path.join(work, name + ".png")
            done = subprocess.run([player, os.path.join(work, name + ".swf"), "--screenshot", ours],
                                  capture_output=True, text=True, timeout=60)
            reference = os.path.join(theirs, name + ".png")
            if done.returncode != 0 or not os.path.exists(reference):
                figure, ok = "no picture: %s" % (done.stderr.strip() or "the reference drew none"), False
            else:
                verdict = subprocess.run([compare, reference, ours], capture_output=True, text=True)
                figure, ok = verdict.stdout.strip(), verdict.returncode == 0
            if name in EXCLUDED:
                judged = "excluded: " + EXCLUDED[name]
            else:
                judged = "ok" if ok else "DIFFERS"
                if not ok:
                    bad.append(name)
            print("%-32s %-10s %-22s %s" % (name, "webgl" if name in WEBGL else "canvas", figure, judged))
    print("reference_test: %d of %d judged movies match" % (len(names) - len(EXCLUDED) - len(bad),
                                                             len(names) - len(EXCLUDED)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# Regenerates the fuzz seed corpora with the native parlo-pack: fallback packages at several
# versions (one with an encrypted movie) and a few movies. Run from the repository root after
# scripts/build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
pack=$root/build/native/tools/pack/parlo-pack
out=$root/package/tests/fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/package" "$out/movie"
python3 "$root/examples/hello/make_movie.py" "$work/hello.swf"
python3 - "$work" <<'PY'
import sys, zlib, json, os
work = sys.argv[1]
movie = open(os.path.join(work, "hello.swf"), "rb").read()
open(os.path.join(work, "hello_cws.swf"), "wb").write(b"CWS" + movie[3:8] + zlib.compress(movie[8:]))
# The same movie with a long-form tag before its background tag.
long_tag = (43 << 6 | 63).to_bytes(2, "little") + (70).to_bytes(4, "little") + bytes(70)
body = movie[8:21] + long_tag + movie[21:]
open(os.path.join(work, "long_tag.swf"), "wb").write(b"FWS" + movie[3:4] + (len(body) + 8).to_bytes(4, "little") + body)
open(os.path.join(work, "mask.bmp"), "wb").write(b"BM" + bytes(range(60)))
open(os.path.join(work, "file.bin"), "wb").write(bytes(range(40)))
every = {"formatVersion": 11, "title": "t", "reservedText1": "a", "trayIconAtStart": True, "splashEnabled": True,
         "splashWidth": 3, "extensionModules": ["file.bin"], "projectStrings": {"s": "v", "p": {"plain": "w"}},
         "embeddedFiles": {"e": "file.bin", "": "mask.bmp"}, "reservedList": ["r"], "reservedNumbers": [1, 2, 3, 4],
         "passwordRequired": True, "splashImage": "mask.bmp", "password": "pw", "trayIconImage": "mask.bmp",
         "projectVariables": {"v": "x"}, "reservedTexts": ["1", "2", "3", "4", "5", "6", "7"], "reservedFlag2": 2,
         "forms": [{"movie": "hello.swf", "maskBitmap": "mask.bmp", "previewMovie": "hello_cws.swf",
                    "configurationMovie": "hello.swf", "title": "f"}, {"recordVersion": 1}]}
keyed = {"forms": [{"movie": "hello.swf", "movieKey": True}]}
versions = {"v1": {"formatVersion": 1, "forms": [{"recordVersion": 1, "movie": "hello.swf"}]},
            "v5": {"formatVersion": 5, "projectStrings": {"a": "b"}, "forms": [{"recordVersion": 5}]}}
for name, manifest in [("every", every), ("keyed", keyed)] + list(versions.items()):
    json.dump(manifest, open(os.path.join(work, name + ".json"), "w"))
PY
for name in every keyed v1 v5; do
  "$pack" build "$work/$name.json" --fallback -o "$out/package/$name.bin" >/dev/null
done
cp "$work/hello.swf" "$work/hello_cws.swf" "$work/long_tag.swf" "$out/movie/"

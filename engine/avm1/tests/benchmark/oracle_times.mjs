// node oracle_times.mjs RUNS MOVIE.swf... : the wall-clock milliseconds of each movie's run in the
// reference player (the median of RUNS runs on one page), one JSON line {movie, ms, traces}.
// PARLO_ORACLE_DIR names the folder of the reference player's harness (tests/oracle).
import path from "node:path";
import { pathToFileURL } from "node:url";

const { Oracle } = await import(pathToFileURL(path.join(process.env.PARLO_ORACLE_DIR, "oracle.mjs")).href);

const runs = Math.max(1, Number(process.argv[2]) || 5);
const movies = process.argv.slice(3);
const oracle = new Oracle({});
await oracle.start();
try {
  for (const movie of movies) {
    const times = [];
    let traces = [];
    for (let i = 0; i < runs; i++) {
      const t0 = process.hrtime.bigint();
      const r = await oracle.run(movie, { frames: 1, timeout: 120000 });
      times.push(Number(process.hrtime.bigint() - t0) / 1e6);
      traces = r.traces || [];
    }
    times.sort((a, b) => a - b);
    console.log(JSON.stringify({ movie, ms: times[Math.floor(times.length / 2)], traces }));
  }
} finally {
  await oracle.close();
}

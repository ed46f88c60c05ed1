// The package's speed in Node, in one run on the same million random amounts in the unit cube:
// the single call and the batch against rybitten's ryb2rgb (its numbers are approximate; the
// bench only times it), and the batch against the native build's batch. Every pigmavel answer is
// checked against the batch's while it is timed. Prints each figure as the median of the runs
// and the ratios the goals name. With a baseline package (another build's index.js), its single
// call and batch are timed in the same runs, each beside this package's, and the speed-ups are
// the medians of the runs' ratios: on a shared machine a figure moves with the load from one
// run to the next, a ratio of neighbours much less.
//
//   node web/bench/bench.js [RUNS]
//   PIGMAVEL_PACKAGE: the package's index.js (build/web/package by default)
//   PIGMAVEL_NATIVE_ANSWERS: a release build's pigmavel-answers, for the native batch
//   PIGMAVEL_BASELINE_PACKAGE: a baseline package's index.js, to compare against
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { cpus } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ryb2rgb } from 'rybitten';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { rybToRgb, rybToRgbBatch } = await import(process.env.PIGMAVEL_PACKAGE ?? path.join(root, 'build/web/package/index.js'));
const baseline = process.env.PIGMAVEL_BASELINE_PACKAGE ? await import(process.env.PIGMAVEL_BASELINE_PACKAGE) : null;
const runs = Number(process.argv[2] ?? 7);
const count = 1_000_000;

// The same seeded amounts every run: sfc32, 53-bit fractions.
let [a, b, c, d] = [0x9e3779b9, 0x243f6a88, 0xb7e15162, 20261215];
function next() {
  const t = (((a + b) | 0) + d) | 0;
  d = (d + 1) | 0;
  a = b ^ (b >>> 9);
  b = (c + (c << 3)) | 0;
  c = ((c << 21) | (c >>> 11)) + t | 0;
  return t >>> 0;
}
const amounts = new Float64Array(count * 3);
for (let i = 0; i < amounts.length; ++i) {
  amounts[i] = (next() * 2 ** 21 + (next() >>> 11)) / 2 ** 53;
}

const median = (values) => [...values].sort((x, y) => x - y)[values.length >> 1];
// Processor time, not wall-clock time, so that other work on a shared machine counts less.
function time(body) {
  const start = process.cpuUsage();
  body();
  const used = process.cpuUsage(start);
  return ((used.user + used.system) * 1000) / count; // ns a colour
}

const expected = rybToRgbBatch(amounts).rgb;
const figures = { rybitten: [], single: [], batch: [], baselineSingle: [], baselineBatch: [] };
let sink = 0;
// One package's single call and batch, each checked against `expected`.
function timePackage(pigmavel, single, batch) {
  let wrong = 0;
  single.push(time(() => {
    for (let i = 0; i < count; ++i) {
      const color = pigmavel.rybToRgb(amounts[3 * i], amounts[3 * i + 1], amounts[3 * i + 2]);
      wrong += color.green !== expected[3 * i + 1];
    }
  }));
  let rgb;
  batch.push(time(() => {
    rgb = pigmavel.rybToRgbBatch(amounts).rgb;
  }));
  if (wrong !== 0 || !rgb.every((byte, i) => byte === expected[i])) {
    throw new Error('an answer changed while it was timed');
  }
}
for (let run = 0; run < runs; ++run) {
  figures.rybitten.push(time(() => {
    for (let i = 0; i < count; ++i) {
      sink += ryb2rgb([amounts[3 * i], amounts[3 * i + 1], amounts[3 * i + 2]])[1];
    }
  }));
  // With a baseline, each goes first in every other run.
  const order = [() => timePackage({ rybToRgb, rybToRgbBatch }, figures.single, figures.batch)];
  if (baseline !== null) {
    order.push(() => timePackage(baseline, figures.baselineSingle, figures.baselineBatch));
    if (run % 2 === 1) {
      order.reverse();
    }
  }
  order.forEach((body) => body());
}

let nativeBatch = null;
if (process.env.PIGMAVEL_NATIVE_ANSWERS) {
  const run = spawnSync(process.env.PIGMAVEL_NATIVE_ANSWERS, ['time-colors', String(runs)], { input: Buffer.from(amounts.buffer), maxBuffer: 1 << 26 });
  if (run.status !== 0) {
    throw new Error(`native batch: ${run.stderr}`);
  }
  nativeBatch = median(run.stdout.toString().trim().split('\n').map(Number));
}

const cpu = (() => {
  try {
    return readFileSync('/proc/cpuinfo', 'utf8').match(/model name\s*:\s*(.*)/)[1];
  } catch {
    return cpus()[0]?.model ?? 'unknown';
  }
})();
const rate = (ns) => `${(1000 / ns).toFixed(1)} M colours/s (${ns.toFixed(1)} ns a colour)`;
const [ryb, single, batch] = [median(figures.rybitten), median(figures.single), median(figures.batch)];
console.log(`Processor: ${cpu}; Node ${process.versions.node}; ${count.toLocaleString('en')} random amounts in the cube, median of ${runs} runs`);
console.log(`rybitten ryb2rgb         ${rate(ryb)}`);
console.log(`pigmavel rybToRgb        ${rate(single)}`);
console.log(`pigmavel rybToRgbBatch   ${rate(batch)}`);
if (nativeBatch !== null) {
  console.log(`native batch (C)         ${rate(nativeBatch)}`);
}
console.log(`single call / rybitten   ${(ryb / single).toFixed(2)} (goal >= 2)`);
console.log(`batch / rybitten         ${(ryb / batch).toFixed(2)} (goal >= 10)`);
if (nativeBatch !== null) {
  console.log(`batch / native batch     ${(nativeBatch / batch).toFixed(2)} (goal >= 0.3)`);
}
if (baseline !== null) {
  const speedUp = (base, now) => median(base.map((value, i) => value / now[i])).toFixed(2);
  console.log(`baseline rybToRgb        ${rate(median(figures.baselineSingle))}`);
  console.log(`baseline rybToRgbBatch   ${rate(median(figures.baselineBatch))}`);
  console.log(`single call / baseline   ${speedUp(figures.baselineSingle, figures.single)}`);
  console.log(`batch / baseline         ${speedUp(figures.baselineBatch, figures.batch)}`);
}
if (Number.isNaN(sink)) {
  console.log(sink);
}

// What the package's tests share: the package under test, a seeded generator, the native
// answers and the bits of a double.
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The package as built by scripts/build-web (or as installed from its tarball).
export const packageEntry = process.env.PIGMAVEL_PACKAGE ?? path.join(root, 'build/web/package/index.js');
export const pigmavel = await import(packageEntry);

// The native build's answers (tests/capi/Answers.c), when the test run names them.
export const nativeAnswers = process.env.PIGMAVEL_NATIVE_ANSWERS ?? null;

export function native(mode, input) {
  const run = spawnSync(nativeAnswers, [mode], { input, maxBuffer: 1 << 30 });
  if (run.status !== 0) {
    throw new Error(`pigmavel-answers ${mode} failed (${run.status}): ${run.stderr}`);
  }
  return run.stdout;
}

// sfc32: a small seeded generator, the same numbers on every machine.
export function generator(seed) {
  let a = 0x9e3779b9;
  let b = 0x243f6a88;
  let c = 0xb7e15162;
  let d = seed >>> 0;
  const next = () => {
    const t = (((a + b) | 0) + d) | 0;
    d = (d + 1) | 0;
    a = b ^ (b >>> 9);
    b = (c + (c << 3)) | 0;
    c = (c << 21) | (c >>> 11);
    c = (c + t) | 0;
    return t >>> 0;
  };
  for (let i = 0; i < 12; ++i) {
    next();
  }
  return {
    u32: next,
    below: (n) => next() % n,
    unit: () => (next() * 2 ** 21 + (next() >>> 11)) / 2 ** 53,
  };
}

export const seed = Number(process.env.PIGMAVEL_SEED ?? 20261215);

const scratch = new Float64Array(1);
const scratchBits = new BigUint64Array(scratch.buffer);

export function bits(value) {
  scratch[0] = value;
  return scratchBits[0].toString(16).padStart(16, '0');
}

export function fromBits(hex) {
  scratchBits[0] = BigInt(`0x${hex}`);
  return scratch[0];
}

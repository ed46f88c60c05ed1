// The package against the native build, answer for answer, on seeded inputs: a million
// colours, a hundred thousand texts, the window's action, the painter's wheel and RGB to RYB.
// The native answers come from tests/capi/Answers.c, built and run in the same test run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pigmavel, native, nativeAnswers, generator, seed, bits, fromBits } from './support.js';

const { rybToRgb, rybToRgbBatch, parseAmount, convertTexts, rgbToRyb, harmony, harmonyNames, roundAmounts, turnHue, mix, rybToWheel, wheelToRyb } = pigmavel;
const skip = nativeAnswers === null ? 'PIGMAVEL_NATIVE_ANSWERS names no native answers program' : false;
const colorCount = Number(process.env.PIGMAVEL_DIFFERENTIAL_COLOURS ?? 1_000_000);
const textCount = Number(process.env.PIGMAVEL_DIFFERENTIAL_TEXTS ?? 100_000);

// Collects differences and reports the first few.
class Differences {
  constructor(what) {
    this.what = what;
    this.count = 0;
    this.examples = [];
  }

  check(input, got, expected) {
    if (got !== expected) {
      ++this.count;
      if (this.examples.length < 10) {
        this.examples.push(`${input}: package ${got}, native ${expected}`);
      }
    }
  }

  assertNone(total) {
    assert.equal(this.count, 0, `${this.count} of ${total} ${this.what} differ:\n${this.examples.join('\n')}`);
  }
}

// Amounts as painters type them, and as programs produce them: random ones in and around the
// cube, grids of 1 to 3 decimals, values next to the ease's fixed points and the error
// thresholds, and any double at all (NaN, infinities and subnormals included).
function amount(random) {
  const kind = random.below(10);
  switch (kind) {
  case 0: case 1: return random.unit() * 2.2 - 0.6;
  case 2: return random.below(1001) / 1000;
  case 3: return random.below(101) / 100;
  case 4: return random.below(11) / 10;
  case 5: return [0, 0.5, 1, -0.5, 1.5, 0.25, 0.75][random.below(7)];
  case 6: { // a few units in the last place from a grid value
    const f = new Float64Array([random.below(41) / 20 - 0.5]);
    const u = new BigInt64Array(f.buffer);
    u[0] += BigInt(random.below(9) - 4);
    return f[0];
  }
  case 7: { // near where errors start: about 54.8, 1.89e4, 2.62e5, 2.79e5, 5.54e12
    const edge = [54.8, -53.8, 1.89e4, 2.62e5, 2.79e5, 5.54e12][random.below(6)];
    return edge * (1 + (random.unit() - 0.5) * 0.02);
  }
  case 8: { // any double
    const u = new Uint32Array([random.u32(), random.u32()]);
    return new Float64Array(u.buffer)[0];
  }
  default: return (random.unit() - 0.5) * 10 ** (random.below(20) - 8);
  }
}

// Each colour of `amounts` through the batch and the single call against the native batch.
function assertSameColours(amounts) {
  const count = amounts.length / 3;
  const expected = native('colors', Buffer.from(amounts.buffer, amounts.byteOffset, amounts.byteLength));
  assert.equal(expected.length, count * 4);
  const { rgb, failures } = rybToRgbBatch(amounts);
  const failed = new Map(failures.map(({ index, message }) => [index, message]));
  const messages = { 2: 'Floating point overflow.', 3: 'Invalid floating point operation.' };
  const batch = new Differences('colours (batch)');
  const single = new Differences('colours (single call)');
  for (let i = 0; i < count; ++i) {
    const [r, y, b] = [amounts[3 * i], amounts[3 * i + 1], amounts[3 * i + 2]];
    const input = `${bits(r)} ${bits(y)} ${bits(b)}`;
    const status = expected[4 * i + 3];
    const nativeAnswer = status === 0
      ? `${expected[4 * i]} ${expected[4 * i + 1]} ${expected[4 * i + 2]}`
      : messages[status];
    batch.check(input, failed.get(i) ?? `${rgb[3 * i]} ${rgb[3 * i + 1]} ${rgb[3 * i + 2]}`, nativeAnswer);
    let answer;
    try {
      const c = rybToRgb(r, y, b);
      answer = `${c.red} ${c.green} ${c.blue}`;
    } catch (error) {
      answer = error.message;
    }
    single.check(input, answer, nativeAnswer);
  }
  batch.assertNone(count);
  single.assertNone(count);
}

test('a million colours: the same bytes and errors as the native build', { skip }, () => {
  const random = generator(seed);
  const amounts = new Float64Array(colorCount * 3);
  for (let i = 0; i < amounts.length; ++i) {
    amounts[i] = amount(random);
  }
  assertSameColours(amounts);
});

// Every colour of the two-decimal grid over the cube, as painters type amounts: their blends
// land exactly on zeros and on points halfway between two floats, where the fast runs on
// vectors must show a blend exact or leave the colour to the steps (about one in twenty), in
// the batch's lanes and in the single call's alike.
test('the two-decimal grid over the cube: the same bytes as the native build', { skip }, () => {
  const amounts = new Float64Array(101 ** 3 * 3);
  let i = 0;
  for (let red = 0; red <= 100; ++red) {
    for (let yellow = 0; yellow <= 100; ++yellow) {
      for (let blue = 0; blue <= 100; ++blue) {
        amounts.set([red / 100, yellow / 100, blue / 100], i);
        i += 3;
      }
    }
  }
  assertSameColours(amounts);
});

// Texts by the amount grammar, and near misses: spaces, signs, digits (sometimes many, or many
// zeros), the separator, exponents of any size, and a stray character now and then.
function text(random) {
  const digits = (n) => {
    let s = '';
    for (let i = 0; i < n; ++i) {
      s += String.fromCharCode(48 + random.below(10));
    }
    return s;
  };
  const length = () => [0, 1, 1, 2, 3, 5, 8, 17, 19, 20, 25, 40][random.below(12)] + (random.below(50) === 0 ? 800 : 0);
  let s = ' '.repeat(random.below(8) === 0 ? random.below(3) + 1 : 0);
  s += ['', '', '', '-', '+'][random.below(5)];
  if (random.below(6) === 0) {
    s += '0'.repeat(random.below(30));
  }
  s += digits(length());
  if (random.below(3) !== 0) {
    s += '.' + digits(length());
  }
  if (random.below(3) === 0) {
    s += ['e', 'E'][random.below(2)] + ['', '-', '+'][random.below(3)];
    s += String(random.below(4) === 0 ? random.below(6000) : random.below(330));
  }
  s += ' '.repeat(random.below(8) === 0 ? 1 : 0);
  if (random.below(12) === 0) {
    const at = random.below(s.length + 1);
    s = s.slice(0, at) + [',', 'x', '\t', 'e', '.', '-', 'é', '٣', 'inf', '0x'][random.below(10)] + s.slice(at);
  }
  return s;
}

test('a hundred thousand texts: the same doubles and messages as the native build', { skip }, () => {
  const random = generator(seed + 1);
  const texts = Array.from({ length: textCount }, () => text(random));
  const expected = native('texts', texts.join('\n') + '\n').toString('utf8').split('\n');
  const differences = new Differences('texts');
  texts.forEach((t, i) => {
    let answer;
    try {
      answer = `ok ${bits(parseAmount(t))}`;
    } catch (error) {
      answer = `${{ convert: 1, overflow: 2 }[error.kind]} ${error.message}`;
    }
    differences.check(JSON.stringify(t), answer, expected[i]);
  });
  differences.assertNone(textCount);
});

test('the window\'s action on field texts: the same colours and messages', { skip }, () => {
  const random = generator(seed + 2);
  const count = textCount / 5;
  const lines = Array.from({ length: count }, () => {
    const field = () => (random.below(2) === 0 ? String(amount(random)) : text(random).replaceAll('\t', ' '));
    return [field(), field(), field()];
  });
  const expected = native('convert', lines.map((l) => l.join('\t')).join('\n') + '\n').toString('utf8').split('\n');
  const differences = new Differences('field texts');
  lines.forEach((fields, i) => {
    let answer;
    try {
      const c = convertTexts(...fields);
      answer = `ok ${c.red} ${c.green} ${c.blue}`;
    } catch (error) {
      answer = `${{ convert: 1, overflow: 2, 'invalid-operation': 3 }[error.kind]} ${error.message}`;
    }
    differences.check(JSON.stringify(fields), answer, expected[i]);
  });
  differences.assertNone(count);
});

test('the painter\'s wheel, harmonies, turns and mixes: the same amounts', { skip }, () => {
  const random = generator(seed + 3);
  const count = textCount;
  const inputs = new Float64Array(count * 6);
  for (let i = 0; i < count; ++i) {
    const grid = random.below(3);
    for (let k = 0; k < 3; ++k) {
      inputs[6 * i + k] = grid === 0 ? random.below(1001) / 1000 : grid === 1 ? random.unit() : amount(random);
    }
    inputs[6 * i + 3] = [30, 90, 120, 150, 180, 210, 240, 270, -30][random.below(9)] + (random.below(4) === 0 ? random.unit() * 720 - 360 : 0);
    inputs[6 * i + 4] = [0, 1, 2, 0.5, 3.25][random.below(5)];
    inputs[6 * i + 5] = random.below(1001) / 1000;
  }
  const expected = native('paint', Buffer.from(inputs.buffer)).toString('utf8').split('\n');
  const lines = [];
  const ryb = (role, body) => {
    try {
      const a = body();
      lines.push(`${role} ${bits(a.red)} ${bits(a.yellow)} ${bits(a.blue)}`);
      return a;
    } catch (error) {
      lines.push(`${role} 4 ${error.message}`);
      return null;
    }
  };
  const inputText = [];
  for (let i = 0; i < count; ++i) {
    const base = { red: inputs[6 * i], yellow: inputs[6 * i + 1], blue: inputs[6 * i + 2] };
    const start = lines.length;
    for (const name of harmonyNames) {
      let members;
      try {
        members = harmony(name, base);
      } catch (error) {
        lines.push(`${name} 4 ${error.message}`);
        continue;
      }
      for (const m of members) {
        ryb(name, () => m);
        ryb('rounded', () => roundAmounts(m, 3));
      }
    }
    ryb('turned', () => turnHue(base, inputs[6 * i + 3]));
    ryb('mix', () => mix([{ ...base, weight: inputs[6 * i + 4] }, { red: inputs[6 * i + 5], yellow: base.red, blue: base.yellow }]));
    const place = ryb('wheel', () => {
      const w = rybToWheel(base);
      return { red: w.hue, yellow: w.saturation, blue: w.value };
    });
    if (place !== null) {
      ryb('back', () => wheelToRyb({ hue: place.red, saturation: place.yellow, value: place.blue }));
    }
    for (let k = start; k < lines.length; ++k) {
      inputText[k] = `${bits(base.red)} ${bits(base.yellow)} ${bits(base.blue)}`;
    }
  }
  const differences = new Differences('painter\'s answers');
  const total = Math.max(lines.length, expected.length - 1);
  for (let k = 0; k < total; ++k) {
    differences.check(inputText[k] ?? '(end)', lines[k], expected[k]);
  }
  differences.assertNone(total);
});

// The amounts, exactness and bytes must be the same. The distance is Little CMS's CIEDE2000,
// which calls the C library's atan2, sin, cos and exp: WebAssembly's C library rounds some of
// those differently from the native one in the last bits, so distances agree to 1e-12 of their
// value (a few dozen units in the last place), not bit for bit. Which colour is nearest has not
// differed in these tests.
test('RGB to RYB: the same amounts, exactness and bytes; the distance to 1e-12', { skip }, () => {
  const random = generator(seed + 4);
  const count = Number(process.env.PIGMAVEL_DIFFERENTIAL_INVERSE ?? 1000);
  const colours = [[0, 0, 0], [0, 255, 255], [255, 0, 255], [0, 0, 255], [0, 255, 250], [189, 150, 239], [128, 128, 128], [155, 116, 73]];
  while (colours.length < count) {
    colours.push([random.below(256), random.below(256), random.below(256)]);
  }
  const expected = native('inverse', colours.map((c) => c.join(' ')).join('\n') + '\n').toString('utf8').split('\n');
  const differences = new Differences('screen colours');
  const distances = new Differences('distances');
  colours.forEach((c, i) => {
    const a = rgbToRyb(...c);
    const back = rybToRgb(a.red, a.yellow, a.blue);
    const answer = `${bits(a.red)} ${bits(a.yellow)} ${bits(a.blue)} ${a.exact ? 1 : 0} ${back.red} ${back.green} ${back.blue}`;
    const fields = expected[i].split(' ');
    const nativeDistance = fromBits(fields[4]);
    differences.check(c.join(' '), answer, [...fields.slice(0, 4), ...fields.slice(5)].join(' '));
    const close = Math.abs(a.deltaE - nativeDistance) <= 1e-12 * nativeDistance;
    distances.check(c.join(' '), close ? 'close' : a.deltaE, close ? 'close' : nativeDistance);
  });
  differences.assertNone(count);
  distances.assertNone(count);
});

// The package as a JavaScript user meets it: answers, errors and argument checks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pigmavel } from './support.js';

const {
  rybToRgb, rybToRgbBatch, parseAmount, convertTexts, rgbToRyb, rybToWheel, wheelToRyb, turnHue,
  harmony, harmonyNames, mix, roundAmounts, gplPalette, cssPalette, PigmavelError, version,
} = pigmavel;

// The cube's corners, the halfway ties and the wrapping bytes.
const colors = [
  ['white corner', [0, 0, 0], [255, 255, 255]],
  ['dark brown corner', [1, 1, 1], [51, 24, 0]],
  ['blue corner', [0, 0, 1], [42, 95, 153]],
  ['127.5 rounds to the even 128', [1, 0, 1], [128, 0, 128]],
  ['the mean of the corners', [0.5, 0.5, 0.5], [155, 116, 73]],
  ['0.2 halved lies just above 25.5', [0, 1, 0.5], [128, 212, 26]],
  ['222.49999 after the float roundings', [0.33, 0.99, 0], [255, 222, 0]],
  ['the weight is exactly 1 at -0.5', [-0.5, -0.5, -0.5], [51, 24, 0]],
  ['-1020 keeps its low byte 4', [-1, 0, 0], [255, 4, 4]],
  ['-382.5 rounds to -382, byte 130', [-1, 1, 0], [255, 130, 0]],
  ['amounts below float range are 0', [1e-46, 1e-46, 1e-46], [255, 255, 255]],
];

test('rybToRgb gives the bytes and hex of the cube', () => {
  for (const [name, amounts, [red, green, blue]] of colors) {
    const hex = '#' + [red, green, blue].map((b) => b.toString(16).padStart(2, '0')).join('');
    assert.deepStrictEqual(rybToRgb(...amounts), { red, green, blue, hex }, name);
  }
});

test('rybToRgb throws the program\'s messages', () => {
  for (const [amounts, message, kind] of [
    [[100, 100, 100], 'Invalid floating point operation.', 'invalid-operation'],
    [[1e5, 1e5, 1e5], 'Floating point overflow.', 'overflow'],
    [[Infinity, 0, 0], 'Floating point overflow.', 'overflow'],
    [[NaN, 0, 0], 'Invalid floating point operation.', 'invalid-operation'],
  ]) {
    assert.throws(() => rybToRgb(...amounts), (error) => {
      assert.ok(error instanceof Error && error instanceof PigmavelError);
      assert.equal(error.message, message);
      assert.equal(error.kind, kind);
      return true;
    });
  }
  // A failed call leaves nothing behind.
  assert.equal(rybToRgb(1, 0.5, 0).hex, '#ff4000');
});

test('rybToRgb refuses what is not a number', () => {
  assert.throws(() => rybToRgb('1', 0, 0), TypeError);
  assert.throws(() => rybToRgb(1, 0), TypeError);
});

test('the batch gives each colour what the single call gives', () => {
  const amounts = colors.flatMap(([, a]) => a).concat([1e5, 1e5, 1e5, 100, 100, 100]);
  const { rgb, failures } = rybToRgbBatch(new Float64Array(amounts));
  colors.forEach(([, , bytes], i) => assert.deepStrictEqual([...rgb.subarray(3 * i, 3 * i + 3)], bytes));
  const n = colors.length;
  assert.deepStrictEqual([...rgb.subarray(3 * n)], [0, 0, 0, 0, 0, 0]);
  assert.deepStrictEqual(failures, [
    { index: n, message: 'Floating point overflow.' },
    { index: n + 1, message: 'Invalid floating point operation.' },
  ]);
  // Plain arrays are taken too; a length that is not three a colour is not.
  assert.deepStrictEqual([...rybToRgbBatch([1, 0.5, 0]).rgb], [255, 64, 0]);
  assert.throws(() => rybToRgbBatch([1, 0.5]), RangeError);
  assert.equal(rybToRgbBatch(new Float64Array(0)).rgb.length, 0);
});

test('parseAmount reads the window\'s number syntax', () => {
  for (const [text, value] of [
    ['5', 5], ['5.', 5], ['.5', 0.5], ['.', 0], ['  -2.25e1  ', -22.5], ['1e', 1], ['1e-', 1],
    ['+0.1', 0.1], ['4.9e-324', 5e-324], ['1.7976931348623157e308', Number.MAX_VALUE],
  ]) {
    assert.equal(parseAmount(text), value, text);
  }
  assert.ok(Object.is(parseAmount('-0'), -0));
  for (const text of ['abc', '0,5', '', '1\t', 'inf', '0x10', '1e5000', '１', ' 1 2']) {
    assert.throws(() => parseAmount(text), { message: `'${text}' is not a valid floating point value.` });
  }
  assert.throws(() => parseAmount('1e309'), { message: 'Floating point overflow.' });
  assert.throws(() => parseAmount(5), TypeError);
});

test('a long text is read whole, and kept whole in its message', () => {
  const zeros = '0'.repeat(100000);
  assert.equal(parseAmount(`${zeros}1.5`), 1.5);
  assert.equal(parseAmount(`0.${zeros}1`), 0);
  const bad = `${zeros}1x`;
  assert.throws(() => parseAmount(bad), { message: `'${bad}' is not a valid floating point value.` });
});

test('convertTexts is the window\'s action: the first failing field decides', () => {
  assert.deepStrictEqual(convertTexts('1', '0.5', '0'), { red: 255, green: 64, blue: 0, hex: '#ff4000' });
  assert.throws(() => convertTexts('x', 'y', '1e999'), { message: "'x' is not a valid floating point value." });
  assert.throws(() => convertTexts('1', '1e999', 'y'), { message: 'Floating point overflow.' });
  assert.throws(() => convertTexts('100', '100', '100'), { message: 'Invalid floating point operation.' });
  assert.throws(() => convertTexts('1', 0.5, '0'), TypeError);
});

test('rgbToRyb finds exact amounts, or the nearest reachable colour', () => {
  assert.deepStrictEqual(rgbToRyb(155, 116, 73), { red: 0.5, yellow: 0.5, blue: 0.5, exact: true, deltaE: 0 });
  assert.deepStrictEqual(rgbToRyb(255, 64, 0), { red: 1, yellow: 0.5, blue: 0, exact: true, deltaE: 0 });
  const black = rgbToRyb(0, 0, 0);
  assert.equal(black.exact, false);
  assert.deepStrictEqual([black.red, black.yellow, black.blue], [0.696, 0.68, 1]);
  assert.equal(black.deltaE.toFixed(2), '13.99');
  assert.equal(rybToRgb(black.red, black.yellow, black.blue).hex, '#382f29');
  assert.equal(rgbToRyb(155, 116, 73, { decimals: 6 }).exact, true);
  assert.throws(() => rgbToRyb(256, 0, 0), RangeError);
  assert.throws(() => rgbToRyb(1.5, 0, 0), RangeError);
  assert.throws(() => rgbToRyb(0, 0, 0, { decimals: 2 }), RangeError);
});

test('the wheel, turns and harmonies keep the largest and smallest amount', () => {
  assert.deepStrictEqual(rybToWheel({ red: 1, yellow: 0.5, blue: 0 }), { hue: 30, saturation: 1, value: 1 });
  assert.deepStrictEqual(wheelToRyb({ hue: 240, saturation: 1, value: 1 }), { red: 0, yellow: 0, blue: 1 });
  assert.deepStrictEqual(turnHue({ red: 1, yellow: 0, blue: 0 }, 180), { red: 0, yellow: 1, blue: 1 });
  assert.deepStrictEqual(harmony('triad', { red: 0.2, yellow: 0.5, blue: 0.7 }), [
    { red: 0.2, yellow: 0.5, blue: 0.7 }, { red: 0.7, yellow: 0.2, blue: 0.5 }, { red: 0.5, yellow: 0.7, blue: 0.2 },
  ]);
  assert.deepStrictEqual(harmony('complement', { red: 0, yellow: 1, blue: 0 })[1], { red: 1, yellow: 0, blue: 1 });
  assert.equal(harmony('square', { red: 1, yellow: 0.2, blue: 0 }).length, 4);
  assert.deepStrictEqual(harmonyNames, ['complement', 'split-complement', 'triad', 'square', 'analogous']);
  assert.throws(() => harmony('tetrad', { red: 1, yellow: 0, blue: 0 }), RangeError);
  assert.throws(() => turnHue({ red: 1, yellow: 0, blue: 0 }, Infinity), { message: 'The turn is not a finite number.' });
  assert.throws(() => rybToWheel({ red: NaN, yellow: 0, blue: 0 }), { message: 'An amount is not a finite number.' });
  assert.throws(() => wheelToRyb({ hue: 0, saturation: -1, value: 1 }), PigmavelError);
});

test('mixes are weighted means, rounded as the command line prints them', () => {
  const mixed = mix([{ red: 1, yellow: 0, blue: 0, weight: 2 }, { red: 0, yellow: 1, blue: 0 }]);
  assert.deepStrictEqual(roundAmounts(mixed, 3), { red: 0.667, yellow: 0.333, blue: 0 });
  assert.deepStrictEqual(mix([{ red: 0.41, yellow: 1, blue: 0 }, { red: 0.59, yellow: 0, blue: 1 }]), { red: 0.5, yellow: 0.5, blue: 0.5 });
  assert.throws(() => mix([]), { message: 'Nothing to mix.' });
  assert.throws(() => mix([{ red: 1, yellow: 0, blue: 0, weight: 0 }]), { message: 'The weights add up to 0.' });
  assert.throws(() => mix([{ red: 1, yellow: 0, blue: 0, weight: -1 }]), { message: 'A weight must be a finite number, 0 or more.' });
  assert.throws(() => roundAmounts({ red: 1, yellow: 0, blue: 0 }, 10), RangeError);
});

test('palettes are what the command line writes', () => {
  const base = { red: 0.2, yellow: 0.5, blue: 0.7 };
  const colors = harmony('triad', base).map((c, i) => ({ ...c, role: i === 0 ? 'base' : 'triad' }));
  assert.equal(gplPalette(colors, { name: 'Pigmavel triad', columns: 3 }),
    'GIMP Palette\nName: Pigmavel triad\nColumns: 3\n#\n' +
    ' 77 144 102\tbase RYB 0.2 0.5 0.7\n178  45  85\ttriad RYB 0.7 0.2 0.5\n232 168  30\ttriad RYB 0.5 0.7 0.2\n');
  assert.equal(cssPalette([{ role: 'base', red: 0.41, yellow: 1, blue: 0 }], { name: 'Pigmavel complement' }),
    '/* Pigmavel complement */\n:root {\n  --base-0_41-1-0: #ffd000; /* RYB 0.41 1 0 */\n}\n');
  // Names cannot break out of their line or comment.
  const css = cssPalette([{ role: 'a */ b', red: 1, yellow: 0, blue: 0 }], { name: 'x */ y\n' });
  assert.ok(!css.includes('x */'));
  assert.match(gplPalette([{ red: 1e5, yellow: 1e5, blue: 1e5 }]), /# error: Floating point overflow\.\n$/);
  assert.throws(() => gplPalette([], { columns: 300 }), RangeError);
});

test('the package says its version', () => {
  assert.match(version, /^\d+\.\d+\.\d+$/);
});

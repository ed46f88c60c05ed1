// parseAmount against the public decimal-to-double corpus the native tests read: every text
// gives the bits of its correctly rounded double, the overflow error, or (an exponent of 5000
// or more) the convert error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pigmavel, root, bits } from './support.js';

const { parseAmount } = pigmavel;
const sample = path.join(root, 'tests/data/corpus');
const shared = path.join(root, '../shared/corpus/corpus.tsv');

function checkTsv(file) {
  const lines = readFileSync(file, 'utf8').split('\n').filter((line) => line !== '');
  const wrong = [];
  for (const line of lines) {
    const tab = line.lastIndexOf('\t');
    const text = line.slice(0, tab);
    const expected = line.slice(tab + 1).toLowerCase();
    let got;
    try {
      got = bits(parseAmount(text));
    } catch (error) {
      got = error.message === 'Floating point overflow.' ? '7ff0000000000000' : error.message;
    }
    if (got !== expected && wrong.length < 10) {
      wrong.push(`${text.slice(0, 80)}: ${got}, expected ${expected}`);
    }
  }
  assert.deepStrictEqual(wrong, []);
  return lines.length;
}

test('the sample corpus', () => {
  assert.equal(checkTsv(path.join(sample, 'corpus-5k.tsv')), 5000);
});

test('halfway cases with long mantissas', () => {
  assert.equal(checkTsv(path.join(sample, 'generated-halfway.tsv')), 3141);
});

test('exponents of 5000 or more are rejected', () => {
  const texts = readFileSync(path.join(sample, 'corpus-exp-rejected.txt'), 'utf8').split('\n').filter((t) => t !== '');
  assert.equal(texts.length, 188);
  for (const text of texts) {
    assert.throws(() => parseAmount(text), { message: `'${text}' is not a valid floating point value.` });
  }
});

test('the full corpus beside the checkout', { skip: existsSync(shared) ? false : `the full corpus is not beside this checkout (${shared}); the sample above still ran` }, () => {
  assert.ok(checkTsv(shared) > 800000);
});

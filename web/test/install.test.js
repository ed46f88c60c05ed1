// The tarball `npm pack` made, installed into an empty folder without the network, as a user
// installs it: it loads, converts, and its declarations type-check a TypeScript program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, writeFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { root } from './support.js';

const tarball = process.env.PIGMAVEL_TARBALL;

test('the tarball installs offline, converts, and type-checks', { skip: tarball ? false : 'PIGMAVEL_TARBALL names no tarball' }, () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'pigmavel-install-'));
  try {
    writeFileSync(path.join(folder, 'package.json'), JSON.stringify({ name: 'user', private: true, type: 'module' }));
    // No registry is reachable: a dependency fetched from one would fail the install.
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--registry=http://127.0.0.1:9/', tarball], {
      cwd: folder, stdio: 'pipe', env: { ...process.env, npm_config_cache: path.join(folder, '.npm') },
    });
    assert.deepStrictEqual(readdirSync(path.join(folder, 'node_modules')).filter((n) => !n.startsWith('.')), ['pigmavel']);
    const script = `
      import { rybToRgb, parseAmount, rgbToRyb, gplPalette } from 'pigmavel';
      const out = [rybToRgb(0.5, 0.5, 0.5).hex, parseAmount('1e-3'), rgbToRyb(255, 64, 0).exact];
      try { parseAmount('abc'); } catch (e) { out.push(e.message); }
      out.push(gplPalette([{ red: 1, yellow: 0, blue: 0 }]).split('\\n')[4]);
      console.log(JSON.stringify(out));`;
    writeFileSync(path.join(folder, 'use.mjs'), script);
    const printed = execFileSync(process.execPath, ['use.mjs'], { cwd: folder, encoding: 'utf8' });
    assert.deepStrictEqual(JSON.parse(printed), ['#9b7449', 0.001, true, "'abc' is not a valid floating point value.", '255   0   0\tRYB 1 0 0']);

    cpSync(path.join(root, 'web/test/types'), folder, { recursive: true });
    const tsc = path.join(root, 'web/node_modules/typescript/bin/tsc');
    execFileSync(process.execPath, [tsc, '-p', path.join(folder, 'tsconfig.json')], { cwd: folder, stdio: 'pipe' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

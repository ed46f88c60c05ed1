// The web page in headless Chromium (Debian's, driven by Playwright), as a person uses it:
// the fields found by their accessible names, typed into, the button pressed with the mouse and
// the keyboard, the outputs and the swatch's pixels read, the error box, the wheel and the
// palettes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { root, pigmavel } from './support.js';

const site = process.env.PIGMAVEL_SITE ?? path.join(root, 'build/web/site');
const chromiumPath = process.env.PIGMAVEL_CHROMIUM ?? '/usr/bin/chromium';
const skip = !existsSync(chromiumPath) ? `no Chromium at ${chromiumPath}`
  : !existsSync(path.join(site, 'index.html')) ? `no page at ${site} (scripts/build-web makes it)` : false;

let server;
let browser;
let page;

before(async () => {
  if (skip) {
    return;
  }
  const { serve } = await import('../serve.js');
  const { chromium } = await import('playwright-core');
  server = await serve(site);
  // Headless, with nothing that reaches for the network: this machine has none.
  browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const context = await browser.newContext({ viewport: { width: 760, height: 560 }, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  page = await context.newPage();
  page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function open() {
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('body[data-ready=true]');
}

const field = (name) => page.getByRole('textbox', { name, exact: true });
const toRgb = () => page.getByRole('button', { name: 'To RGB' });

async function outputs() {
  return [await field('Red component').inputValue(), await field('Green component').inputValue(),
    await field('Blue component').inputValue()];
}

// The swatch's pixel at (x, y) of its 70 x 70 picture, read from a screenshot of the page.
async function swatchPixel(x, y) {
  const png = await page.getByRole('img', { name: 'Colour swatch' }).screenshot();
  const decoded = await page.evaluate(async ([data, px, py]) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return [...context.getImageData(px, py, 1, 1).data.slice(0, 3)];
  }, [[...png], x, y]);
  return decoded;
}

async function typeAmounts(red, yellow, blue) {
  await field('Red amount').fill(red);
  await field('Yellow amount').fill(yellow);
  await field('Blue amount').fill(blue);
}

test('the form: names, start, a conversion and the swatch', { skip }, async () => {
  await open();
  for (const name of ['Red amount', 'Yellow amount', 'Blue amount', 'Red component', 'Green component', 'Blue component']) {
    assert.equal(await field(name).inputValue(), '', name);
  }
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Red amount');
  // The empty swatch: white inside a black frame.
  assert.deepStrictEqual(await swatchPixel(35, 35), [255, 255, 255]);
  assert.deepStrictEqual(await swatchPixel(0, 0), [0, 0, 0]);

  await typeAmounts('0.5', '0.5', '0.5');
  await toRgb().click();
  assert.deepStrictEqual(await outputs(), ['155', '116', '73']);
  assert.deepStrictEqual(await swatchPixel(35, 35), [155, 116, 73]);
  assert.deepStrictEqual(await swatchPixel(68, 68), [0, 0, 0]);
  assert.deepStrictEqual(await swatchPixel(69, 69), [255, 255, 255]);
});

test('the keyboard: tab order, Enter and Space on the button only', { skip }, async () => {
  await open();
  await typeAmounts('1', '0.5', '0');
  await field('Red amount').focus();
  await page.keyboard.press('Enter'); // in a field, Enter converts nothing
  assert.deepStrictEqual(await outputs(), ['', '', '']);
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'To RGB');
  await page.keyboard.press('Enter');
  assert.deepStrictEqual(await outputs(), ['255', '64', '0']);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Red component');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('ArrowLeft'); // on the button, Left goes to the blue amount
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Blue amount');
  await page.keyboard.press('Control+A'); // typing replaces the whole text
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  const { red, green, blue } = pigmavel.rybToRgb(1, 0.5, 1);
  assert.deepStrictEqual(await outputs(), [String(red), String(green), String(blue)]);
});

test('errors: a modal box titled Pigmavel with the message, the form unchanged', { skip }, async () => {
  await open();
  await typeAmounts('0.5', '0.5', '0.5');
  await toRgb().click();
  for (const [amounts, message] of [
    [['abc', '0', '0'], "'abc' is not a valid floating point value."],
    [['1', '0,5', 'x'], "'0,5' is not a valid floating point value."],
    [['1e5', '1e5', '1e5'], 'Floating point overflow.'],
    [['100', '100', '100'], 'Invalid floating point operation.'],
  ]) {
    await typeAmounts(...amounts);
    await toRgb().click();
    const dialog = page.getByRole('dialog', { name: 'Pigmavel' });
    assert.ok(await dialog.isVisible());
    assert.equal(await page.locator('#error-text').textContent(), message);
    // Modal: the form behind it takes no clicks while it is open.
    assert.equal(await page.evaluate(() => document.getElementById('error').matches(':modal')), true);
    await page.keyboard.press('Enter');
    assert.equal(await dialog.isVisible(), false);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'To RGB');
    assert.deepStrictEqual(await outputs(), ['155', '116', '73']);
    assert.deepStrictEqual(await swatchPixel(35, 35), [155, 116, 73]);
  }
});

test('a million-character text: the box shows it whole, and quickly', { skip }, async () => {
  await open();
  const text = `${'1'.repeat(999999)}x`;
  await field('Red amount').fill(text);
  await field('Yellow amount').fill('0');
  await field('Blue amount').fill('0');
  await toRgb().click();
  await page.getByRole('dialog', { name: 'Pigmavel' }).waitFor();
  assert.equal(await page.locator('#error-text').textContent(), `'${text}' is not a valid floating point value.`);
  await page.keyboard.press('Escape');
});

test('the wheel: a click on a hue sets the amounts; harmonies, copy and palettes', { skip }, async () => {
  await open();
  const wheel = page.getByRole('img', { name: /Colour wheel/ });
  const box = await wheel.boundingBox();
  // Red (hue 0) lies 120 degrees clockwise from yellow at the top, at full saturation near the rim.
  const r = box.width / 2 - 6;
  const angle = (120 * Math.PI) / 180;
  await wheel.click({ position: { x: box.width / 2 + r * Math.sin(angle), y: box.height / 2 - r * Math.cos(angle) } });
  const red = Number(await field('Red amount').inputValue());
  const yellow = Number(await field('Yellow amount').inputValue());
  const blue = Number(await field('Blue amount').inputValue());
  assert.equal(red, 1);
  assert.ok(yellow < 0.1 && blue < 0.1, `${yellow} ${blue}`);
  assert.notEqual(await field('Red component').inputValue(), '');

  // The complement of pure red is green, 0 1 1, shown with its hex.
  await typeAmounts('1', '0', '0');
  await toRgb().click();
  await page.getByRole('combobox', { name: 'Harmony' }).selectOption('complement');
  const members = page.getByRole('list', { name: 'Harmony colours' });
  assert.deepStrictEqual(await members.locator('code').allTextContents(), ['#ff0000', '#00a833']);
  await page.getByRole('button', { name: 'Copy #00a833' }).click();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '#00a833');

  for (const [button, start] of [['Download .gpl', 'GIMP Palette\nName: Pigmavel complement\n'], ['Download .css', '/* Pigmavel complement */\n:root {\n']]) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: button }).click()]);
    const text = readFileSync(await download.path(), 'utf8');
    assert.ok(text.startsWith(start), text);
    assert.match(text, /complement RYB 0 1 1|--complement-0-1-1: #00a833/);
  }
});

test('the wheel with the keyboard alone', { skip }, async () => {
  await open();
  const hue = page.getByRole('slider', { name: 'Hue' });
  await hue.focus();
  for (let i = 0; i < 120; ++i) {
    await page.keyboard.press('ArrowRight');
  }
  assert.equal(await hue.inputValue(), '120');
  await page.keyboard.press('Tab'); // saturation, at 100%
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter'); // use this colour: yellow
  assert.deepStrictEqual(await outputs(), ['255', '255', '0']);
  if (process.env.PIGMAVEL_SCREENSHOT) {
    await typeAmounts('0.2', '0.5', '0.7');
    await toRgb().click();
    await page.getByRole('combobox', { name: 'Harmony' }).selectOption('triad');
    mkdirSync(path.dirname(process.env.PIGMAVEL_SCREENSHOT), { recursive: true });
    await page.screenshot({ path: process.env.PIGMAVEL_SCREENSHOT });
  }
});

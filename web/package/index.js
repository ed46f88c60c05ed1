// Pigmavel for JavaScript: the bit-exact RYB colour model, its number text, RGB to RYB and the
// painter's wheel, on the same C++ code as the desktop program, compiled to WebAssembly.
//
// The forward module (the colour model, the number text, the window's action and the wheel) is
// loaded when this module is imported. The full module, which adds RGB to RYB with its tables,
// amounts rounded to decimals and the palettes, is loaded when it is first needed: in Node by
// the first call that needs it; in a browser by `await loadFull()` before such a call.

const STATUS_KIND = ['ok', 'convert', 'overflow', 'invalid-operation', 'invalid-argument', 'no-memory'];
const HARMONIES = ['complement', 'split-complement', 'triad', 'square', 'analogous'];
const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));
const isNode = typeof process !== 'undefined' && process.versions != null && process.versions.node != null;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** An error the program reports; `message` is the text its error box shows. */
export class PigmavelError extends Error {
  constructor(message, kind) {
    super(message);
    this.name = 'PigmavelError';
    /** 'convert' | 'overflow' | 'invalid-operation' | 'invalid-argument' | 'no-memory' | 'fault' */
    this.kind = kind;
  }
}

// ---- Loading ------------------------------------------------------------------------------

let nodeFs = null;
if (isNode) {
  nodeFs = await import('node:fs');
}

function moduleUrl(name) {
  return new URL(`./${name}.wasm`, import.meta.url);
}

// The few system calls the C library may make. Nothing in the package reads or writes files or
// clocks: there are no open files (EBADF, which also tells the C library's start-up that no
// folders are opened for it), every other call answers "not supported" (ENOSYS), and an exit
// stops the call.
function wasiImports() {
  const nosys = () => 52;
  const badf = () => 8;
  return {
    wasi_snapshot_preview1: new Proxy({}, {
      get(_, name) {
        if (name === 'proc_exit') {
          return (code) => { throw new PigmavelError(`The module exited with status ${code}`, 'fault'); };
        }
        return typeof name === 'string' && name.startsWith('fd_') ? badf : nosys;
      },
    }),
  };
}

// One instance of a compiled module, with the views and scratch space the wrappers use.
class Instance {
  constructor(compiled) {
    this.compiled = compiled;
    this.start();
  }

  start() {
    const instance = new WebAssembly.Instance(this.compiled, wasiImports());
    this.x = instance.exports;
    this.x._initialize();
    this.scratch = this.x.malloc(256);
    this.text = 0;
    this.textSize = 0;
    this.refresh();
  }

  refresh() {
    const buffer = this.x.memory.buffer;
    if (this.buffer !== buffer) {
      this.buffer = buffer;
      this.u8 = new Uint8Array(buffer);
      this.f64 = new Float64Array(buffer);
      this.u32 = new Uint32Array(buffer);
    }
  }

  // Runs `body` with the exports; a fault in the module (a trap) starts a fresh instance, so
  // that one bad call leaves the next ones working.
  call(body) {
    try {
      return body(this.x);
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) {
        this.start();
        throw new PigmavelError(`Internal fault in the WebAssembly module: ${error.message}`, 'fault');
      }
      throw error;
    }
  }

  // Copies `text` as UTF-8 into the module's memory; returns [pointer, length].
  put(text, slot = 0) {
    const bytes = encoder.encode(text);
    const needed = bytes.length + 1;
    if (this.textSlots === undefined) {
      this.textSlots = [];
    }
    let slotInfo = this.textSlots[slot];
    if (slotInfo === undefined || slotInfo.size < needed) {
      if (slotInfo !== undefined) {
        this.x.free(slotInfo.pointer);
      }
      const size = Math.max(needed, 64);
      const pointer = this.x.malloc(size);
      if (pointer === 0) {
        throw new PigmavelError('Out of memory.', 'no-memory');
      }
      slotInfo = { pointer, size };
      this.textSlots[slot] = slotInfo;
    }
    this.refresh();
    this.u8.set(bytes, slotInfo.pointer);
    return [slotInfo.pointer, bytes.length];
  }

  message() {
    const pointer = this.x.pgm_message(this.scratch);
    this.refresh();
    const length = this.u32[this.scratch >>> 2];
    return decoder.decode(this.u8.subarray(pointer, pointer + length));
  }

  fail(status) {
    return new PigmavelError(this.message(), STATUS_KIND[status] ?? 'fault');
  }

  string(pointer, length) {
    this.refresh();
    return decoder.decode(this.u8.subarray(pointer, pointer + length));
  }

  // pgm_ryb at `pointer` (three doubles) from and to amounts objects.
  writeRyb(pointer, amounts) {
    const i = pointer >>> 3;
    this.f64[i] = amounts.red;
    this.f64[i + 1] = amounts.yellow;
    this.f64[i + 2] = amounts.blue;
  }

  readRyb(pointer) {
    this.refresh();
    const i = pointer >>> 3;
    return { red: this.f64[i], yellow: this.f64[i + 1], blue: this.f64[i + 2] };
  }
}

async function compile(name) {
  const url = moduleUrl(name);
  if (isNode) {
    return WebAssembly.compile(await nodeFs.promises.readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`Cannot load ${url}: ${response.status} ${response.statusText}`);
  }
  return WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(response).catch(async () => WebAssembly.compile(await (await fetch(url)).arrayBuffer()))
    : WebAssembly.compile(await response.arrayBuffer());
}

const forward = new Instance(await compile('pigmavel-forward'));

let full = null;
let fullLoading = null;

/**
 * Loads the full module (RGB to RYB, roundAmounts and the palettes, about 260 KB gzipped) if it
 * is not loaded yet. Node loads it by itself when one of those first needs it; a browser must
 * await this first.
 */
export function loadFull() {
  if (full !== null) {
    return Promise.resolve();
  }
  if (fullLoading === null) {
    fullLoading = compile('pigmavel-full').then((compiled) => {
      full ??= new Instance(compiled);
    }, (error) => {
      fullLoading = null;
      throw error;
    });
  }
  return fullLoading;
}

function fullInstance() {
  if (full === null) {
    if (!isNode) {
      throw new Error('The full module is not loaded: await loadFull() first in a browser');
    }
    full = new Instance(new WebAssembly.Module(nodeFs.readFileSync(moduleUrl('pigmavel-full'))));
  }
  return full;
}

// ---- Arguments ----------------------------------------------------------------------------

function number(value, name) {
  if (typeof value !== 'number') {
    throw new TypeError(`${name} must be a number`);
  }
  return value;
}

function amountsOf(amounts, name = 'amounts') {
  if (amounts === null || typeof amounts !== 'object') {
    throw new TypeError(`${name} must be an object { red, yellow, blue }`);
  }
  number(amounts.red, `${name}.red`);
  number(amounts.yellow, `${name}.yellow`);
  number(amounts.blue, `${name}.blue`);
  return amounts;
}

function byte(value, name) {
  if (!Number.isInteger(value) || value < 0 || value > 255) {
    throw new RangeError(`${name} must be a whole number from 0 to 255`);
  }
  return value;
}

function harmonyIndex(name) {
  const index = HARMONIES.indexOf(name);
  if (index < 0) {
    throw new RangeError(`harmony must be one of ${HARMONIES.join(', ')}`);
  }
  return index;
}

function rgbOf(color) {
  const red = color & 0xff;
  const green = (color >>> 8) & 0xff;
  const blue = (color >>> 16) & 0xff;
  return { red, green, blue, hex: '#' + HEX[red] + HEX[green] + HEX[blue] };
}

// ---- The colour model ---------------------------------------------------------------------

/**
 * The screen colour of a painter's RYB colour, bit-exact: `{ red, green, blue, hex }`. Throws a
 * PigmavelError ("Floating point overflow." or "Invalid floating point operation.") for amounts
 * far outside the cube.
 */
export function rybToRgb(red, yellow, blue) {
  if (typeof red !== 'number' || typeof yellow !== 'number' || typeof blue !== 'number') {
    number(red, 'red');
    number(yellow, 'yellow');
    number(blue, 'blue');
  }
  const color = forward.x.pgm_ryb_to_color(red, yellow, blue);
  if (color < 0) {
    throw forward.fail(-color);
  }
  return rgbOf(color);
}

// The batch's messages come from the module itself, so they are the program's own.
const batchMessages = [];
for (const [status, amounts] of [[2, [1e5, 1e5, 1e5]], [3, [100, 100, 100]]]) {
  forward.x.pgm_ryb_to_color(...amounts);
  batchMessages[status] = forward.message();
}

const BATCH_BLOCK = 16384;

/**
 * Many colours at once: `amounts` holds red, yellow, blue for each colour (a Float64Array, or
 * any array of numbers). Returns `{ rgb, failures }`: `rgb` a Uint8Array of red, green, blue
 * for each colour (0 0 0 where it failed), `failures` an array of `{ index, message }`. Each
 * colour gets exactly what rybToRgb gives it.
 */
export function rybToRgbBatch(amounts) {
  if (!(amounts instanceof Float64Array)) {
    if (!Array.isArray(amounts) && !ArrayBuffer.isView(amounts)) {
      throw new TypeError('amounts must be a Float64Array or an array of numbers');
    }
    amounts = Float64Array.from(amounts);
  }
  if (amounts.length % 3 !== 0) {
    throw new RangeError('amounts must hold three numbers (red, yellow, blue) a colour');
  }
  const count = amounts.length / 3;
  const rgb = new Uint8Array(count * 3);
  const failures = [];
  const instance = forward;
  if (instance.batch === undefined) {
    const pointer = instance.x.malloc(BATCH_BLOCK * (24 + 3 + 1));
    if (pointer === 0) {
      throw new PigmavelError('Out of memory.', 'no-memory');
    }
    instance.batch = pointer;
  }
  const input = instance.batch;
  const output = input + BATCH_BLOCK * 24;
  const status = output + BATCH_BLOCK * 3;
  for (let start = 0; start < count; start += BATCH_BLOCK) {
    const n = Math.min(BATCH_BLOCK, count - start);
    instance.refresh();
    instance.f64.set(amounts.subarray(start * 3, (start + n) * 3), input >>> 3);
    const failed = instance.x.pgm_ryb_to_rgb_batch(input, n, output, status);
    instance.refresh();
    rgb.set(instance.u8.subarray(output, output + n * 3), start * 3);
    if (failed !== 0) {
      const statuses = instance.u8.subarray(status, status + n);
      for (let i = 0; i < n; ++i) {
        if (statuses[i] !== 0) {
          failures.push({ index: start + i, message: batchMessages[statuses[i]] });
        }
      }
    }
  }
  return { rgb, failures };
}

// ---- Number text --------------------------------------------------------------------------

/**
 * The number a typed amount stands for, as the window reads it: spaces, an optional sign,
 * digits with an optional "." and more digits, an optional exponent, spaces. Correctly rounded,
 * whatever the locale. Throws a PigmavelError such as "'abc' is not a valid floating point
 * value." or "Floating point overflow.".
 */
export function parseAmount(text) {
  if (typeof text !== 'string') {
    throw new TypeError('text must be a string');
  }
  return forward.call((x) => {
    const [pointer, length] = forward.put(text);
    const value = forward.scratch + 8;
    const status = x.pgm_parse_amount(pointer, length, value);
    if (status !== 0) {
      throw forward.fail(status);
    }
    forward.refresh();
    return forward.f64[value >>> 3];
  });
}

/**
 * The window's "To RGB" on the three fields' texts: each parsed in turn (red, yellow, blue),
 * the first failure thrown with the message the window's error box shows, then the colour
 * converted. Returns `{ red, green, blue, hex }`.
 */
export function convertTexts(red, yellow, blue) {
  for (const [text, name] of [[red, 'red'], [yellow, 'yellow'], [blue, 'blue']]) {
    if (typeof text !== 'string') {
      throw new TypeError(`${name} must be a string`);
    }
  }
  return forward.call((x) => {
    const [r, rn] = forward.put(red, 0);
    const [y, yn] = forward.put(yellow, 1);
    const [b, bn] = forward.put(blue, 2);
    const out = forward.scratch + 8;
    const status = x.pgm_convert_texts(r, rn, y, yn, b, bn, out);
    if (status !== 0) {
      throw forward.fail(status);
    }
    forward.refresh();
    return rgbOf(forward.u8[out] | (forward.u8[out + 1] << 8) | (forward.u8[out + 2] << 16));
  });
}

// ---- RGB to RYB ---------------------------------------------------------------------------

/**
 * The amounts that give a screen colour: `{ red, yellow, blue, exact, deltaE }`. With `exact`
 * the amounts (at most `decimals` decimals, 3 by default, up to 6) typed into the window give
 * the colour itself; otherwise they give the nearest colour the cube reaches, `deltaE`
 * (CIEDE2000) away. The first unreachable colour builds the search's index (a fraction of a
 * second, about 12 MiB). In a browser, `await loadFull()` first.
 */
export function rgbToRyb(red, green, blue, options = {}) {
  byte(red, 'red');
  byte(green, 'green');
  byte(blue, 'blue');
  const decimals = options.decimals ?? 3;
  if (!Number.isInteger(decimals) || decimals < 3 || decimals > 6) {
    throw new RangeError('decimals must be a whole number from 3 to 6');
  }
  const instance = fullInstance();
  return instance.call((x) => {
    const answer = instance.scratch + 8; // pgm_ryb_answer: amounts 0..23, exact 24, rgb 28, delta_e 32
    const status = x.pgm_rgb_to_ryb(red, green, blue, decimals, answer);
    if (status !== 0) {
      throw instance.fail(status);
    }
    instance.refresh();
    const i = answer >>> 3;
    return {
      red: instance.f64[i],
      yellow: instance.f64[i + 1],
      blue: instance.f64[i + 2],
      exact: instance.u32[(answer + 24) >>> 2] !== 0,
      deltaE: instance.f64[i + 4],
    };
  });
}

// ---- The painter's wheel ------------------------------------------------------------------

/** The harmonies' names, in the order the program lists them. */
export const harmonyNames = Object.freeze([...HARMONIES]);

// Writes three numbers as a pgm_ryb, calls `body(exports, input, output)` and reads the pgm_ryb
// it wrote, or throws its failure.
function amountsCall(instance, [red, yellow, blue], body) {
  return instance.call((x) => {
    instance.refresh();
    const input = instance.scratch + 8;
    const output = instance.scratch + 64;
    instance.writeRyb(input, { red, yellow, blue });
    const status = body(x, input, output);
    if (status !== 0) {
      throw instance.fail(status);
    }
    return instance.readRyb(output);
  });
}

/**
 * The place of a colour on the painter's wheel: `{ hue, saturation, value }`, hue in degrees
 * (red 0, orange 60, yellow 120, green 180, blue 240, purple 300), value the largest amount,
 * saturation (largest - smallest) / largest.
 */
export function rybToWheel(amounts) {
  amountsOf(amounts);
  const place = amountsCall(forward, [amounts.red, amounts.yellow, amounts.blue],
    (x, input, output) => x.pgm_ryb_to_wheel(input, output));
  return { hue: place.red, saturation: place.yellow, value: place.blue };
}

/** The amounts at a place on the wheel: `{ red, yellow, blue }`. */
export function wheelToRyb(place) {
  if (place === null || typeof place !== 'object') {
    throw new TypeError('place must be an object { hue, saturation, value }');
  }
  number(place.hue, 'hue');
  number(place.saturation, 'saturation');
  number(place.value, 'value');
  return amountsCall(forward, [place.hue, place.saturation, place.value],
    (x, input, output) => x.pgm_wheel_to_ryb(input, output));
}

/** The colour turned by `degrees` on the wheel, keeping its largest and smallest amount exactly. */
export function turnHue(amounts, degrees) {
  amountsOf(amounts);
  number(degrees, 'degrees');
  return amountsCall(forward, [amounts.red, amounts.yellow, amounts.blue],
    (x, input, output) => x.pgm_turn_hue(input, degrees, output));
}

/**
 * A harmony of a colour: the base first, then the members (`'complement'`,
 * `'split-complement'`, `'triad'`, `'square'` or `'analogous'`), each `{ red, yellow, blue }`.
 */
export function harmony(name, base) {
  const index = harmonyIndex(name);
  amountsOf(base, 'base');
  return forward.call((x) => {
    forward.refresh();
    const input = forward.scratch + 8;
    const count = forward.scratch + 32;
    const colors = forward.scratch + 40; // room for four
    forward.writeRyb(input, base);
    const status = x.pgm_harmony_of(index, input, colors, count);
    if (status !== 0) {
      throw forward.fail(status);
    }
    forward.refresh();
    const n = forward.u32[count >>> 2];
    return Array.from({ length: n }, (_, k) => forward.readRyb(colors + 24 * k));
  });
}

/**
 * The mix of paints the way paint mixes on the cube: each amount the weighted mean over the
 * parts. `parts` is an array of `{ red, yellow, blue, weight }` (weight 1 when left out).
 */
export function mix(parts) {
  if (!Array.isArray(parts)) {
    throw new TypeError('parts must be an array of { red, yellow, blue, weight }');
  }
  parts.forEach((part, i) => {
    amountsOf(part, `parts[${i}]`);
    if (part.weight !== undefined) {
      number(part.weight, `parts[${i}].weight`);
    }
  });
  return forward.call((x) => {
    const n = parts.length;
    const block = x.malloc(Math.max(1, n) * 32 + 24);
    if (block === 0) {
      throw new PigmavelError('Out of memory.', 'no-memory');
    }
    try {
      forward.refresh();
      const weights = block + n * 24;
      const output = weights + n * 8;
      parts.forEach((part, i) => {
        forward.writeRyb(block + 24 * i, part);
        forward.f64[(weights >>> 3) + i] = part.weight ?? 1;
      });
      const status = x.pgm_mix(block, weights, n, output);
      if (status !== 0) {
        throw forward.fail(status);
      }
      return forward.readRyb(output);
    } finally {
      x.free(block);
    }
  });
}

/**
 * Each amount rounded to `decimals` decimals (0 to 9), halves away from 0, as the command line
 * prints worked-out amounts. Needs the full module (in a browser, `await loadFull()` first).
 */
export function roundAmounts(amounts, decimals) {
  amountsOf(amounts);
  if (!Number.isInteger(decimals) || decimals < 0 || decimals > 9) {
    throw new RangeError('decimals must be a whole number from 0 to 9');
  }
  return amountsCall(fullInstance(), [amounts.red, amounts.yellow, amounts.blue],
    (x, input, output) => x.pgm_rounded_amounts(input, decimals, output));
}

// ---- Palettes -----------------------------------------------------------------------------

function palette(format, colors, options) {
  if (!Array.isArray(colors)) {
    throw new TypeError('colors must be an array of { role, red, yellow, blue }');
  }
  colors.forEach((color, i) => amountsOf(color, `colors[${i}]`));
  const name = options.name ?? 'Pigmavel';
  const columns = options.columns ?? 0;
  if (typeof name !== 'string') {
    throw new TypeError('name must be a string');
  }
  if (!Number.isInteger(columns) || columns < 0 || columns > 256) {
    throw new RangeError('columns must be a whole number from 0 to 256');
  }
  const instance = fullInstance();
  return instance.call((x) => {
    const [namePointer, nameLength] = instance.put(name);
    const handle = x.pgm_palette_new(format, namePointer, nameLength, columns);
    if (handle === 0) {
      throw instance.fail(4);
    }
    try {
      for (const color of colors) {
        const [role, roleLength] = instance.put(String(color.role ?? ''), 1);
        const input = instance.scratch + 8;
        instance.writeRyb(input, color);
        const status = x.pgm_palette_add(handle, role, roleLength, input);
        if (status !== 0) {
          throw instance.fail(status);
        }
      }
      const text = x.pgm_palette_text(handle, instance.scratch);
      instance.refresh();
      return instance.string(text, instance.u32[instance.scratch >>> 2]);
    } finally {
      x.pgm_palette_free(handle);
    }
  });
}

/**
 * A GIMP palette (.gpl, read by GIMP, Krita, Inkscape and MyPaint) of the colours, each
 * `{ role, red, yellow, blue }`, named "ROLE RYB RED YELLOW BLUE"; a colour the cube cannot
 * convert becomes a comment with its error. Options: `name`, `columns` (0 to 256).
 */
export function gplPalette(colors, options = {}) {
  return palette(0, colors, options);
}

/** The colours as CSS custom properties on :root, `--ROLE-RED-YELLOW-BLUE: #rrggbb`. Option: `name`. */
export function cssPalette(colors, options = {}) {
  return palette(1, colors, { ...options, columns: 0 });
}

/** The library's version. */
export const version = (() => {
  const pointer = forward.x.pgm_version();
  forward.refresh();
  return forward.string(pointer, forward.u8.indexOf(0, pointer) - pointer);
})();

// The window as a web page, over the npm package: the same fields, swatch, button and error box,
// and beside them the painter's wheel.
import {
  convertTexts, rybToRgb, rybToRgbBatch, wheelToRyb, roundAmounts, harmony, gplPalette, cssPalette, loadFull,
} from './pigmavel/index.js';

const $ = (id) => document.getElementById(id);
const amountFields = [$('edit1'), $('edit2'), $('edit3')];
const componentFields = [$('edit4'), $('edit5'), $('edit6')];
const button = $('button1');
const swatch = $('swatch');
const dialog = $('error');

// ---- The swatch: a white picture, a black 1-pixel frame, the colour inside -------------------

const SWATCH_EDGE = 69; // the frame covers 0 and 68; column and row 69 stay white

function drawSwatch(hex) {
  const context = swatch.getContext('2d');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, swatch.width, swatch.height);
  context.fillStyle = '#000000';
  context.fillRect(0, 0, SWATCH_EDGE, SWATCH_EDGE);
  context.fillStyle = hex;
  context.fillRect(1, 1, SWATCH_EDGE - 2, SWATCH_EDGE - 2);
}

// ---- The error box: modal, titled with the program's title, focus back where it was ------------

let focusBefore = null;

function showError(message) {
  focusBefore = document.activeElement;
  $('error-text').textContent = message;
  dialog.showModal();
  $('error-ok').focus();
}

dialog.addEventListener('close', () => {
  if (focusBefore instanceof HTMLElement) {
    focusBefore.focus({ focusVisible: true });
  }
});

// ---- To RGB: the three texts parsed in turn, the colour drawn, its bytes written ---------------

let lastAmounts = null;

function convert() {
  let color;
  try {
    color = convertTexts(amountFields[0].value, amountFields[1].value, amountFields[2].value);
  } catch (error) {
    showError(error.message);
    return;
  }
  drawSwatch(color.hex);
  componentFields[0].value = String(color.red);
  componentFields[1].value = String(color.green);
  componentFields[2].value = String(color.blue);
  lastAmounts = {
    red: Number(amountFields[0].value), yellow: Number(amountFields[1].value), blue: Number(amountFields[2].value),
  };
  if (![lastAmounts.red, lastAmounts.yellow, lastAmounts.blue].every(Number.isFinite)) {
    lastAmounts = null; // texts the window reads that JavaScript does not ("5." reads the same)
  }
  showHarmony();
}

button.addEventListener('click', convert);

// On the button, Right and Down go to the red component and Left and Up to the blue amount.
button.addEventListener('keydown', (event) => {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
    return;
  }
  if (event.key === 'ArrowRight' || event.key === 'ArrowDown') {
    componentFields[0].focus();
    event.preventDefault();
  } else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') {
    amountFields[2].focus();
    event.preventDefault();
  }
});

// ---- The wheel: yellow at the top, the hue falling clockwise, full value ------------------------

const wheel = $('wheel');
const hueInput = $('hue');
const saturationInput = $('saturation');

function placeAt(x, y) {
  const radius = wheel.width / 2 - 2;
  const dx = x - wheel.width / 2;
  const dy = y - wheel.height / 2;
  const distance = Math.hypot(dx, dy);
  if (distance > radius) {
    return null;
  }
  const clockwiseFromTop = (Math.atan2(dx, -dy) * 180) / Math.PI;
  const hue = (((120 - clockwiseFromTop) % 360) + 360) % 360;
  return { hue, saturation: distance / radius };
}

function drawWheel() {
  const { width, height } = wheel;
  const amounts = new Float64Array(width * height * 3);
  const inside = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const place = placeAt(x + 0.5, y + 0.5);
      if (place === null) {
        continue;
      }
      const a = wheelToRyb({ hue: place.hue, saturation: place.saturation, value: 1 });
      const i = y * width + x;
      inside[i] = 1;
      amounts.set([a.red, a.yellow, a.blue], 3 * i);
    }
  }
  const { rgb } = rybToRgbBatch(amounts);
  const image = new ImageData(width, height);
  for (let i = 0; i < width * height; ++i) {
    image.data.set(inside[i] ? [rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255] : [0, 0, 0, 0], 4 * i);
  }
  wheel.getContext('2d').putImageData(image, 0, 0);
}

function showPlace() {
  $('hue-value').textContent = `${hueInput.value}°`;
  $('saturation-value').textContent = `${saturationInput.value}%`;
}

// Sets the amounts of a wheel place, rounded to three decimals as the command line prints
// worked-out amounts, and converts them as the button does.
function useColor(hue, saturation) {
  const amounts = roundAmounts(wheelToRyb({ hue, saturation, value: 1 }), 3);
  amountFields[0].value = String(amounts.red);
  amountFields[1].value = String(amounts.yellow);
  amountFields[2].value = String(amounts.blue);
  convert();
}

wheel.addEventListener('click', (event) => {
  const box = wheel.getBoundingClientRect();
  const place = placeAt(((event.clientX - box.left) * wheel.width) / box.width, ((event.clientY - box.top) * wheel.height) / box.height);
  if (place === null) {
    return;
  }
  hueInput.value = String(Math.round(place.hue) % 360);
  saturationInput.value = String(Math.round(place.saturation * 100));
  showPlace();
  useColor(place.hue, place.saturation);
});

hueInput.addEventListener('input', showPlace);
saturationInput.addEventListener('input', showPlace);
$('pick').addEventListener('click', () => useColor(Number(hueInput.value), Number(saturationInput.value) / 100));

// ---- The harmony: swatches with hex, copy, and palette downloads -------------------------------

const harmonySelect = $('harmony');

function members() {
  if (lastAmounts === null) {
    return [];
  }
  const name = harmonySelect.value;
  return harmony(name, lastAmounts).map((amounts, i) => ({ role: i === 0 ? 'base' : name, ...roundAmounts(amounts, 3) }));
}

function showHarmony() {
  const list = $('members');
  list.replaceChildren();
  for (const member of members()) {
    const { hex } = rybToRgb(member.red, member.yellow, member.blue);
    const item = document.createElement('li');
    const chip = document.createElement('div');
    chip.className = 'chip';
    chip.style.background = hex;
    chip.setAttribute('role', 'img');
    chip.setAttribute('aria-label', `${member.role} ${hex}`);
    const code = document.createElement('code');
    code.textContent = hex;
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.textContent = 'Copy';
    copy.setAttribute('aria-label', `Copy ${hex}`);
    copy.addEventListener('click', async () => {
      try {
        await navigator.clipboard.writeText(hex);
        copy.textContent = 'Copied';
      } catch {
        copy.textContent = 'Not copied';
      }
    });
    const amounts = document.createElement('span');
    amounts.textContent = `${member.role} ${member.red} ${member.yellow} ${member.blue}`;
    item.append(chip, code, amounts, copy);
    list.append(item);
  }
}

harmonySelect.addEventListener('change', showHarmony);

async function download(kind) {
  const colors = members();
  if (colors.length === 0) {
    showError('Convert a colour first: its harmony goes into the palette.');
    return;
  }
  const name = `Pigmavel ${harmonySelect.value}`;
  const text = kind === 'gpl' ? gplPalette(colors, { name, columns: colors.length }) : cssPalette(colors, { name });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: kind === 'gpl' ? 'text/plain' : 'text/css' }));
  link.download = `pigmavel-${harmonySelect.value}.${kind}`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

$('download-gpl').addEventListener('click', () => download('gpl'));
$('download-css').addEventListener('click', () => download('css'));

// ---- Start: the empty swatch, the wheel, the focus in the red amount ----------------------------

drawSwatch('#ffffff');
drawWheel();
showPlace();
amountFields[0].focus();
// The wheel's rounding and the palettes need the full module; the form works without it.
loadFull().then(() => {
  document.body.dataset.ready = 'true';
}, (error) => showError(error.message));

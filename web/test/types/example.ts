// A TypeScript user's program against the package's declarations: `tsc --noEmit` must accept
// it as it is, and reject the misuses marked @ts-expect-error.
import {
  rybToRgb, rybToRgbBatch, parseAmount, convertTexts, rgbToRyb, loadFull, harmony, mix, turnHue,
  rybToWheel, wheelToRyb, roundAmounts, gplPalette, cssPalette, PigmavelError, version,
  type RgbColor, type RybAmounts, type RybAnswer, type HarmonyName,
} from 'pigmavel';

const color: RgbColor = rybToRgb(1, 0.5, 0);
const hex: string = color.hex;
const { rgb, failures } = rybToRgbBatch(new Float64Array([1, 0.5, 0]));
const first: number = rgb[0] + (failures[0]?.index ?? 0);
const amount: number = parseAmount('0.5');
const typed: RgbColor = convertTexts('1', '0.5', '0');
await loadFull();
const answer: RybAnswer = rgbToRyb(155, 116, 73, { decimals: 4 });
const exact: boolean = answer.exact && answer.deltaE === 0;
const name: HarmonyName = 'split-complement';
const members: RybAmounts[] = harmony(name, { red: 1, yellow: 0, blue: 0 });
const mixed: RybAmounts = mix([{ red: 1, yellow: 0, blue: 0, weight: 2 }, members[1]]);
const turned = turnHue(mixed, 30);
const place = rybToWheel(turned);
const back: RybAmounts = wheelToRyb({ hue: place.hue, saturation: place.saturation, value: place.value });
const rounded = roundAmounts(back, 3);
const palette: string = gplPalette([{ role: 'base', ...rounded }], { name: 'Example', columns: 3 }) +
  cssPalette([rounded], { name: 'Example' });

try {
  rybToRgb(1e5, 1e5, 1e5);
} catch (error) {
  if (error instanceof PigmavelError && error.kind === 'overflow') {
    console.log(error.message);
  }
}

// @ts-expect-error: amounts are numbers, not texts
rybToRgb('1', 0, 0);
// @ts-expect-error: no such harmony
harmony('tetrad', { red: 1, yellow: 0, blue: 0 });
// @ts-expect-error: 2 decimals are not offered
rgbToRyb(0, 0, 0, { decimals: 2 });

console.log(version, hex, first, amount, typed, exact, palette);

/** The amounts of red, yellow and blue paint, nominally 0 to 1, never clamped. */
export interface RybAmounts {
  red: number;
  yellow: number;
  blue: number;
}

/** A screen colour: its bytes and "#rrggbb". */
export interface RgbColor {
  red: number;
  green: number;
  blue: number;
  hex: string;
}

/** What rgbToRyb finds for a screen colour. */
export interface RybAnswer {
  red: number;
  yellow: number;
  blue: number;
  /** true: the amounts give the colour itself; false: the nearest colour the cube reaches. */
  exact: boolean;
  /** CIEDE2000 from the asked colour to what the amounts give; 0 when exact. */
  deltaE: number;
}

/** A place on the painter's wheel. */
export interface WheelPlace {
  /** Degrees: red 0, orange 60, yellow 120, green 180, blue 240, purple 300. */
  hue: number;
  /** (largest - smallest) / largest. */
  saturation: number;
  /** The largest amount. */
  value: number;
}

export type HarmonyName = 'complement' | 'split-complement' | 'triad' | 'square' | 'analogous';

/** One paint of a mix; weight 1 when left out. */
export interface MixPart extends RybAmounts {
  weight?: number;
}

/** One colour of a palette, named by its role and amounts. */
export interface PaletteColor extends RybAmounts {
  role?: string;
}

/** An error the program reports; `message` is the text its error box shows. */
export class PigmavelError extends Error {
  readonly name: 'PigmavelError';
  readonly kind:
    | 'convert'
    | 'overflow'
    | 'invalid-operation'
    | 'invalid-argument'
    | 'no-memory'
    | 'fault';
}

/** The library's version. */
export const version: string;

/** The harmonies' names, in the program's order. */
export const harmonyNames: readonly HarmonyName[];

/**
 * The screen colour of a painter's RYB colour, bit-exact. Throws a PigmavelError
 * ("Floating point overflow." or "Invalid floating point operation.") far outside the cube.
 */
export function rybToRgb(red: number, yellow: number, blue: number): RgbColor;

/**
 * Many colours at once: red, yellow, blue for each colour. `rgb` holds red, green, blue for each
 * colour (0 0 0 where it failed); `failures` lists the colours that failed.
 */
export function rybToRgbBatch(amounts: Float64Array | ArrayLike<number>): {
  rgb: Uint8Array;
  failures: { index: number; message: string }[];
};

/** A typed amount's number, as the window reads it. Throws a PigmavelError with its message. */
export function parseAmount(text: string): number;

/** The window's "To RGB" on the three fields' texts. Throws the error box's message. */
export function convertTexts(red: string, yellow: string, blue: string): RgbColor;

/**
 * Loads the full module (RGB to RYB, roundAmounts, palettes). Node loads it by itself; a browser
 * awaits this before using those.
 */
export function loadFull(): Promise<void>;

/** The amounts that give a screen colour (bytes 0 to 255), or those of the nearest one. */
export function rgbToRyb(
  red: number,
  green: number,
  blue: number,
  options?: { decimals?: 3 | 4 | 5 | 6 },
): RybAnswer;

export function rybToWheel(amounts: RybAmounts): WheelPlace;
export function wheelToRyb(place: WheelPlace): RybAmounts;

/** Turns a colour on the wheel, keeping its largest and smallest amount exactly. */
export function turnHue(amounts: RybAmounts, degrees: number): RybAmounts;

/** The base first, then the harmony's members. */
export function harmony(name: HarmonyName, base: RybAmounts): RybAmounts[];

/** Each amount the weighted mean over the parts. */
export function mix(parts: MixPart[]): RybAmounts;

/** Each amount rounded to `decimals` (0 to 9) decimals, halves away from 0. */
export function roundAmounts(amounts: RybAmounts, decimals: number): RybAmounts;

/** A GIMP palette (.gpl) of the colours. */
export function gplPalette(colors: PaletteColor[], options?: { name?: string; columns?: number }): string;

/** The colours as CSS custom properties on :root. */
export function cssPalette(colors: PaletteColor[], options?: { name?: string }): string;

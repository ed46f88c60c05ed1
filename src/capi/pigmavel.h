/* Pigmavel's C interface: the RYB colour model, the number text, the window's convert action,
 * RGB to RYB, and the painter's wheel, for C and for other languages' bindings (the npm
 * package is built on it, compiled to WebAssembly).
 *
 * Every call is plain C: no exceptions cross it, nothing is kept between calls but the message
 * of the last failure. A call that fails returns its status and leaves the message, the text the
 * window's error box shows, for pgm_message() on the same thread. Output arguments are written
 * only on success unless a call says otherwise. Answers are bit for bit those of the C++
 * library, on every machine. */
#ifndef PIGMAVEL_H
#define PIGMAVEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a call did. */
typedef enum pgm_status {
    PGM_OK = 0,
    PGM_CONVERT_ERROR =
        1, /* a text that is not a number: "'0,5' is not a valid floating point value." */
    PGM_OVERFLOW = 2,         /* "Floating point overflow." */
    PGM_INVALID_OP = 3,       /* "Invalid floating point operation." */
    PGM_INVALID_ARGUMENT = 4, /* an argument outside what the call takes; the message says which */
    PGM_NO_MEMORY = 5         /* "Out of memory." */
} pgm_status;

/* The amounts of red, yellow and blue of one colour, nominally 0 to 1, never clamped. */
typedef struct pgm_ryb {
    double red;
    double yellow;
    double blue;
} pgm_ryb;

/* A screen colour's bytes. */
typedef struct pgm_rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} pgm_rgb;

/* The message of the last failed call on this thread, as the window's error box shows it (a
 * full stop added), UTF-8 and NUL-terminated; "" before any failure. Valid until the next call
 * on this thread. `length` (may be NULL) receives its length in bytes, which tells a message
 * that holds a NUL byte of the caller's text from one that ends there. */
const char* pgm_message(size_t* length);

/* "0.1.0": the library's version. */
const char* pgm_version(void);

/* ---- The colour model ------------------------------------------------------------------ */

/* The RGB colour of an RYB colour, bit-exact: the amounts narrowed to single precision, the cube
 * interpolated along blue, yellow, then red with the ease t^2 (3 - 2t), v * 255 rounded with
 * ties to even and its low byte kept (-1 1 0 gives 255 130 0). PGM_OVERFLOW or PGM_INVALID_OP
 * for amounts far outside the cube (1e5 1e5 1e5; 100 100 100). */
pgm_status pgm_ryb_to_rgb(double red, double yellow, double blue, pgm_rgb* rgb);

/* The same in one integer: the colour as 0x00BBGGRR (0 or more), or minus the status. Sets the
 * message on failure like every call. */
int32_t pgm_ryb_to_color(double red, double yellow, double blue);

/* `count` colours at once, exactly what pgm_ryb_to_rgb gives for each: `amounts` holds
 * 3 * count doubles (red, yellow, blue, red, ...), `rgb` receives 3 * count bytes (0 0 0 for a
 * colour that failed) and `status`, when not NULL, a pgm_status byte a colour. An error in one
 * colour changes nothing for the others and sets no message. Returns the number of colours that
 * failed. */
size_t pgm_ryb_to_rgb_batch(const double* amounts, size_t count, uint8_t* rgb, uint8_t* status);

/* ---- Number text ----------------------------------------------------------------------- */

/* A typed amount's double, correctly rounded (ties to even), independent of the locale: spaces,
 * an optional sign, digits with an optional "." and more digits, an optional exponent, spaces
 * ("5", ".5", "1e-3", " -2 "). PGM_CONVERT_ERROR for any other text, PGM_OVERFLOW beyond the
 * double range. `text` need not end with a NUL: `length` bytes are read. */
pgm_status pgm_parse_amount(const char* text, size_t length, double* value);

/* The window's "To RGB" on the three field texts: each parsed in turn (red, yellow, blue), the
 * first failure ending the call with its message, then the colour converted. */
pgm_status pgm_convert_texts(const char* red, size_t red_length, const char* yellow,
                             size_t yellow_length, const char* blue, size_t blue_length,
                             pgm_rgb* rgb);

/* ---- RGB to RYB ------------------------------------------------------------------------ */

/* The amounts for a screen colour, as `pigmavel-convert --to-ryb` finds them. */
typedef struct pgm_ryb_answer {
    pgm_ryb amounts; /* each k / 10^decimals, in [0, 1] */
    int exact;       /* 1: the amounts give the asked colour itself; 0: the nearest one */
    pgm_rgb rgb;     /* what the amounts give */
    double delta_e;  /* CIEDE2000 from the asked colour to `rgb`; 0 when exact */
} pgm_ryb_answer;

/* Amounts with at most `decimals` decimals (3 to 6) that give the colour exactly, or those of
 * the nearest colour the cube reaches (CIEDE2000). The first unreachable colour of a process
 * builds the search's index (about 12 MiB, kept). PGM_INVALID_ARGUMENT for decimals outside
 * 3..6. */
pgm_status pgm_rgb_to_ryb(uint8_t red, uint8_t green, uint8_t blue, int decimals,
                          pgm_ryb_answer* answer);

/* ---- The painter's wheel --------------------------------------------------------------- */

/* Hue in degrees (red 0, orange 60, yellow 120, green 180, blue 240, purple 300), saturation
 * (largest - smallest) / largest, value the largest amount. */
typedef struct pgm_wheel {
    double hue;
    double saturation;
    double value;
} pgm_wheel;

typedef enum pgm_harmony {
    PGM_COMPLEMENT = 0,       /* +180 */
    PGM_SPLIT_COMPLEMENT = 1, /* +150, +210 */
    PGM_TRIAD = 2,            /* +120, +240 */
    PGM_SQUARE = 3,           /* +90, +180, +270 */
    PGM_ANALOGOUS = 4         /* -30, +30 */
} pgm_harmony;

/* The most colours pgm_harmony_of writes: the base and three members. */
#define PGM_HARMONY_MAX 4

/* The wheel place of finite amounts. PGM_INVALID_ARGUMENT for a non-finite amount, or amounts
 * that differ while the largest is not above 0. */
pgm_status pgm_ryb_to_wheel(pgm_ryb amounts, pgm_wheel* wheel);

/* The amounts at a wheel place (any finite hue, taken modulo 360). PGM_INVALID_ARGUMENT for a
 * non-finite field, a negative saturation, or a saturation above 0 with a value not above 0. */
pgm_status pgm_wheel_to_ryb(pgm_wheel wheel, pgm_ryb* amounts);

/* The amounts turned by `degrees` on the wheel, keeping the largest and smallest exactly. */
pgm_status pgm_turn_hue(pgm_ryb amounts, double degrees, pgm_ryb* turned);

/* The base then the harmony's members into `colors` (room for PGM_HARMONY_MAX), their number
 * into `count`. */
pgm_status pgm_harmony_of(pgm_harmony harmony, pgm_ryb base, pgm_ryb* colors, size_t* count);

/* The harmony's word: "complement", "split-complement", "triad", "square", "analogous"; NULL
 * for a value outside the enum. */
const char* pgm_harmony_name(pgm_harmony harmony);

/* The mix of `count` paints: each amount the weighted mean over the paints. `weights` may be
 * NULL for equal parts. PGM_INVALID_ARGUMENT for no paint, a negative or non-finite weight,
 * weights adding up to 0, or a non-finite amount. */
pgm_status pgm_mix(const pgm_ryb* amounts, const double* weights, size_t count, pgm_ryb* mixed);

/* Each amount rounded to `decimals` decimals (0 to 9) as the command line prints worked-out
 * amounts: the double its decimal text reads back as. */
pgm_status pgm_rounded_amounts(pgm_ryb amounts, int decimals, pgm_ryb* rounded);

/* ---- Palettes -------------------------------------------------------------------------- */

typedef enum pgm_palette_format {
    PGM_GPL = 0, /* a GIMP palette (.gpl) */
    PGM_CSS = 1  /* CSS custom properties on :root */
} pgm_palette_format;

typedef struct pgm_palette pgm_palette;

/* A palette under construction, named `name` (UTF-8; line ends and control characters become
 * spaces). `columns` (0 to 256) is the swatches a row shows in a .gpl palette. NULL when
 * memory runs out or an argument is invalid (the message says which). */
pgm_palette* pgm_palette_new(pgm_palette_format format, const char* name, size_t name_length,
                             int columns);

/* Adds a colour, named by its role ("complement"; may be empty) and its amounts, in the colour
 * the amounts give. A colour that fails to convert is added as a comment with its error. */
pgm_status pgm_palette_add(pgm_palette* palette, const char* role, size_t role_length,
                           pgm_ryb amounts);

/* The palette's text, complete (the CSS block closed), NUL-terminated; valid until the palette
 * is changed or freed. */
const char* pgm_palette_text(pgm_palette* palette, size_t* length);

void pgm_palette_free(pgm_palette* palette);

#ifdef __cplusplus
}
#endif

#endif

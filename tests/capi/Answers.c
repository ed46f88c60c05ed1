/* Writes the C interface's answers for inputs read from standard input, so that another build
 * of it (the npm package's WebAssembly) can be compared with this one answer for answer.
 *
 *   pigmavel-answers colors    doubles (little-endian, red yellow blue a colour) in, four
 *                              bytes a colour out: red, green, blue, status
 *   pigmavel-answers texts     a text a line in; "ok HEXBITS" or "STATUS MESSAGE" a line out
 *   pigmavel-answers convert   three tab-separated texts a line in; "ok R G B" or
 *                              "STATUS MESSAGE" out
 *   pigmavel-answers inverse   "R G B" a line in; "RED YELLOW BLUE EXACT DELTAE R G B" out
 *   pigmavel-answers paint     doubles in, six a colour (red yellow blue, a turn, a weight, a
 *                              second amount); every harmony with its amounts rounded to 3
 *                              decimals, the turn, a mix, the wheel place and back out
 *   pigmavel-answers time-colors RUNS   doubles in as for colors; converts them all RUNS times
 *                              with the batch call and prints each run's processor nanoseconds
 *                              a colour
 * Doubles are written as the 16 hexadecimal digits of their bits. */
#include "capi/pigmavel.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void Bits(double value, const char* after) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    printf("%016" PRIx64 "%s", bits, after);
}

static void Message(pgm_status status) {
    size_t length = 0;
    const char* message = pgm_message(&length);
    printf("%d ", (int)status);
    fwrite(message, 1, length, stdout);
    putchar('\n');
}

static int Colors(void) {
    enum { kBlock = 4096 };
    static double amounts[3 * kBlock];
    static unsigned char rgb[3 * kBlock];
    static unsigned char status[kBlock];
    static unsigned char out[4 * kBlock];
    size_t read;
    while ((read = fread(amounts, 3 * sizeof(double), kBlock, stdin)) > 0) {
        pgm_ryb_to_rgb_batch(amounts, read, rgb, status);
        for (size_t i = 0; i < read; ++i) {
            /* The single call must agree with the batch. */
            const int32_t color =
                pgm_ryb_to_color(amounts[3 * i], amounts[3 * i + 1], amounts[3 * i + 2]);
            const int32_t expected =
                status[i] != PGM_OK
                    ? -(int32_t)status[i]
                    : (int32_t)(rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16);
            if (color != expected) {
                fprintf(stderr, "pigmavel-answers: the batch and the single call differ at %zu\n",
                        i);
                return 1;
            }
            memcpy(out + 4 * i, rgb + 3 * i, 3);
            out[4 * i + 3] = status[i];
        }
        fwrite(out, 4, read, stdout);
    }
    return 0;
}

/* Reads a line without its line end into a growing buffer; returns its length or -1 at the end. */
static long ReadLine(char** line, size_t* size) {
    size_t length = 0;
    int c;
    while ((c = getchar()) != EOF && c != '\n') {
        if (length + 1 >= *size) {
            *size = *size * 2 + 64;
            *line = realloc(*line, *size);
            if (*line == NULL) {
                exit(1);
            }
        }
        (*line)[length++] = (char)c;
    }
    if (c == EOF && length == 0) {
        return -1;
    }
    return (long)length;
}

static int Texts(void) {
    char* line = NULL;
    size_t size = 0;
    long length;
    while ((length = ReadLine(&line, &size)) >= 0) {
        double value = 0;
        const pgm_status status = pgm_parse_amount(line, (size_t)length, &value);
        if (status == PGM_OK) {
            printf("ok ");
            Bits(value, "\n");
        } else {
            Message(status);
        }
    }
    free(line);
    return 0;
}

static int Convert(void) {
    char* line = NULL;
    size_t size = 0;
    long length;
    while ((length = ReadLine(&line, &size)) >= 0) {
        char* fields[3] = {line, NULL, NULL};
        size_t lengths[3] = {0, 0, 0};
        char* end = line + length;
        int field = 0;
        for (char* p = line; p <= end; ++p) {
            if (p == end || *p == '\t') {
                lengths[field] = (size_t)(p - fields[field]);
                if (field == 2 || p == end) {
                    break;
                }
                fields[++field] = p + 1;
            }
        }
        if (field != 2) {
            fprintf(stderr, "pigmavel-answers: a convert line needs three fields\n");
            return 2;
        }
        pgm_rgb rgb;
        const pgm_status status = pgm_convert_texts(fields[0], lengths[0], fields[1], lengths[1],
                                                    fields[2], lengths[2], &rgb);
        if (status == PGM_OK) {
            printf("ok %d %d %d\n", rgb.red, rgb.green, rgb.blue);
        } else {
            Message(status);
        }
    }
    free(line);
    return 0;
}

static int Inverse(void) {
    unsigned red, green, blue;
    while (scanf("%u %u %u", &red, &green, &blue) == 3) {
        pgm_ryb_answer answer;
        const pgm_status status =
            pgm_rgb_to_ryb((uint8_t)red, (uint8_t)green, (uint8_t)blue, 3, &answer);
        if (status != PGM_OK) {
            Message(status);
            continue;
        }
        Bits(answer.amounts.red, " ");
        Bits(answer.amounts.yellow, " ");
        Bits(answer.amounts.blue, " ");
        printf("%d ", answer.exact);
        Bits(answer.delta_e, " ");
        printf("%d %d %d\n", answer.rgb.red, answer.rgb.green, answer.rgb.blue);
    }
    return 0;
}

static void PrintRyb(const char* role, pgm_status status, pgm_ryb amounts) {
    if (status != PGM_OK) {
        printf("%s ", role);
        Message(status);
        return;
    }
    printf("%s ", role);
    Bits(amounts.red, " ");
    Bits(amounts.yellow, " ");
    Bits(amounts.blue, "\n");
}

static int Paint(void) {
    double in[6];
    while (fread(in, sizeof(double), 6, stdin) == 6) {
        const pgm_ryb base = {in[0], in[1], in[2]};
        for (int h = PGM_COMPLEMENT; h <= PGM_ANALOGOUS; ++h) {
            pgm_ryb colors[PGM_HARMONY_MAX];
            size_t count = 0;
            const pgm_status status = pgm_harmony_of((pgm_harmony)h, base, colors, &count);
            for (size_t k = 0; k < (status == PGM_OK ? count : 1); ++k) {
                PrintRyb(pgm_harmony_name((pgm_harmony)h), status, colors[k]);
                pgm_ryb rounded;
                if (status == PGM_OK) {
                    PrintRyb("rounded", pgm_rounded_amounts(colors[k], 3, &rounded), rounded);
                }
            }
        }
        pgm_ryb out;
        PrintRyb("turned", pgm_turn_hue(base, in[3], &out), out);
        const pgm_ryb parts[2] = {base, {in[5], in[0], in[1]}};
        const double weights[2] = {in[4], 1.0};
        PrintRyb("mix", pgm_mix(parts, weights, 2, &out), out);
        pgm_wheel wheel;
        const pgm_status status = pgm_ryb_to_wheel(base, &wheel);
        const pgm_ryb place = {wheel.hue, wheel.saturation, wheel.value};
        PrintRyb("wheel", status, place);
        if (status == PGM_OK) {
            PrintRyb("back", pgm_wheel_to_ryb(wheel, &out), out);
        }
    }
    return 0;
}

/* Processor time, as the package's benchmark measures its own. */
static double Seconds(void) { return (double)clock() / CLOCKS_PER_SEC; }

static int TimeColors(int runs) {
    size_t size = 0;
    size_t count = 0;
    double* amounts = NULL;
    for (;;) {
        if (count + 3 * 4096 > size) {
            size = size * 2 + 3 * 4096;
            amounts = realloc(amounts, size * sizeof(double));
            if (amounts == NULL) {
                return 1;
            }
        }
        const size_t read = fread(amounts + count, sizeof(double), 3 * 4096, stdin);
        count += read;
        if (read == 0) {
            break;
        }
    }
    const size_t colors = count / 3;
    unsigned char* rgb = malloc(3 * colors + 1);
    unsigned char* status = malloc(colors + 1);
    if (rgb == NULL || status == NULL) {
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const double start = Seconds();
        pgm_ryb_to_rgb_batch(amounts, colors, rgb, status);
        printf("%.3f\n", (Seconds() - start) * 1e9 / (double)colors);
    }
    free(amounts);
    free(rgb);
    free(status);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "time-colors") == 0) {
        return TimeColors(atoi(argv[2]));
    }
    if (argc != 2) {
        fprintf(stderr, "usage: pigmavel-answers colors|texts|convert|inverse|paint\n");
        return 2;
    }
    const char* mode = argv[1];
    if (strcmp(mode, "colors") == 0) {
        return Colors();
    }
    if (strcmp(mode, "texts") == 0) {
        return Texts();
    }
    if (strcmp(mode, "convert") == 0) {
        return Convert();
    }
    if (strcmp(mode, "inverse") == 0) {
        return Inverse();
    }
    if (strcmp(mode, "paint") == 0) {
        return Paint();
    }
    fprintf(stderr, "pigmavel-answers: no mode %s\n", mode);
    return 2;
}

#pragma once

#include "inverse/lab/Cielab.hpp"

#include <cmath>

namespace pigmavel {

// The CIEDE2000 colour difference between two CIELAB values (kL = kC = kH = 1), by Little CMS.
// About 1 is a just noticeable difference. Every answer the inverse gives is ranked by this.
double DeltaE2000(const TLab& first, const TLab& second);

// CIEDE2000's terms in plain double arithmetic, for the nearest search's bounds and ranges,
// which must stay on the right side of Little CMS's value. Each is written here once and
// tagged with its equation's number in the formula's usual implementation notes:
//   (2) C = sqrt(a^2 + b^2)          (11) dH' = 2 sqrt(C'1 C'2) sin(dh' / 2)
//   (3) mean C of the two            (12)-(14) the means of L', C', h'
//   (4) G = (1 - sqrt(C^7 / (C^7 + 25^7))) / 2 at the mean C
//   (5) a' = (1 + G) a               (15) T = 1 - 0.17 cos(h - 30) + 0.24 cos 2h
//   (6) C' = sqrt(a'^2 + b^2)                  + 0.32 cos(3h + 6) - 0.20 cos(4h - 63)
//   (7) h' = atan2(b, a') in degrees (16) dTheta = 30 exp(-((h - 275) / 25)^2) degrees
//   (8) dL' = L2 - L1                (17) RC = 2 sqrt(C'^7 / (C'^7 + 25^7)) at the mean C'
//   (9) dC' = C'2 - C'1              (18)-(20) SL, SC, SH
//   (10) dh', the hue step           (21) RT = -sin(2 dTheta) RC
//   (22) dE00^2 = (dL'/SL)^2 + (dC'/SC)^2 + (dH'/SH)^2 + RT (dC'/SC) (dH'/SH)
// Inline: the search evaluates them for thousands of colours per answer.
namespace detail::ciede2000 {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegree = kPi / 180.0;
// 25^7, where the chroma terms G and RC turn.
inline constexpr double k25To7 = 6103515625.0;

// (2), and (6) with a' for a: the chroma of (a, b).
inline double Chroma(double a, double b) { return std::sqrt(a * a + b * b); }

// (7): the hue angle of (a, b) in degrees, in [0, 360).
inline double HueDegrees(double b, double a) {
    const double h = std::atan2(b, a) / kDegree;
    return h < 0.0 ? h + 360.0 : h;
}

inline double Seventh(double c) {
    const double c2 = c * c;
    return c2 * c2 * c2 * c;
}

// sqrt(C^7 / (C^7 + 25^7)), which (4) and (17) share.
inline double ChromaWeight(double meanChroma) {
    const double c7 = Seventh(meanChroma);
    return std::sqrt(c7 / (c7 + k25To7));
}

// (4): the stretch G of a at mean chroma C (between 0 and 1/2, falling as C grows).
inline double G(double meanChroma) { return 0.5 * (1.0 - ChromaWeight(meanChroma)); }

// (5): a' = (1 + G) a.
inline double PrimedA(double a, double g) { return (1.0 + g) * a; }

// (2) to (6) for a pair: both colours' a' and C'.
struct Primed {
    double a1;
    double a2;
    double cp1;
    double cp2;
};
inline Primed Prime(const TLab& one, const TLab& two) {
    const double g = G(0.5 * (Chroma(one.a, one.b) + Chroma(two.a, two.b)));
    const double a1 = PrimedA(one.a, g);
    const double a2 = PrimedA(two.a, g);
    return {a1, a2, Chroma(a1, one.b), Chroma(a2, two.b)};
}

// (11): dH' from the two chromas C' and the hue step dh' in degrees.
inline double DeltaH(double cp1, double cp2, double hueStep) {
    return 2.0 * std::sqrt(cp1 * cp2) * std::sin(0.5 * hueStep * kDegree);
}

// (15): the hue weight T at mean hue h in degrees.
inline double T(double meanHue) {
    const double h = meanHue * kDegree;
    return 1.0 - 0.17 * std::cos(h - 30.0 * kDegree) + 0.24 * std::cos(2.0 * h) +
           0.32 * std::cos(3.0 * h + 6.0 * kDegree) - 0.20 * std::cos(4.0 * h - 63.0 * kDegree);
}

// (15) again, from the mean hue's direction (cos h, sin h) rather than its angle: the multiple
// angles by their formulas, the constant angles' cosines and sines written out, so no angle is
// computed.
inline double TOfDirection(double c, double s) {
    constexpr double kCos30 = 0.86602540378443865;
    constexpr double kCos6 = 0.99452189536827329;
    constexpr double kSin6 = 0.10452846326765347;
    constexpr double kCos63 = 0.45399049973954680;
    constexpr double kSin63 = 0.89100652418836787;
    const double cos2 = c * c - s * s;
    const double sin2 = 2.0 * c * s;
    const double cos3 = c * (4.0 * c * c - 3.0);
    const double sin3 = s * (3.0 - 4.0 * s * s);
    const double cos4 = 2.0 * cos2 * cos2 - 1.0;
    const double sin4 = 2.0 * sin2 * cos2;
    return 1.0 - 0.17 * (c * kCos30 + s * 0.5) + 0.24 * cos2 +
           0.32 * (cos3 * kCos6 - sin3 * kSin6) - 0.20 * (cos4 * kCos63 + sin4 * kSin63);
}

// (16): the rotation angle dTheta at mean hue h in degrees, in radians; largest (30 degrees)
// at 275 and falling with the distance from it.
inline double DeltaTheta(double meanHue) {
    const double x = (meanHue - 275.0) / 25.0;
    return 30.0 * std::exp(-x * x) * kDegree;
}

// (17): RC at mean chroma C'.
inline double RC(double meanChroma) { return 2.0 * ChromaWeight(meanChroma); }

// (18): SL from (L' - 50)^2, L' the mean lightness.
inline double SLOfSquare(double squareFrom50) {
    return 1.0 + 0.015 * squareFrom50 / std::sqrt(20.0 + squareFrom50);
}
inline double SL(double meanL) { return SLOfSquare((meanL - 50.0) * (meanL - 50.0)); }

// (19) and (20): SC and SH at mean chroma C', SH with the hue weight T.
inline double SC(double meanChroma) { return 1.0 + 0.045 * meanChroma; }
inline double SH(double meanChroma, double t) { return 1.0 + 0.015 * meanChroma * t; }

// (21): RT at mean hue h in degrees and mean chroma C'.
inline double RT(double meanHue, double meanChroma) {
    return -std::sin(2.0 * DeltaTheta(meanHue)) * RC(meanChroma);
}

// (22), squared, from the three weighted differences l = dL'/SL, c = dC'/SC, h = dH'/SH.
inline double Squared(double l, double c, double h, double rt) {
    return l * l + c * c + h * h + rt * c * h;
}

} // namespace detail::ciede2000

} // namespace pigmavel

#include "inverse/lab/Cielab.hpp"

#include <lcms2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace pigmavel {
namespace {

// sRGB to XYZ relative to the D50 of the ICC connection space, then Bradford-adapted back to
// D65 (undoing the adaptation built into the sRGB profile) and to CIELAB with the D65 white:
// sRGB red is L 53.24, a 80.09, b 67.20, as in the sRGB literature.
class LabTransform {
public:
    LabTransform() {
        const cmsCIExyY d65{0.3127, 0.3290, 1.0};
        cmsxyY2XYZ(&white_, &d65);
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE xyz = cmsCreateXYZProfile();
        if (srgb != nullptr && xyz != nullptr) {
            transform_ = cmsCreateTransform(srgb, TYPE_RGB_8, xyz, TYPE_XYZ_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        }
        if (srgb != nullptr) {
            cmsCloseProfile(srgb);
        }
        if (xyz != nullptr) {
            cmsCloseProfile(xyz);
        }
        if (transform_ == nullptr) {
            throw std::runtime_error("Little CMS cannot build the sRGB to CIELAB transform");
        }
    }
    ~LabTransform() { cmsDeleteTransform(transform_); }
    LabTransform(const LabTransform&) = delete;
    LabTransform& operator=(const LabTransform&) = delete;

    // XYZ under D65, scaled so that the white has Y = 1.
    cmsCIEXYZ Xyz(TColor color) const {
        const unsigned char rgb[3] = {static_cast<unsigned char>(color & 0xFFu),
                                      static_cast<unsigned char>((color >> 8) & 0xFFu),
                                      static_cast<unsigned char>((color >> 16) & 0xFFu)};
        cmsCIEXYZ pcs{};
        cmsDoTransform(transform_, rgb, &pcs, 1);
        cmsCIEXYZ xyz{};
        cmsAdaptToIlluminant(&xyz, cmsD50_XYZ(), &white_, &pcs);
        return xyz;
    }

    const cmsCIEXYZ& White() const { return white_; }

    void operator()(std::span<const TColor> colors, std::span<TLab> labs) const {
        constexpr std::size_t kChunk = 4096;
        std::vector<unsigned char> rgb(3 * kChunk);
        std::vector<cmsCIEXYZ> pcs(kChunk);
        for (std::size_t at = 0; at < colors.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, colors.size() - at);
            for (std::size_t i = 0; i < n; ++i) {
                const TColor color = colors[at + i];
                rgb[3 * i] = static_cast<unsigned char>(color & 0xFFu);
                rgb[3 * i + 1] = static_cast<unsigned char>((color >> 8) & 0xFFu);
                rgb[3 * i + 2] = static_cast<unsigned char>((color >> 16) & 0xFFu);
            }
            cmsDoTransform(transform_, rgb.data(), pcs.data(), static_cast<cmsUInt32Number>(n));
            for (std::size_t i = 0; i < n; ++i) {
                cmsCIEXYZ xyz{};
                cmsAdaptToIlluminant(&xyz, cmsD50_XYZ(), &white_, &pcs[i]);
                cmsCIELab lab{};
                cmsXYZ2Lab(&white_, &lab, &xyz);
                labs[at + i] = TLab{lab.L, lab.a, lab.b};
            }
        }
    }

private:
    cmsHTRANSFORM transform_ = nullptr;
    cmsCIEXYZ white_{};
};

const LabTransform& Transform() {
    static const LabTransform transform;
    return transform;
}

} // namespace

TLab RgbToLab(TColor color) {
    TLab lab{};
    Transform()(std::span(&color, 1), std::span(&lab, 1));
    return lab;
}

void RgbToLab(std::span<const TColor> colors, std::span<TLab> labs) {
    if (labs.size() != colors.size()) {
        throw std::invalid_argument("RgbToLab: as many CIELAB values as colours are needed");
    }
    Transform()(colors, labs);
}

namespace detail {
namespace {

// The cube root of t in [(6/29)^3, 2]: a first guess from the exponent's bits (within 4%),
// then two of Halley's steps (each cubes the relative error: 6e-5, then below 1e-12). Several
// times as fast as std::cbrt, which the search would spend much of its time in, and far
// inside LabFormula's tolerance (a relative error of 1e-12 moves L by 1e-10).
double CubeRoot(double t) {
    const auto bits = std::bit_cast<std::uint64_t>(t);
    double y = std::bit_cast<double>(bits / 3 + 0x2A9F7893782DA1CEull);
    for (int i = 0; i < 2; ++i) {
        const double y3 = y * y * y;
        y *= (y3 + 2.0 * t) / (2.0 * y3 + t);
    }
    return y;
}

// CIELAB's companding: the cube root above (6/29)^3, a line below, as cmsXYZ2Lab has it.
double Compand(double t) {
    constexpr double kLimit = (24.0 / 116.0) * (24.0 / 116.0) * (24.0 / 116.0);
    return t <= kLimit ? (841.0 / 108.0) * t + (16.0 / 116.0) : CubeRoot(t);
}

} // namespace

LabFormula::LabFormula() {
    for (int v = 0; v < 256; ++v) {
        const double u = v / 255.0;
        linear_[v] = u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
    }
    const LabTransform& transform = Transform();
    const cmsCIEXYZ& white = transform.White();
    const TColor primaries[3] = {0x0000FFu, 0x00FF00u, 0xFF0000u};
    for (std::size_t c = 0; c < 3; ++c) {
        const cmsCIEXYZ xyz = transform.Xyz(primaries[c]);
        matrix_[0][c] = xyz.X / white.X;
        matrix_[1][c] = xyz.Y / white.Y;
        matrix_[2][c] = xyz.Z / white.Z;
    }
}

TLab LabFormula::operator()(TColor color) const noexcept {
    const double r = linear_[color & 0xFFu];
    const double g = linear_[(color >> 8) & 0xFFu];
    const double b = linear_[(color >> 16) & 0xFFu];
    const double fx = Compand(matrix_[0][0] * r + matrix_[0][1] * g + matrix_[0][2] * b);
    const double fy = Compand(matrix_[1][0] * r + matrix_[1][1] * g + matrix_[1][2] * b);
    const double fz = Compand(matrix_[2][0] * r + matrix_[2][1] * g + matrix_[2][2] * b);
    return TLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

const LabFormula& SharedLabFormula() {
    static const LabFormula formula;
    return formula;
}

} // namespace detail

} // namespace pigmavel

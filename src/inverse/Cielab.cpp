/*
 * Turns packed RGB colours into CIELAB and measures CIEDE2000 differences, both through Little
 * CMS. The two RgbToLab forms share one transform, built on first use and not changed afterwards.
 * If it cannot be built, the caller gets std::runtime_error. The difference function works on
 * finished CIELAB values and never touches the transform.
 */
#include "inverse/Cielab.hpp"

#include <lcms2.h>

#include <algorithm>
#include <cstddef>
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
            // Without its cache the transform keeps no last pixel between calls, so threads can
            // share it.
            transform_ = cmsCreateTransform(srgb, TYPE_RGB_8, xyz, TYPE_XYZ_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        }
        // Closed before the throw below, because the destructor does not run when the constructor
        // throws.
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
    // A copy would delete the same transform handle twice.
    LabTransform(const LabTransform&) = delete;
    LabTransform& operator=(const LabTransform&) = delete;

    // Works in chunks through local buffers: 10000 colours go as 4096, 4096 and 1808. `labs` must
    // be at least as long as `colors`; the length is not checked here.
    void operator()(std::span<const TColor> colors, std::span<TLab> labs) const {
        constexpr std::size_t kChunk = 4096;
        std::vector<unsigned char> rgb(3 * kChunk);
        std::vector<cmsCIEXYZ> pcs(kChunk);
        for (std::size_t at = 0; at < colors.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, colors.size() - at);
            for (std::size_t i = 0; i < n; ++i) {
                const TColor color = colors[at + i];
                // TYPE_RGB_8 takes red first, and red is the low byte of a TColor.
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
    // Initialised once even when threads race here; if the constructor throws, the next call tries
    // again.
    static const LabTransform transform;
    return transform;
}

} // namespace

TLab RgbToLab(TColor color) {
    TLab lab{};
    // Even one colour allocates the buffers of a full chunk, so loops should prefer the span form.
    Transform()(std::span(&color, 1), std::span(&lab, 1));
    return lab;
}

void RgbToLab(std::span<const TColor> colors, std::span<TLab> labs) {
    // Checked first, since the transform writes one value per colour.
    if (labs.size() != colors.size()) {
        throw std::invalid_argument("RgbToLab: as many CIELAB values as colours are needed");
    }
    Transform()(colors, labs);
}

double DeltaE2000(const TLab& first, const TLab& second) {
    const cmsCIELab one{first.L, first.a, first.b};
    const cmsCIELab two{second.L, second.a, second.b};
    return cmsCIE2000DeltaE(&one, &two, 1.0, 1.0, 1.0);
}

} // namespace pigmavel

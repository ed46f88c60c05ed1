/*
 * Hands both colours unchanged to Little CMS, whose result the nearest search's lower bounds must
 * not exceed.
 */
#include "inverse/lab/Ciede2000.hpp"

#include <lcms2.h>

namespace pigmavel {

double DeltaE2000(const TLab& first, const TLab& second) {
    const cmsCIELab one{first.L, first.a, first.b};
    const cmsCIELab two{second.L, second.a, second.b};
    return cmsCIE2000DeltaE(&one, &two, 1.0, 1.0, 1.0);
}

} // namespace pigmavel

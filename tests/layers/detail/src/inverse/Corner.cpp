// A detail/ header is private to its layer, even to a layer above it.
#include "color/detail/Corners.hpp"

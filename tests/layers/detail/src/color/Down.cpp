// A layer may use its own detail/ headers: this file alone must pass.
#include "color/detail/Corners.hpp"
#include "rtl/Errors.hpp"

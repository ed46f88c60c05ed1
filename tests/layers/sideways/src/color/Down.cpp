// The colour model may use the run-time layer: this file alone must pass.
#include "rtl/Errors.hpp"

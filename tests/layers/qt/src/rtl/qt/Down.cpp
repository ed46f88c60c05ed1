// The Qt application object may use the run-time layer under it: this file alone must pass.
#include "rtl/Errors.hpp"

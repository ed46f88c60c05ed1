// The window may use the Qt application object: this file alone must pass.
#include "rtl/qt/TApplication.hpp"

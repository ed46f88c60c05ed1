// The command line is Qt-free: the Qt application object is for the window alone.
#include "rtl/qt/TApplication.hpp"

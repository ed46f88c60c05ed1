// The command line and the window sit side by side at the top and do not share code.
#include "ui/ConvertAction.hpp"

// The run-time layer must not know the colour model.
#pragma once

#include "color/ColorCube.hpp"

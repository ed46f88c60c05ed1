#pragma once

// The amounts solver: the ease weights nearest to a colour (WeightSolver.hpp) and the search
// of the amounts' grid for amounts that give it exactly (GridSearch.hpp).
#include "inverse/solve/GridSearch.hpp"
#include "inverse/solve/WeightSolver.hpp"

#pragma once
// The graph-window unit: graphics start and stop, the window, and series drawn into it.
#include "graphwin/graph_series.h"
#include "graphwin/graph_window.h"
#include "graphwin/graphics_start.h"

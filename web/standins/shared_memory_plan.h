#pragma once
// How the page's programs share one memory. Two programs joined by a bench cable run in the same
// WebAssembly memory, given to both by the page: the first program (the lower half) keeps its data,
// stacks and heap below upperHalfBase, the second (built with its data at upperHalfBase) between
// there and cableAreaBase, and the cables lie in the top of the memory, where both find them by
// name, below the table of the programs running in the memory (process_ids_web.cpp), at its very
// top. A program alone in a panel has the same plan in a memory of its own. The build's
// GLOBAL_BASE and INITIAL_MEMORY (web/CMakeLists.txt) follow these numbers.
#include <cstddef>
#include <cstdint>

namespace web {

constexpr std::uintptr_t memorySize = 128u << 20;
constexpr std::uintptr_t upperHalfBase = 64u << 20;
constexpr std::uintptr_t cableAreaBase = 124u << 20;
constexpr std::uintptr_t processTableBase = memorySize - 4096;

}  // namespace web

// The end of this program's heap in the page's memory (shared_memory_plan.h): the C library's
// allocator grows its heap up to the size that this call gives, so that a program never grows into
// its cable partner's part of a shared memory, nor into the cables.
#include <emscripten/heap.h>

#include "shared_memory_plan.h"

#ifdef LABKIT_LOWER_HALF
extern "C" size_t emscripten_get_heap_size() { return web::upperHalfBase; }
#else
extern "C" size_t emscripten_get_heap_size() { return web::cableAreaBase; }
#endif

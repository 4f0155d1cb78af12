// The programs' steady clock (emscripten_get_now, behind clock_gettime) counts from the time origin
// that every page and worker of the browser shares, not from the start of the program's own page:
// two programs joined by a cable compare the times that each of them wrote into it.
mergeInto(LibraryManager.library, {
  emscripten_get_now: function() { return performance.timeOrigin + performance.now(); },
});

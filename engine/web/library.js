// JavaScript the page's C++ calls by name. SDL's sound reaches two runtime functions that
// emscripten leaves out unless something names them; kavra_web_keep names them.
/* global mergeInto, LibraryManager */
mergeInto(LibraryManager.library, {
  kavra_web_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  kavra_web_keep: function () {},
});

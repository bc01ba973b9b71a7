// The web platform's calls into the page (browser.h). The page gives the
// module an object `page` with the functions named below (page/page.js).
mergeInto(LibraryManager.library, {
  // The editor's one suspension at a time, woken by the page.
  $TarvikWait: {
    wakeUp: null,
    suspend: function() {
      return Asyncify.handleSleep(function(wakeUp) { TarvikWait.wakeUp = wakeUp; });
    },
  },
  // Called by the page after it has handed the editor an event. The editor
  // resumes once the page's handler is done, so that events given together
  // are taken together.
  $TarvikWait__postset: "Module['wakeEditor'] = function() {" +
    "  var wakeUp = TarvikWait.wakeUp;" +
    "  if (!wakeUp) return;" +
    "  TarvikWait.wakeUp = null;" +
    "  queueMicrotask(wakeUp);" +
    "};",

  tarvik_page_wait_for_event__deps: ['$TarvikWait'],
  tarvik_page_wait_for_event: function() { return TarvikWait.suspend(); },
  tarvik_page_wait_for_restart__deps: ['$TarvikWait'],
  tarvik_page_wait_for_restart: function() { return TarvikWait.suspend(); },

  tarvik_page_draw: function(rgba, width, height, x, y, w, h) {
    Module['page'].draw(HEAPU8, rgba, width, height, x, y, w, h);
  },
  tarvik_page_set_border: function(red, green, blue) { Module['page'].setBorder(red, green, blue); },
  tarvik_page_show_pointer: function(visible) { Module['page'].showPointer(visible !== 0); },
  tarvik_page_ring_bell: function() { Module['page'].ringBell(); },
  tarvik_page_keep_drive: function() { Module['page'].keepDrive(); },
  tarvik_page_run_phase: function(phase) { Module['page'].runPhase(phase); },
  tarvik_page_wants_keys: function(wanted) { Module['page'].wantKeys(wanted !== 0); },
  tarvik_page_say: function(words) { Module['page'].say(UTF8ToString(words)); },
});

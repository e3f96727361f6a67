// The page's side of the browser platform, run before the game starts: the data folder
// on IndexedDB (read in before main, written back after each change), the photo picker as
// the page's file chooser and drop, and the few words the page says itself.
/* global Module, FS, IDBFS, ENV, addRunDependency, removeRunDependency, _emscripten_set_main_loop_timing */
// A seed and a log from the address, for tests and developers: ?seed=42&log=1. Read
// before the runtime takes its arguments.
(function () {
  var query = new URLSearchParams(location.search);
  Module.arguments = Module.arguments || [];
  if (/^[0-9]{1,12}$/.test(query.get('seed') || '')) Module.arguments.push('--seed', query.get('seed'));
  if (query.get('log') === '1') Module.arguments.push('--log', '/tmp/kavra.log');
})();

// F11 or Alt+Enter: fullscreen on and off through the Fullscreen API, inside the key's own
// handler, the only place a browser allows it (the game's turn comes after).
window.addEventListener('keydown', function (e) {
  if (e.key !== 'F11' && !(e.key === 'Enter' && e.altKey)) return;
  e.preventDefault();
  var page = document.documentElement;
  var asked = document.fullscreenElement ? document.exitFullscreen()
    : page.requestFullscreen ? page.requestFullscreen() : Promise.reject(new Error('no Fullscreen API'));
  asked.catch(function (err) {
    var says = document.getElementById('kavra-says');
    console.warn('fullscreen: ' + err);
    if (says) {
      says.textContent = 'This browser does not allow fullscreen here.';
      says.style.display = 'block';
      setTimeout(function () { says.style.display = 'none'; }, 4000);
    }
  });
}, true);

// Between turns the game's loop rests until its next timer is due, up to a second
// (app.cpp says when: Module.kavraResting). What comes from outside wakes it at once: input,
// a new size, the page shown again; the game's own code wakes it for an answer or a file.
// Waking is pausing emscripten's loop and resuming it with no rest, which drops the pending
// one (a resumed loop would otherwise wait out the rest it had).
Module.kavraWake = function () {
  if (!Module.kavraResting || !Module.pauseMainLoop) return;
  Module.kavraResting = false;
  Module.pauseMainLoop();
  _emscripten_set_main_loop_timing(0, 0);  // EM_TIMING_SETTIMEOUT, at once
  Module.resumeMainLoop();
};
['pointerdown', 'pointerup', 'pointermove', 'mousedown', 'mouseup', 'mousemove', 'wheel',
 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'keydown', 'keyup', 'resize',
 'focus', 'blur'].forEach(function (name) {
  // Taken after SDL's own handlers have queued the event (a turn runs after this one).
  window.addEventListener(name, function () { setTimeout(Module.kavraWake, 0); }, { passive: true });
});
// The game's clock stands still while the page is hidden (page_clock.h).
document.addEventListener('visibilitychange', function () {
  if (Module.calledRun) Module.ccall('kavra_web_visible', null, ['number'], [document.hidden ? 0 : 1]);
  setTimeout(Module.kavraWake, 0);
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var DATA = '/data';
  var PICKS = '/tmp/kavra-picks';
  // A file larger than this is cut here: the game sees a file past its own limit and says so.
  var PICK_READ_LIMIT = 4 * 1024 * 1024 + 1;
  ENV.XDG_DATA_HOME = DATA;
  FS.mkdir(DATA);
  FS.mkdirTree(PICKS);

  var storage = { ok: true, reason: '', dirty: false, syncing: false, lastError: '' };
  Module.kavraStorage = storage;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, DATA);
  } catch (e) {
    storage.ok = false;
    storage.reason = String(e && e.message || e);
  }
  var under = function (path) { return typeof path === 'string' && path.indexOf(DATA + '/') === 0; };
  var changed = function (path) { if (under(path)) storage.dirty = true; };
  // Every change under the folder passes through one of these: each marks it for writing
  // back (the file system's own tracking exists only in debugging builds).
  var watch = function (name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      changed(pathOf.apply(null, arguments));
      return original.apply(FS, arguments);
    };
  };
  var first = function (p) { return p; };
  watch('write', function (stream) { return stream && stream.path; });
  watch('rename', function (from, to) { return under(from) ? from : to; });
  watch('unlink', first);
  watch('rmdir', first);
  watch('mkdir', first);
  watch('truncate', first);
  watch('ftruncate', function (fd) { var st = FS.getStream(fd); return st && st.path; });

  // Written back whole; a change made while a write is out is sent after it.
  storage.sync = function () {
    if (!storage.ok || storage.syncing || !storage.dirty) return;
    storage.dirty = false;
    storage.syncing = true;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      storage.lastError = err ? String(err && err.message || err) : '';
      if (err) storage.dirty = true;  // tried again at the next change
      storage.results = (storage.results || 0) + 1;
    });
  };
  var flush = function () { storage.dirty = storage.dirty || storage.ok; storage.sync(); };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  // The page's own folder may carry an online configuration (tools/web.sh puts one there
  // for the local services); without it the shipped one, which uses no service.
  addRunDependency('kavra-online');
  fetch('online.json', { cache: 'no-cache' })
    .then(function (r) { return r.ok ? r.arrayBuffer() : null; })
    .then(function (bytes) {
      if (!bytes || bytes.byteLength > 1024 * 1024) return;
      FS.writeFile('/tmp/online.json', new Uint8Array(bytes));
      ENV.KAVRA_ONLINE_CONFIG = '/tmp/online.json';
    })
    .catch(function () {})
    .then(function () { removeRunDependency('kavra-online'); });

  if (storage.ok) {
    addRunDependency('kavra-data');
    FS.syncfs(true, function (err) {
      if (err) {
        storage.ok = false;
        storage.reason = String(err && err.message || err);
      }
      removeRunDependency('kavra-data');
    });
  }

  // Picked and dropped files are copied into memory and handed to the game by path.
  var counter = 0;
  var keep = function (file, done) {
    var reader = new FileReader();
    reader.onload = function () {
      var name = PICKS + '/' + (++counter) + '-' + String(file.name || 'picture').replace(/[^A-Za-z0-9._-]/g, '_').slice(-64);
      try {
        FS.writeFile(name, new Uint8Array(reader.result));
        done(name);
      } catch (e) {
        done('');
      }
    };
    reader.onerror = function () { done(''); };
    reader.readAsArrayBuffer(file.slice(0, PICK_READ_LIMIT));
  };
  // A pick answers once: with the file, or with nothing when the chooser was cancelled, could
  // not open (a browser shows it only soon after a tap or a key), or plainly is not open any
  // more: the page got a tap or a key while it waited, or had the focus back for a second
  // without an answer (browsers without the chooser's cancel event). Either way the game says
  // it got no picture, and the next pick starts afresh.
  var input = null;
  var waiting = null;  // the pick out: { since, blurred, reading, timer }
  var answer = function (path) {
    if (!waiting) return;
    clearTimeout(waiting.timer);
    waiting = null;
    Module.ccall('kavra_web_picked', null, ['string'], [path]);
  };
  var notOpen = function () {
    if (waiting && !waiting.reading) answer('');
  };
  window.addEventListener('pointerdown', function () {
    if (waiting && performance.now() - waiting.since > 300) notOpen();
  }, true);
  window.addEventListener('keydown', function () {
    if (waiting && performance.now() - waiting.since > 300) notOpen();
  }, true);
  window.addEventListener('blur', function () {
    if (waiting) waiting.blurred = true;
  });
  window.addEventListener('focus', function () {
    if (!waiting || !waiting.blurred) return;
    clearTimeout(waiting.timer);
    waiting.timer = setTimeout(notOpen, 1000);
  });
  Module.kavraPick = function () {
    if (!input) {
      input = document.createElement('input');
      input.type = 'file';
      input.accept = 'image/png,image/jpeg';
      input.style.display = 'none';
      document.body.appendChild(input);
      input.addEventListener('change', function () {
        var file = input.files && input.files[0];
        input.value = '';
        if (!file || !waiting) { answer(''); return; }
        waiting.reading = true;
        keep(file, answer);
      });
      input.addEventListener('cancel', function () { answer(''); });
    }
    // An earlier pick left waiting is over: the game has let it go.
    Module.kavraPickClosed();
    waiting = { since: performance.now(), blurred: false, reading: false, timer: 0 };
    if (navigator.userActivation && !navigator.userActivation.isActive) {
      console.warn('file chooser: not opened without a tap or a key just before');
      waiting.timer = setTimeout(notOpen, 0);
      return 1;
    }
    try {
      input.click();
      return 1;
    } catch (e) {
      waiting = null;
      return 0;
    }
  };
  Module.kavraPickClosed = function () {
    if (waiting) clearTimeout(waiting.timer);
    waiting = null;
  };
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    var file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) return;
    keep(file, function (path) {
      if (path) Module.ccall('kavra_web_dropped', null, ['string'], [path]);
    });
  });
});

// The picture on the page. The game draws into a surface in its own memory, as the
// desktop's software window does, and hands over the rectangles that changed; only those
// are copied onto the page's 2D canvas. A browser composites a canvas whole whenever any
// of it changed, which for a page-sized canvas costs a software-GL machine a third of a
// core at a clock's ten ticks a second; so a rectangle that changes frame after frame at
// the same place (his clock) gets a small canvas of its own laid over the big one, and
// the big one is left alone while only that changes. Each changed rectangle comes as an
// image of its own: handed a rectangle of the page-sized image, a browser takes three times
// as long to copy it (his clock's square: 0.31 ms a frame against 0.09).
/* global Module, HEAPU8 */
(function () {
  var canvas = Module.canvas;
  if (!canvas || !canvas.getContext) return;
  var PATCHES = 4;          // small canvases at most
  var PATCH_SHARE = 1 / 8;  // of the page's pixels, at most, for one of them
  var TAKEN_AFTER = 3;      // frames in a row that change the same rectangle
  var LET_GO_AFTER = 90;    // frames that leave a small canvas alone before it goes

  var main = null;
  try {
    main = canvas.getContext('2d', { alpha: false });
  } catch (e) {
    main = null;
  }
  if (!main) return;  // the game says it cannot draw
  var state = {
    frames: 0, mainPuts: 0, patchPuts: 0,  // read by the browser tests
    stale: true,  // the canvas lost its pixels (new size, lost context): all is drawn again
    pixels: 0, w: 0, h: 0,
  };
  var patches = [];
  var seen = {};  // rectangle -> { frame last changed, frames in a row }
  Module.kavraCanvas = state;

  // The game's surface as the page's image, read where it lies in the game's memory (a
  // view, not a copy); made again when the memory grew or the surface is another.
  var image = null;
  var imageOf = { buffer: null, pixels: 0, w: 0, h: 0 };
  function surface() {
    if (!image || imageOf.buffer !== HEAPU8.buffer || imageOf.pixels !== state.pixels ||
        imageOf.w !== state.w || imageOf.h !== state.h) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, state.pixels, state.w * state.h * 4),
                            state.w, state.h);
      imageOf = { buffer: HEAPU8.buffer, pixels: state.pixels, w: state.w, h: state.h };
    }
    return image;
  }

  // A changed rectangle's own image: its pixels lie row after row at `at`. The same
  // rectangle comes at the same place frame after frame (his clock), so its image is kept.
  var owns = {};
  var ownsOf = null;
  var ownsKept = 0;
  function own(at, x, y, w, h) {
    if (ownsOf !== HEAPU8.buffer || ownsKept > 16) {
      owns = {};
      ownsOf = HEAPU8.buffer;
      ownsKept = 0;
    }
    var key = at + ',' + w + ',' + h;
    var data = owns[key];
    if (!data) {
      data = owns[key] = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h);
      ++ownsKept;
    }
    return { data: data, x: x, y: y };
  }

  // Copies the rectangle (x, y, w, h) of the surface from `from` (an image of the part of
  // the surface whose top-left corner lies at from.x, from.y) onto a context whose top-left
  // corner lies at (ox, oy) of the surface; only the rectangle's pixels are copied.
  function put(ctx, from, x, y, w, h, ox, oy) {
    if (w > 0 && h > 0) ctx.putImageData(from.data, from.x - ox, from.y - oy, x - from.x, y - from.y, w, h);
  }
  function fromSurface() {
    return { data: surface(), x: 0, y: 0 };
  }

  function dropPatch(p) {
    if (p.canvas.parentNode) p.canvas.parentNode.removeChild(p.canvas);
    put(main, fromSurface(), p.x, p.y, p.w, p.h, 0, 0);
  }

  function dropAll() {
    for (var i = 0; i < patches.length; ++i) {
      if (patches[i].canvas.parentNode) patches[i].canvas.parentNode.removeChild(patches[i].canvas);
    }
    patches = [];
    seen = {};
  }

  // Laid exactly over its rectangle of the big canvas, at the page's scale.
  function place(p) {
    var kx = canvas.clientWidth / state.w;
    var ky = canvas.clientHeight / state.h;
    var s = p.canvas.style;
    s.left = (p.x * kx) + 'px';
    s.top = (p.y * ky) + 'px';
    s.width = (p.w * kx) + 'px';
    s.height = (p.h * ky) + 'px';
  }

  function takePatch(x, y, w, h) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    c.className = 'kavra-patch';
    c.style.cssText = 'position:fixed;pointer-events:none;display:block;';
    var p = { x: x, y: y, w: w, h: h, canvas: c, ctx: c.getContext('2d', { alpha: false, desynchronized: true }), used: state.frames };
    if (!p.ctx) return null;
    place(p);
    canvas.parentNode.insertBefore(c, canvas.nextSibling);
    patches.push(p);
    return p;
  }

  function overlaps(p, x, y, w, h) {
    return x < p.x + p.w && p.x < x + w && y < p.y + p.h && p.y < y + h;
  }

  // The game's frame: `rects` points at `count` rectangles (x, y, w, h as 32-bit integers)
  // of the surface at `pixels`, `w` x `h` pixels, and `packed` at their pixels, one
  // rectangle after another (none when one of them is the whole surface).
  Module.kavraShow = function (pixels, w, h, rects, count, packed) {
    ++state.frames;
    var whole = state.stale || w !== state.w || h !== state.h;
    state.pixels = pixels;
    state.w = w;
    state.h = h;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      whole = true;
    }
    var rs = new Int32Array(HEAPU8.buffer, rects, count * 4);
    var all = whole || !packed;
    for (var i = 0; i < count && !all; ++i) {
      if (rs[i * 4 + 2] >= w && rs[i * 4 + 3] >= h) all = true;
    }
    if (all) {
      state.stale = false;
      dropAll();
      put(main, fromSurface(), 0, 0, w, h, 0, 0);
      ++state.mainPuts;
      return 1;
    }
    var toMain = false;
    for (i = 0; i < count; ++i) {
      var x = rs[i * 4], y = rs[i * 4 + 1], rw = rs[i * 4 + 2], rh = rs[i * 4 + 3];
      var from = own(packed, x, y, rw, rh);
      packed += rw * rh * 4;
      var key = x + ',' + y + ',' + rw + ',' + rh;
      var mine = null;
      for (var k = 0; k < patches.length; ++k) {
        var p = patches[k];
        if (p.x === x && p.y === y && p.w === rw && p.h === rh) {
          mine = p;
        } else if (overlaps(p, x, y, rw, rh)) {
          // What changed under a small canvas shows on it.
          var ix = Math.max(x, p.x), iy = Math.max(y, p.y);
          put(p.ctx, from, ix, iy, Math.min(x + rw, p.x + p.w) - ix, Math.min(y + rh, p.y + p.h) - iy, p.x, p.y);
          p.used = state.frames;
          ++state.patchPuts;
        }
      }
      if (mine) {
        put(mine.ctx, from, x, y, rw, rh, x, y);
        mine.used = state.frames;
        ++state.patchPuts;
        continue;
      }
      put(main, from, x, y, rw, rh, 0, 0);
      toMain = true;
      var s = seen[key];
      s = seen[key] = { last: state.frames, row: s && s.last >= state.frames - 1 ? s.row + 1 : 1 };
      if (s.row >= TAKEN_AFTER && patches.length < PATCHES && rw * rh <= w * h * PATCH_SHARE) {
        var taken = takePatch(x, y, rw, rh);
        if (taken) put(taken.ctx, from, x, y, rw, rh, x, y);
        delete seen[key];
      }
    }
    if (toMain) ++state.mainPuts;
    for (i = patches.length - 1; i >= 0; --i) {
      if (patches[i].used < state.frames - LET_GO_AFTER) {
        dropPatch(patches[i]);
        patches.splice(i, 1);
      }
    }
    for (var name in seen) {
      if (seen[name].last < state.frames - 1) delete seen[name];
    }
    return 1;
  };

  // The page changed size (the canvas is cleared when its size is set) or the browser
  // took the canvas's memory away and gave it back: the next turn shows everything again.
  Module.kavraCanvasStale = function () { return state.stale ? 1 : 0; };
  window.addEventListener('resize', function () { state.stale = true; });
  canvas.addEventListener('contextlost', function (e) { e.preventDefault(); });
  canvas.addEventListener('contextrestored', function () { state.stale = true; });
})();

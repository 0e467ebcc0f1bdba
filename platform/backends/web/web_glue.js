// The page side of the browser backend (an emscripten JavaScript library):
// localStorage for the store, Web Audio for the sound, the console for
// analytics, and the hooks of index.html. The C++ declarations are in
// web_glue.cpp and web_program.cpp.
mergeInto(LibraryManager.library, {
  $ptText: function(s) {
    if (s === null || s === undefined) return 0;
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },
  $ptText__deps: ['malloc'],

  // --- The page's hooks (index.html sets Module.ptPage) ---
  pt_glue_first_frame: function() {
    if (Module.ptPage && Module.ptPage.firstFrame) Module.ptPage.firstFrame();
  },
  pt_glue_show_paused: function() {
    if (Module.ptPage && Module.ptPage.showPaused) Module.ptPage.showPaused();
  },
  pt_glue_hide_paused: function() {
    if (Module.ptPage && Module.ptPage.hidePaused) Module.ptPage.hidePaused();
  },
  pt_glue_canvas_origin: function(canvas, left, top) {
    var c = document.querySelector(UTF8ToString(canvas));
    var r = c ? c.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
  },
  // How many asset packages are still on their way (index.html fetches them
  // while the loading screen plays).
  pt_glue_files_arriving: function() { return Module.ptAssets ? Module.ptAssets.arriving : 0; },
  pt_glue_query__deps: ['$ptText'],
  pt_glue_query: function() { return ptText(window.location.search || ''); },
  pt_glue_console: function(text) {
    console.info(UTF8ToString(text));
  },
  // Sharing: 1 the Web Share API's sheet, 0 the clipboard, -1 neither.
  pt_glue_share: function(text) {
    var line = UTF8ToString(text);
    if (navigator.share) {
      navigator.share({text: line}).catch(function() {});
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(line).catch(function() {});
      return 0;
    }
    return -1;
  },
  // The engine's log at the console's levels (0 debug, 1 info, 2 warn, 3 error).
  pt_glue_log: function(level, text) {
    var line = UTF8ToString(text);
    if (level >= 3) console.error(line);
    else if (level === 2) console.warn(line);
    else if (level === 1) console.info(line);
    else console.debug(line);
  },

  // --- The store's text in localStorage ---
  // One tab owns the game: "<key>.owner" holds its id (index.html claims it
  // with "<id>?" as the page starts and this read makes it "<id>"). A tab
  // whose game another tab took writes no more; while the other tab is
  // still starting it may save once more, for that tab to find.
  $ptStore: function() {
    if (!Module.ptStore) Module.ptStore = {yielded: false};
    return Module.ptStore;
  },
  pt_store_read__deps: ['$ptText', '$ptStore'],
  pt_store_read: function(key, length) {
    var name = UTF8ToString(key);
    HEAP32[length >> 2] = 0;
    try {
      var text = window.localStorage.getItem(name);
      var tab = Module.ptPage && Module.ptPage.tab;
      try { if (tab) window.localStorage.setItem(name + '.owner', tab); } catch (e) {}
      if (text === null) return 0;
      // The length in bytes: a NUL in a damaged text is read as one.
      HEAP32[length >> 2] = lengthBytesUTF8(text);
      return ptText(text);
    } catch (e) {
      // Blocked storage (private modes); the first write tells the game.
      return 0;
    }
  },
  pt_store_write__deps: ['$ptStore'],
  // 1 written, 0 refused (full or blocked), 2 another tab has the game.
  pt_store_write: function(key, text) {
    var store = ptStore();
    if (store.yielded) return 2;
    var name = UTF8ToString(key);
    var tab = Module.ptPage && Module.ptPage.tab;
    var last = false;
    try {
      var owner = window.localStorage.getItem(name + '.owner');
      if (tab && owner && owner !== tab) {
        if (owner.slice(-1) !== '?') {
          store.yielded = true;
          if (Module.ptPage && Module.ptPage.yielded) Module.ptPage.yielded();
          return 2;
        }
        last = true;
      }
    } catch (e) {}
    try {
      window.localStorage.setItem(name, UTF8ToString(text));
    } catch (e) {
      return 0;
    } finally {
      if (last) store.yielded = true;
    }
    return 1;
  },
  pt_store_set_aside__deps: ['$ptText'],
  // Copies the stored text as it is (a NUL or a lone surrogate included).
  pt_store_set_aside: function(key) {
    var from = UTF8ToString(key);
    var name = from + '.bad-' + Math.floor(Date.now() / 1000);
    try {
      var text = window.localStorage.getItem(from);
      if (text === null) return 0;
      for (var n = 2; window.localStorage.getItem(name) !== null; ++n) {
        name = from + '.bad-' + Math.floor(Date.now() / 1000) + '-' + n;
      }
      window.localStorage.setItem(name, text);
      if (window.localStorage.getItem(name) !== text) return 0;
      return ptText(name);
    } catch (e) {
      return 0;
    }
  },

  // --- Sound on Web Audio ---
  // Module.ptAudio: the AudioContext (resumed by index.html on the first
  // touch), decoded buffers by path, voices by id.
  $ptAudio: function() {
    if (Module.ptAudio) return Module.ptAudio;
    var A = window.AudioContext || window.webkitAudioContext;
    // played: how many sounds were heard (started on a running context).
    var a = {ctx: null, sounds: {}, voices: {}, played: 0};
    try { if (A) a.ctx = new A(); } catch (e) { a.ctx = null; }
    Module.ptAudio = a;
    return a;
  },
  $ptAudioPlay: function(a, v) {
    var s = a.sounds[v.path];
    if (!s || !s.buffer || a.ctx.state !== 'running') {
      // Not decoded yet: starts when it is. Before the first touch the
      // context is suspended and the sound is not heard at all.
      if (!s || s.failed || a.ctx.state !== 'running') v.ended = true;
      return;
    }
    var src = a.ctx.createBufferSource();
    src.buffer = s.buffer;
    src.loop = v.loop;
    var gain = a.ctx.createGain();
    gain.gain.value = v.volume;
    src.connect(gain);
    gain.connect(a.ctx.destination);
    src.onended = function() { if (v.source === src) { v.source = null; if (!v.paused) v.ended = true; } };
    var offset = v.offset % s.buffer.duration;
    src.start(0, offset);
    a.played++;
    v.source = src;
    v.startedAt = a.ctx.currentTime - offset;
  },
  pt_audio_available__deps: ['$ptAudio'],
  pt_audio_available: function() { return ptAudio().ctx ? 1 : 0; },
  pt_audio_load__deps: ['$ptAudio', '$ptAudioPlay'],
  pt_audio_load: function(pathPtr) {
    var a = ptAudio();
    var path = UTF8ToString(pathPtr);
    if (!a.ctx) return 0;
    if (a.sounds[path]) return 1;
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { return 0; }
    var s = {buffer: null, failed: false, waiting: []};
    a.sounds[path] = s;
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    a.ctx.decodeAudioData(copy, function(buffer) {
      s.buffer = buffer;
      var waiting = s.waiting; s.waiting = [];
      waiting.forEach(function(v) { if (!v.ended && !v.stopped) ptAudioPlay(a, v); });
    }, function() {
      s.failed = true;
      console.error('puzzletessra: the browser cannot decode ' + path);
      s.waiting.forEach(function(v) { v.ended = true; });
    });
    return 1;
  },
  pt_audio_unload__deps: ['$ptAudio'],
  pt_audio_unload: function(pathPtr) { delete ptAudio().sounds[UTF8ToString(pathPtr)]; },
  pt_audio_start__deps: ['$ptAudio', '$ptAudioPlay'],
  pt_audio_start: function(id, pathPtr, loop, volume) {
    var a = ptAudio();
    var v = {path: UTF8ToString(pathPtr), loop: !!loop, volume: volume, offset: 0, source: null,
             paused: false, ended: false, stopped: false};
    a.voices[id] = v;
    var s = a.sounds[v.path];
    if (s && !s.buffer && !s.failed && a.ctx.state === 'running') s.waiting.push(v);
    else ptAudioPlay(a, v);
  },
  pt_audio_stop__deps: ['$ptAudio'],
  pt_audio_stop: function(id) {
    var a = ptAudio(), v = a.voices[id];
    if (!v) return;
    v.stopped = true; v.ended = true;
    if (v.source) { var s = v.source; v.source = null; try { s.stop(); } catch (e) {} }
    delete a.voices[id];
  },
  pt_audio_pause__deps: ['$ptAudio'],
  pt_audio_pause: function(id) {
    var a = ptAudio(), v = a.voices[id];
    if (!v || v.paused || v.ended) return;
    v.paused = true;
    if (v.source) {
      v.offset = a.ctx.currentTime - v.startedAt;
      var s = v.source; v.source = null;
      try { s.stop(); } catch (e) {}
    }
  },
  pt_audio_resume__deps: ['$ptAudio', '$ptAudioPlay'],
  pt_audio_resume: function(id) {
    var a = ptAudio(), v = a.voices[id];
    if (!v || !v.paused) return;
    v.paused = false;
    ptAudioPlay(a, v);
  },
  pt_audio_active__deps: ['$ptAudio'],
  pt_audio_active: function(id) {
    var a = ptAudio(), v = a.voices[id];
    if (!v) return 0;
    if (v.ended) { delete a.voices[id]; return 0; }
    return 1;
  },
});

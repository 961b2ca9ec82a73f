// The page's side of the web window library (window_web.cpp): the canvas the page gives as
// Module.canvas, the keys it sees (a tap on a touch screen is a key, as a phone has no keys),
// full screen, the frames put on the canvas, and the settings the page hands over.
mergeInto(LibraryManager.library, {
  deluge_window_desktop_size: function(width, height) {
    HEAP32[width >> 2] = screen.width;
    HEAP32[height >> 2] = screen.height;
  },

  // A size of 0 x 0 is the viewport, followed by the page's style; keys are taken when asked.
  deluge_window_open: function(width, height, fullScreen, takesKeys) {
    var canvas = Module['canvas'];
    canvas.hidden = false;
    var win = Module['delugeWindow'] = { canvas: canvas, keys: [], listeners: [], wasFullScreen: false, seeThrough: false };
    function listen(target, type, handler) {
      target.addEventListener(type, handler, true);
      win.listeners.push([target, type, handler]);
    }
    if (width > 0) {
      // Its own size where the viewport has room, else reduced to fit it whole, its proportions
      // kept (the height follows the canvas's own); on a phone, within the height left by the
      // browser's bars (dvh) where the browser knows it.
      canvas.width = width;
      canvas.height = height;
      ['vh', 'dvh'].forEach(function(unit) {
        canvas.style.width = 'min(' + width + 'px, 100vw, ' + (100 * width / height) + unit + ')';
      });
      canvas.style.height = 'auto';
    }
    if (takesKeys) {
      var named = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
      listen(window, 'keydown', function(event) {
        // The browser's and the system's own shortcuts stay theirs.
        if (event.ctrlKey || event.altKey || event.metaKey) return;
        event.preventDefault();
        var key = event.key;
        if (key in named) win.keys.push(named[key]);
        else if (key.length === 1 && key.charCodeAt(0) < 0x7F) win.keys.push(key.charCodeAt(0));
        else win.keys.push(0x100 | (event.keyCode & 0x7F));
      });
      listen(window, 'pointerdown', function(event) {
        if (event.pointerType !== 'touch') return;
        event.preventDefault();
        win.keys.push(0x20);
      });
    }
    if (fullScreen && canvas.requestFullscreen) {
      listen(document, 'fullscreenchange', function() {
        if (document.fullscreenElement === canvas) win.wasFullScreen = true;
        else if (win.wasFullScreen) win.keys.push(0x100 | 0x7F);  // the close key
      });
      // A browser that refuses leaves the canvas in the page at the screen's size.
      canvas.requestFullscreen({ navigationUI: 'hide' }).catch(function() {});
    }
  },

  deluge_window_viewport_size: function(width, height) {
    HEAP32[width >> 2] = window.innerWidth;
    HEAP32[height >> 2] = window.innerHeight;
  },

  deluge_window_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  deluge_window_show_pointer: function(shown) {
    Module['delugeWindow'].canvas.style.cursor = shown ? '' : 'none';
  },

  // Module.delugeHandSettings(text): the page's settings changed, as the text the program reads
  // them from. The latest text waits until the program's next key poll or sleep takes it.
  $delugeHandSettings__postset: "Module['delugeHandSettings'] = delugeHandSettings;",
  $delugeHandSettings: function(text) {
    Module['delugeHandedSettings'] = String(text);
  },

  // The settings handed over since the last call, as a string that the caller frees, or 0.
  deluge_window_take_settings__deps: ['$delugeHandSettings', '$stringToNewUTF8'],
  deluge_window_take_settings: function() {
    var text = Module['delugeHandedSettings'];
    if (typeof text !== 'string') return 0;
    Module['delugeHandedSettings'] = null;
    return stringToNewUTF8(text);
  },

  deluge_window_next_key: function() {
    var win = Module['delugeWindow'];
    return win && win.keys.length ? win.keys.shift() : -1;
  },

  // The canvas takes the pixels' size; the page's style gives its size on the screen, which the
  // browser fills with nearest sampling (image-rendering: pixelated). Seen through, the page
  // behind shows where the frame is black (deluge_window_see_through).
  deluge_window_present__deps: ['$delugeSeeThrough', '$delugeSeenThroughImage'],
  deluge_window_present: function(rgba, width, height, seeThrough) {
    var win = Module['delugeWindow'];
    if (win.seeThrough !== !!seeThrough) delugeSeeThrough(win, !!seeThrough);
    var canvas = win.canvas;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    var image = win.image;
    if (!image || image.width !== width || image.height !== height || win.imageAt !== rgba ||
        image.data.buffer !== HEAPU8.buffer) {
      image = win.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      win.imageAt = rgba;
    }
    // An opaque canvas, unless seen through, spares the browser the blending of every frame with
    // the page; a desynchronized one lets it show a frame without waiting for the page's next paint.
    if (!win.context) win.context = canvas.getContext('2d', { alpha: win.seeThrough, desynchronized: true });
    if (win.seeThrough) image = delugeSeenThroughImage(win, image);
    win.context.putImageData(image, 0, 0);
  },

  // A canvas seen through, or opaque again: its context's alpha is fixed when it is made, so a
  // canvas already drawn on is replaced by a fresh copy; the page's and the canvas's black
  // backgrounds are cleared meanwhile.
  $delugeSeeThrough: function(win, seeThrough) {
    win.seeThrough = seeThrough;
    if (win.context) {
      var fresh = win.canvas.cloneNode(false);
      win.canvas.replaceWith(fresh);
      Module['canvas'] = win.canvas = fresh;
      win.context = null;
    }
    var clear = seeThrough ? 'transparent' : '';
    [document.documentElement, document.body, win.canvas].forEach(function(element) {
      element.style.background = clear;
    });
  },
  // The frame with each pixel's brightest channel as its opacity and its colour divided by it
  // (the canvas takes colour that is not premultiplied): over black it is the frame, over anything
  // else the glyphs' soft edges blend as they blend over black. Into a buffer of its own, made
  // anew only when the size changes.
  $delugeSeenThroughImage: function(win, frame) {
    var out = win.seenThrough;
    if (!out || out.width !== frame.width || out.height !== frame.height) {
      out = win.seenThrough = new ImageData(frame.width, frame.height);
    }
    var from = frame.data, to = out.data;
    for (var at = 0, end = to.length; at < end; at += 4) {
      var r = from[at], g = from[at + 1], b = from[at + 2];
      var alpha = r > g ? (r > b ? r : b) : (g > b ? g : b);
      var half = alpha >> 1;
      to[at] = alpha ? ((r * 255 + half) / alpha) | 0 : 0;
      to[at + 1] = alpha ? ((g * 255 + half) / alpha) | 0 : 0;
      to[at + 2] = alpha ? ((b * 255 + half) / alpha) | 0 : 0;
      to[at + 3] = alpha;
    }
    return out;
  },

  // The canvas keeps its last frame; the keys and full screen are given back to the page.
  deluge_window_close: function() {
    var win = Module['delugeWindow'];
    win.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], true); });
    win.listeners = [];
    win.canvas.style.cursor = '';
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function() {});
  },
});

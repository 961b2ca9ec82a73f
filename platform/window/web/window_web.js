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
    var win = Module['delugeWindow'] = { canvas: canvas, keys: [], listeners: [], wasFullScreen: false, open: true,
                                         seeThrough: false };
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

  // The ways a frame reaches the canvas, each given the canvas and whether it is seen through:
  // its context on the canvas, and the function that puts a frame (RGBA in the program's memory)
  // there, or null where the browser offers no such context. The canvas takes the frame's size;
  // the page's style gives its size on the screen, which the browser fills with nearest sampling
  // (image-rendering: pixelated).
  $delugePresentWays__deps: ['$delugeFrameImage', '$delugeSeenThroughImage'],
  $delugePresentWays: {
    // The 2D context's putImageData. A desynchronized context lets the browser show a frame
    // without waiting for the page's next paint.
    canvas2d: function(canvas, alpha) {
      var context = canvas.getContext('2d', { alpha: alpha, desynchronized: true });
      return context && function(rgba, width, height) {
        var image = delugeFrameImage(rgba, width, height), win = Module['delugeWindow'];
        context.putImageData(win.seeThrough ? delugeSeenThroughImage(win, image) : image, 0, 0);
      };
    },
    // A bitmaprenderer context, handed an ImageBitmap made from each frame (which copies it at
    // once, then arrives a task later).
    bitmap: function(canvas, alpha) {
      var context = typeof createImageBitmap === 'function' && canvas.getContext('bitmaprenderer', { alpha: alpha });
      var options = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };
      return context && function(rgba, width, height) {
        createImageBitmap(delugeFrameImage(rgba, width, height), options).then(function(bitmap) {
          if (Module['delugeWindow'].open) context.transferFromImageBitmap(bitmap);
          else bitmap.close();
        }, function() {});
      };
    },
    // One WebGL texture at the frame's size, updated by texSubImage2D and drawn onto the whole
    // canvas with nearest sampling, each pixel's centre on its texel's. The drawing is kept
    // between frames, so that the canvas's pixels can be read (toDataURL, drawImage) as the
    // other ways' can.
    webgl: function(canvas, alpha) {
      var gl = canvas.getContext('webgl', { alpha: alpha, antialias: false, depth: false, stencil: false,
                                            preserveDrawingBuffer: true });
      if (!gl) return null;
      var program = gl.createProgram();
      [[gl.VERTEX_SHADER, 'attribute vec2 at; varying vec2 texel;' +
        'void main() { texel = vec2(at.x + 1.0, 1.0 - at.y) * 0.5; gl_Position = vec4(at, 0.0, 1.0); }'],
       [gl.FRAGMENT_SHADER, '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n' +
        'uniform sampler2D frame; varying vec2 texel; void main() { gl_FragColor = texture2D(frame, texel); }'],
      ].forEach(function(stage) {
        var shader = gl.createShader(stage[0]);
        gl.shaderSource(shader, stage[1]);
        gl.compileShader(shader);
        gl.attachShader(program, shader);
      });
      gl.bindAttribLocation(program, 0, 'at');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
      gl.useProgram(program);
      // One triangle that covers the canvas.
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER].forEach(function(filter) {
        gl.texParameteri(gl.TEXTURE_2D, filter, gl.NEAREST);
      });
      [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T].forEach(function(wrap) {
        gl.texParameteri(gl.TEXTURE_2D, wrap, gl.CLAMP_TO_EDGE);
      });
      var size = [0, 0], pixels = null;
      return function(rgba, width, height) {
        var bytes = 4 * width * height;
        if (!pixels || pixels.buffer !== HEAPU8.buffer || pixels.byteOffset !== rgba || pixels.length !== bytes) {
          pixels = HEAPU8.subarray(rgba, rgba + bytes);
        }
        if (size[0] !== width || size[1] !== height) {
          size = [width, height];
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        }
        gl.viewport(0, 0, width, height);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      };
    },
  },

  // The order the ways are tried in, cheapest first as measured in headless Chromium and Firefox
  // (bench/README.md); a page may give its own as window.delugePresentWays.
  $delugePresentOrder: ['canvas2d', 'bitmap', 'webgl'],

  // The frame at `rgba` as an ImageData over the program's memory, made anew only when the frame
  // moves, changes size or the memory grows.
  $delugeFrameImage: function(rgba, width, height) {
    var win = Module['delugeWindow'], image = win.image;
    if (!image || image.width !== width || image.height !== height || win.imageAt !== rgba ||
        image.data.buffer !== HEAPU8.buffer) {
      image = win.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      win.imageAt = rgba;
    }
    return image;
  },

  // Seen through, the page behind shows where the frame is black (windowSetSeeThrough): only the
  // 2D context takes the frame's colour as it is, not premultiplied, which that needs.
  deluge_window_present__deps: ['$delugePresentWays', '$delugePresentOrder', '$delugeSeeThrough'],
  deluge_window_present: function(rgba, width, height, seeThrough) {
    var win = Module['delugeWindow'];
    if (win.seeThrough !== !!seeThrough) delugeSeeThrough(win, !!seeThrough);
    var canvas = win.canvas;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (!win.put) {
      // An opaque frame on a canvas without alpha spares the browser blending it with the page.
      var alpha = win.seeThrough;
      var order = win.seeThrough ? ['canvas2d']
        : Array.isArray(window['delugePresentWays']) ? window['delugePresentWays'] : delugePresentOrder;
      for (var i = 0; i < order.length && !win.put; ++i) {
        var way = delugePresentWays[order[i]];
        win.put = way ? way(canvas, alpha) : null;
        win.presentWay = win.put ? order[i] : '';
      }
      if (!win.put) return;
    }
    win.put(rgba, width, height);
  },

  // A canvas seen through, or opaque again: its context's alpha is fixed when it is made, so a
  // canvas already drawn on is replaced by a fresh copy; the page's and the canvas's black
  // backgrounds are cleared meanwhile.
  $delugeSeeThrough: function(win, seeThrough) {
    win.seeThrough = seeThrough;
    if (win.put) {
      var fresh = win.canvas.cloneNode(false);
      win.canvas.replaceWith(fresh);
      Module['canvas'] = win.canvas = fresh;
      win.put = null;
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
    win.open = false;
    win.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], true); });
    win.listeners = [];
    win.canvas.style.cursor = '';
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function() {});
  },
});

// The page's side of the web sound output (sound_output_webaudio.cpp): an AudioContext at the
// library's rate, played by an AudioWorklet off the page's main thread. The program mixes 16-bit
// stereo into a few buffers that go to the worklet over its MessagePort; each comes back once
// played, and is mixed again at once and sent back, so about a third of a second is always
// queued and a main thread busy for a while (a long frame, the page's layout) leaves no gap. The
// worklet's script is a data: URL made from this file's text: it needs no file of its own, which
// a page opened from a file could not load (nor a Blob's URL there, in Chromium), and no
// SharedArrayBuffer, which only headers that a file cannot send allow. Where a browser has no
// worklets (an insecure context: plain HTTP from another machine) or refuses the script, a script
// processor on the main thread calls deluge_sound_mix for every buffer as it plays.
//
// Browsers let a context play only from a click or a key on the page: some start a context made
// just after one by themselves, others wait for resume(). The context is resumed as it is made,
// which the visitor's answer to the question allows, and again at each later click, key or tap
// until it plays (the wallpaper's page, which asks nothing). A paused page (process_web.js) keeps
// its context suspended, and its worklet then asks for nothing.
mergeInto(LibraryManager.library, {
  // The worklet's processor: plays the queued buffers, 16-bit stereo turned into Web Audio's
  // floats, and hands each back when done; silence while none is queued.
  $delugeSoundWorklet: function() {
    class DelugeSoundPlayer extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = [];
        this.at = 0;
        this.port.onmessage = (event) => this.queue.push(new Int16Array(event.data));
      }
      process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1];
        let i = 0;
        while (i < left.length && this.queue.length > 0) {
          const buffer = this.queue[0];
          for (; i < left.length && this.at < buffer.length; ++i, this.at += 2) {
            left[i] = buffer[this.at] / 32768;
            right[i] = buffer[this.at + 1] / 32768;
          }
          if (this.at === buffer.length) {
            this.queue.shift();
            this.at = 0;
            this.port.postMessage(buffer.buffer, [buffer.buffer]);
          }
        }
        return true;
      }
    }
    registerProcessor('deluge-sound', DelugeSoundPlayer);
  },

  deluge_sound_open__deps: ['$delugePause', '$delugeSoundWorklet'],
  deluge_sound_open: function(rate, samples, frames) {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext
                : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context) return 0;
    var context;
    try {
      // Music needs no short latency: the browser then asks for sound in larger blocks, less often.
      context = new Context({ sampleRate: rate, latencyHint: 'playback' });
    } catch (e) {
      return 0;
    }
    var sound = Module['delugeSound'] = { context: context, node: null, listeners: [], closed: false };

    // `count` frames mixed by the program, as 16-bit stereo from where it mixes them.
    function mixed(count) {
      Module['_deluge_sound_mix'](count);
      return HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * count);
    }
    function playThroughWorklet() {
      var node = sound.node = new AudioWorkletNode(context, 'deluge-sound',
                                                   { numberOfInputs: 0, outputChannelCount: [2] });
      var refill = function(buffer) {
        new Int16Array(buffer).set(mixed(buffer.byteLength >> 2));
        node.port.postMessage(buffer, [buffer]);
      };
      node.port.onmessage = function(event) {
        if (!sound.closed) refill(event.data);
      };
      // Eight buffers of 2048 frames: 370 ms at 44100 Hz.
      for (var i = 0; i < 8; ++i) refill(new ArrayBuffer(4 * Math.min(frames, 2048)));
      node.connect(context.destination);
    }
    function playThroughScriptProcessor() {
      var node = sound.node = context.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = function(event) {
        var output = event.outputBuffer, n = output.length;
        var from = mixed(n), left = output.getChannelData(0), right = output.getChannelData(1);
        for (var i = 0; i < n; ++i) {
          left[i] = from[2 * i] / 32768;
          right[i] = from[2 * i + 1] / 32768;
        }
      };
      node.connect(context.destination);
    }
    if (context.audioWorklet && typeof AudioWorkletNode === 'function') {
      var script = 'data:text/javascript,' + encodeURIComponent('(' + delugeSoundWorklet + ')();');
      context.audioWorklet.addModule(script).then(function() {
        if (!sound.closed) playThroughWorklet();
      }, function() {
        if (!sound.closed) playThroughScriptProcessor();
      });
    } else {
      playThroughScriptProcessor();
    }

    var start = function() {
      if (context.state === 'suspended' && !delugePause.paused) context.resume().catch(function() {});
    };
    start();
    ['pointerdown', 'keydown', 'touchstart'].forEach(function(type) {
      window.addEventListener(type, start, true);
      sound.listeners.push([type, start]);
    });
    return 1;
  },

  deluge_sound_close: function() {
    var sound = Module['delugeSound'];
    sound.closed = true;
    sound.listeners.forEach(function(l) { window.removeEventListener(l[0], l[1], true); });
    if (sound.node) {
      if (sound.node.port) sound.node.port.close();
      else sound.node.onaudioprocess = null;
      sound.node.disconnect();
    }
    sound.context.close().catch(function() {});
    Module['delugeSound'] = null;
  },
});

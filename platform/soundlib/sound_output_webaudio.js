// The page's side of the web sound output (sound_output_webaudio.cpp): an AudioContext at the
// library's rate and a script processor that calls deluge_sound_mix for every buffer, 16-bit
// stereo turned into Web Audio's floats. Browsers let a context play only from a click or a key
// on the page: some start a context made just after one by themselves, others wait for resume().
// The context is resumed as it is made, which the visitor's answer to the question allows, and
// again at each later click, key or tap until it plays (the wallpaper's page, which asks
// nothing). A paused page (process_web.js) keeps its context suspended.
mergeInto(LibraryManager.library, {
  deluge_sound_open__deps: ['$delugePause'],
  deluge_sound_open: function(rate, samples, frames) {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext
                : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({ sampleRate: rate });
    } catch (e) {
      return 0;
    }
    var processor = context.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = function(event) {
      var output = event.outputBuffer, n = output.length;
      Module['_deluge_sound_mix'](n);
      var left = output.getChannelData(0), right = output.getChannelData(1);
      var at = samples >> 1;
      for (var i = 0; i < n; ++i) {
        left[i] = HEAP16[at + 2 * i] / 32768;
        right[i] = HEAP16[at + 2 * i + 1] / 32768;
      }
    };
    processor.connect(context.destination);
    var sound = Module['delugeSound'] = { context: context, processor: processor, listeners: [] };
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
    sound.listeners.forEach(function(l) { window.removeEventListener(l[0], l[1], true); });
    sound.processor.onaudioprocess = null;
    sound.processor.disconnect();
    sound.context.close();
    Module['delugeSound'] = null;
  },
});

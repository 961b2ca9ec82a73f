// The page's side of the sleep and the clock (process_web.cpp, window_clock_web.cpp), and the
// pause. The sleep hands the thread back to the browser, whose timer resumes the program. While
// the page is paused (delugeSetPaused, which site.js calls when the page is hidden or its host
// pauses it) no timer is pending: a sleep that was waiting is resumed with what it had left
// when the page goes on, the sound is suspended meanwhile, and the page's clock stands still,
// so the program goes on where it was and its frame pacing does not take the pause for a
// long frame.
mergeInto(LibraryManager.library, {
  $delugePause: { paused: false, pausedAt: 0, pausedFor: 0, wake: null, due: 0, left: 0, timer: 0 },

  $delugeSetPaused__deps: ['$delugePause'],
  $delugeSetPaused__postset: "Module['delugeSetPaused'] = delugeSetPaused;",
  $delugeSetPaused: function(paused) {
    var p = delugePause;
    paused = !!paused;
    if (paused === p.paused) return;
    var now = performance.now();
    p.paused = paused;
    var sound = Module['delugeSound'];
    if (paused) {
      p.pausedAt = now;
      if (p.timer) {
        clearTimeout(p.timer);
        p.timer = 0;
        p.left = Math.max(0, p.due - now);
      }
      if (sound) sound.context.suspend();
    } else {
      p.pausedFor += now - p.pausedAt;
      if (p.wake && !p.timer) {
        p.due = now + p.left;
        p.timer = setTimeout(delugeWake, p.left);
      }
      if (sound) sound.context.resume();
    }
  },

  // The program resumed from the timer. When it ends there, its exit() unwinds as an ExitStatus
  // through this callback: callUserCallback takes that for the end it is, not for an error
  // (which it lets through).
  $delugeWake__deps: ['$delugePause', '$callUserCallback'],
  $delugeWake: function() {
    var p = delugePause, wake = p.wake;
    p.timer = 0;
    p.wake = null;
    if (wake) callUserCallback(wake);
  },

#if ASYNCIFY
  deluge_sleep__deps: ['$Asyncify', '$delugePause', '$delugeSetPaused', '$delugeWake'],
  deluge_sleep: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      var p = delugePause;
      p.wake = wakeUp;
      p.due = performance.now() + milliseconds;
      p.left = milliseconds;
      if (!p.paused) p.timer = setTimeout(delugeWake, milliseconds);
    });
  },
#else
  // The tools that node runs draw on a simulated clock and never sleep.
  deluge_sleep: function() {
    throw 'a program that sleeps is linked with Asyncify';
  },
#endif

  // Seconds on the page's clock, which stands still while the page is paused.
  deluge_page_clock__deps: ['$delugePause', '$delugeSetPaused'],
  deluge_page_clock: function() {
    var p = delugePause;
    return ((p.paused ? p.pausedAt : performance.now()) - p.pausedFor) / 1000;
  },
});

// The calls of the programs that show rain.html as a live wallpaper. Lively Wallpaper calls
// livelyWallpaperPlaybackChanged with the JSON text {"IsPaused":true} or false, and
// livelyPropertyListener(name, value) for each property of LivelyProperties.json; Wallpaper
// Engine (and the desktops' plugins that imitate it) calls window.wallpaperPropertyListener's
// setPaused, applyUserProperties (its project.json's properties) and applyGeneralProperties (its
// own frame rate). A pause goes to delugePause (site.js), as a hidden page's does. Each property
// becomes a setting of the rain (delugeRainSet, rain-page.js) as the text the program reads, which
// checks it as it checks every door's: a value of the wrong type gives that setting's default, one
// out of range a line on the status line and the default, and an unknown property is ignored.
'use strict';

// A colour as the hosts give it: "#RRGGBB" (Lively) or "R G B" with each from 0 to 1 (Wallpaper
// Engine); RRGGBB in lower case, or '' for the rain's own.
function delugeHostColor(value) {
  if (typeof value !== 'string') return '';
  const text = value.trim();
  let hex = '';
  if (/^#?[0-9a-f]{6}$/i.test(text)) hex = text.replace('#', '').toLowerCase();
  else {
    const parts = text.split(/\s+/).map(Number);
    if (parts.length !== 3 || parts.some((part) => !(part >= 0 && part <= 1))) return '';
    hex = parts.map((part) => Math.round(part * 255).toString(16).padStart(2, '0')).join('');
  }
  return hex === delugeRainGreen ? '' : hex;
}

const delugeHostSwitch = (value) => (typeof value === 'boolean' ? (value ? '1' : '0') : '');
const delugeHostText = (value) => (typeof value === 'string' ? value : '');
const delugeHostNumber = (value) => (typeof value === 'number' && Number.isFinite(value) ? String(value) : '');

// Each property's setting from its value: the setting's text, '' for its default. The names are
// those of the program's table of settings (a test holds them to it).
const delugeHostProperties = {
  scale: delugeHostNumber,
  fps: delugeHostSwitch,
  music: delugeHostSwitch,
  message: delugeHostText,
  glyphs: delugeHostText,
  color: delugeHostColor,
  speed: delugeHostNumber,
  streams: delugeHostNumber,
  trail: delugeHostNumber,
  background: delugeHostText,
  clock: delugeHostSwitch,
};

function delugeWallpaperProperty(name, value) {
  if (Object.prototype.hasOwnProperty.call(delugeHostProperties, name)) {
    delugeRainSet({ [name]: delugeHostProperties[name](value) }, 'host');
  }
}

window.livelyWallpaperPlaybackChanged = (data) => {
  let state = null;
  try {
    state = JSON.parse(data);
  } catch (e) {
    return;
  }
  if (state && typeof state.IsPaused === 'boolean') delugePause('host', state.IsPaused);
};

window.livelyPropertyListener = (name, value) => delugeWallpaperProperty(name, value);

window.wallpaperPropertyListener = {
  setPaused(paused) {
    if (typeof paused === 'boolean') delugePause('host', paused);
  },
  // { name: { value } } for each property changed.
  applyUserProperties(changed) {
    for (const [name, property] of Object.entries(changed || {})) {
      if (property && typeof property === 'object') delugeWallpaperProperty(name, property.value);
    }
  },
  // { fps } for the host's frame rate: the rain's at most that (never more than its own 30).
  applyGeneralProperties(general) {
    if (!general || !('fps' in general)) return;
    const fps = general.fps;
    delugeRainSet({ maxfps: Number.isInteger(fps) && fps >= 1 ? String(fps) : '' }, 'host');
  },
};

// The calls of the programs that show rain.html as a live wallpaper. Lively Wallpaper calls
// livelyWallpaperPlaybackChanged with the JSON text {"IsPaused":true} or false, and
// livelyPropertyListener(name, value) for each property of LivelyProperties.json; Wallpaper
// Engine (and the desktops' plugins that imitate it) calls window.wallpaperPropertyListener's
// setPaused, applyUserProperties and applyGeneralProperties. A pause goes to delugePause
// (site.js), as a hidden page's does. The properties are read into delugeWallpaperProperties,
// each checked: a value out of range or of the wrong type gives that property's default, an
// unknown property is ignored.
'use strict';

const delugeWallpaperDefaults = { scale: 2, fps: false, music: false };
const delugeWallpaperProperties = { ...delugeWallpaperDefaults };

function delugeWallpaperProperty(name, value) {
  if (!(name in delugeWallpaperDefaults)) return;
  const fallback = delugeWallpaperDefaults[name];
  let checked = fallback;
  if (name === 'scale') checked = Number.isInteger(value) && value >= 1 && value <= 8 ? value : fallback;
  else checked = typeof value === 'boolean' ? value : fallback;
  delugeWallpaperProperties[name] = checked;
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
  applyGeneralProperties() {},
};

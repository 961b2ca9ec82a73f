#include "app/rain_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/unicode_text.h"
#include "picture/user_picture.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

// A number within its setting's range in the table; the default when it is not a number.
float within(float value, RainSetting setting) {
    const RainSettingRow& row = rainSettingRow(setting);
    return std::isnan(value) ? std::strtof(row.defaultText, nullptr) : std::clamp(value, row.low, row.high);
}

// The look of the settings, without the picture, which needs GDI+. Glyphs and the message keep
// only characters of one UTF-16 unit; the settings' check has left out any others. The speed,
// the streams and the trail are held to their ranges here too, as the drawing relies on them.
RainLook lookOf(const RainSettings& settings) {
    RainLook look;
    look.palette = settings.color;
    look.clock = settings.clock;
    look.speed = within(settings.speed, RainSetting::Speed);
    look.streams = uint16_t(within(float(settings.streams), RainSetting::Streams));
    look.trail = within(settings.trail, RainSetting::Trail);
    look.background = settings.background;
    std::u32string characters;
    if (decodeUtf8(settings.glyphs, characters))
        for (char32_t c : characters)
            if (c <= 0xFFFF) look.glyphs.push_back(WCHAR(c));
    if (decodeUtf8(settings.message, characters) && !characters.empty()) look.message = utf16Of(characters);
    return look;
}

// The settings' picture, when no message takes its place; null (said) when it cannot be shown.
GpImage* pictureOf(const RainSettings& settings) {
    if (settings.picture.empty() || !settings.message.empty() || settings.clock) return nullptr;
    std::u32string characters;
    decodeUtf8(settings.picture, characters);
    std::string problem;
    GpImage* picture = loadUserPicture(utf16Of(characters).data(), problem);
    if (!picture) sayRainSettingLine("picture: " + problem + "; the embedded picture: " + settings.picture);
    return picture;
}

}  // namespace

RainLook loadRainLook(const RainSettings& settings) {
    RainLook look = lookOf(settings);
    look.picture = pictureOf(settings);
    return look;
}

namespace {

// The settings' scale and look given to the rain, for its next build.
void takeSettings(Rain& rain, const RainSettings& settings) {
    rain.scale = settings.scale;
    rain.look = loadRainLook(settings);
}

}  // namespace

bool startRainGraphics(ULONG_PTR* token) {
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    return GdiplusStartup(token, &input, nullptr) == Ok;
}

void endRainGraphics(ULONG_PTR token) { GdiplusShutdown(token); }

bool openRainSession(RainSession& session, HWND window, ScreenSize client, const RainSettings& settings) {
    if (!startRainGraphics(&session.gdiplusToken)) return false;
    Rain& rain = session.rain;
    takeSettings(rain, settings);
    setRainSizes(rain, client, rainLayerSize(client, settings.scale));
    buildRain(rain, window);
    return true;
}

void restyleRainSession(RainSession& session, ScreenSize client, const RainSettings& settings) {
    Rain& rain = session.rain;
    GpImage* shown = rain.look.picture;
    takeSettings(rain, settings);
    reshapeRain(rain, client);
    // The layers were filled from the old picture while it lived; nothing refers to it now.
    if (shown) GdipDisposeImage(shown);
}

void closeRainSession(RainSession& session) {
    releaseRain(session.rain);
    if (session.rain.look.picture) GdipDisposeImage(session.rain.look.picture);
    endRainGraphics(session.gdiplusToken);
    freeRainTables(session.rain);
    session.rain.look = RainLook{};
}

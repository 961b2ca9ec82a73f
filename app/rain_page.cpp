// The rain as a web page for live wallpapers (rain.html): no question and no box. It takes the
// page's viewport, draws at layers `scale` times smaller that the browser enlarges, makes the
// rain anew when the viewport changes size, and shows the label with fps=1. With music=1 the
// module plays once the page has had a click or a key, as browsers allow; without the sound
// library's file or the module the rain is silent. message=, glyphs= and color= give the rain a
// look of the visitor's own. The page passes its settings, as a query string, as the only
// argument, and hands over the whole text again whenever they change (its settings panel, its
// wallpaper host's properties); what cannot be used is said on stderr, which the page shows.
#include <string>

#include "app/rain_door.h"
#include "app/rain_page_options.h"
#include "platform/window/window.h"

// The page's panel shows each setting as the program takes it: the page asks with the text it
// would hand over, and gets a line "name=value" for each setting (rainPageSettingsTaken).
extern "C" const char* deluge_rain_settings_taken(const char* query) {
    static std::string taken;
    taken = rainPageSettingsTaken(query);
    return taken.c_str();
}

int main(int argc, char** argv) {
    RainSettings settings = readRainPageQuery(argc > 1 ? argv[1] : "");
    if (!windowAttach(0)) windowEnd(0);
    runRainDoor(settings, nullptr, readRainPageQuery);
}

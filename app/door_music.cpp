#include "app/door_music.h"

#include <string>

#include "app/rain_settings.h"
#include "platform/win32/win32.h"

namespace {

// The folder of a path: everything before its last separator.
std::string folderOf(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

// The folder of the program and the installed demo's folder, two up and then lib/deluge; false
// when the program's own path is unknown.
bool candidateFolders(std::string folders[2]) {
    char file[4096];
    DWORD length = GetModuleFileNameA(nullptr, file, sizeof file);
    if (length == 0 || length >= sizeof file) return false;
    folders[0] = folderOf(file);
    folders[1] = folderOf(folderOf(folders[0])) + "/lib/deluge";
    return true;
}

}  // namespace

bool startDoorMusic(MusicPlayer& player, const std::string& module) {
    std::string folders[2];
    if (!candidateFolders(folders)) return false;
    for (const std::string& folder : folders) {
        // The same test bindMusicLibrary makes, so that it finds the library and shows no box.
        if (!musicFilesIn(folder.c_str(), module.empty()) || !SetCurrentDirectoryA(folder.c_str())) continue;
        bindMusicLibrary(player);
        if (!startMusicWith(player, module.empty() ? nullptr : module.c_str()))
            sayRainSettingLine(std::string("module: cannot be read, or not a module the sound library plays; ") +
                               (player.song ? "kv-deluge.it plays instead" : "silent") + ": " + module);
        return true;
    }
    return false;
}

// A player that was never started holds no library and no song: both calls do nothing then.
void stopDoorMusic(MusicPlayer& player) {
    stopMusic(player);
    unloadMusicLibrary(player);
}

#include "app/saver_music.h"

#include <filesystem>
#include <system_error>

#include "music/music_player.h"
#include "platform/win32/win32.h"

namespace {

bool musicStarted = false;

// The folder of the program and the installed demo's folder, or nothing when the program's own
// path is unknown.
bool candidateFolders(std::filesystem::path folders[2]) {
    char file[4096];
    DWORD length = GetModuleFileNameA(nullptr, file, sizeof file);
    if (length == 0 || length >= sizeof file) return false;
    folders[0] = std::filesystem::path(file).parent_path();
    folders[1] = folders[0].parent_path().parent_path() / "lib" / "deluge";
    return true;
}

}  // namespace

bool startSaverMusic() {
    std::filesystem::path folders[2];
    if (!candidateFolders(folders)) return false;
    for (const std::filesystem::path& folder : folders) {
        // The same test bindMusicLibrary makes, so that it finds the library and shows no box.
        if (!musicFilesIn(folder.string().c_str())) continue;
        std::error_code error;
        std::filesystem::current_path(folder, error);
        if (error) continue;
        bindMusicLibrary();
        startMusic();
        musicStarted = true;
        return true;
    }
    return false;
}

void stopSaverMusic() {
    if (!musicStarted) return;
    stopMusic();
    unloadMusicLibrary();
    musicStarted = false;
}

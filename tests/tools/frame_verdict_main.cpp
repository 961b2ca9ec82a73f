// frame-verdict --profile native|small|wine|web --size WxH [--scale 1..8] [--label shown|hidden|any]
//               [--rain-channel red|green|blue] FILE.png
// frame-verdict --atlas FILE.png
// frame-verdict --highlights-within X,Y,R [--scale 1..8] FILE.png
//
// Judges a screenshot of the running rain by the profile of its setting and what the case knows
// of it: the size it must have, the scale its frame is drawn at, and whether the fps label shows
// (default: shown). Prints the picture's census on stdout; exit 0 when every criterion of the
// profile holds, else 1 with one line on stderr, "frame-verdict: FILE: CRITERION: what is wrong".
// With --atlas it checks a sheet of the glyph atlas instead: its Head glyphs all have ink and
// differ. With --rain-channel it judges the frame of a rain in another primary colour (0000FF:
// blue) by the green rain's profile, its channels swapped. With --highlights-within it checks
// that pale rose highlights show, all within reach of the disc at X,Y of radius R (screenshot
// pixels), as a picture revealed through the rain shows them. Exit 1 when the file cannot be
// read, 2 on bad arguments.
#include "tests/tools/frame_verdict.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool parseSize(const std::string& text, verdict::Facts& facts) {
    int width = 0, height = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width <= 0 || height <= 0) return false;
    facts.width = width;
    facts.height = height;
    return true;
}

bool parseLabel(const std::string& text, verdict::Facts& facts) {
    if (text == "shown") facts.label = verdict::Label::Shown;
    else if (text == "hidden") facts.label = verdict::Label::Hidden;
    else if (text == "any") facts.label = verdict::Label::Any;
    else return false;
    return true;
}

bool parseChannel(const std::string& text, int& channel) {
    channel = text == "red" ? 0 : text == "green" ? 1 : text == "blue" ? 2 : -1;
    return channel >= 0;
}

bool parseDisc(const std::string& text, double disc[3]) {
    char end = 0;
    return std::sscanf(text.c_str(), "%lf,%lf,%lf%c", &disc[0], &disc[1], &disc[2], &end) == 3 && disc[2] > 0;
}

}  // namespace

int main(int argc, char** argv) {
    verdict::Facts facts;
    const verdict::Profile* profile = nullptr;
    const char* path = nullptr;
    bool ok = true, atlas = false, sized = false, highlights = false;
    int channel = 1;
    double disc[3] = {0, 0, 0};
    for (int i = 1; i < argc && ok; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--profile") == 0 && valued) {
            profile = verdict::findProfile(argv[++i]);
            ok = profile != nullptr;
        } else if (std::strcmp(argv[i], "--size") == 0 && valued) {
            ok = sized = parseSize(argv[++i], facts);
        } else if (std::strcmp(argv[i], "--scale") == 0 && valued) {
            const std::string value = argv[++i];
            ok = value.size() == 1 && value[0] >= '1' && value[0] <= '8';
            facts.scale = ok ? value[0] - '0' : 1;
        } else if (std::strcmp(argv[i], "--label") == 0 && valued) {
            ok = parseLabel(argv[++i], facts);
        } else if (std::strcmp(argv[i], "--rain-channel") == 0 && valued) {
            ok = parseChannel(argv[++i], channel);
        } else if (std::strcmp(argv[i], "--highlights-within") == 0 && valued) {
            ok = highlights = parseDisc(argv[++i], disc);
        } else if (std::strcmp(argv[i], "--atlas") == 0) {
            atlas = true;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            ok = false;
        }
    }
    const bool judged = !atlas && !highlights;
    if (!ok || !path || (judged && (!profile || !sized)) || (!judged && (profile || sized)) || (atlas && highlights)) {
        std::fprintf(stderr,
                     "usage: frame-verdict --profile %s --size WxH [--scale 1..8] [--label shown|hidden|any]\n"
                     "                     [--rain-channel red|green|blue] FILE.png\n"
                     "       frame-verdict --atlas FILE.png\n"
                     "       frame-verdict --highlights-within X,Y,R [--scale 1..8] FILE.png\n",
                     verdict::profileNames().c_str());
        return 2;
    }
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    std::string error;
    if (!verdict::readPng(path, rgb, width, height, error)) {
        std::fprintf(stderr, "frame-verdict: %s\n", error.c_str());
        return 1;
    }
    if (atlas) {
        const std::string problem = verdict::checkAtlasHeads(rgb, width, height);
        if (!problem.empty()) std::fprintf(stderr, "frame-verdict: %s: atlas: %s\n", path, problem.c_str());
        return problem.empty() ? 0 : 1;
    }
    if (highlights) {
        std::string counts;
        const std::string problem =
            verdict::checkHighlightsWithin(rgb, width, height, disc[0], disc[1], disc[2], 14 * facts.scale, counts);
        std::printf("%s: %s\n", path, counts.c_str());
        if (!problem.empty()) std::fprintf(stderr, "frame-verdict: %s: highlights: %s\n", path, problem.c_str());
        return problem.empty() ? 0 : 1;
    }
    verdict::swapIntoGreen(rgb, channel);
    const verdict::Census census = verdict::count(rgb, width, height, facts.scale, profile->renderer);
    std::printf("%s: %s\n", path, verdict::describe(census).c_str());
    const verdict::Verdict result = verdict::judge(census, facts, *profile);
    if (!result.passes())
        std::fprintf(stderr, "frame-verdict: %s: %s: %s\n", path, result.criterion.c_str(), result.reason.c_str());
    return result.passes() ? 0 : 1;
}

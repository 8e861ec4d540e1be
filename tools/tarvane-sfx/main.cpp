// tarvane-sfx: writes every synthesised sound effect as a 22 050 Hz mono WAV file, to listen to
// and measure them outside the game.
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/GameAudio.h"
#include "platform/AudioFiles.h"
#include "platform/Version.h"

// Synthesises the game's sound effects one after another and writes each to the given folder,
// named after its clip. Exit code 2 means wrong arguments, 1 a folder or file that could not be
// written. The first failed write ends the run and leaves the earlier files in place.
int main(int argc, char** argv) {
    using namespace tarvane;
    const char* usage =
        "usage: tarvane-sfx OUTDIR\n  writes each synthesised sound effect as OUTDIR/<name>.wav\n"
        "       tarvane-sfx --help | --version\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("tarvane-sfx %s\n", TarvaneVersion());
        return 0;
    }
    // The argument count is tested first, so argv[1] is read only when it exists. A leading dash
    // is refused, or a mistyped option would become a folder.
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "tarvane-sfx: %s\n%s",
                     argc != 2 ? "wants exactly one folder" : "not a folder name", usage);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // This check decides, not the error code above: an existing folder passes, a plain file of
    // that name does not.
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "tarvane-sfx: cannot create the folder %s\n", dir.string().c_str());
        return 1;
    }
    for (int i = 0; i < GameAudio::SfxCount; ++i) {
        ClipRef clip = GameAudio::Synth(Sfx(i));
        std::filesystem::path file = dir / (clip->Name() + ".wav");
        std::string error;
        if (!WriteWavFile(file.string(), *clip, error)) {
            std::fprintf(stderr, "tarvane-sfx: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\t%zu samples\t%.3f s\n", file.string().c_str(), clip->Frames(), clip->Seconds());
    }
    return 0;
}

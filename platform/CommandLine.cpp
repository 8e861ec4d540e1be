// CommandLine: parsing and checking the flags.
#include "platform/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "platform/RenderQuality.h"

namespace tarvane {

namespace {
// Accepts the text only if the whole of it is one decimal int: an empty text, "12x", "+5", a
// leading space or an overflow all fail. "-5" passes, so callers check the range themselves. After
// a failure out may still have changed, since "12x" leaves 12 in it.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

std::string CommandLineHelp(int maxLevel) {
    // This text is written by hand apart from the parser, so a new flag, key name or limit has to
    // be changed in both places. Only the highest level is filled in.
    return "Usage: tarvane [flags]\n"
           "  --dev              development tools on\n"
           "  --size WxH         window size in pixels (default: portrait 720x1280 fitted to the display)\n"
           "  --frames N         quit after N frames\n"
           "  --level N          play level N at once, without the menu (1 to " +
           std::to_string(maxLevel) +
           ")\n"
           "  --tap X,Y@F        click at pixel X,Y in frame F (repeatable; for tests)\n"
           "  --key NAME@F       press a key in frame F: tab, enter, escape, left, right, up, down,\n"
           "                     h, b, f, plus, minus (repeatable; for tests)\n"
           "  --drag X,Y>U,V@F   press at X,Y in frame F, move to U,V and release there (for tests)\n"
           "  --frame-time S     every frame is S seconds (0.001 to 0.3) of game time (for tests)\n"
           "  --end won|lost     win or lose the level at once (development builds or --dev; for tests)\n"
           "  --steps-per-frame N  every frame runs N play steps (1 to 600) whatever its time\n"
           "                     (development builds or --dev; for long automatic runs)\n"
           "  --autoplay         the automatic player plays (with --dev or in development builds)\n"
           "  --screenshot FILE  write the last frame as a PNG file\n"
           "  --gles             draw through OpenGL ES 3.0, as on a phone\n"
           "  --msaa 0|2|4|low   samples a pixel of the 3D scene (low: one, at 3/4 of the window's\n"
           "                     size), kept whatever the frames cost\n"
           "                     (default: 4, lowered on a device too slow for it; for tests)\n"
           "  --render-stats     print draw calls, triangles, the CPU time of drawing and the samples\n"
           "                     each pass writes per window pixel at the end\n"
           "  --replay FILE      play a recorded game back (the player's progress is left untouched)\n"
           "  --record FILE      write the replay of each level that ends to FILE\n"
           "  --api-base URL     the cloud save server (https, or http to this machine)\n"
           "  --version          print the version\n"
           "  --help             show this text\n"
           "Environment: TARVANE_DATA_DIR (folder of the saved progress),\n"
           "             TARVANE_API_BASE (the cloud save server when --api-base is not given)\n";
}

// Reads the flags from left to right and stops at the first error. args must not hold the
// program's name, since the first element is already read as a flag. Fields set before an error,
// and even the refused value itself, can remain in the result, so a caller has to look at error
// first.
CommandLine ParseCommandLine(const std::vector<std::string>& args, int maxLevel) {
    CommandLine cl;
    // Fetches the value after a flag and moves i onto it, so that the loop's own step then passes
    // it. The next argument is taken as it stands, even if it begins with dashes. On null the
    // error is already set, and the caller only has to leave the loop.
    auto value = [&](size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            cl.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help and --version, so a bad flag later on the line still
            // sets the error.
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--dev") {
            cl.platform.devFlag = true;
        } else if (a == "--size") {
            const std::string* v = value(i, a);
            if (!v) break;
            // "720x1280" splits at index 3 into 720 and 1280. A second x ends up in the height's
            // text, where ParseInt refuses it.
            size_t x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v->substr(0, x), w) || !ParseInt(v->substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384)
                cl.error = "--size wants WIDTHxHEIGHT in pixels, such as 720x1280, not '" + *v + "'";
            cl.platform.width = w;
            cl.platform.height = h;
        } else if (a == "--frames") {
            const std::string* v = value(i, a);
            if (!v) break;
            // 0 is refused because the field uses it to mean running until the window closes.
            if (!ParseInt(*v, cl.frames) || cl.frames < 1)
                cl.error = "--frames wants a whole number of frames above 0, not '" + *v + "'";
        } else if (a == "--level") {
            const std::string* v = value(i, a);
            if (!v) break;
            // The number is parsed straight into the field, whose 0 stands for no level given and
            // so can't be asked for.
            if (!ParseInt(*v, cl.level) || cl.level < 1 || cl.level > maxLevel)
                cl.error = "--level wants a level number from 1 to " + std::to_string(maxLevel) + ", not '" + *v + "'";
        } else if (a == "--render-stats") {
            cl.renderStats = true;
            // The platform has to be told to count samples as well, since the printed statistics
            // include them.
            cl.platform.countSamples = true;
        } else if (a == "--gles") {
            cl.platform.gles = true;
        } else if (a == "--msaa") {
            const std::string* v = value(i, a);
            if (!v) break;
            // A negative code marks a text that names no quality.
            cl.platform.msaa = QualityCodeOfFlag(*v);
            if (cl.platform.msaa < 0)
                cl.error = "--msaa wants 0, 2 or 4 samples a pixel or low, not '" + *v + "'";
        } else if (a == "--tap") {
            const std::string* v = value(i, a);
            if (!v) break;
            // For "100,200@5" the comma is at 3 and the @ at 7, so y is the 7 - 3 - 1 = 3
            // characters between them. The positions are checked before any substr: with the @
            // first, that unsigned length would wrap round to a huge number.
            size_t comma = v->find(','), at = v->find('@');
            int x = 0, y = 0, f = 0;
            if (comma == std::string::npos || at == std::string::npos || at < comma ||
                !ParseInt(v->substr(0, comma), x) || !ParseInt(v->substr(comma + 1, at - comma - 1), y) ||
                !ParseInt(v->substr(at + 1), f) || x < 0 || y < 0 || f < 1)
                cl.error = "--tap wants X,Y@FRAME in pixels and a frame of 1 or more, not '" + *v + "'";
            else
                cl.taps.push_back({float(x), float(y), f});
        } else if (a == "--key") {
            const std::string* v = value(i, a);
            if (!v) break;
            // The array is static, so the pointer to the matching key stays good after the search
            // loop. The names match exactly, in lower case.
            static constexpr std::pair<std::string_view, Key> Names[] = {
                {"tab", Key::Tab},     {"enter", Key::Enter}, {"escape", Key::Escape}, {"left", Key::Left},
                {"right", Key::Right}, {"up", Key::Up},       {"down", Key::Down},     {"h", Key::H},
                {"b", Key::B},         {"f", Key::F},         {"plus", Key::Plus},     {"minus", Key::Minus},
            };
            size_t at = v->find('@');
            int f = 0;
            const Key* key = nullptr;
            if (at != std::string::npos)
                for (const auto& [name, k] : Names)
                    if (v->substr(0, at) == name) key = &k;
            // Without an @ no name was looked up and key is null, so this test fails before at + 1
            // is used.
            if (!key || !ParseInt(v->substr(at + 1), f) || f < 1)
                cl.error =
                    "--key wants NAME@FRAME with a key name of --help and a frame of 1 or more, not '" + *v +
                    "'";
            else
                cl.keys.push_back({*key, f});
        } else if (a == "--drag") {
            const std::string* v = value(i, a);
            if (!v) break;
            // The second comma is searched for from the > onwards, so that it can't be the first
            // one again. In "10,20>300,400@5" the marks lie at 2, 5, 9 and 13, which gives pieces
            // of 2, 2, 3, 3 and 1 characters.
            size_t c1 = v->find(','), gt = v->find('>'), c2 = v->find(',', gt), at = v->find('@');
            int x = 0, y = 0, x2 = 0, y2 = 0, f = 0;
            // The order of these terms matters: the marks must exist and follow one another before
            // the lengths between them are computed, and the signs are tested only once all five
            // numbers are parsed.
            bool ok = c1 != std::string::npos && gt != std::string::npos && c2 != std::string::npos &&
                      at != std::string::npos && c1 < gt && gt < c2 && c2 < at &&
                      ParseInt(v->substr(0, c1), x) && ParseInt(v->substr(c1 + 1, gt - c1 - 1), y) &&
                      ParseInt(v->substr(gt + 1, c2 - gt - 1), x2) &&
                      ParseInt(v->substr(c2 + 1, at - c2 - 1), y2) && ParseInt(v->substr(at + 1), f) &&
                      x >= 0 && y >= 0 && x2 >= 0 && y2 >= 0 && f >= 1;
            if (ok)
                cl.drags.push_back({float(x), float(y), float(x2), float(y2), f});
            else
                cl.error =
                    "--drag wants X,Y>X2,Y2@FRAME in pixels and a frame of 1 or more, not '" + *v + "'";
        } else if (a == "--replay" || a == "--record") {
            const std::string* v = value(i, a);
            if (!v) break;
            if (v->empty()) cl.error = a + " wants a file name";
            (a == "--replay" ? cl.replay : cl.record) = *v;
            // Looks at the replay field rather than at the current flag, so a --record that comes
            // after --replay doesn't turn the memory store off again.
            cl.platform.memoryStore = !cl.replay.empty();
        } else if (a == "--frame-time") {
            const std::string* v = value(i, a);
            if (!v) break;
            char* stop = nullptr;
            double t = std::strtod(v->c_str(), &stop);
            // stop must have reached the end of the text, which refuses "0.1s". The range is
            // written as a negated test because strtod also reads "nan", which fails every
            // comparison and would slip through t < 0.001 || t > 0.3.
            if (v->empty() || stop != v->c_str() + v->size() || !(t >= 0.001 && t <= 0.3))
                cl.error = "--frame-time wants seconds from 0.001 to 0.3, such as 0.1, not '" + *v + "'";
            cl.platform.frameTime = t;
        } else if (a == "--steps-per-frame") {
            const std::string* v = value(i, a);
            if (!v) break;
            // 0 keeps its meaning of letting the frame's time decide, so the flag starts at 1.
            if (!ParseInt(*v, cl.stepsPerFrame) || cl.stepsPerFrame < 1 || cl.stepsPerFrame > 600)
                cl.error = "--steps-per-frame wants a whole number of steps from 1 to 600, not '" + *v + "'";
        } else if (a == "--end") {
            const std::string* v = value(i, a);
            if (!v) break;
            // Three states are needed: the default -1 means the flag wasn't given, as 0 already
            // stands for a loss.
            if (*v == "won")
                cl.end = 1;
            else if (*v == "lost")
                cl.end = 0;
            else
                cl.error = "--end wants won or lost, not '" + *v + "'";
        } else if (a == "--autoplay") {
            // Stored without a look at devFlag, so --dev may come before or after it.
            cl.autoplay = true;
        } else if (a == "--screenshot") {
            const std::string* v = value(i, a);
            if (!v) break;
            if (v->empty()) cl.error = "--screenshot wants a file name";
            cl.platform.screenshot = *v;
        } else if (a == "--api-base") {
            const std::string* v = value(i, a);
            if (!v) break;
            std::string why;
            // The check's own reason is added to the message in brackets, so the user learns which
            // rule the address broke.
            if (!CloudUrlAllowed(*v, &why))
                cl.error = "--api-base wants an https address, or http to this machine, not '" + *v + "' (" +
                           why + ")";
            cl.platform.apiBase = *v;
        } else {
            // Flags match whole arguments only, so "--level=3" and a stray file name also end up
            // here.
            cl.error = "unknown flag '" + a + "'";
        }
    }
    // Checked after the loop because the flags may come in any order: "--level 3 --replay f" and
    // the reverse are both refused. An earlier error keeps its message.
    if (cl.error.empty() && !cl.replay.empty() && (cl.level > 0 || cl.autoplay || !cl.taps.empty()))
        cl.error = "--replay plays a recorded game by itself: it takes no --level, --autoplay or --tap";
    return cl;
}

}  // namespace tarvane

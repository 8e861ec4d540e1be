// StatsCommand: `stats A B [--csv FILE] [--svg FILE]`, what each level asks of a player, with the
// automatic player's taps and time, as a table, a CSV file and a chart for level designers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "platform/Log.h"
#include "tools/tarvane-levels/LevelBuild.h"
#include "tools/tarvane-levels/Progress.h"

namespace tarvane::levels {

namespace {

// Collects figures for a range of levels and writes them as a table, and on request as CSV and an
// SVG chart. Each level is built, measured while still untouched, and then played, which adds
// taps, frames and the result to the same record. Table lines appear as levels finish, while the
// records pile up in a vector that the two files are made from at the end. The table and CSV
// headers are separate strings that must be kept in step with their line formatters.
struct LevelStats {
    int level = 0;
    int cols = 0, rows = 0, cells = 0;
    int vehicles = 0, passengers = 0, vips = 0, colors = 0;
    int openBays = 0, planBays = 0, reservedBays = 0;
    int garages = 0, belts = 0, ice = 0, locks = 0, lights = 0, tolls = 0, fog = 0, obstacles = 0;
    int planLength = 0;
    int taps = 0, frames = 0;
    const char* result = "";
    float difficulty = 0;
    int rating = 0;
    bool boss = false, relief = false;
    const char* arch = "";
};

// Relief levels follow each boss level.
bool IsRelief(int L) {
    // True for 21, 31, 41 and so on; levels 1 and 11 are excluded by the lower bound.
    return L >= 21 && L % 10 == 1;
}

// What the level asks before anything is played.
LevelStats Measure(const TarvaneGame& g) {
    LevelStats s;
    s.level = g.level;
    s.cols = g.board.cols;
    s.rows = g.board.rows;
    s.cells = CountMask(g.board.mask);
    s.vehicles = int(g.board.vehicles.size());
    s.passengers = int(g.queue.size());
    // The set counts distinct colours present on the board's vehicles, which may differ from the
    // number the recipe asks for.
    std::set<int> colors;
    for (const VehicleRef& v : g.board.vehicles) {
        colors.insert(v->color);
        // The flags add as 0 or 1, so these sums count vehicles.
        s.ice += v->frozen;
        s.locks += v->lockedBy != nullptr;
        s.fog += v->mystery;
    }
    for (const PassengerRef& p : g.queue) s.vips += p->vip;
    s.colors = int(colors.size());
    s.openBays = g.board.unlocked;
    s.planBays = g.board.peakBays;
    s.reservedBays = int(g.board.fixedBayColors.size());
    s.garages = int(g.board.garages.size());
    s.belts = int(g.board.belts.size());
    // A barrier with a positive need counts as a toll and any other as a light, so the two
    // together equal the number of barriers.
    for (const auto& b : g.board.barriers) (b->need > 0 ? s.tolls : s.lights)++;
    s.obstacles = int(g.board.obstacleCells.size());
    s.planLength = int(g.board.plan.size());
    const LevelCfg c = Cfg(g.EffLevel());
    s.difficulty = DifficultyOf(c);
    s.rating = RatingOf(s.difficulty);
    s.boss = c.boss;
    // A daily challenge merely carries a level number along, so that number must not mark it as
    // relief.
    s.relief = !g.daily && IsRelief(g.level);
    s.arch = ArchNameOf(c.arch);
    return s;
}

const char* Header =
    "level grid  cells veh pass vip col bays plan rsv gar belt ice lock light toll fog obst steps taps "
    "frames "
    "result  diff rating kind";

std::string TableLine(const LevelStats& s) {
    char buf[256];
    // The widths line up with the columns in Header; a wider value pushes the rest of its line to
    // the right instead of being cut.
    std::snprintf(
        buf, sizeof buf,
        "%5d %2dx%-2d %5d %3d %4d %3d %3d %4d %4d %3d %3d %4d %3d %4d %5d %4d %3d %4d %5d %4d %6d %-6s "
        "%5.2f %6d %s",
        s.level, s.cols, s.rows, s.cells, s.vehicles, s.passengers, s.vips, s.colors, s.openBays, s.planBays,
        s.reservedBays, s.garages, s.belts, s.ice, s.locks, s.lights, s.tolls, s.fog, s.obstacles,
        s.planLength, s.taps, s.frames, s.result, double(s.difficulty), s.rating,
        s.boss ? "boss" : (s.relief ? "relief" : "-"));
    return buf;
}

const char* CsvHeader =
    "level,cols,rows,cells,vehicles,passengers,vips,colors,open_bays,plan_bays,reserved_bays,garages,belts,"
    "ice,"
    "locks,traffic_lights,tolls,fog,obstacles,plan_length,taps,frames,result,difficulty,rating,boss,relief,"
    "archetype";

std::string CsvLine(const LevelStats& s) {
    std::ostringstream o;
    // The order must match CsvHeader field by field. Boss and relief are written as 1 or 0, and
    // both can be read without the table's combined kind column.
    o << s.level << ',' << s.cols << ',' << s.rows << ',' << s.cells << ',' << s.vehicles << ','
      << s.passengers << ',' << s.vips << ',' << s.colors << ',' << s.openBays << ',' << s.planBays << ','
      << s.reservedBays << ',' << s.garages << ',' << s.belts << ',' << s.ice << ',' << s.locks << ','
      << s.lights << ',' << s.tolls << ',' << s.fog << ',' << s.obstacles << ',' << s.planLength << ','
      << s.taps << ',' << s.frames << ',' << s.result << ',' << JsonFloat(s.difficulty) << ',' << s.rating
      << ',' << int(s.boss) << ',' << int(s.relief) << ',' << s.arch;
    return o.str();
}

// Four panels over the range, one above the other: difficulty, vehicles, taps and play time,
// with boss levels marked in red and relief levels in green.
std::string Chart(const std::vector<LevelStats>& all) {
    const double W = 1200, panelH = 210, top = 60, left = 70, right = 30, gap = 40;
    const double plotW = W - left - right;
    constexpr int Panels = 4;
    // With four panels this is 60 + 4 * 210 + 3 * 40 + 50 = 1070; the final 50 leaves room for the
    // level axis.
    const double H = top + Panels * panelH + (Panels - 1) * gap + 50;
    // The list must not be empty. RunStats guarantees that, since an accepted range holds at least
    // one level.
    const int first = all.front().level, last = all.back().level;
    auto xOf = [&](int L) {
        // A single level is centred, which avoids dividing by zero. For levels 1 to 101, level 51
        // lands at 70 + 1100 * 0.5 = 620.
        return last == first ? left + plotW / 2 : left + plotW * double(L - first) / double(last - first);
    };
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
      << "\" viewBox=\"0 0 " << W << ' ' << H << "\" font-family=\"DejaVu Sans, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf6\"/>\n"
      << "<text x=\"" << left << "\" y=\"34\" font-size=\"22\" font-weight=\"bold\" fill=\"#283040\">Levels "
      << first << " to " << last << "</text>\n"
      << "<text x=\"" << W - right << "\" y=\"34\" font-size=\"14\" text-anchor=\"end\" fill=\"#283040\">"
      << "<tspan fill=\"#e0443c\">&#9632; boss</tspan>  <tspan fill=\"#2f9e55\">&#9632; "
         "relief</tspan></text>\n";
    struct Series {
        const char* title;
        const char* colour;
        double (*value)(const LevelStats&);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // in Series.
    const Series series[Panels] = {
        {"Difficulty", "#7a4fd6", [](const LevelStats& s) { return double(s.difficulty); }},
        {"Vehicles", "#2f7fd8", [](const LevelStats& s) { return double(s.vehicles); }},
        {"Taps of the automatic player", "#f08a24", [](const LevelStats& s) { return double(s.taps); }},
        {"Seconds the automatic player took", "#1f9e8f",
         [](const LevelStats& s) { return double(s.frames) * FrameTime; }},
    };
    for (int k = 0; k < Panels; ++k) {
        // Panels start at 60, 310, 560 and 810.
        const double y0 = top + k * (panelH + gap);
        double hi = 0;
        for (const LevelStats& s : all) hi = std::max(hi, series[k].value(s));
        // The 8 percent of headroom keeps the peak off the top border: a maximum of 40 gives a
        // scale of 43.2. A series of zeros uses 1, so yOf never divides by zero.
        hi = hi <= 0 ? 1 : hi * 1.08;
        // SVG y grows downwards, so zero sits on the panel's bottom edge and `hi` on its top edge.
        auto yOf = [&](double v) { return y0 + panelH - panelH * v / hi; };
        o << "<rect x=\"" << left << "\" y=\"" << y0 << "\" width=\"" << plotW << "\" height=\"" << panelH
          << "\" fill=\"#ffffff\" stroke=\"#d8dce4\"/>\n"
          << "<text x=\"" << left + 8 << "\" y=\"" << y0 + 20
          << "\" font-size=\"15\" font-weight=\"bold\" fill=\"" << series[k].colour << "\">"
          << series[k].title << "</text>\n";
        for (int t = 0; t <= 4; ++t) {
            // Five grid lines split the scale into quarters. With a scale of 43.2 the second is
            // 10.8 and its label rounds to 11; scales below 10 keep the first four characters
            // instead, such as 4.05.
            double v = hi * t / 4, y = yOf(v);
            o << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y << "\" y2=\"" << y
              << "\" stroke=\"#eef0f4\"/>\n"
              << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" font-size=\"11\" text-anchor=\"end\" "
              << "fill=\"#6a7282\">"
              << (hi < 10 ? std::to_string(v).substr(0, 4) : std::to_string(int(v + 0.5))) << "</text>\n";
        }
        // Markers go in before the polyline because SVG paints in document order, so the curve
        // stays on top of them.
        for (const LevelStats& s : all) {
            if (!s.boss && !s.relief) continue;
            o << "<line x1=\"" << xOf(s.level) << "\" x2=\"" << xOf(s.level) << "\" y1=\"" << y0 << "\" y2=\""
              << y0 + panelH << "\" stroke=\"" << (s.boss ? "#e0443c" : "#2f9e55")
              << "\" stroke-opacity=\"0.35\"/>\n";
        }
        o << "<polyline fill=\"none\" stroke=\"" << series[k].colour
          << "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"";
        for (const LevelStats& s : all) o << xOf(s.level) << ',' << yOf(series[k].value(s)) << ' ';
        o << "\"/>\n";
        // The boss dots come last so that they cover the curve.
        for (const LevelStats& s : all) {
            if (!s.boss) continue;
            o << "<circle cx=\"" << xOf(s.level) << "\" cy=\"" << yOf(series[k].value(s))
              << "\" r=\"3.5\" fill=\"#e0443c\"/>\n";
        }
    }
    const double axisY = top + Panels * panelH + (Panels - 1) * gap + 20;
    // Level ticks at a round step: 1, 2 or 5 times a power of ten, about ten of them.
    int step = 1;
    // For levels 1 to 100 the span is 99, and the step grows 1, 2, 5, 10, stopping there because
    // 99 / 10 is 9. The test is repeated for each candidate, so the first step that is large
    // enough stays.
    for (int64_t power = 1; (last - first) / step > 10; power *= 10)
        for (int m : {1, 2, 5})
            if ((last - first) / step > 10) step = int(std::min<int64_t>(power * m, INT32_MAX));
    // The first tick is `first` rounded up to a multiple of the step: with a step of 10, level 1
    // starts the ticks at 10.
    for (int L = (first + step - 1) / step * step; L <= last; L += step)
        o << "<text x=\"" << xOf(L) << "\" y=\"" << axisY << "\" font-size=\"12\" text-anchor=\"middle\" "
          << "fill=\"#6a7282\">" << L << "</text>\n";
    o << "<text x=\"" << left + plotW / 2 << "\" y=\"" << axisY + 22
      << "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#283040\">level</text>\n</svg>\n";
    return o.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a full disk is noticed as well as a file that
    // would not open.
    out.close();
    if (!out) {
        std::cerr << "tarvane-levels: cannot write '" << path << "'\n";
        return false;
    }
    return true;
}

}  // namespace

int RunStats(const Args& args) {
    int from = 0, to = 0;
    if (!ParseLevelRange(args, 0, from, to)) return ExitUsage;
    std::string csvPath, svgPath;
    // Options are read in pairs from the third argument on, and a repeated option replaces the
    // earlier file name.
    for (size_t i = 2; i < args.size(); i += 2) {
        std::string* target = args[i] == "--csv" ? &csvPath : args[i] == "--svg" ? &svgPath : nullptr;
        if (!target) return BadArguments("unexpected argument '" + args[i] + "'");
        // An empty name is refused because an empty path later means the file was not requested.
        if (i + 1 >= args.size() || args[i + 1].empty()) return BadArguments(args[i] + " takes a file name");
        *target = args[i + 1];
    }
    // Log lines are discarded during the run so that they do not mix with the table; the previous
    // sink is put back after the loop.
    LogSink old = SetLogSink([](const std::string&) {});
    LevelBuilder builder;
    TarvaneGame& game = *builder.game;
    StepFrame(builder);  // start-up
    std::vector<LevelStats> all;
    std::cout << Header << '\n';
    Progress progress("stats", int64_t(to) - from + 1);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t L = from; L <= to; L++) {
        builder.Build(int(L));
        // Measuring has to come before PlayToEnd, because the counts are read from the live board
        // and queue that play acts on.
        LevelStats s = Measure(game);
        // A level whose generation failed is not played, so its taps and frames stay 0 in the
        // outputs.
        if (game.genOk) {
            s.frames = PlayToEnd(builder);
            s.taps = game.moves + game.bumps;
            // "open" covers the remaining case, such as a level still playing when PlayToEnd
            // reaches its limit of 54000 frames.
            s.result = game.state == State::Won ? "won" : game.state == State::Lost ? "lost" : "open";
        } else {
            s.result = "failed";
        }
        // The progress line is hidden before the row is printed, and Step afterwards can draw it
        // again underneath.
        progress.Hide();
        std::cout << TableLine(s) << '\n';
        all.push_back(s);
        progress.Step();
    }
    // The progress line shares standard error with the summary below, so it is cleared first.
    progress.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetLogSink(old);
    std::fprintf(stderr, "%zu levels in %.2f s, %.1f levels per second\n", all.size(), seconds,
                 seconds > 0 ? double(all.size()) / seconds : 0.0);
    // Files are written only once the whole range is done. If the CSV fails, the command returns
    // before trying the chart.
    if (!csvPath.empty()) {
        std::string csv = std::string(CsvHeader) + "\n";
        for (const LevelStats& s : all) csv += CsvLine(s) + "\n";
        if (!WriteFile(csvPath, csv)) return 1;
    }
    if (!svgPath.empty() && !WriteFile(svgPath, Chart(all))) return 1;
    std::cout.flush();
    // Lost or failed levels do not affect the exit code; only output errors do.
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels

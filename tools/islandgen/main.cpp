// islandgen: builds the 85 island designs of cubeisles and writes them as content/islands/*.json, checks
// that each one is fit to ship, and draws previews.
//
//   islandgen [--out DIR]                 write every island file (default: content/islands)
//   islandgen --check                     build and check every design, write nothing
//   islandgen --list                      number, name, cubes, colours, key, obstacles, shots
//   islandgen --preview DESIGN FILE.png [--overview]
//                                         one design (by number or name) through its camera, or from above
//   islandgen --sheet FILE.png [--from N] [--to M] [--game]
//                                         designs N..M (default all) on one contact sheet, from above or
//                                         (--game) through their own cameras
//
// The island files depend on nothing but this program: the same build writes the same bytes. Previews are
// drawn by the game's renderer in a hidden window (under xvfb-run where there is no display).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Design.h"
#include "Island.h"
#include "Preview.h"
#include "platform/render/Image.h"

using namespace cubeisles::islandgen;

namespace {

struct Built {
    Island Is;
    ShotSurvey Survey;
    std::vector<std::string> Problems;
};

Built Build(int type) {
    const DesignEntry& entry = AllDesigns()[type];
    Design design = entry.Build();
    design.Name = entry.Name;
    Built b{MakeIsland(type, design), {}, {}};
    b.Survey = SurveyShots(b.Is);
    b.Problems = CheckIsland(b.Is, b.Survey);
    return b;
}

int FindDesign(const std::string& text) {
    const auto& all = AllDesigns();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].Name == text) return static_cast<int>(i);
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end && *end == 0 && n >= 0 && n < static_cast<long>(all.size())) return static_cast<int>(n);
    return -1;
}

std::string FileName(const Island& is) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", is.Type);
    return prefix + is.Name + ".json";
}

void PrintRow(const Built& b) {
    std::set<Paint> colours;
    for (const auto& c : b.Is.Cubes) colours.insert(c.Colour);
    std::printf(
        "%2d %-14s cubes %4zu colours %zu key %-3s obstacles %zu shots %3d/%d straight %-3s best %+.2f%s\n",
        b.Is.Type, b.Is.Name.c_str(), b.Is.Cubes.size(), colours.size(), b.Is.Key ? "yes" : "no",
        b.Is.Obstacles.size(), b.Survey.Hits, b.Survey.Aims, b.Survey.StraightHits ? "yes" : "no",
        b.Survey.BestAim, b.Problems.empty() ? "" : "  <-- PROBLEMS");
    for (const auto& p : b.Problems) std::printf("     %s %s\n", b.Is.Name.c_str(), p.c_str());
}

/// "NN_Name.json": the names this tool gives its files.
bool LooksGenerated(const std::string& name) {
    const std::string ext = ".json";
    if (name.size() < 4 + ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    if (!std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != '_')
        return false;
    for (std::size_t i = 3; i < name.size() - ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: islandgen [--out DIR] | --check | --list | --preview DESIGN FILE.png [--overview] | "
                 "--sheet FILE.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "write", out = "content/islands", design, image;
    bool overview = false, game = false;
    int from = 0, to = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--check" || a == "--list") {
            mode = a.substr(2);
        } else if (a == "--preview" && i + 2 < argc) {
            mode = "preview";
            design = argv[++i];
            image = argv[++i];
        } else if (a == "--sheet" && i + 1 < argc) {
            mode = "sheet";
            image = argv[++i];
        } else if (a == "--from" && i + 1 < argc) {
            from = std::atoi(argv[++i]);
        } else if (a == "--to" && i + 1 < argc) {
            to = std::atoi(argv[++i]);
        } else if (a == "--game") {
            game = true;
        } else if (a == "--overview") {
            overview = true;
        } else {
            return Usage();
        }
    }
    const int count = static_cast<int>(AllDesigns().size());

    if (mode == "preview") {
        int type = FindDesign(design);
        if (type < 0) {
            std::fprintf(stderr, "islandgen: no design \"%s\"\n", design.c_str());
            return 2;
        }
        Built b = Build(type);
        PrintRow(b);
        auto renderer = overview ? PreviewRenderer::Create(900, 640) : PreviewRenderer::Create(540, 960);
        if (!renderer) return 1;
        std::optional<cubeisles::Image> img =
            renderer->Render(b.Is, overview ? PreviewView::Overview : PreviewView::Game);
        if (!img) return 1;
        if (!img->SavePng(image)) {
            std::fprintf(stderr, "islandgen: cannot write %s\n", image.c_str());
            return 1;
        }
        return 0;
    }

    if (mode == "sheet") {
        if (to < 0 || to >= count) to = count - 1;
        from = std::clamp(from, 0, to);
        const int n = to - from + 1;
        int cols = n <= 16 ? 4 : 10, tw = n <= 16 ? 480 : 300, th = n <= 16 ? 350 : 220;
        if (game) {
            cols = n <= 6 ? n : 12;
            tw = n <= 6 ? 324 : 162;
            th = n <= 6 ? 576 : 288;
        }
        const int rows = (n + cols - 1) / cols;
        cubeisles::Image sheet(cols * tw, rows * th);
        for (int y = 0; y < sheet.Height(); ++y)
            for (int x = 0; x < sheet.Width(); ++x) sheet.Set(x, y, {255, 255, 255, 255});
        auto renderer = PreviewRenderer::Create(tw - 4, th - 4);
        if (!renderer) return 1;
        for (int t = from; t <= to; ++t) {
            Built b = Build(t);
            const int k = t - from;
            std::optional<cubeisles::Image> tile =
                renderer->Render(b.Is, game ? PreviewView::Game : PreviewView::Overview);
            if (!tile) return 1;
            Paste(sheet, *tile, (k % cols) * tw + 2, (k / cols) * th + 2);
        }
        if (!sheet.SavePng(image)) {
            std::fprintf(stderr, "islandgen: cannot write %s\n", image.c_str());
            return 1;
        }
        return 0;
    }

    std::vector<Built> all;
    int failing = 0, keys = 0;
    for (int t = 0; t < count; ++t) {
        all.push_back(Build(t));
        failing += !all.back().Problems.empty();
        keys += all.back().Is.Key.has_value();
        if (mode != "write" || !all.back().Problems.empty()) PrintRow(all.back());
    }
    std::printf("%d designs, %d with a key, %d with problems\n", count, keys, failing);
    if (mode != "write") return failing ? 1 : 0;
    if (failing) {
        std::fprintf(stderr, "islandgen: nothing written; fix the designs above first\n");
        return 1;
    }

    std::filesystem::create_directories(out);
    // Files this tool wrote before under another name would otherwise linger as duplicates.
    std::set<std::string> written;
    for (const auto& b : all) written.insert(FileName(b.Is));
    for (const auto& f : std::filesystem::directory_iterator(out)) {
        std::string name = f.path().filename().string();
        if (LooksGenerated(name) && !written.count(name)) std::filesystem::remove(f.path());
    }
    for (const auto& b : all) {
        std::ofstream file(std::filesystem::path(out) / FileName(b.Is), std::ios::binary);
        file << WriteIslandJson(b.Is);
        if (!file) {
            std::fprintf(stderr, "islandgen: cannot write %s\n", FileName(b.Is).c_str());
            return 1;
        }
    }
    std::printf("wrote %d island files to %s\n", count, out.c_str());
    return 0;
}

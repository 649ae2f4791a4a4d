// artgen: writes every picture, sound, particle file and font of the manifest
// into the resources folder. Run by the build; the same inputs always give the
// same bytes.
//
//   artgen --manifest tools/manifest.txt --fonts DIR --out DIR [--stamp FILE]
//          [--jobs N] [--only NAME] [--measure-decode]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Flags.h"
#include "Manifest.h"
#include "Output.h"
#include "Particles.h"
#include "Recipes.h"
#include "Sounds.h"

namespace fs = std::filesystem;

namespace {

// Settings taken from the command line. An empty string means the option was not given; main()
// tests stamp and only that way, and jobs at 0 or below lets main() choose the number of threads.
struct Options {
    std::string manifest;
    std::string fonts;
    std::string out;
    std::string stamp;
    std::string only;
    int jobs = 0;
    bool measureDecode = false;
};

// Returns false for an unknown word, for a missing required folder or manifest, and for an option
// that needs a value but comes last: hasValue is then false, so the word falls through to the
// final else. The word after such an option is taken as its value even if it starts with dashes.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--measure-decode") {
            o.measureDecode = true;
        } else if (a == "--manifest" && hasValue) {
            o.manifest = argv[++i];
        } else if (a == "--fonts" && hasValue) {
            o.fonts = argv[++i];
        } else if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--stamp" && hasValue) {
            o.stamp = argv[++i];
        } else if (a == "--only" && hasValue) {
            o.only = argv[++i];
        } else if (a == "--jobs" && hasValue) {
            // Text that is not a number gives 0 here, which main() treats like a missing --jobs.
            o.jobs = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return !o.manifest.empty() && !o.fonts.empty() && !o.out.empty();
}

// A file that cannot be opened gives an empty list, just like an empty file, so callers cannot
// tell the two apart.
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Rules pages: blocks separated by "---"; lines starting with # are notes.
std::vector<std::string> readPages(const fs::path& path) {
    // Starts with one open page so that back() is valid before any separator is seen. The lines A,
    // B, ---, C give two pages, "A\nB" and "C".
    std::vector<std::string> pages(1);
    for (const std::string& line : readLines(path)) {
        if (line.rfind("#", 0) == 0) continue;
        if (line == "---") {
            pages.emplace_back();
        } else {
            // The line break goes in front of a line only when the page already has text, so blank
            // lines at the top of a page vanish while later ones are kept.
            pages.back() += (pages.back().empty() ? "" : "\n") + line;
        }
    }
    // Drops the page left open by a closing "---" or by an empty file; empty pages between two
    // separators stay and keep their index.
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

struct Shared;
bool readFlags(const fs::path& path, Shared& shared);

// State used by all worker threads. Everything but errors is filled in by main() before the
// threads start and is only read afterwards, so errors alone needs the mutex. A new member that
// workers change would need its own locking.
struct Shared {
    Options options;
    artgen::RecipeTable recipes;
    std::vector<std::string> countries;
    std::vector<std::string> flags;
    std::vector<std::string> rulePages;
    std::mutex errorMutex;
    std::vector<std::string> errors;

    // Workers call this in whatever order they finish, so the order of messages can differ between
    // runs. main() reads errors without the lock, which works because it does so only before the
    // threads start or after they are joined.
    void fail(const std::string& message) {
        std::lock_guard<std::mutex> lock(errorMutex);
        errors.push_back(message);
    }
};

// Every country of countries.txt (but the first, "International") has its design in flags.txt.
bool readFlags(const fs::path& path, Shared& shared) {
    std::string text;
    for (const std::string& line : readLines(path)) text += line + "\n";
    const std::map<std::string, std::string> designs = artgen::parseFlagDesigns(text);
    // flags runs parallel to countries: the same index means the same country. Index 0 keeps its
    // empty string because the loop starts at 1.
    shared.flags.assign(shared.countries.size(), "");
    bool ok = true;
    for (size_t k = 1; k < shared.countries.size(); ++k) {
        const auto it = designs.find(shared.countries[k]);
        if (it == designs.end()) {
            std::fprintf(stderr, "artgen: no flag design for %s in %s\n", shared.countries[k].c_str(), path.c_str());
            // Carries on after a missing design so that one run names every country without one.
            ok = false;
        } else {
            shared.flags[k] = it->second;
        }
    }
    return ok;
}

// Makes one output file, choosing the generator by the entry's kind. Runs on a worker thread with
// that worker's own painter; problems go to shared.fail() with the manifest line, and the worker
// then moves on to its next item.
void makeItem(const artgen::ManifestItem& item, Shared& shared, artgen::TextPainter& text) {
    const artgen::ManifestEntry& e = *item.entry;
    const std::string path = (fs::path(shared.options.out) / item.name).string();
    std::string error;
    bool ok = true;
    if (e.kind == "picture") {
        artgen::Image img(e.width, e.height);
        artgen::RecipeContext ctx{text, shared.countries, shared.flags, shared.rulePages, {}};
        // at() throws for an unknown recipe, and an exception leaving a worker thread would end
        // the program. checkItems() has already turned such names away.
        shared.recipes.at(e.recipe)(img, item, ctx);
        // Asked after the recipe has drawn, so a picture with missing captions is reported instead
        // of written. This message replaces one the recipe may have set.
        if (text.failed()) ctx.error = "cannot open the caption font in " + shared.options.fonts;
        if (!ctx.error.empty()) {
            error = ctx.error;
            ok = false;
        } else {
            ok = artgen::writePng(path, img, error);
        }
    } else if (e.kind == "sound") {
        const std::vector<unsigned char> bytes = artgen::makeSound(item, error);
        // Empty bytes mean the generator failed and has set error; the && then skips the write, so
        // error keeps that message.
        ok = !bytes.empty() && artgen::writeBytes(path, bytes, error);
    } else if (e.kind == "plist") {
        const std::vector<unsigned char> bytes = artgen::makeParticles(item, error);
        ok = !bytes.empty() && artgen::writeBytes(path, bytes, error);
    } else if (e.kind == "font") {
        const fs::path source = fs::path(shared.options.fonts) / item.arg("src");
        std::ifstream in(source, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration. A missing source and an empty one both end up as empty bytes.
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) {
            error = "cannot read font " + source.string();
            ok = false;
        } else {
            ok = artgen::writeBytes(path, bytes, error);
        }
    }
    if (!ok) shared.fail(item.name + " (manifest line " + std::to_string(e.line) + "): " + error);
}

// Checks that can fail before anything is drawn: unknown recipes, names twice.
bool checkItems(const std::vector<artgen::ManifestItem>& items, Shared& shared) {
    // Two items with one name would have two workers writing the same path at once, so duplicates
    // stop the run here.
    std::set<std::string> seen;
    for (const artgen::ManifestItem& item : items) {
        if (!seen.insert(item.name).second) shared.fail(item.name + ": listed twice in the manifest");
        if (item.entry->kind == "picture" && !shared.recipes.count(item.entry->recipe)) {
            shared.fail(item.name + ": unknown recipe '" + item.entry->recipe + "'");
        }
    }
    return shared.errors.empty();
}

// Returns the total milliseconds spent loading the pictures back from disk, file reading included.
// A failed load still adds its time but is not counted in count.
double measureDecode(const std::vector<artgen::ManifestItem>& items, const std::string& out, int& count) {
    IMG_Init(IMG_INIT_PNG);
    double total = 0;
    count = 0;
    for (const artgen::ManifestItem& item : items) {
        if (item.entry->kind != "picture") continue;
        const std::string path = (fs::path(out) / item.name).string();
        const auto start = std::chrono::steady_clock::now();
        SDL_Surface* s = IMG_Load(path.c_str());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (s) {
            ++count;
            SDL_FreeSurface(s);
        }
    }
    IMG_Quit();
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    Shared shared;
    if (!parseOptions(argc, argv, shared.options)) {
        std::fprintf(stderr,
                     "usage: artgen --manifest FILE --fonts DIR --out DIR [--stamp FILE] [--jobs N] [--only NAME] "
                     "[--measure-decode]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const Options& o = shared.options;
    std::vector<std::string> parseErrors;
    const std::vector<artgen::ManifestEntry> entries = artgen::loadManifest(o.manifest, parseErrors);
    for (const std::string& e : parseErrors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
    if (!parseErrors.empty()) return 1;

    // The other text files are looked up beside the manifest: tools/manifest.txt leads to
    // tools/countries.txt.
    const fs::path dataDir = fs::path(o.manifest).parent_path();
    shared.recipes = artgen::allRecipes();
    shared.countries = readLines(dataDir / "countries.txt");
    // Must follow the loading of countries, which sets the size of the flags list and the names to
    // look up.
    if (!readFlags(dataDir / "flags.txt", shared)) return 1;
    shared.rulePages = readPages(dataDir / "rules.txt");

    std::vector<artgen::ManifestItem> items;
    for (artgen::ManifestItem& item : artgen::expandManifest(entries)) {
        if (item.entry->kind == "runtime") continue;  // the game writes these itself
        if (o.only.empty() || item.name == o.only) items.push_back(item);
    }
    // Looks only at the items kept by --only, and runs before the output folder is created, so a
    // bad manifest leaves nothing behind.
    if (!checkItems(items, shared)) {
        for (const std::string& e : shared.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
        return 1;
    }

    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "artgen: cannot start the font renderer: %s\n", TTF_GetError());
        return 1;
    }
    const std::string regular = (fs::path(o.fonts) / "DejaVuSans.ttf").string();
    const std::string bold = (fs::path(o.fonts) / "DejaVuSans-Bold.ttf").string();
    // hardware_concurrency() may return 0 when the count is unknown; max() makes that 1.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // The limit of 16 holds only for the automatic choice: 32 hardware threads give 16 workers,
    // while --jobs 24 gives 24.
    const unsigned jobs = o.jobs > 0 ? static_cast<unsigned>(o.jobs) : std::min(hardware, 16u);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < jobs; ++t) {
        workers.emplace_back([&] {
            // Lives inside the thread function, so each worker has its own fonts and the painter
            // is destroyed before join() returns, ahead of TTF_Quit().
            artgen::TextPainter text(regular, bold);
            // The atomic counter hands each index out once. With 3 items and 2 workers, 0, 1 and 2
            // are drawn, then 3 and 4 end the two loops. A worker with a slow item simply takes
            // fewer.
            for (size_t i = next++; i < items.size(); i = next++) makeItem(items[i], shared, text);
        });
    }
    for (std::thread& w : workers) w.join();
    TTF_Quit();

    // One failed item does not stop the others, so files that succeeded are already on disk when
    // this returns 1.
    if (!shared.errors.empty()) {
        for (const std::string& e : shared.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: wrote %zu files to %s in %.0f ms\n", items.size(), o.out.c_str(), ms);
    if (o.measureDecode) {
        int decoded = 0;
        const double decodeMs = measureDecode(items, o.out, decoded);
        std::printf("artgen: decoding %d pictures took %.1f ms\n", decoded, decodeMs);
    }
    // Written last and only after a run without errors, so a failed run does not touch the stamp.
    if (!o.stamp.empty()) {
        std::ofstream stamp(o.stamp);
        stamp << "artgen wrote " << items.size() << " files\n";
    }
    return 0;
}

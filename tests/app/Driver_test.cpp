// The automation driver: the script runner against a real scene on the virtual clock, the
// scene dump, and the program end to end.
#include <gtest/gtest.h>
#include <picojson.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../../app/NodeDump.h"
#include "../../app/Options.h"
#include "../../app/ScriptCommand.h"
#include "../../app/ScriptRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/support/TempDir.h"

using namespace engine;

namespace {

// Holds one position per began event, that of its first touch; tests compare it with the
// coordinates a script tapped.
struct TapRecorder {
    std::vector<Vec2> began;
};

// Gives each test a running scene with one touch-listening layer, and temporary files for the
// runner's answers and complaints. No display time is involved: frames advance only when a test
// calls mainLoop.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        // The director is a singleton shared by all tests in the process, so whatever an earlier
        // test left in it has to go before the window is set up.
        director->reset();
        director->getOpenGLView()->setFrameSize(640, 1136);
        // Design size equals frame size, so the fixed-width scale is 640 / 640 = 1 and window
        // pixels match scene units. The expected numbers in the tap and dump tests rely on this.
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        layer = LayerColor::create(Color4B(1, 2, 3, 255));
        scene->addChild(layer);
        auto* listener = EventListenerTouchAllAtOnce::create();
        // The lambda holds a pointer to this fixture, and gtest builds a new fixture for every
        // test, so the listener must not be called once the test is over.
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { taps.began.push_back(t[0]->getLocation()); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        director->runWithScene(scene);
        // These streams are open for both writing and reading, which lets read() fetch what the
        // runner wrote; the system deletes the files when TearDown closes them.
        out = std::tmpfile();
        err = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(out);
        std::fclose(err);
        director->reset();
    }
    // Runs the script to its end; returns the number of frames that ran.
    int run(const std::string& script, DriverHooks hooks = {}) {
        // Each step() comes before its frame, and the step that returns false runs no frame. The
        // result is therefore the number of steps that asked to go on.
        ScriptRunner runner(openScriptText(script), std::move(hooks), out, err);
        int frames = 0;
        // A fixed step stands in for real time: 60 frames make one scripted second, however fast
        // the machine is.
        const float dt = 1.0f / 60;
        while (runner.step(dt, true)) {
            director->mainLoop(dt);
            ++frames;
        }
        // The runner dies with this call, so its count is copied out. A later run() replaces the
        // count rather than adding to it.
        errors = runner.errors();
        return frames;
    }
    // Returns everything written to the stream so far, not just what is new, because it rewinds
    // first. Reading on to end of file leaves the position at the end and, by the C rules for
    // update streams, lets the runner write again afterwards.
    static std::string read(FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        return s;
    }
    Director* director = nullptr;
    // Borrowed: the scene it was added to holds it. It is also that scene's first child, which the
    // dump test depends on.
    LayerColor* layer = nullptr;
    TapRecorder taps;
    FILE* out = nullptr;
    FILE* err = nullptr;
    int errors = 0;
};

TEST_F(DriverTest, WaitLetsExactlyThatManyFramesPass) {
    struct Case { const char* script; int frames; };
    // Consecutive waits add up: 0.5 s and 0.25 s give 30 + 15 = 45 frames. A zero wait or a script
    // of comments and blank lines ends in the very first step, before any frame.
    const Case cases[] = {{"wait 1\n", 60}, {"wait 0.5\nwait 0.25\n", 45}, {"wait 0\n", 0}, {"# only a comment\n\n", 0}};
    for (const Case& c : cases) EXPECT_EQ(run(c.script), c.frames) << c.script;
}

// Whoever reads a wait's answer may look at what its frames did: it comes after the last of them.
TEST_F(DriverTest, AWaitAnswersOnceItsFramesHaveRun) {
    // The loop of run() is written out here because the output has to be examined between a step
    // and the frame after it.
    ScriptRunner runner(openScriptText("wait 0.5\ntap 1 1\n"), {}, out, err);
    std::vector<int> answeredAfter;  // by answer, the frames that had run when it was out
    for (int frames = 0;; ++frames) {
        const bool more = runner.step(1.0f / 60, true);
        // One answer is one line, so the newline count is the number of answers so far. Entries
        // are added until the list is that long, which tags each new answer with the current frame
        // count.
        const std::string answers = read(out);
        while (answeredAfter.size() < size_t(std::count(answers.begin(), answers.end(), '\n'))) answeredAfter.push_back(frames);
        if (!more) break;
        director->mainLoop(1.0f / 60);
    }
    EXPECT_EQ(read(out), "ok wait 0.5\nok tap 1 1\n");
    // Half a second is 30 frames. The step after the 30th frame answers the wait and goes straight
    // on to the tap, so both carry 30.
    EXPECT_EQ(answeredAfter, (std::vector<int>{30, 30}));
}

TEST_F(DriverTest, TapArrivesInWorldCoordinatesWithOriginBottomLeft) {
    run("tap 100 136\n");
    ASSERT_EQ(taps.began.size(), 1u);
    EXPECT_FLOAT_EQ(taps.began[0].x, 100);
    // Script coordinates count down from the top of the window, scene coordinates up from the
    // bottom: 1136 - 136 = 1000.
    EXPECT_FLOAT_EQ(taps.began[0].y, 1000);
}

TEST_F(DriverTest, BadLinesReportTheirLineNumberAndTheScriptGoesOn) {
    const int frames = run("wait\nfly away\ntap 1\nwait 0.1\nhost nothing\n");
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(errors, 4);
    const std::string e = read(err);
    EXPECT_NE(e.find("script:1:"), std::string::npos);
    EXPECT_NE(e.find("script:2: unknown command 'fly'"), std::string::npos);
    EXPECT_NE(e.find("script:3:"), std::string::npos);
    EXPECT_NE(e.find("script:5:"), std::string::npos);
}

// Any whitespace is blank: a line of only a vertical tab or a form feed once crashed the driver.
TEST_F(DriverTest, LinesOfAnyWhitespaceAreBlank) {
    for (const char* blank : {"\v", "\f", " \t\v\f\r", "\v# a comment"}) {
        ScriptCommand c;
        std::string error;
        EXPECT_TRUE(parseScriptLine(blank, c, error)) << error;
        EXPECT_EQ(c.kind, ScriptCommand::Kind::Blank);
    }
    ScriptCommand c;
    std::string error;
    // The same characters must also work as separators: a form feed before the command and after
    // the number, a vertical tab between them.
    ASSERT_TRUE(parseScriptLine("\fwait\v0.5\f", c, error));
    EXPECT_EQ(c.kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(c.x, 0.5);

    // Binary mode keeps the control characters exactly as stored.
    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/script-vt.txt", std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the test input itself: if an editor stripped the vertical tab, the run below would
    // pass without exercising anything.
    ASSERT_NE(script.find('\v'), std::string::npos);
    run(script);
    EXPECT_EQ(errors, 0);
    EXPECT_NE(read(out).find("ok quit"), std::string::npos);
}

TEST_F(DriverTest, HostAndTypeCommandsReachTheirHooks) {
    std::vector<std::string> seen;
    DriverHooks hooks;
    // The returned bool decides whether the line counts as an error, so refusing "bogus" here and
    // "jump" in the key hook gives the 2 errors expected below. The text hook returns nothing and
    // cannot refuse.
    hooks.hostEvent = [&](const std::string& e, const std::string& a) {
        seen.push_back(e + "|" + a);
        return e != "bogus";
    };
    hooks.typeText = [&](const std::string& t) { seen.push_back("type:" + t); };
    hooks.key = [&](const std::string& k) { seen.push_back("key:" + k); return k == "done"; };
    // An event without an argument reaches its hook with an empty string, and "type" passes on the
    // rest of its line whole, spaces and non-ASCII letters included.
    run("host banner-height 90\nhost reward-earned\nhost bogus\ntype Zoë and more\nkey done\nkey jump\n", hooks);
    const std::vector<std::string> expected{"banner-height|90", "reward-earned|", "bogus|", "type:Zoë and more", "key:done", "key:jump"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(errors, 2);
}

TEST_F(DriverTest, DumpIsOneJsonObjectWithWindowBoxes) {
    layer->setContentSize(Size(200, 100));
    layer->setPosition(10, 20);
    run("dump -\n");
    const std::string line = read(out);
    picojson::value v;
    // picojson stops after the first complete value, so any text that follows the object in the
    // stream does not make this fail.
    const std::string parseError = picojson::parse(v, line);
    ASSERT_TRUE(parseError.empty()) << parseError;
    ASSERT_TRUE(v.is<picojson::object>());
    EXPECT_EQ(v.get("layer").get<std::string>(), "LayerColor");
    EXPECT_EQ(v.get("scenes").get<int64_t>(), 1);
    const picojson::value& child = v.get("root").get("children").get(0);
    // A box is left, top, width, height in window pixels, measured from the top left corner.
    const auto& box = child.get("box").get<picojson::array>();
    // 200 x 100 at (10, 20) from the bottom of an 1136-high window: top edge at 1136 - 120.
    EXPECT_DOUBLE_EQ(box[0].get<double>(), 10);
    EXPECT_DOUBLE_EQ(box[1].get<double>(), 1016);
    EXPECT_DOUBLE_EQ(box[2].get<double>(), 200);
    EXPECT_DOUBLE_EQ(box[3].get<double>(), 100);
    EXPECT_TRUE(child.get("shown").get<bool>());
}

TEST_F(DriverTest, ShownIsFalseUnderAScaleZeroAncestor) {
    Node* child = Node::create();
    layer->addChild(child);
    // Only the parent is scaled to nothing; the child keeps its own scale, so its flag can turn
    // false only if the dump takes ancestors into account.
    layer->setScale(0);
    const std::string json = dumpNode(child);
    // This is a plain text search, so it depends on the dump's spacing after the colon. The child
    // has no children of its own, so the match can only be its own flag.
    EXPECT_NE(json.find("\"shown\": false"), std::string::npos);
}

TEST(DriverOptions, ParsesTheDocumentedOptionsAndRefusesBadOnes) {
    DriverOptions o;
    std::string error;
    ASSERT_TRUE(parseDriverOptions({"--headless", "--window", "1080x1920", "--seed", "42", "--data-dir", "/tmp/x",
                                    "--script", "-", "--device-id", "dev2"},
                                   o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.deviceId, "dev2");
    // In order: a size that is not numeric, a zero width, a negative seed, an option missing its
    // value, and an unknown option.
    const std::vector<std::vector<std::string>> bad{{"--window", "big"}, {"--window", "0x5"}, {"--seed", "-1"},
                                                    {"--seed"}, {"--fly"}};
    for (const auto& args : bad) {
        DriverOptions b;
        EXPECT_FALSE(parseDriverOptions(args, b, error)) << args[0];
    }
}

// Linux lists one directory per thread under /proc/self/task. The "." and ".." entries are skipped
// by their leading dot, and the result is 0 if the folder cannot be opened.
int threadsOfThisProcess() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(tasks)) count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

// Standard input stays open after "quit" (a bot that has not closed its end yet): closing the
// source must stop its reader, which would otherwise go on reading into the freed source.
TEST(DriverStdin, ClosingTheSourceStopsItsReaderWhileInputStaysOpen) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Keeps the real standard input so that it can be put back at the end; other tests share this
    // process.
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    // Taken before the source exists, since the process may already have other threads; only the
    // difference matters.
    const int threadsBefore = threadsOfThisProcess();
    {
        std::unique_ptr<ScriptSource> source = openScriptStdin();
        // The second line deliberately lacks its newline, to test a command that has only partly
        // arrived.
        const std::string lines = "wait 1\nquit";
        ASSERT_EQ(::write(pipeEnds[1], lines.data(), lines.size()), ssize_t(lines.size()));
        std::string line;
        bool pending = false;
        ASSERT_TRUE(source->next(line, true, pending));
        EXPECT_EQ(line, "wait 1");
        // With false the call does not wait for the rest of the line: it returns at once and
        // reports through `pending` that more may come.
        EXPECT_FALSE(source->next(line, false, pending));
        EXPECT_TRUE(pending);  // "quit" has no newline yet
        ASSERT_EQ(::write(pipeEnds[1], "\n", 1), 1);
        ASSERT_TRUE(source->next(line, true, pending));
        EXPECT_EQ(line, "quit");
        // Both lines have been read, yet the reader thread is still there, because the pipe's
        // write end is open and it has met no end of file.
        EXPECT_EQ(threadsOfThisProcess(), threadsBefore + 1);
    }
    // The block's end destroyed the source. The write end is still open, so the reader was stopped
    // by that and not by end of input.
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// The real program, headless, fed on standard input: it must answer every command and never
// crash on a bad one.
TEST(DriverEndToEnd, HeadlessProgramRunsAScriptFromStandardInput) {
    const testsupport::TempDir tmp("ludo-driver");
    ASSERT_FALSE(tmp.path().empty());
    const char* dir = tmp.path().c_str();
    const std::string script = std::string(dir) + "/script.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program starts.
    std::ofstream(script) << "wait 2\nnonsense here\ndump " << dir << "/dump.json\nquit\n";
    const std::string cmd = std::string("cd ") + dir + " && " + LUDO_BINARY_DIR + "/app/ludo --headless --data-dir " + dir +
                            "/data --script - < " + script + " > out.txt 2> err.txt";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc));
    std::ifstream dump(std::string(dir) + "/dump.json");
    std::stringstream text;
    text << dump.rdbuf();
    picojson::value v;
    ASSERT_TRUE(picojson::parse(v, text.str()).empty()) << text.str();
    // The dump comes after "wait 2", so at least two seconds of game time must have passed. That
    // it exists also shows the bad second line did not stop the script.
    EXPECT_GE(v.get("time").get<double>(), 2.0);
    std::ifstream errFile(std::string(dir) + "/err.txt");
    std::stringstream errText;
    errText << errFile.rdbuf();
    EXPECT_NE(errText.str().find("script:2: unknown command 'nonsense'"), std::string::npos);
}

// The game itself, headless as CI runs it: it launches into its first scene, finds every
// picture it asks for, and writes a screenshot without a display.
TEST(DriverEndToEnd, HeadlessGameLaunchesFindsItsPicturesAndTakesAScreenshot) {
    const testsupport::TempDir tmp("ludo-game");
    ASSERT_FALSE(tmp.path().empty());
    const std::string d = tmp.path();
    std::ofstream(d + "/script.txt") << "wait 2\nscreenshot " << d << "/shot.png\ndump " << d << "/dump.json\nquit\n";
    const std::string cmd = "cd " + d + " && " + LUDO_BINARY_DIR + "/app/ludo --headless --seed 7 --data-dir " + d +
                            "/data --script script.txt > out.txt 2> err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream png(d + "/shot.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1. The zeroed buffer makes a missing file fail the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::stringstream err;
    err << std::ifstream(d + "/err.txt").rdbuf();
    EXPECT_EQ(err.str().find("not found"), std::string::npos) << err.str();
    std::stringstream dump;
    dump << std::ifstream(d + "/dump.json").rdbuf();
    picojson::value v;
    ASSERT_TRUE(picojson::parse(v, dump.str()).empty());
    EXPECT_EQ(v.get("scenes").get<int64_t>(), 1);
    EXPECT_FALSE(v.get("layer").get<std::string>().empty());
}

// The box centre of the first shown node whose text is `text`, in window pixels.
bool findText(const picojson::value& node, const std::string& text, double& x, double& y) {
    // Types are checked before values are taken, since picojson's get<T>() fails on a mismatch. A
    // node that is not shown is passed over, but its children are still searched, parents before
    // children. On false, x and y keep their old values.
    if (node.get("shown").is<bool>() && node.get("shown").get<bool>() && node.get("text").is<std::string>() &&
        node.get("text").get<std::string>() == text) {
        const auto& box = node.get("box").get<picojson::array>();
        // A box of 10, 1016, 200, 100 gives the centre (110, 1066), in the same top-left
        // coordinates the "tap" command takes.
        x = box[0].get<double>() + box[2].get<double>() / 2;
        y = box[1].get<double>() + box[3].get<double>() / 2;
        return true;
    }
    if (!node.get("children").is<picojson::array>()) return false;
    for (const auto& child : node.get("children").get<picojson::array>())
        if (findText(child, text, x, y)) return true;
    return false;
}

// The parse error is not reported: a missing file gives a null value, and asking that for "root"
// trips picojson's own type check in the caller.
picojson::value readDump(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    picojson::value v;
    picojson::parse(v, text.str());
    return v;
}

// The back key on the home screen asks whether to leave, in a panel over the game that a tap
// answers: "No" takes it away, and "Yes" (here from the host's side) ends the program. The
// player has played before, so no first-time popup stands in the way.
TEST(DriverEndToEnd, BackKeyAsksToLeaveNoStaysYesEndsTheGame) {
    const testsupport::TempDir tmp("ludo-exit");
    ASSERT_FALSE(tmp.path().empty());
    const std::string d = tmp.path();
    std::system(("mkdir -p " + d + "/data").c_str());
    std::ofstream(d + "/data/UserDefault.json")
        << R"({"format": "ludo-settings", "values": {"isGameLaunchFirstTime": {"type": "bool", "value": true},)"
        << R"( "PlayerPlayMode": {"type": "int", "value": 2}}})";
    // Both runs use this one command; only script.txt is rewritten in between, and the data folder
    // carries over.
    const std::string run = "cd " + d + " && " + LUDO_BINARY_DIR + "/app/ludo --headless --data-dir " + d +
                            "/data --script script.txt > out.txt 2> err.txt";
    std::ofstream(d + "/script.txt") << "wait 2\nback\nwait 0.1\ndump " << d << "/asked.json\n";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const picojson::value asked = readDump(d + "/asked.json").get("root");
    double x = 0, y = 0;
    ASSERT_TRUE(findText(asked, "Do you want to exit the game?", x, y));
    // Overwrites the position of the question, so the tap in the next run lands on the "No"
    // button.
    ASSERT_TRUE(findText(asked, "No", x, y));

    // The second run repeats the first one's opening steps, so the panel appears where it was
    // measured. After the tap, "back" opens it again for the host's answer.
    std::ofstream(d + "/script.txt") << "wait 2\nback\nwait 0.1\ntap " << x << " " << y << "\nwait 0.1\ndump " << d
                                     << "/stayed.json\nback\nwait 0.1\nhost exit-yes\nwait 1\ndump " << d << "/late.json\n";
    EXPECT_EQ(std::system(run.c_str()), 0);
    double ignored = 0;
    EXPECT_FALSE(findText(readDump(d + "/stayed.json").get("root"), "No", ignored, ignored));
    EXPECT_FALSE(std::ifstream(d + "/late.json").good());  // the game had ended before this dump
}

}  // namespace

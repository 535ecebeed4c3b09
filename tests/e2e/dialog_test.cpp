// The setup dialog and the show window as a user meets them, on a private Xvfb server driven by
// xdotool: Escape and "Quit" in the dialog end the process with code 0 before any show window;
// "Run ... " with "Windowed" opens the 800 x 600 window with its title, and a middle click at the
// centre followed by Escape fades the show out, prints the camera text and exits with code 0.
#include "e2e/child_process.h"
#include "e2e/x_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const kDialogCaption = "   = Quillaby . Zorvex 2006  =";
const char* const kShowTitle = "  = Quillaby. Zorvex 2006 = ";

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::ToolAvailable("Xvfb") || !e2e::ToolAvailable("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)";
        ASSERT_TRUE(x_.Start("1280x1024x24")) << "could not start Xvfb";
    }

    void TearDown() override { show_.Kill(); }

    e2e::ChildOptions X(const std::string& name = "") const { return x_.Options(name); }

    std::string Tool(const std::vector<std::string>& argv) const { return x_.Tool(argv); }

    // First visible window whose name matches the regular expression, waiting up to `limit`.
    std::string FindWindow(const std::string& pattern, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && show_.Running()) {
            const std::string ids = Tool({"xdotool", "search", "--all", "--onlyvisible", "--name", pattern});
            if (!ids.empty()) return ids.substr(0, ids.find('\n'));
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    std::map<std::string, int> Geometry(const std::string& window) const
    {
        std::map<std::string, int> values;
        std::stringstream in(Tool({"xdotool", "getwindowgeometry", "--shell", window}));
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
        return values;
    }

    void Click(int x, int y, int button = 1) const
    {
        Tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(200ms);
        Tool({"xdotool", "click", std::to_string(button)});
        std::this_thread::sleep_for(200ms);
    }

    // Held for a moment like a finger would: the show reads the key state once per frame, so a
    // press and release within one frame would never be seen.
    void Key(const std::string& window, const std::string& key) const
    {
        Tool({"xdotool", "windowfocus", "--sync", window});
        Tool({"xdotool", "keydown", key});
        std::this_thread::sleep_for(300ms);
        Tool({"xdotool", "keyup", key});
    }

    std::string OpenDialog(const std::string& name)
    {
        show_.Start({e2e::Program()}, X(name));
        const std::string dialog = FindWindow("Quillaby \\. Zorvex", 30s);
        if (!dialog.empty()) std::this_thread::sleep_for(300ms);  // let FLTK settle its focus
        return dialog;
    }

    e2e::XServer x_;
    e2e::Child show_;
};

TEST_F(DialogTest, EscapeAndQuitEndTheProcessBeforeAnyShowWindow)
{
    for (const char* how : {"Escape", "Quit"}) {
        const std::string name = std::string("dialog_") + how;
        const std::string dialog = OpenDialog(name);
        ASSERT_FALSE(dialog.empty()) << how << ": no dialog; " << e2e::ReadFile(name + ".err");
        EXPECT_EQ(Tool({"xdotool", "getwindowname", dialog}), kDialogCaption);
        if (std::string(how) == "Escape") {
            Key(dialog, "Escape");
        } else {
            auto g = Geometry(dialog);
            Click(g["X"] + int(113 * 1.75), g["Y"] + int(83 * 1.875));  // centre of "Quit"
        }
        EXPECT_EQ(show_.Wait(20s), 0) << how;
        // The show window's GL set-up reports itself on stderr; nothing may have got that far.
        EXPECT_EQ(e2e::ReadFile(name + ".err"), "") << how;
        EXPECT_EQ(e2e::ReadFile(name + ".out"), "") << how;
    }
}

TEST_F(DialogTest, RunWindowedThenMiddleClickAndEscapePrintTheCameraText)
{
    const std::string dialog = OpenDialog("dialog_run");
    ASSERT_FALSE(dialog.empty()) << e2e::ReadFile("dialog_run.err");
    auto g = Geometry(dialog);
    Click(g["X"] + int(40 * 1.75), g["Y"] + int(20 * 1.875));  // "Music" off: no sound needed here
    Click(g["X"] + int(40 * 1.75), g["Y"] + int(44 * 1.875));  // "Windowed" on
    Key(dialog, "Return");

    const std::string window = FindWindow("^  = Quillaby\\. Zorvex 2006 = $", 240s);
    ASSERT_FALSE(window.empty()) << e2e::ReadFile("dialog_run.err");
    EXPECT_EQ(Tool({"xdotool", "getwindowname", window}), kShowTitle);
    g = Geometry(window);
    EXPECT_EQ(g["WIDTH"], 800);
    EXPECT_EQ(g["HEIGHT"], 600);
    EXPECT_EQ(g["X"], 50);
    EXPECT_EQ(g["Y"], 50);

    // The window shows before the show has loaded; input that arrives while it loads is only
    // read by the first frame, so give the loading time to finish before clicking. Five scenes
    // load (about 3.6 s on a busy two-core machine), so leave it plenty.
    std::this_thread::sleep_for(8s);
    Tool({"xdotool", "mousemove", "--sync", std::to_string(g["X"] + 400), std::to_string(g["Y"] + 300)});
    std::this_thread::sleep_for(500ms);  // a few frames with the cursor at the centre
    Tool({"xdotool", "click", "2"});
    std::this_thread::sleep_for(200ms);
    Key(window, "Escape");
    // The fade lasts 1.25 s of show clock; the limit only guards against a hang.
    EXPECT_EQ(show_.Wait(60s), 0) << e2e::ReadFile("dialog_run.err");
    EXPECT_EQ(e2e::ReadFile("dialog_run.out"), "Cam :0.,0.,0.  \nPnt :0.,0.,0.  \n \n");
}

}  // namespace

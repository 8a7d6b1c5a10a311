// The default font: the kit starts only with a font that draws Japanese and
// says which package to install when there is none. Each run sees only the
// fonts of a small fontconfig setup made for it.
// This file is compiled to code page 932, like the games' text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::RunResult;

const std::string DejaVuDir = "/usr/share/fonts/truetype/dejavu";
const std::string IpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string IpaPGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

struct Started {
    RunResult result;
    std::string fontDir;   // the only folder fontconfig was given
    std::string errors;    // what the program wrote to stderr
};

// Runs a program that sees only DejaVu and the given font files (linked
// into one folder), draws two characters and reports whether they differ.
Started StartWithFonts(const std::vector<std::string>& fonts)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    Started started;
    started.fontDir = dir + "/fonts";
    EXPECT_EQ(mkdir(started.fontDir.c_str(), 0700), 0);
    EXPECT_EQ(symlink(DejaVuDir.c_str(), (started.fontDir + "/dejavu").c_str()), 0);
    for (const std::string& font : fonts) {
        std::string name = font.substr(font.rfind('/') + 1);
        EXPECT_EQ(symlink(font.c_str(), (started.fontDir + "/" + name).c_str()), 0);
    }
    support::WriteFile(dir + "/fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig>\n  <dir>" + started.fontDir + "</dir>\n  <cachedir>" + dir +
                           "/cache</cachedir>\n</fontconfig>\n");
    std::string errorFile = dir + "/stderr.txt";
    kitdriver::RunOptions options;
    // The program runs in a child process: its environment and stderr are its own.
    started.result = support::RunProgram(
        [&] {
            setenv("FONTCONFIG_FILE", (dir + "/fonts.conf").c_str(), 1);
            int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (errors < 0 || dup2(errors, 2) < 0) return 3;
            if (!support::StartKit()) return -1;
            ClearDrawTarget();
            DrawTextAt(0, 0, "あ", 0xFFFFFF, 0);
            DrawTextAt(32, 0, "運", 0xFFFFFF, 0);
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    started.errors = support::ReadFile(errorFile);
    return started;
}

TEST(KitDefaultFont, WithoutAJapaneseFontStartUpFailsNamingThePackage)
{
    ASSERT_TRUE(Exists(DejaVuDir)) << "tools/setup installs fonts-dejavu-core";
    Started started = StartWithFonts({});
    const RunResult& result = started.result;
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 255) << "InitializeKit returns -1\n" << result.log;
    EXPECT_TRUE(result.presented.empty());
    EXPECT_NE(started.errors.find("No font that can draw Japanese"), std::string::npos) << started.errors;
    EXPECT_NE(started.errors.find("fonts-ipafont-gothic"), std::string::npos) << started.errors;
    EXPECT_NE(result.log.find("fonts-ipafont-gothic"), std::string::npos) << result.log;
    EXPECT_NE(result.log.find("Start-up failed"), std::string::npos) << result.log;
}

TEST(KitDefaultFont, PicksIpaGothicFirstOtherwiseAnotherJapaneseFont)
{
    struct Case {
        const char* name;
        std::vector<std::string> fonts;
        std::string picked;
    };
    const std::vector<Case> cases = {
        {"IPA Gothic", {IpaGothic}, "ipag.ttf"},
        {"IPA Gothic beside IPA P Gothic", {IpaPGothic, IpaGothic}, "ipag.ttf"},
        {"only IPA P Gothic", {IpaPGothic}, "ipagp.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool installed = true;
        for (const std::string& font : c.fonts) installed = installed && Exists(font);
        if (!installed) {
            std::printf("[ SKIPPED  ] %s: font not installed\n", c.name);
            continue;
        }
        Started started = StartWithFonts(c.fonts);
        const RunResult& result = started.result;
        EXPECT_EQ(result.signal, 0);
        ASSERT_EQ(result.exitCode, 0) << result.log << started.errors;
        EXPECT_NE(result.log.find("Font: " + started.fontDir + "/" + c.picked + " "), std::string::npos)
            << result.log;
        EXPECT_EQ(started.errors.find("fonts-ipafont-gothic"), std::string::npos) << started.errors;
        // Kana and kanji draw as glyphs of their own, not as one missing-glyph box.
        ASSERT_EQ(result.presented.size(), 1u);
        const kitdriver::PresentedFrame& f = result.presented[0];
        int lit = 0, differ = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                lit += f.At(x, y) != 0;
                differ += f.At(x, y) != f.At(32 + x, y);
            }
        EXPECT_GT(lit, 10);
        EXPECT_GT(differ, 10);
    }
}

}  // namespace

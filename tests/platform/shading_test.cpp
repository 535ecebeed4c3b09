// Programs kept for reuse across GL contexts: a number is only the program it was built as in the
// contexts that share objects with the one it was built in.
#include "platform/shading.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "support/gl_fixture.h"

namespace {

std::string Source(int red)
{
    return "#version 120\nvoid main() { gl_FragColor = vec4(" + std::to_string(red) + ".0 / 255.0); }\n";
}

TEST(ProgramLabels, ANumberInAContextThatSharesNothingIsNotTheProgram)
{
    ASSERT_TRUE(testgl::EnsureWindowContext());
    const GLuint kept = CreateFragmentOnlyProgram(Source(1).c_str());
    ASSERT_NE(kept, 0u);
    LabelProgram(kept, "echo 1");
    EXPECT_TRUE(IsProgramLabelled(kept, "echo 1"));
    EXPECT_FALSE(IsProgramLabelled(kept, "echo 2"));  // a program built for something else
    EXPECT_FALSE(IsProgramLabelled(0, "echo 1"));

    // A second context of its own: its first programs take the same numbers.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GLContext other = SDL_GL_CreateContext(testgl::TestWindow());
    ASSERT_NE(other, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(testgl::TestWindow(), other), 0);
    EXPECT_FALSE(IsProgramLabelled(kept, "echo 1")) << "no program of that number yet";
    GLuint built = 0;
    for (int i = 2; built < kept && i < 200; ++i) built = CreateFragmentOnlyProgram(Source(i).c_str());
    ASSERT_EQ(built, kept);
    EXPECT_FALSE(IsProgramLabelled(kept, "echo 1")) << "the same number, another program";
    LabelProgram(built, "echo 1");  // built from the same source, it would serve as well
    EXPECT_TRUE(IsProgramLabelled(kept, "echo 1"));

    ASSERT_TRUE(testgl::EnsureWindowContext());
    SDL_GL_DeleteContext(other);
    EXPECT_TRUE(IsProgramLabelled(kept, "echo 1"));
    glDeleteProgram(kept);
    EXPECT_FALSE(IsProgramLabelled(kept, "echo 1"));
}

}  // namespace

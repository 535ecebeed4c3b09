// A small headless GL context for the core tests (SDL offscreen driver, compatibility profile),
// shared by all tests of the executable. Tests skip when no context can be made.
#pragma once
#include <epoxy/gl.h>  // before SDL, which may pull in GL/gl.h
#include <SDL.h>
#include <gtest/gtest.h>

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (window)
            return;
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("core test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            context = SDL_GL_CreateContext(window);
    }

    void SetUp() override
    {
        if (!context)
            GTEST_SKIP() << "no GL context: " << SDL_GetError();
        SDL_GL_MakeCurrent(window, context);
    }

    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
};

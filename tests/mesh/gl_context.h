// A hidden SDL window with a GL compatibility context for the mesh GL tests (SDL's offscreen
// driver when the tests run headless), created once per process.
#pragma once
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace meshgl {

inline bool EnsureContext() {
  static SDL_Window* window = nullptr;
  static SDL_GLContext context = nullptr;
  if (!window) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("mesh tests", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
      return false;
    }
  }
  SDL_GL_MakeCurrent(window, context);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 256, 256);
  return true;
}

}  // namespace meshgl

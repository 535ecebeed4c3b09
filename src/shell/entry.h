// The program's entry: command line, start-up settings, setup dialog, the show window and the
// main loop. main() only calls this (the tests link everything else).
#pragma once

int QuillabyMain(int argc, char** argv);

// InitShow: the show initialisation, run once from SetupGlState with the window context current.
// It loads everything the show needs and ends by resetting the clocks, so the first frame starts
// at show time 0.
#pragma once

void InitShow();

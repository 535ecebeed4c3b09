// Modal message boxes with fixed texts. Every box is also written to stderr as "caption: text",
// so a run without a display (or with the offscreen video driver) still tells what happened;
// there no box is shown and nothing blocks.
#pragma once

enum class BoxIcon { Information, Exclamation, Stop };

void ShowMessageBox(const char* caption, const char* text, BoxIcon icon);

// Yes/No question. Where no box can be shown the answer is `headlessAnswer`.
bool AskYesNo(const char* caption, const char* text, BoxIcon icon, bool headlessAnswer);

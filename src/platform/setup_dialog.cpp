// The setup dialog in FLTK, laid out from its dialog units (Arial 9 pt: 1.75 x 1.875 pixels per
// unit), centred on the screen.
#include "platform/setup_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <clocale>
#include <cstdlib>

namespace {

int Dx(int units) { return int(units * 1.75 + 0.5); }
int Dy(int units) { return int(units * 1.875 + 0.5); }

constexpr int kLabelSize = 12;  // 9 pt at 96 dpi

struct Dialog {
    Fl_Window* window = nullptr;
    Fl_Check_Button* music = nullptr;
    Fl_Check_Button* windowed = nullptr;
    SetupAnswer answer;
};

void OnRun(Fl_Widget*, void* data)
{
    auto* d = static_cast<Dialog*>(data);
    d->answer.run = true;
    d->answer.music = d->music->value() != 0;
    d->answer.windowed = d->windowed->value() != 0;
    d->window->hide();
}

// "Quit", Escape and the close box all arrive here (FLTK calls the window's callback for the
// last two).
void OnQuit(Fl_Widget*, void* data)
{
    auto* d = static_cast<Dialog*>(data);
    d->answer.run = false;
    d->window->hide();
}

}  // namespace

bool SetupDialogAvailable()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

SetupAnswer RunSetupDialog()
{
    Dialog d;
    const int w = Dx(135), h = Dy(97);
    d.window = new Fl_Window(w, h, "   = Quillaby . Zorvex 2006  =");
    d.window->labelsize(kLabelSize);

    auto* group = new Fl_Group(Dx(2), Dy(3), Dx(131), Dy(62), "Setup");
    group->box(FL_ENGRAVED_FRAME);
    group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    group->labelsize(kLabelSize);
    d.music = new Fl_Check_Button(Dx(27), Dy(13), Dx(80), Dy(15), "Music");
    d.music->labelsize(kLabelSize);
    d.music->value(1);
    d.windowed = new Fl_Check_Button(Dx(26), Dy(37), Dx(80), Dy(15), "Windowed");
    d.windowed->labelsize(kLabelSize);
    d.windowed->value(0);
    group->end();

    auto* run = new Fl_Return_Button(Dx(2), Dy(72), Dx(85), Dy(23), "Run ... ");
    run->labelsize(kLabelSize);
    run->callback(OnRun, &d);
    auto* quit = new Fl_Button(Dx(94), Dy(72), Dx(39), Dy(23), "Quit");
    quit->labelsize(kLabelSize);
    quit->callback(OnQuit, &d);
    d.window->end();

    d.window->callback(OnQuit, &d);
    d.window->set_modal();
    d.window->position((Fl::w() - w) / 2, (Fl::h() - h) / 2);
    d.window->show();
    run->take_focus();
    while (d.window->shown()) Fl::wait();
    delete d.window;
    Fl::flush();
    // FLTK switched the character locale to the user's; the rest of the program (number texts,
    // the window title's X property type) expects the C locale.
    std::setlocale(LC_ALL, "C");
    return d.answer;
}

// The application object: the windows in the order they were created, the run loop, minimising
// and restoring all windows together, termination, and the guard that turns an exception leaving
// a handler into the error box.
#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace ui {

class Form;

class Application {
public:
    // Needs a QApplication.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The first window registered is the main window: run() shows it.
    void add(Form* form);
    void remove(Form* form);
    Form* mainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
    const std::vector<Form*>& forms() const { return forms_; }

    // Shows the main window and runs the event loop until terminate(), or until a signal asks the
    // program to end (SIGTERM, SIGINT, SIGHUP: the status is 128 plus its number); returns the exit
    // status.
    int run();
    void terminate(int status = 0);

    // The windows shown, bottom to top: the order they were shown or brought to the front in,
    // which is how they are stacked again after a restore.
    const std::vector<Form*>& stacking() const { return stacking_; }
    Form* topForm() const { return stacking_.empty() ? nullptr : stacking_.back(); }
    void bringToFront(Form* form);
    void withdraw(Form* form);
    // A window below the top one was activated (a task-bar entry, the window manager's choice
    // after a restore): the windows stay stacked as they were, the top one keeping the input.
    void activated(Form* form);

    void minimize();
    void restore();
    // Asked for by a later start of the program: restores the windows when minimised, else brings
    // them to the front as they are stacked, the top one taking input.
    void comeForward();
    bool minimized() const { return minimized_; }

private:
    void restack();

    std::vector<Form*> forms_;
    std::vector<Form*> stacking_;
    bool minimized_ = false;
    bool terminated_ = false;
    int exitStatus_ = 0;
};

// The caption of every message box: the program's file name without extension.
QString applicationTitle();

// Runs a handler; an exception it throws becomes the error box and the program goes on.
void guard(const std::function<void()>& handler);

// The program's plain message box with an OK button.
void showMessage(const QString& text);
void showError(const QString& text);

}  // namespace ui

#include "ui/application.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "error/messages.h"
#include "ui/endrequests.h"
#include "ui/form.h"

namespace ui {

namespace {

void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    // Our windows stay on top; the box must not open behind them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (text.isRightToLeft())
        box.setLayoutDirection(Qt::RightToLeft);
    // A screen reader reads an alert's description when it shows: the message itself.
    box.setAccessibleDescription(text);
    box.exec();
}

}  // namespace

Application::Application()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void Application::add(Form* form)
{
    forms_.push_back(form);
}

void Application::remove(Form* form)
{
    std::erase(forms_, form);
    std::erase(stacking_, form);
}

void Application::bringToFront(Form* form)
{
    std::erase(stacking_, form);
    stacking_.push_back(form);
}

void Application::withdraw(Form* form)
{
    std::erase(stacking_, form);
}

void Application::activated(Form* form)
{
    Form* top = topForm();
    if (minimized_ || !top || top == form || !top->isEnabled())
        return;
    // The window manager raised the activated window over the others, after a restore too: all
    // of them go back as they were stacked, not only the top one.
    restack();
}

int Application::run()
{
    terminated_ = false;
    // Asked to end by a signal, the program ends as from its menu, with the shell's status for it.
    const EndRequests endRequests([this](int signal) { terminate(128 + signal); });
    if (Form* main = mainForm())
        main->show();
    if (terminated_)
        return exitStatus_;
    return QApplication::exec();
}

void Application::terminate(int status)
{
    terminated_ = true;
    exitStatus_ = status;
    QApplication::exit(status);
}

void Application::minimize()
{
    if (minimized_)
        return;
    minimized_ = true;
    for (Form* form : stacking_) {
        if (!form->isMinimized())
            form->showMinimized();
    }
}

void Application::restore()
{
    if (!minimized_)
        return;
    minimized_ = false;
    for (Form* form : stacking_) {
        if (form->isMinimized())
            form->showNormal();
    }
    restack();
}

// The windows as they were stacked, the top one (the modal window, or the book window shown over
// it) taking input: after a restore, whichever entry it came through.
void Application::restack()
{
    for (Form* form : stacking_)
        form->raise();
    if (Form* top = topForm())
        top->activateWindow();
}

void Application::comeForward()
{
    if (minimized_) {
        restore();
        return;
    }
    restack();
}

QString applicationTitle()
{
    // Only the last extension goes, as a renamed "my.kitab.exe" shows "my.kitab".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QString::fromUtf8(kitab::message::kUnknownError));
    }
}

void showMessage(const QString& text)
{
    showBox(QMessageBox::NoIcon, text);
}

void showError(const QString& text)
{
    showBox(QMessageBox::Critical, text);
}

}  // namespace ui

#include "ui/application.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/form.h"

namespace ui {

namespace {

Application* current = nullptr;

void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    // Our windows stay on top; the box must not open behind them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (text.isRightToLeft())
        box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

}  // namespace

Application::Application()
{
    current = this;
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    if (current == this)
        current = nullptr;
}

Application& Application::instance()
{
    return *current;
}

void Application::add(Form* form)
{
    forms_.push_back(form);
}

void Application::remove(Form* form)
{
    std::erase(forms_, form);
    std::erase(minimizedForms_, form);
}

int Application::run()
{
    terminated_ = false;
    if (Form* main = mainForm())
        main->show();
    if (terminated_)
        return 0;
    return QApplication::exec();
}

void Application::terminate()
{
    terminated_ = true;
    QApplication::exit(0);
}

void Application::minimize()
{
    if (minimized_)
        return;
    minimized_ = true;
    minimizedForms_.clear();
    for (Form* form : forms_) {
        if (form->isVisible() && !form->isMinimized()) {
            minimizedForms_.push_back(form);
            form->showMinimized();
        }
    }
}

void Application::restore()
{
    if (!minimized_)
        return;
    minimized_ = false;
    const std::vector<Form*> forms = std::exchange(minimizedForms_, {});
    for (Form* form : forms) {
        if (form->isMinimized())
            form->showNormal();
    }
    // The window restored last comes out on top: the modal one must be that window.
    for (Form* form : forms) {
        if (form->isShowingModal() && form->isEnabled()) {
            form->raise();
            form->activateWindow();
        }
    }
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
        showError(QStringLiteral("Unknown error"));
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

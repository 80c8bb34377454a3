// A skinned window: frameless, black, its picture `Image1` at (0, 0) beneath every control.
// Closing hides it and raises the close notification; showModal() behaves like the classic
// modal call (disables the windows enabled when it starts, runs a nested loop until hidden).
// On a desktop every window but the main one is transient for the window below it, and each
// tells the window manager its title and its fixed size.
#pragma once

#include <optional>

#include <QEventLoop>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "content/catalogue.h"
#include "ui/picture.h"

namespace ui {

class Application;

struct FormStyle {
    QSize clientSize;                  // as laid out, before any forced size
    std::optional<QSize> forcedSize;   // set on every showing, before centring
    bool alwaysOnTop = false;
    bool seesKeysFirst = false;        // key presses reach FormKeyDown before the focused control
    bool stretchPicture = false;       // the picture fills the window instead of its natural size
    bool rightToLeft = false;
    QString title;                     // for the task switcher and screen readers
};

class Form : public QWidget {
    Q_OBJECT
public:
    Form(Application& app, const FormStyle& style);
    ~Form() override;

    // The picture: the embedded JPEG of that name; a missing or broken one throws kitab::Error.
    void setPicture(const content::Catalogue& catalogue, std::string_view name);

    // The classic Show: a hidden window becomes visible; one already shown comes to the top as a
    // new showing, its on-show steps run again.
    void show();
    void showModal();
    bool isShowingModal() const { return modalLoop_ != nullptr; }
    // Hides the window and raises FormClose (the classic Close()).
    void closeForm();

    Application& app() const { return app_; }

    Picture* Image1;

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormKeyDown(int /*key*/, Qt::KeyboardModifiers /*modifiers*/) {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnScreen();
    void tieToWindowBelow();
    void untieWindowsAbove();
    void noticeRestoreOnScreen();

    Application& app_;
    FormStyle style_;
    bool shownBefore_ = false;
    bool closing_ = false;
    bool offScreenWhileMinimized_ = false;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace ui

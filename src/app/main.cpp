#include "app/main.h"

#include <QAccessible>

#include "app/skin.h"
#include "app/splash.h"
#include "book/book.h"
#include "content/identity.h"
#include "html/html.h"
#include "layout/layout.h"
#include "search/search.h"
#include "ui/application.h"
#include "ui/bind.h"

Tmainf::Tmainf(ui::Application& app, const content::Catalogue& catalogue, Forms& forms)
    : ui::Form(app, skin::mainStyle()), Timer1(100, [this] { Timer1Timer(); }), forms_(forms)
{
    setPicture(
        {.name = "main", .natural = catalogue.find("jpg", "main").bytes(), .sharp = catalogue.sharpPicture("main")});
    const layout::MainMenu& at = layout::mainMenu;
    Label4 = entryArea(0);
    Label5 = entryArea(1);
    Label6 = entryArea(2);
    Label7 = entryArea(3);
    Label8 = entryArea(4);
    Label9 = new ui::HotArea(this, at.close.rect, at.close.caption);
    Label10 = new ui::HotArea(this, at.minimise.rect, at.minimise.caption);
    Label11 = new ui::HotArea(this, at.exit.rect, at.exit.caption);
    Shape1 = new ui::Highlight(this);
    ui::bindEvent(Label4, &ui::HotArea::clicked, this, [this] { Button1Click(); });
    ui::bindEvent(Label5, &ui::HotArea::clicked, this, [this] { Button2Click(); });
    ui::bindEvent(Label6, &ui::HotArea::clicked, this, [this] { Button3Click(); });
    if (Label7)
        ui::bindEvent(Label7, &ui::HotArea::clicked, this, [this] { Button6Click(); });
    if (Label8)
        ui::bindEvent(Label8, &ui::HotArea::clicked, this, [this] { Button5Click(); });
    ui::bindEvent(Label9, &ui::HotArea::clicked, this, [this] { Label9Click(); });
    ui::bindEvent(Label10, &ui::HotArea::clicked, this, [this] { Label10Click(); });
    ui::bindEvent(Label11, &ui::HotArea::clicked, this, [this] { Label9Click(); });
}

ui::HotArea* Tmainf::entryArea(std::size_t entry)
{
    const std::span<const std::string_view> captions = content::menuEntries();
    // A book with fewer pages has no entry for the pages it lacks: nothing is drawn there, and
    // no area is laid there for the pointer, the keys or assistive technology to find.
    if (entry >= captions.size())
        return nullptr;
    return new ui::HotArea(this, layout::mainMenu.entries.at(entry), QString::fromUtf8(captions[entry]));
}

std::vector<ui::HotArea*> Tmainf::entries() const
{
    std::vector<ui::HotArea*> present;
    for (ui::HotArea* area : {Label4, Label5, Label6, Label7, Label8}) {
        if (area)
            present.push_back(area);
    }
    return present;
}

void Tmainf::Timer1Timer()
{
    forms_.splashf().hide();
    forms_.splashf().Timer1.setEnabled(false);
    Timer1.setEnabled(false);
}

void Tmainf::FormClose()
{
    Tsplashf& splash = forms_.splashf();
    splash.show();
    // After showing: a splash that was hidden runs its on-show step again, which clears the flag.
    splash.closing = true;
    splash.Timer2.setEnabled(true);
}

void Tmainf::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int count = static_cast<int>(entries().size());
    // The digits of the top row and the keypad, and the Arabic-Indic ones the Arabic layout types.
    int digit = -1;
    if (key >= Qt::Key_1 && key < Qt::Key_1 + count)
        digit = key - Qt::Key_1;
    else if (key >= 0x0661 && key < 0x0661 + count)
        digit = key - 0x0661;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Left:  // the next entry in right-to-left reading order
    case Qt::Key_Tab: highlight(highlighted_ < 0 ? 0 : (highlighted_ + 1) % count); return;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Backtab: highlight(highlighted_ < 0 ? count - 1 : (highlighted_ + count - 1) % count); return;
    case Qt::Key_Home: highlight(0); return;
    case Qt::Key_End: highlight(count - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: break;
    default:
        if (digit < 0)
            return;
        highlight(digit);
        break;
    }
    if (highlighted_ < 0)
        return;
    // After the key has been delivered, as a click runs after its release: the entry may open a
    // modal window, whose loop must not start inside this key press.
    QMetaObject::invokeMethod(entries()[static_cast<std::size_t>(highlighted_)], &ui::HotArea::click,
                              Qt::QueuedConnection);
}

void Tmainf::highlight(int entry)
{
    highlighted_ = entry;
    ui::HotArea* area = entries()[static_cast<std::size_t>(entry)];
    Shape1->frame(area->geometry());
    // A screen reader follows the highlight as it would the focus.
    QAccessibleEvent moved(area, QAccessible::Focus);
    QAccessible::updateAccessibility(&moved);
}

void Tmainf::Button1Click()
{
    forms_.bookf().showModal();
}

void Tmainf::Button2Click()
{
    forms_.searchf().showModal();
}

void Tmainf::Button3Click()
{
    forms_.htmlf().showPage(1);
}

void Tmainf::Button6Click()
{
    forms_.htmlf().showPage(2);
}

void Tmainf::Button5Click()
{
    forms_.htmlf().showPage(3);
}

void Tmainf::Label9Click()
{
    forms_.splashf().closing = true;
    closeForm();
}

void Tmainf::Label10Click()
{
    app().minimize();
}

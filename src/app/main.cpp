#include "app/main.h"

#include <algorithm>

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

std::vector<ui::HotArea*> Tmainf::keyCycle() const
{
    // Down the window as it is drawn: the entries, the exit caption at the bottom, and round to
    // the minimise button at the top, above the first entry.
    std::vector<ui::HotArea*> cycle = entries();
    cycle.push_back(Label11);
    cycle.push_back(Label10);
    return cycle;
}

int Tmainf::cyclePosition() const
{
    const std::vector<ui::HotArea*> cycle = keyCycle();
    const auto at = std::find(cycle.begin(), cycle.end(), highlighted_);
    return at == cycle.end() ? -1 : static_cast<int>(at - cycle.begin());
}

void Tmainf::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const std::vector<ui::HotArea*> entries = this->entries();
    const std::vector<ui::HotArea*> cycle = keyCycle();
    const int count = static_cast<int>(cycle.size());
    const int at = cyclePosition();
    const Qt::KeyboardModifiers chord = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord == Qt::ControlModifier) {
        // What the exit caption and the minimise button do, as other programs are left and put away.
        if (key == Qt::Key_Q)
            pressLater(Label11);
        else if (key == Qt::Key_M)
            pressLater(Label10);
        return;
    }
    if (chord)
        return;
    // The digits of the top row and the keypad, and the Arabic-Indic ones the Arabic layout types.
    const int entryCount = static_cast<int>(entries.size());
    int digit = -1;
    if (key >= Qt::Key_1 && key < Qt::Key_1 + entryCount)
        digit = key - Qt::Key_1;
    else if (key >= 0x0661 && key < 0x0661 + entryCount)
        digit = key - 0x0661;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Left:  // the next entry in right-to-left reading order
    case Qt::Key_Tab: highlight(at < 0 ? entries.front() : cycle[static_cast<std::size_t>((at + 1) % count)]); return;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Backtab:
        highlight(at < 0 ? entries.back() : cycle[static_cast<std::size_t>((at + count - 1) % count)]);
        return;
    case Qt::Key_Home: highlight(entries.front()); return;
    case Qt::Key_End: highlight(entries.back()); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: break;
    default:
        if (digit < 0)
            return;
        highlight(entries[static_cast<std::size_t>(digit)]);
        break;
    }
    if (highlighted_)
        pressLater(highlighted_);
}

// After the key has been delivered, as a click runs after its release: the entry may open a modal
// window, whose loop must not start inside this key press.
void Tmainf::pressLater(ui::HotArea* area)
{
    QMetaObject::invokeMethod(area, &ui::HotArea::click, Qt::QueuedConnection);
}

void Tmainf::highlight(ui::HotArea* area)
{
    highlighted_ = area;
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

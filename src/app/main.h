// The main menu: the hub with the contents, the search, the three information pages, minimise
// and exit. Closing it starts the farewell.
#pragma once

#include <vector>

#include "app/forms.h"
#include "content/catalogue.h"
#include "ui/form.h"
#include "ui/highlight.h"
#include "ui/hotarea.h"
#include "ui/timer.h"

class Tmainf : public ui::Form {
    Q_OBJECT
public:
    Tmainf(ui::Application& app, const content::Catalogue& catalogue, Forms& forms);

    ui::Timer Timer1;  // one shot: removes the splash once the menu is up

    ui::HotArea* Label4;    // contents
    ui::HotArea* Label5;    // search
    ui::HotArea* Label6;    // about the author
    ui::HotArea* Label7;    // about the foundation; none for a book of one page
    ui::HotArea* Label8;    // the author's works; none for a book of fewer than three pages
    ui::HotArea* Label9;    // close button
    ui::HotArea* Label10;   // minimise button
    ui::HotArea* Label11;   // exit caption
    ui::Highlight* Shape1;  // the hot area the keys are on; hidden until a key moves it

    // The book's entries in reading order, right to left being top to bottom: kMaxEntryCount, or
    // fewer for a book with fewer pages.
    std::vector<ui::HotArea*> entries() const;
    // What the keys step through: the entries, then the exit caption and the minimise button.
    std::vector<ui::HotArea*> keyCycle() const;
    // The hot area the keys are on, or null before a key has chosen one.
    ui::HotArea* highlighted() const { return highlighted_; }

protected:
    void FormClose() override;
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void Timer1Timer();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Label9Click();
    void Label10Click();

    ui::HotArea* entryArea(std::size_t entry);
    int cyclePosition() const;
    void highlight(ui::HotArea* area);
    static void pressLater(ui::HotArea* area);

    Forms& forms_;
    ui::HotArea* highlighted_ = nullptr;
};

// The book window: the section list above, the section's rich text below, and the find, copy
// and print tools.
#pragma once

#include <array>
#include <span>

#include <QLineEdit>
#include <QMenu>

#include "book/current_hit.h"
#include "content/catalogue.h"
#include "content/titles.h"
#include "content/workdir.h"
#include "ui/form.h"
#include "ui/hotarea.h"
#include "ui/listbox.h"
#include "ui/richview.h"

class QPrinter;

class Tbookf : public ui::Form {
    Q_OBJECT
public:
    Tbookf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir);

    // The search window's current hit, which every showing applies.
    void readHitFrom(const CurrentHit* hit) { hit_ = hit; }

    // Every section not yet read ahead is laid out in the text view in idle time, those of
    // `first` before the rest, so that opening any of them or any place in them is answered at
    // once.
    void prepareSectionsAhead(std::span<const int> first = {});

    // Prints the whole section on `printer` inside the page rectangle, as the print caption does
    // on the default printer.
    void printSection(QPrinter& printer);
    // Where the section goes on that printer, in its pixels: 4200 x 6300 from (100, 100), cut to
    // the printable area.
    static QRect pageRectOn(const QPrinter& printer);
    // The resolution the print caption asks of a printer offering `offered` (dots per inch):
    // 600, where the page rectangle is a 7 x 10.5 inch block that fills an A4 or Letter page with
    // its margins; where 600 is not offered, the printer's own, the one offered nearest to it.
    static int printResolutionFor(const QList<int>& offered);

    ui::ListBox* ListBox1;
    ui::RichView* RichEdit1;
    QLineEdit* Edit1;
    QMenu* PopupMenu1;
    QAction* N1;

    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label3;  // back caption
    ui::HotArea* Label4;  // find button
    ui::HotArea* Label5;  // print caption

protected:
    void FormShow() override;
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void FormCreate();
    void ListBox1Click();
    void Button2Click();
    void N1Click();
    void Label5Click();
    void Label1Click();
    void Label2Click();

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
    const CurrentHit* hit_ = nullptr;
    std::array<bool, content::kSectionCount + 1> readAhead_{};
};

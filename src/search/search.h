// The search window: every occurrence of a term in the whole book, one line each in book order,
// backed by the hit table; a double-click opens a line at its place in the book window.
#pragma once

#include <array>
#include <vector>

#include <QLineEdit>

#include "book/current_hit.h"
#include "content/catalogue.h"
#include "content/shape.h"
#include "content/workdir.h"
#include "ui/form.h"
#include "ui/hotarea.h"
#include "ui/listbox.h"
#include "ui/richview.h"

class Tbookf;

// One hit of a search.
struct Tser_table {
    int start = 0;    // position in its section, as a text view position
    int length = 0;   // the term's length
    int section = 0;  // 1..content::kSectionCount
    QString title;    // the section's title, as the line shows it
};

class Tsearchf : public ui::Form {
    Q_OBJECT
public:
    // A search stops at the table's end, so every listed line can be opened.
    static constexpr int kHitTableSize = 1000;

    Tsearchf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir,
             Tbookf& bookf);

    // Hit i (1..kHitTableSize) belongs to result line i - 1.
    const Tser_table& hit(int i) const { return hitTable_.at(static_cast<std::size_t>(i - 1)); }

    CurrentHit currentHit;  // the hit last opened; the book window applies it on every showing

    QLineEdit* Edit1;
    ui::ListBox* ListBox1;
    ui::RichView* RichEdit1;  // hidden: the buffer each section is searched in

    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label4;  // search button

protected:
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void Button1Click();
    void ListBox1DblClick();
    void Label1Click();
    void Label2Click();

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
    Tbookf& bookf_;
    // What a screen reader reads of result line `row`: which hit of how many, where, and its words.
    ui::LineDescription describeLine(int row) const;

    std::array<Tser_table, kHitTableSize> hitTable_;
    // What the last search found: the hits listed and each section's text, read only when a line
    // is described, so that a search pays for no words around a hit nobody asks for.
    int found_ = 0;
    std::array<QString, content::kSectionCount> sectionTexts_;
    std::array<QString, content::kSectionCount> titles_;
};

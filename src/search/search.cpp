#include "search/search.h"

#include "book/book.h"
#include "content/titles.h"
#include "content/unpack.h"
#include "error/error.h"
#include "error/messages.h"
#include "layout/layout.h"
#include "text/context.h"
#include "ui/application.h"
#include "ui/bind.h"

namespace {

// Sections and hits count from 1; their tables from 0.
std::size_t slot(int oneBased)
{
    return static_cast<std::size_t>(oneBased - 1);
}

ui::FormStyle searchStyle()
{
    return {.clientSize = layout::searchWindow.clientSize,
            .alwaysOnTop = true,
            .seesKeysFirst = true,
            .title = QStringLiteral("البحث في الكتاب")};
}

// The words around a hit in its section's text, for its line's description.
QString contextOf(const QString& sectionText, const Tser_table& hit)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(sectionText.utf16()),
                                   static_cast<std::size_t>(sectionText.size()));
    return QString::fromStdU16String(
        text::contextAround(text, static_cast<std::size_t>(hit.start), static_cast<std::size_t>(hit.length)));
}

// A result line is the term, this many spaces, then the section's title.
constexpr int kLineGap = 21;

}  // namespace

Tsearchf::Tsearchf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir,
                   Tbookf& bookf)
    : ui::Form(app, searchStyle()), catalogue_(catalogue), workdir_(workdir), bookf_(bookf)
{
    setPicture({.name = "search",
                .natural = catalogue.find("jpg", "search").bytes(),
                .sharp = catalogue.sharpPicture("search")});
    const layout::SearchWindow& at = layout::searchWindow;

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(at.termBox);
    Edit1->setLayoutDirection(Qt::RightToLeft);
    Edit1->setFrame(false);

    ListBox1 = new ui::ListBox(this, at.resultList, at.resultRowHeight);

    RichEdit1 = new ui::RichView(this);
    RichEdit1->setGeometry(at.searchBuffer);
    RichEdit1->hide();

    Edit1->setAccessibleName(QStringLiteral("كلمة البحث"));
    ListBox1->setAccessibleName(QStringLiteral("نتائج البحث"));

    setTabOrder(Edit1, ListBox1);

    Label1 = new ui::HotArea(this, at.close.rect, at.close.caption);
    Label2 = new ui::HotArea(this, at.minimise.rect, at.minimise.caption);
    Label4 = new ui::HotArea(this, at.search.rect, at.search.caption);
    ui::bindEvent(Label1, &ui::HotArea::clicked, this, [this] { Label1Click(); });
    ui::bindEvent(Label2, &ui::HotArea::clicked, this, [this] { Label2Click(); });
    ui::bindEvent(Label4, &ui::HotArea::clicked, this, [this] { Button1Click(); });
    ui::bindEvent(ListBox1, &ui::ListBox::doubleClicked, this, [this] { ListBox1DblClick(); });
    ListBox1->describeLines([this](int row) { return describeLine(row); });
    Edit1->setFocus();
}

void Tsearchf::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter belongs to the search wherever the focus is, so Space opens the selected result line.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Button1Click();
    else if (key == Qt::Key_Space && ListBox1->hasFocus())
        ListBox1DblClick();
    else if (key == Qt::Key_Escape)
        Label1Click();
    else if ((modifiers & Qt::ControlModifier) && key == Qt::Key_F) {
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    }
}

void Tsearchf::Button1Click()
{
    for (int section = 1; section <= content::kSectionCount; ++section)
        titles_[slot(section)] = QString::fromUtf8(content::searchTitle(section));
    ListBox1->clear();
    ListBox1->setAccessibleDescription(QString());
    sectionTexts_ = {};
    found_ = 0;
    workdir_.ensure();
    const QString term = Edit1->text();
    const QString line = term + QString(kLineGap, u' ');
    QStringList lines;
    std::string lastRead;
    int h = 0;
    int c = 1;
    try {
        for (; c <= content::kSectionCount && h < kHitTableSize; ++c) {
            // Read from memory: only the last section read needs to reach the scratch file.
            lastRead = content::inflateSection(catalogue_, c);
            // A section searched before is not read again: the buffer keeps each one it was given.
            RichEdit1->loadBytes(lastRead);
            RichEdit1->setSelStart(0);
            RichEdit1->setSelLength(0);
            // Kept, shared with the view, for the words around each hit when a line is described.
            sectionTexts_[slot(c)] = RichEdit1->text();
            // Every line of a section reads the same: one string, shared by them all.
            const QString sectionLine = line + titles_[slot(c)];
            int n = RichEdit1->textLength();
            int pos = RichEdit1->find(term, 0, n);
            while (pos != -1 && h < kHitTableSize) {
                ++h;
                RichEdit1->setSelStart(pos);
                RichEdit1->setSelLength(static_cast<int>(term.size()));
                Tser_table& hit = hitTable_[slot(h)];
                hit.start = RichEdit1->selStart();
                hit.length = RichEdit1->selLength();
                hit.section = c;
                hit.title = titles_[slot(c)];
                const int s = RichEdit1->selStart() + RichEdit1->selLength();
                n = RichEdit1->textLength();
                pos = RichEdit1->find(term, s, n - s);
                lines.append(sectionLine);
                found_ = h;
            }
        }
    } catch (...) {
        // A section that cannot be read ends the search there: the lines found so far stay, and
        // the scratch file holds what unpacking that section leaves, as the road through it did.
        ListBox1->addItems(lines);
        content::unpackSection(catalogue_, workdir_, c);
        throw;
    }
    // Listed before the last write: a write that fails (a full disk) leaves what was found
    // listed, and each line unpacks its own section when it is opened.
    ListBox1->addItems(lines);
    // The sections with hits are laid out ahead first, in the order of the lines.
    std::vector<int> withHits;
    for (int i = 1; i <= h; ++i)
        if (withHits.empty() || withHits.back() != hit(i).section)
            withHits.push_back(hit(i).section);
    bookf_.prepareSectionsAhead(withHits);
    if (h >= kHitTableSize)
        ListBox1->setAccessibleDescription(
            QString::fromStdString(kitab::format(kitab::message::kResultsCapped, std::to_string(kHitTableSize))));
    content::writeSection(workdir_, lastRead);
    if (h == 0)
        ui::showMessage(QString::fromUtf8(kitab::message::kNoResults));
}

ui::LineDescription Tsearchf::describeLine(int row) const
{
    if (row < 0 || row >= found_)
        return {};
    const Tser_table& described = hit(row + 1);
    const std::string name = kitab::format(kitab::message::kResultLineName, std::to_string(row + 1),
                                           std::to_string(found_), described.title.toStdString());
    return {QString::fromStdString(name), contextOf(sectionTexts_[slot(described.section)], described)};
}

void Tsearchf::ListBox1DblClick()
{
    const int k = ListBox1->itemIndex();
    if (k < 0)
        return;
    const Tser_table& found = hit(k + 1);
    content::unpackSection(catalogue_, workdir_, found.section);
    bookf_.RichEdit1->loadFile(workdir_.scratchFile());
    currentHit = {found.start, found.length, found.section};
    bookf_.RichEdit1->setSelStart(currentHit.hit_start);
    bookf_.show();
    // The reader, and a screen reader, land on the occurrence itself.
    bookf_.RichEdit1->focus();
}

void Tsearchf::Label1Click()
{
    closeForm();
}

void Tsearchf::Label2Click()
{
    app().minimize();
}

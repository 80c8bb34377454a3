#include "book/book.h"

#include <cstdlib>
#include <filesystem>

#include <QPrinter>
#include <QPrinterInfo>

#include "content/titles.h"
#include "content/unpack.h"
#include "error/error.h"
#include "error/messages.h"
#include "layout/layout.h"
#include "ui/application.h"
#include "ui/bind.h"
#include "ui/keyboard.h"
#include "ui/printqueue.h"

namespace {

ui::FormStyle bookStyle()
{
    return {.clientSize = layout::bookWindow.clientSize,
            .forcedSize = layout::bookWindow.forcedSize,
            .alwaysOnTop = true,
            .seesKeysFirst = true,
            .title = QStringLiteral("الفهرس")};
}

// Red 255, green 255, blue 236: the pale cream of the list, the text and the term box.
const QColor kCream(255, 255, 236);

// The page rectangle, in printer pixels: left 100, top 100, right 4300, bottom 6400, the right
// and bottom edges outside it. (A QRect made from those two corners would hold them both.)
const QRect kPageRect(100, 100, 4200, 6300);

void paintCream(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, kCream);
    widget->setPalette(palette);
}

}  // namespace

Tbookf::Tbookf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : ui::Form(app, bookStyle()), catalogue_(catalogue), workdir_(workdir)
{
    setPicture(
        {.name = "book", .natural = catalogue.find("jpg", "book").bytes(), .sharp = catalogue.sharpPicture("book")});
    const layout::BookWindow& at = layout::bookWindow;

    ListBox1 = new ui::ListBox(this, at.sectionList, at.sectionRowHeight);
    for (int section = 1; section <= content::kSectionCount; ++section)
        ListBox1->addItem(QString::fromUtf8(content::listTitle(section)));
    paintCream(ListBox1);

    RichEdit1 = new ui::RichView(this);
    RichEdit1->setGeometry(at.textView);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    paintCream(RichEdit1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    N1 = PopupMenu1->addAction(QStringLiteral("نسخ"));

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(at.termBox);
    Edit1->setFixedHeight(at.termBox.height());
    Edit1->setLayoutDirection(Qt::RightToLeft);
    Edit1->setFrame(false);
    paintCream(Edit1);

    // The captions drawn over the controls, for screen readers.
    ListBox1->setAccessibleName(QStringLiteral("الفهرس"));
    RichEdit1->setAccessibleName(QStringLiteral("النص"));
    Edit1->setAccessibleName(QStringLiteral("كلمة البحث"));

    setTabOrder(ListBox1, RichEdit1);
    setTabOrder(RichEdit1, Edit1);

    Label1 = new ui::HotArea(this, at.close.rect, at.close.caption);
    Label2 = new ui::HotArea(this, at.minimise.rect, at.minimise.caption);
    Label3 = new ui::HotArea(this, at.back.rect, at.back.caption);
    Label4 = new ui::HotArea(this, at.find.rect, at.find.caption);
    Label5 = new ui::HotArea(this, at.print.rect, at.print.caption);

    ui::bindEvent(ListBox1, &ui::ListBox::clicked, this, [this] { ListBox1Click(); });
    ui::bindEvent(RichEdit1, &ui::RichView::popupRequested, this,
                  [this](const QPoint& where) { PopupMenu1->popup(where); });
    ui::bindEvent(N1, &QAction::triggered, this, [this] { N1Click(); });
    ui::bindEvent(Label1, &ui::HotArea::clicked, this, [this] { Label1Click(); });
    ui::bindEvent(Label2, &ui::HotArea::clicked, this, [this] { Label2Click(); });
    ui::bindEvent(Label3, &ui::HotArea::clicked, this, [this] { Label1Click(); });
    ui::bindEvent(Label4, &ui::HotArea::clicked, this, [this] { Button2Click(); });
    ui::bindEvent(Label5, &ui::HotArea::clicked, this, [this] { Label5Click(); });

    FormCreate();
}

void Tbookf::FormCreate()
{
    ui::activateArabicLayout();
}

void Tbookf::FormShow()
{
    const CurrentHit none;
    const CurrentHit& hit = hit_ ? *hit_ : none;
    // The 800 x 600 size is the window's forced size, set by the layer on every showing.
    Edit1->clear();
    ListBox1->setItemIndex(hit.hit_section - 1);
    // The keys start where the reader chooses what to read; a hit being opened moves the focus
    // on to the text after the showing.
    ListBox1->setFocus(Qt::OtherFocusReason);
    RichEdit1->setSelLength(hit.hit_length);
    RichEdit1->scrollCaret();
    // Over the search window, which is on top as well.
    raise();
    prepareSectionsAhead();
}

void Tbookf::prepareSectionsAhead(std::span<const int> first)
{
    std::vector<int> order(first.begin(), first.end());
    for (int section = 1; section <= content::kSectionCount; ++section)
        order.push_back(section);
    std::vector<std::function<std::string()>> sources;
    for (const int section : order) {
        if (section < 1 || section > content::kSectionCount ||
            std::exchange(readAhead_[static_cast<std::size_t>(section)], true))
            continue;
        // The bytes the section's file will hold, which is how the view knows it when it is loaded.
        sources.emplace_back([this, section] { return content::inflateSection(catalogue_, section); });
    }
    if (!sources.empty())
        RichEdit1->prepareAhead(std::move(sources));
}

void Tbookf::ListBox1Click()
{
    const int row = ListBox1->itemIndex();
    if (row < 0)
        return;
    workdir_.make();
    content::unpackSection(catalogue_, workdir_, row + 1);
    RichEdit1->loadFile(workdir_.scratchFile());
    RichEdit1->scrollCaret();
    workdir_.remove(workdir_.scratchFile());
}

void Tbookf::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    // The text's size from wherever the focus is; the text view takes its own keys.
    if (const std::optional<ui::ZoomStep> step = ui::zoomStepForKey(key, modifiers)) {
        if (!RichEdit1->hasFocus())
            RichEdit1->zoom(*step);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Button2Click();
    else if (key == Qt::Key_Escape)
        Label1Click();
    else if (control && key == Qt::Key_F) {
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    } else if (control && key == Qt::Key_P)
        Label5Click();
}

void Tbookf::Button2Click()
{
    const QString term = Edit1->text();
    const int start = RichEdit1->selLength() == 0 ? 0 : RichEdit1->selStart() + RichEdit1->selLength();
    const int length = RichEdit1->textLength();
    const int pos = RichEdit1->find(term, start, length - start);
    if (pos == -1) {
        ui::showMessage(QString::fromUtf8(kitab::message::kNoResults));
        return;
    }
    RichEdit1->focus();
    RichEdit1->setSelStart(pos);
    RichEdit1->scrollCaret();
    RichEdit1->setSelLength(static_cast<int>(term.size()));
}

void Tbookf::N1Click()
{
    RichEdit1->copySelection();
}

QRect Tbookf::pageRectOn(const QPrinter& printer)
{
    // The rectangle is in device pixels: on a printer whose printable area is smaller (any
    // 300 dpi printer) the text would run off the paper, so it is kept inside that area.
    return kPageRect.intersected(QRect(0, 0, printer.width(), printer.height()));
}

int Tbookf::printResolutionFor(const QList<int>& offered)
{
    constexpr int wanted = 600;
    // A printer that names no resolution is not held to one: the print goes out as a PDF, which
    // it renders at whatever it prints at.
    if (offered.isEmpty() || offered.contains(wanted))
        return wanted;
    // Nearest, and the finer of two as near: the block is then closest to the size it is meant to
    // have on paper, and a coarser one is cut to the printable area anyway.
    int nearest = 0;
    for (const int dpi : offered) {
        const int distance = std::abs(dpi - wanted);
        const int best = std::abs(nearest - wanted);
        if (dpi > 0 && (nearest == 0 || distance < best || (distance == best && dpi > nearest)))
            nearest = dpi;
    }
    return nearest > 0 ? nearest : wanted;
}

void Tbookf::printSection(QPrinter& printer)
{
    printer.setDocName(QStringLiteral("print"));
    const QRect pageRect = pageRectOn(printer);
    if (pageRect.isEmpty())
        throw kitab::Error(kitab::message::kPageTooSmall);
    RichEdit1->print(printer, pageRect);
    if (printer.printerState() == QPrinter::Error)
        throw kitab::Error(kitab::message::kPrinterError);
}

void Tbookf::Label5Click()
{
    ui::PrintQueue queue = ui::PrintQueue::defaultQueue();
    const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(queue.printerName());
    if (printerInfo.isNull())
        throw kitab::Error(kitab::message::kNoDefaultPrinter);
    queue.checkReady();
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setResolution(printResolutionFor(printerInfo.supportedResolutions()));
    printSection(printer);
    queue.checkJobTaken();
}

void Tbookf::Label1Click()
{
    closeForm();
}

void Tbookf::Label2Click()
{
    app().minimize();
}

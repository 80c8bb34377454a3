#include "book/book.h"

#include <filesystem>

#include <QPrinter>
#include <QPrinterInfo>

#include "content/error.h"
#include "content/titles.h"
#include "content/unpack.h"
#include "ui/application.h"
#include "ui/keyboard.h"
#include "ui/printqueue.h"

namespace {

ui::FormStyle bookStyle()
{
    return {.clientSize = {792, 603},
            .forcedSize = QSize(800, 600),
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
    setPicture(catalogue, "book");

    ListBox1 = new ui::ListBox(this, {44, 57, 713, 112}, 13);
    for (int section = 1; section <= content::kSectionCount; ++section)
        ListBox1->addItem(QString::fromUtf8(content::listTitle(section)));
    paintCream(ListBox1);

    RichEdit1 = new ui::RichView(this);
    RichEdit1->setGeometry(45, 243, 711, 308);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    paintCream(RichEdit1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    N1 = PopupMenu1->addAction(QStringLiteral("نسخ"));
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(569, 194, 141, 25);
    Edit1->setFixedHeight(25);
    Edit1->setLayoutDirection(Qt::RightToLeft);
    Edit1->setFrame(false);
    paintCream(Edit1);

    setTabOrder(ListBox1, RichEdit1);
    setTabOrder(RichEdit1, Edit1);

    Label1 = new ui::HotArea(this, {761, 4, 33, 28}, QStringLiteral("إغلاق"));
    Label2 = new ui::HotArea(this, {727, 4, 33, 28}, QStringLiteral("تصغير"));
    Label3 = new ui::HotArea(this, {710, 565, 65, 28}, QStringLiteral("عودة"));
    Label4 = new ui::HotArea(this, {720, 192, 73, 33}, QStringLiteral("ابحث"));
    Label5 = new ui::HotArea(this, {32, 555, 80, 28}, QStringLiteral("طباعة"));

    connect(ListBox1, &ui::ListBox::clicked, this, [this] { ui::guard([this] { ListBox1Click(); }); });
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, [this] { ui::guard([this] { N1Click(); }); });
    Label1->onClick([this] { Label1Click(); });
    Label2->onClick([this] { Label2Click(); });
    Label3->onClick([this] { Label1Click(); });
    Label4->onClick([this] { Button2Click(); });
    Label5->onClick([this] { Label5Click(); });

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
    RichEdit1->focus();
    RichEdit1->setSelLength(hit.hit_length);
    RichEdit1->scrollCaret();
    // Over the search window, which is on top as well.
    raise();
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
    std::error_code ignored;
    std::filesystem::remove(workdir_.scratchFile(), ignored);
}

void Tbookf::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Button2Click();
}

void Tbookf::Button2Click()
{
    const QString term = Edit1->text();
    const int start = RichEdit1->selLength() == 0 ? 0 : RichEdit1->selStart() + RichEdit1->selLength();
    const int length = RichEdit1->textLength();
    const int pos = RichEdit1->find(term, start, length - start);
    if (pos == -1) {
        ui::showMessage(QStringLiteral("ليس هناك نتائج للبحث"));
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

void Tbookf::printSection(QPrinter& printer)
{
    printer.setDocName(QStringLiteral("print"));
    const QRect pageRect = pageRectOn(printer);
    if (pageRect.isEmpty())
        throw kitab::Error("The printer's page is too small to print on");
    RichEdit1->print(printer, pageRect);
    if (printer.printerState() == QPrinter::Error)
        throw kitab::Error("The printer reported an error");
}

void Tbookf::Label5Click()
{
    ui::PrintQueue queue = ui::PrintQueue::defaultQueue();
    const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(queue.printerName());
    if (printerInfo.isNull())
        throw kitab::Error("There is no default printer currently selected");
    queue.checkReady();
    QPrinter printer(printerInfo, QPrinter::HighResolution);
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

// What opening a section costs in the book window, to its first paint, beside its floor: unpacking
// the section into the scratch file and reading it. Also the section 100 times ours (its first
// screen, and the longest the event loop waits while the rest is laid out), showing a section
// already read again, and opening a search hit. Every benchmark here reports the same counters,
// as the CSV format requires.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "book/book.h"
#include "content/resources.h"
#include "content/unpack.h"
#include "rtf/reader.h"
#include "search/search.h"
#include "text/readfile.h"
#include "ui/application.h"

namespace {

// The largest section, the one that costs most to open.
constexpr int kLargestSection = 5;
constexpr int kLargestRow = kLargestSection - 1;
constexpr int kHugeTimes = 100;

std::string deflated(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// The largest section's body `times` over under its own header and closing brace.
std::string repeatedSection(const content::Catalogue& catalogue, int times)
{
    const std::string rtf = content::inflateSection(catalogue, kLargestSection);
    // The header is the font and colour tables, the first two lines.
    const std::size_t bodyAt = rtf.find('\n', rtf.find('\n') + 1) + 1;
    const std::size_t closeAt = rtf.find_last_of('}');
    const std::string body = rtf.substr(bodyAt, closeAt - bodyAt);
    std::string out = rtf.substr(0, bodyAt);
    out.reserve(out.size() + body.size() * times + 2);
    for (int i = 0; i < times; ++i)
        out += body;
    return out + "}\n";
}

// The embedded book, or the embedded book with its largest section made `times` as long.
class Book {
public:
    explicit Book(int times = 1) : table_(content::embeddedResources().begin(), content::embeddedResources().end())
    {
        if (times == 1)
            return;
        huge_ = deflated(repeatedSection(catalogue_, times));
        for (content::Resource& resource : table_)
            if (std::string_view(resource.type) == "RTF" && std::string_view(resource.name) == "TRIAL5")
                resource = {resource.type, resource.name, reinterpret_cast<const unsigned char*>(huge_.data()),
                            huge_.size()};
        catalogue_ = content::Catalogue(table_);
    }
    const content::Catalogue& catalogue() const { return catalogue_; }

private:
    std::vector<content::Resource> table_;
    std::string huge_;
    content::Catalogue catalogue_{table_};
};

const Book& book()
{
    static const Book embedded;
    return embedded;
}

const Book& hugeBook()
{
    static const Book huge(kHugeTimes);
    return huge;
}

void reportCounters(benchmark::State& state, double relayouts)
{
    state.counters["relayouts"] = relayouts;
}

// Counts the text view's paints, so a loop can run until the first one after an action is through.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    void untilPainted()
    {
        const int before = paints;
        while (paints == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The paint event is delivered in that loop turn; its handler has run when it returns.
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Counts the times the document's layout reports work done on it: laying out or re-laying out.
class LayoutWatch : public QObject {
public:
    void watch(QTextDocument* document)
    {
        disconnect();
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { ++updates; });
    }
    void disconnect() { QObject::disconnect(this); }
    int updates = 0;
};

struct Windows {
    explicit Windows(const Book& book)
        : bookf(app, book.catalogue(), workdir), searchf(app, book.catalogue(), workdir, bookf)
    {
        bookf.readHitFrom(&searchf.currentHit);
    }
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("kitab-bench-" + std::to_string(::getpid()));
    content::WorkingDir workdir{root};
    ui::Application app;
    Tbookf bookf;
    Tsearchf searchf;
    PaintWatch paints{bookf.RichEdit1->viewport()};
    ~Windows() { std::filesystem::remove_all(root); }

    void showBook()
    {
        bookf.show();
        paints.untilPainted();
    }
    void clickRow(int row)
    {
        bookf.ListBox1->setItemIndex(row);
        emit bookf.ListBox1->clicked();
    }
    // Every event the last action left, the rest of a layout included, worked off.
    void settle()
    {
        for (int turn = 0; turn < 50; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents();
        }
    }
};

void unpackAndRead(const content::Catalogue& catalogue, const content::WorkingDir& workdir)
{
    content::unpackSection(catalogue, workdir, kLargestSection);
    const rtf::Document document = rtf::read(text::readDocument(workdir.scratchFile()));
    benchmark::DoNotOptimize(document.text.data());
}

void UnpackAndRead(benchmark::State& state, const Book& book)
{
    Windows windows(book);
    windows.workdir.make();
    for (auto _ : state)
        unpackAndRead(book.catalogue(), windows.workdir);
    reportCounters(state, 0);
}

// From the click on the section's line to the text view's first paint, the other section shown
// before each click, and every section laid out ahead in the idle turns between clicks.
void OpenSection(benchmark::State& state, const Book& book)
{
    Windows windows(book);
    windows.showBook();
    for (auto _ : state) {
        state.PauseTiming();
        windows.clickRow(0);
        windows.paints.untilPainted();
        windows.settle();
        state.ResumeTiming();
        windows.clickRow(kLargestRow);
        windows.paints.untilPainted();
    }
    reportCounters(state, 0);
}

// The same, clicked as soon as the book window is first painted, before the idle turns have laid
// the section out ahead: what a reader who clicks at once waits for.
void OpenSectionBeforeLaidOutAhead(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            Windows windows(book());
            windows.showBook();
            state.ResumeTiming();
            windows.clickRow(kLargestRow);
            windows.paints.untilPainted();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    reportCounters(state, 0);
}

// While the rest of the section 100 times ours is laid out after its first paint, the longest
// time the event loop goes without turning: a zero timer that fires on every turn sees the gaps.
// Reported as the iteration's time.
void LongestBlockWhileLayingOut(benchmark::State& state)
{
    Windows windows(hugeBook());
    windows.showBook();
    for (auto _ : state) {
        windows.clickRow(0);
        windows.paints.untilPainted();
        windows.settle();
        windows.clickRow(kLargestRow);
        windows.paints.untilPainted();

        const ui::RichView* view = windows.bookf.RichEdit1;
        const auto laidOut = [view] {
            const QTextLayout* last = view->document()->lastBlock().layout();
            return view->contentComplete() && last && last->lineCount() > 0;
        };
        QElapsedTimer clock;
        clock.start();
        qint64 longest = 0;
        qint64 previous = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - previous);
            previous = now;
        });
        turn.start();
        while (!laidOut())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        turn.stop();
        longest = std::max(longest, clock.nsecsElapsed() - previous);
        state.SetIterationTime(static_cast<double>(longest) * 1e-9);
    }
    reportCounters(state, 0);
}

// The book window showing the largest section, laid out and painted, its layout watched from here on.
void showLargestSection(Windows& windows, LayoutWatch& layout)
{
    windows.showBook();
    windows.clickRow(kLargestRow);
    windows.paints.untilPainted();
    windows.settle();
    layout.watch(windows.bookf.RichEdit1->document());
}

// Closing the book window over a section read and showing it again, to the first paint; the
// counter says how often the layout was redone on the way.
void ShowSectionAgain(benchmark::State& state)
{
    Windows windows(book());
    LayoutWatch layout;
    showLargestSection(windows, layout);
    for (auto _ : state) {
        state.PauseTiming();
        windows.bookf.closeForm();
        windows.settle();
        state.ResumeTiming();
        windows.showBook();
    }
    reportCounters(state, layout.updates);
}

// Clicking the line of the section already shown: it is read again, but laid out no more.
void ClickSectionAgain(benchmark::State& state)
{
    Windows windows(book());
    LayoutWatch layout;
    showLargestSection(windows, layout);
    for (auto _ : state) {
        windows.clickRow(kLargestRow);
        windows.paints.untilPainted();
    }
    reportCounters(state, layout.updates);
}

// From the double-click on a result line (the last hit of a common word, near the end of the
// largest section) to the book window's first paint with the hit selected; the book window showed
// another section before.
void OpenSearchHit(benchmark::State& state)
{
    Windows windows(book());
    const QString term = QString::fromUtf8("في");
    windows.searchf.Edit1->setText(term);
    windows.searchf.Label4->click();
    const int line = windows.searchf.ListBox1->count() - 1;
    if (line < 0 || windows.searchf.hit(line + 1).section != kLargestSection) {
        state.SkipWithError("the word's last hit is no longer in the largest section");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        windows.bookf.closeForm();
        windows.clickRow(0);
        windows.settle();
        windows.searchf.ListBox1->setItemIndex(line);
        state.ResumeTiming();
        emit windows.searchf.ListBox1->doubleClicked();
        windows.paints.untilPainted();
    }
    if (windows.bookf.RichEdit1->textCursor().selectedText() != term)
        state.SkipWithError("the hit is not selected");
    reportCounters(state, 0);
}

BENCHMARK_CAPTURE(OpenSection, largest, book())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackAndRead, largest, book())->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSectionBeforeLaidOutAhead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSection, times_100, hugeBook())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackAndRead, times_100, hugeBook())->Unit(benchmark::kMillisecond);
BENCHMARK(LongestBlockWhileLayingOut)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowSectionAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(ClickSectionAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSearchHit)->Unit(benchmark::kMillisecond);

}  // namespace

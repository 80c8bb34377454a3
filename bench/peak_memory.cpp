// The program with every window and every section opened, for its peak memory: the real windows
// on the desktop's platform, driven through their own controls as a reader would - the menu, each
// section in the book window, a search whose first hit is opened, the three pages. The peak is
// read by whoever started the process (bench/whole_program.py, from wait4).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include "app/main.h"
#include "app/program.h"
#include "app/splash.h"
#include "book/book.h"
#include "content/resources.h"
#include "content/titles.h"
#include "content/workdir.h"
#include "html/html.h"
#include "search/search.h"

namespace {

// Long enough for a window that was shown to be painted.
constexpr int kPauseMs = 150;

using Steps = std::vector<std::function<void()>>;

void runFrom(std::shared_ptr<const Steps> steps, std::size_t next)
{
    if (next == steps->size())
        return;
    // Scheduled before the step: the step may open a modal window and return only when it closes.
    QTimer::singleShot(kPauseMs, [steps, next] { runFrom(steps, next + 1); });
    (*steps)[next]();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    const content::Catalogue catalogue(content::embeddedResources());
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kitab-peak-memory-" + std::to_string(::getpid()));
    int status = 0;
    {
        Program program(catalogue, content::WorkingDir(root));
        Forms& forms = program.forms();
        auto steps = std::make_shared<Steps>();
        steps->push_back([&] { emit forms.splashf().Image1->clicked(); });
        steps->push_back([&] { forms.mainf().Label4->click(); });
        for (int row = 0; row < content::kSectionCount; ++row) {
            steps->push_back([&, row] {
                forms.bookf().ListBox1->setItemIndex(row);
                emit forms.bookf().ListBox1->clicked();
            });
        }
        steps->push_back([&] { forms.bookf().Label1->click(); });
        steps->push_back([&] { forms.mainf().Label5->click(); });
        steps->push_back([&] {
            forms.searchf().Edit1->setText(QString::fromUtf8("في"));
            forms.searchf().Label4->click();
        });
        steps->push_back([&] {
            forms.searchf().ListBox1->setCurrentRow(0);
            emit forms.searchf().ListBox1->doubleClicked();
        });
        steps->push_back([&] { forms.bookf().Label1->click(); });
        steps->push_back([&] { forms.searchf().Label1->click(); });
        for (ui::HotArea* entry : {forms.mainf().Label6, forms.mainf().Label7, forms.mainf().Label8}) {
            steps->push_back([entry] { entry->click(); });
            steps->push_back([&] { forms.htmlf().Label1->click(); });
        }
        steps->push_back([&] {
            std::printf("opened every window and section\n");
            program.app().terminate();
        });
        QTimer::singleShot(kPauseMs, [steps] { runFrom(steps, 0); });
        status = program.run();
    }
    std::filesystem::remove_all(root);
    return status;
}
